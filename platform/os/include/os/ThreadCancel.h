#pragma once

#include <atomic>

#include "os/Export.h"

// A run's stop request as the blocking waits of its thread see it. A frame binds its pause flag to the
// thread that does the run; a wait that can last long (the network waits of a SOAP call) looks at the
// bound flag between short slices and gives up once it is set, so a pause or an exit ends a call
// under way instead of waiting out its time-out. A thread with nothing bound waits as before.
namespace os {

class KVX_API ThreadCancelScope {
public:
    // Binds `flag` to the calling thread until the scope ends; scopes nest, the inner one counts.
    explicit ThreadCancelScope(const std::atomic<bool>& flag);
    ~ThreadCancelScope();
    ThreadCancelScope(const ThreadCancelScope&) = delete;
    ThreadCancelScope& operator=(const ThreadCancelScope&) = delete;

private:
    const std::atomic<bool>* m_outer;
};

// The flag bound to the calling thread, or null.
KVX_API const std::atomic<bool>* ThreadCancelFlag();
// True when the calling thread's bound flag is set.
KVX_API bool ThreadCancelRequested();

}  // namespace os

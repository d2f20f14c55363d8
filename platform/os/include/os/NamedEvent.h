#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "os/CString.h"
#include "os/Export.h"

// Named manual-reset events shared by the processes of one user (the ready events between
// programs). An event is a small file in the runtime folder; its state is a word in a shared
// mapping that waiters sleep on. It exists while some process holds it: its last holder removes the
// file, and a file left behind by a process that ended is not an event, so opening it fails and
// creating it starts it unset.
namespace os {

class KVX_API NamedEvent {
public:
    // Creates the event unset; when another process holds it already, opens it as it is. Null
    // without a runtime folder.
    static std::unique_ptr<NamedEvent> Create(const CString& name);
    // Opens an event that some process holds; null when none does.
    static std::unique_ptr<NamedEvent> Open(const CString& name);

    ~NamedEvent();
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    // True once the event is set; false when timeoutMs passed first (negative: no limit).
    bool Wait(int timeoutMs);
    // True once the event is unset (its waiter has taken the signal and reset it); false when timeoutMs
    // passed first (negative: no limit). How a setter waits until its signal has been taken.
    bool WaitReset(int timeoutMs);

private:
    NamedEvent(int fd, std::atomic<std::uint32_t>* word, std::string path)
        : fd_(fd), word_(word), path_(std::move(path))
    {}
    static std::unique_ptr<NamedEvent> Take(const CString& name, bool create);
    static std::unique_ptr<NamedEvent> TakeOnce(const std::string& path, bool create);
    // Waits while the word holds `value`.
    bool WaitWhile(std::uint32_t value, int timeoutMs);
    int fd_;
    std::atomic<std::uint32_t>* word_;
    std::string path_;
};

}  // namespace os

#pragma once

#include <list>
#include <mutex>

#include "os/CString.h"

namespace Swarm {

// A task's mirror addresses: set before it runs, grown while it runs (a task taken up again brings its own).
class CMirrorList {
public:
    void Set(const std::list<CString>& mirrors);
    // Adds those not listed yet, and gives them.
    std::list<CString> Add(const std::list<CString>& mirrors);
    std::list<CString> All() const;
    int Count() const;

private:
    mutable std::mutex m_guard;
    std::list<CString> m_mirrors;
};

}  // namespace Swarm

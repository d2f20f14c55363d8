#pragma once

#include <mutex>

#include "os/CString.h"

namespace Swarm {

// A text that one thread sets and others read while the task runs (the task's peer-exchange server).
class CSharedText {
public:
    CString Get() const;
    void Set(const CString& text);

private:
    mutable std::mutex m_guard;
    CString m_text;
};

}  // namespace Swarm

#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>

#include "os/CString.h"
#include "os/ThreadCancel.h"

namespace Swarm {

// A task's stop request. Its flag is what the task's threads bind as their cancel scope (os::ThreadCancelScope),
// so the OS layer's long waits give up on it too, and what the sessions look at between their steps; a thread
// that only waits for it (the share thread between its rounds) sleeps on WaitFor.
class CStopSignal {
public:
    void Request()
    {
        {
            std::lock_guard<std::mutex> lock(m_guard);
            m_flag = true;
        }
        m_event.notify_all();
    }
    void Reset() { m_flag = false; }
    bool Requested() const { return m_flag; }
    const std::atomic<bool>& Flag() const { return m_flag; }
    // True once the stop is requested, waiting at most `ms` for it.
    bool WaitFor(int ms)
    {
        std::unique_lock<std::mutex> lock(m_guard);
        return m_event.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_flag.load(); });
    }

private:
    std::atomic<bool> m_flag{false};
    std::mutex m_guard;
    std::condition_variable m_event;
};

// A task's mirror addresses: set before it runs, grown while it runs (a task taken up again brings its own).
class CMirrorList {
public:
    void Set(const std::list<CString>& mirrors)
    {
        std::lock_guard<std::mutex> lock(m_guard);
        m_mirrors = mirrors;
    }
    // Adds those not listed yet, and gives them.
    std::list<CString> Add(const std::list<CString>& mirrors)
    {
        std::lock_guard<std::mutex> lock(m_guard);
        std::list<CString> added;
        for (const CString& url : mirrors)
            if (std::find(m_mirrors.begin(), m_mirrors.end(), url) == m_mirrors.end()) {
                m_mirrors.push_back(url);
                added.push_back(url);
            }
        return added;
    }
    std::list<CString> All() const
    {
        std::lock_guard<std::mutex> lock(m_guard);
        return m_mirrors;
    }
    int Count() const
    {
        std::lock_guard<std::mutex> lock(m_guard);
        return static_cast<int>(m_mirrors.size());
    }

private:
    mutable std::mutex m_guard;
    std::list<CString> m_mirrors;
};

// A text that one thread sets and others read while the task runs (the task's peer-exchange server).
class CSharedText {
public:
    CString Get() const
    {
        std::lock_guard<std::mutex> lock(m_guard);
        return m_text;
    }
    void Set(const CString& text)
    {
        std::lock_guard<std::mutex> lock(m_guard);
        m_text = text;
    }

private:
    mutable std::mutex m_guard;
    CString m_text;
};

}  // namespace Swarm

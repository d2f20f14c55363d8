#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "LogCore/CSLock.h"
#include "os/CString.h"
#include "os/OleDateTime.h"

namespace TaskMonitor {

constexpr const wchar_t* kStateWaiting = L"待处理";
constexpr const wchar_t* kStateRunning = L"正在处理";

// A project handed to the scheduler whose outcome has not come yet.
struct StCurTask {
    CString projName;
    CString projType;
    CString dept;
    COleDateTime startTime;  // the zero date-time: not started
    CString state = kStateWaiting;
    CString md5;
    int ppid = 0;
};

// "--:--:--" before the start, else the time since it to the nearest second (half up), whole days
// dropped, as "%H:%M:%S".
CString ElapsedText(const COleDateTime& start, const COleDateTime& now);

// The current tasks in dispatch order, under their own lock (the order of locks is queue, task
// list, progress log). The listener hears every change after it was made, still under the lock, so
// it must only post work to the UI thread.
class CTaskList {
public:
    using Listener = std::function<void()>;
    void SetListener(Listener listener);

    void Add(const StCurTask& task);
    // The first task of the key becomes "正在处理" from now (whole seconds); an unknown key is ignored.
    void MarkStarted(int ppid, const CString& md5);
    std::optional<StCurTask> Find(int ppid, const CString& md5) const;
    // Erases the first task of the key; false when there is none.
    bool Remove(int ppid, const CString& md5);
    bool IsEmpty() const;
    std::vector<StCurTask> Snapshot() const;
    // Held by a caller that walks the list together with other state (the grid's refresh).
    logcore::CSLock& Lock() const { return m_lock; }

private:
    void Notify();
    mutable logcore::CSLock m_lock;
    std::vector<StCurTask> m_tasks;
    Listener m_listener;
};

}  // namespace TaskMonitor

#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

#include "Conductor/SchedulerFrame.h"
#include "LogCore/CSLock.h"
#include "TaskMonitor/DataProcessMng.h"
#include "TransferRecords/TransferRecords.h"
#include "os/Module.h"

namespace KVX_LOG {
class IKVXLogFile;
}

namespace TaskMonitor {

class CDataProcessDlg;
class CTaskList;
class CProcessHistory;

constexpr const wchar_t* kSchedulerLibrary = L"Conductor.dll";
constexpr const wchar_t* kLogFileName = L"ClientDP.log";
// The scheduler refused the project (or there is none to take it).
constexpr const wchar_t* kErrOpenRefused = L"03050001";
constexpr unsigned kDispatchPeriodMs = 500;
constexpr unsigned kNoticeTimeoutMs = 10000;

// The scheduler's discipline code for a project's discipline text.
int DisciplineCode(const CString& projType);

// Where the monitor keeps its things; the defaults come from the paths of the installation.
struct MonitorSettings {
    CString schedulerLibrary = kSchedulerLibrary;
    CString historyPath;  // empty: the user data folder's DataProcessRec.xml
    CString logPath;      // empty: the log folder's ClientDP.log
};

// The monitor: takes the client's projects, hands them to the scheduler from its dispatch thread
// and follows them through the scheduler's observer calls.
class CDataProcessMng : public IDataProcessMng, public IProcessInfoOb {
public:
    explicit CDataProcessMng(MonitorSettings settings = {});
    ~CDataProcessMng() override;

    void ShowProcessDlg() override;
    bool IsProcessing() override;
    void AddProject(const StULExtractProj& project) override;
    void RemoveProject(int processId, const CString& md5) override;
    void ProjectUploaded(int processId, const CString& md5) override;
    void Quit() override;

    void OnTaskState(int agentId, const CString& projKey) override;
    void OnProcessLog(int agentId, const CString& projKey, const CString& text) override;
    void OnProcessInfo(const StProcessInfo& info) override;

    // Tests: the window object (null after Quit) and the projects still queued.
    CDataProcessDlg* GetWindow() const { return m_window.get(); }
    size_t QueuedCount() const;
    bool HasScheduler() const { return m_frame != nullptr; }

private:
    void Log(const CString& text);
    void DispatchLoop();
    // Moves the queued projects without a task into the task list; they leave the queue.
    std::vector<StULExtractProj> TakeDispatchable();
    void Open(StULExtractProj& project);
    void SendNotice(int ppid, const CString& md5, const CString& projName, const CString& projType);

    IKVXSchedulerFrame* m_frame = nullptr;
    os::ModuleHandle m_scheduler = nullptr;
    // Observer calls read the window under the shared side; Quit drops it under the exclusive one.
    std::shared_mutex m_windowGuard;
    std::unique_ptr<CDataProcessDlg> m_window;
    std::vector<StULExtractProj> m_queue;
    mutable logcore::CSLock m_queueLock;
    std::thread m_thread;
    std::mutex m_stopLock;
    std::condition_variable m_stopSignal;
    bool m_stop = false;
    bool m_quit = false;
    KVX_LOG::IKVXLogFile* m_log = nullptr;
};

}  // namespace TaskMonitor

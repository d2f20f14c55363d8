#pragma once

#include <map>
#include <memory>
#include <vector>

#include "AutoLock.h"
#include "Swarm/P2SPDownload.h"
#include "TaskProxy.h"

// The engine object: the process's download tasks by id, mirrored in the task list file.
class CP2SPDownload : public P2SP_DL::IP2SPDownload {
public:
    CP2SPDownload();
    ~CP2SPDownload() override;

    P2SP_DL::IP2SPTask* CreateTask(P2SP_DL::P2SPTaskInfo& info) override;
    P2SP_DL::IP2SPTask* FindTask(const CString& taskId) override;
    int DeleteTask(const CString& taskId) override;
    void SetShareDir(const CString& folder) override;
    int SetTaskListFile(const CString& path) override;

    static constexpr const char kEmptyTaskList[] = "<?xml version=\"1.0\" encoding=\"gb2312\"?><P2SPDL Version=\"1\"/>";

private:
    int LoadTaskList();
    int SaveTaskList();

    // The engine-wide names, kept in use for the engine's life: the task list's (saved at each task's start
    // and end) and the shared-file map's (taken as each file is shared and freed).
    std::vector<std::unique_ptr<CLockNameUse>> m_lockNames;
    std::map<CString, std::unique_ptr<CTaskProxy>> m_tasks;
    CString m_taskListPath;
    CString m_version = L"1";
};

// The library's engine object, made on first use (GetP2SPDownload) and released when the library
// is unloaded, or by tests that need a fresh engine.
CP2SPDownload* GetEngine();
void ReleaseEngine();

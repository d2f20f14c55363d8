#pragma once

// The scheduler's one entry for the processing monitor: the frame interface, the records of its
// project commands and the monitor's observer. The library "Conductor.dll" (libConductor.so)
// exports GetKVXSchedulerFrame under its plain C name; the monitor binds only that one.
#include "os/CString.h"
#include "os/Export.h"

// A project handed over for processing; owned by the caller.
struct KVX_API StOpenProject {
    int nAgentId = 0;     // the project's id at the server
    CString strProjKey;   // the MD5 text of the project file
    CString strPackPath;  // the project package to unpack
    int nDiscipline = 0;  // 1 "土建预算", 2 "安装预算", 3 "钢筋预算", 4 "造价工程", 5 "Revit", 0 other
    CString strServer1;   // the project's server texts, stored and passed on unchanged
    CString strServer2;
    CString strServer3;
    CString strServer4;
};

// A project's final state, told to the observer.
struct KVX_API StProcessInfo {
    int nCode = 0;  // 1 processed, 2 failed, 3 paused
    int nAgentId = 0;
    CString strProjKey;
    CString strText;  // the error code for 2, empty otherwise
};

// The monitor's observer. Calls come from the scheduler's own threads, never from inside a call of
// the monitor.
class KVX_API IProcessInfoOb {
public:
    virtual ~IProcessInfoOb() = default;
    // The preprocessing of the project has been handed to a worker.
    virtual void OnTaskState(int agentId, const CString& projKey) = 0;
    // A progress text of the project.
    virtual void OnProcessLog(int agentId, const CString& projKey, const CString& text) = 0;
    // The project reached a final state.
    virtual void OnProcessInfo(const StProcessInfo& info) = 0;
};

class KVX_API IKVXSchedulerFrame {
public:
    virtual ~IKVXSchedulerFrame() = default;
    virtual bool StartService() = 0;
    virtual bool OpenProject(const StOpenProject& project) = 0;
    virtual bool PauseProject(int agentId, const CString& projKey) = 0;
    virtual bool NotifyProjectUploaded(int agentId, const CString& projKey) = 0;
    // Always true.
    virtual bool Exit() = 0;
    // Not checked: a null observer silences every report.
    virtual void SetObserver(IProcessInfoOb* observer) = 0;
};

// The frame of the process, made on the first call.
KVX_EXTERN_C IKVXSchedulerFrame* GetKVXSchedulerFrame();
// The same frame; null when it cannot be made.
KVX_API IKVXSchedulerFrame* GetKVXSchedulerInterface();
// Destroys the frame, if any (unloading the library does too).
KVX_API void ReleaseKVXSchedulerInterface();

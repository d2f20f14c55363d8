#pragma once

#include <memory>

#include "Crunch/ProcComm.h"
#include "Crunch/ProcessModule.h"
#include "host/ModuleLoader.h"
#include "os/CString.h"

namespace Crunch {

class CCrunchComm;

// What the listener thread works on: the current preprocessing module, the current block or
// common-processing module, the workspace folder and the status the worker reports. Used by the
// listener thread alone until Release, which runs after that thread has ended.
class CModuleHost {
public:
    // With `loader`, that loader (which may be loading a library ahead) instead of a new one.
    explicit CModuleHost(CCrunchComm& comm, std::unique_ptr<CModuleLoader> loader = nullptr);
    ~CModuleHost();
    CModuleHost(const CModuleHost&) = delete;
    CModuleHost& operator=(const CModuleHost&) = delete;

    bool OpenPreProc(const PROC_COMM::Disp_PreProc& rec);
    bool OpenBlock(PROC_COMM::Disp_Block& rec);
    // Registers the project's servers and sets its extraction state; answers the line to log when
    // that failed, else an empty text. It logs nothing itself: OpenPreProc runs it beside the
    // module's load and logs its line after the load's own.
    CString ServerStateFailure(const PROC_COMM::Disp_PreProc& rec);
    IKVXBaseModule* AcquireBlockModule(const PROC_COMM::Disp_Block& rec);
    // Answers the status. Idle after a run, the worker then destroys the ended modules and gives back
    // what a large run left free; after a preprocessing that succeeded, it loads the library of its
    // discipline's common processing, the item the scheduler hands out next.
    void AnswerStatus();
    void ReportPreProcFailure(const PROC_COMM::Disp_PreProc& rec);
    void ReportBlockFailure(const PROC_COMM::Disp_Block& rec);
    // "Stop": pauses both modules, running or not.
    void PauseModules();
    void SetWorkspace(const CString& strWorkspace) { m_strWorkspace = strWorkspace; }
    // Destroys the modules, then the loader (freeing the libraries), then drops the log holder.
    void Release();

    // The pause after every handled message: 500 ms, or KVX_TEST_WORKER_PAUSE_MS when set.
    int PauseMs() const { return m_nPauseMs; }

private:
    void DestroyModule(IKVXBaseModule*& pModule);

    CCrunchComm& m_comm;
    std::unique_ptr<CModuleLoader> m_pLoader;
    IKVXBaseModule* m_pPreBaseModule = nullptr;
    CString m_strWorkspace;
    IKVXBaseModule* m_pBlockBaseModule = nullptr;
    PROC_COMM::Ret_CurStatus m_CurStatus;
    int m_nPreDiscipline = 0;  // of the last preprocessing started
    int m_nPauseMs;
    bool m_bRunSinceReturn = false;  // a module was started since the memory was last given back
};

// The listener loop: one message at a time until "End" or a broken pipe, then "End" to the
// scheduler. Returns the thread's exit code, 1.
int ListenThread(CModuleHost& host, CCrunchComm& comm);

}  // namespace Crunch

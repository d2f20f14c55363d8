#pragma once

// The contract between the worker and the processing modules it loads: the module interfaces, the
// observer a module reports to, the result record and the one export of a module library. The
// virtual operations are in slot order; never reorder, insert or remove one. The interfaces carry
// KVX_API so that their type information is one across libraries and the worker's dynamic_cast
// from IKVXBaseModule* reaches a module's stage interface.
//
// A module library exports `GetBaseModule`; every call makes a new module object that the caller
// owns and destroys through the virtual destructor. The worker calls the setters of one dispatch
// once each, then Start; the module runs on its own thread, reports through IKVXSchedulerOb (any
// number of OnProcStatus, then exactly one SetProcessRet) and only then returns to idle.

#include <string>

#include "os/CString.h"
#include "os/Export.h"

// Discipline codes of the scheduler, the messages and the modules.
enum KVX_DISCIPLINE : int {
    DISCIPLINE_NONE = 0,
    DISCIPLINE_TJ = 1,     // civil works
    DISCIPLINE_AZ = 2,     // installation
    DISCIPLINE_GJ = 3,     // rebar
    DISCIPLINE_ZJ = 4,     // cost estimate
    DISCIPLINE_REVIT = 5,  // model exported from Revit
};

// Stage of a run; 0 in a worker state that has had no work yet.
enum KVX_PROC_STAGE : int {
    STAGE_NONE = 0,
    STAGE_PREPROCESS = 1,
    STAGE_BLOCK = 2,
    STAGE_COMMON = 3,
};

// Where "SchedulerCfg.ini" names a discipline's module of a stage: the section of the discipline and
// the key of the stage in it; empty for an unknown discipline or stage.
inline const wchar_t* ModuleSection(int discipline)
{
    switch (discipline) {
    case DISCIPLINE_TJ: return L"TJMODULE";
    case DISCIPLINE_AZ: return L"AZMODULE";
    case DISCIPLINE_GJ: return L"GJMODULE";
    case DISCIPLINE_ZJ: return L"ZJMODULE";
    case DISCIPLINE_REVIT: return L"REVITMODULE";
    default: return L"";
    }
}
inline const wchar_t* ModuleKey(int stage)
{
    switch (stage) {
    case STAGE_PREPROCESS: return L"PRE_PROCESS";
    case STAGE_BLOCK: return L"BLOCK_PROCESS";
    case STAGE_COMMON: return L"COMMON_PROCESS";
    default: return L"";
    }
}

// Status of a module and of a worker.
enum KVX_PROC_STATUS : int {
    S_UNDEFINED = 0,
    S_RUN = 1,  // a run is in progress
    S_IDLE = 2,
};

// nRet of tagProcessRet; 0 in a record nobody filled.
enum KVX_PROCESS_RESULT : int {
    PROCESS_R_NONE = 0,
    PROCESS_R_SUCCESS = 1,
    PROCESS_R_FAILED = 2,
    PROCESS_R_PAUSED = 3,  // the run stopped because of a pause
};

// How a module's own run ends, before its frame turns it into the scheduler's result.
enum class RunResult { Done, Failed, Paused };

// The result of one run. The member order is the byte layout of its archive (the "Ret_Result"
// message); never reorder, insert or remove a member.
struct tagProcessRet {
    KVX_PROCESS_RESULT nRet = PROCESS_R_NONE;
    KVX_PROC_STAGE eStage = STAGE_NONE;
    int nProjId = 0;
    CString strProjKey;
    CString strBlockKey;    // the block file's name; empty or the given name for a preprocessing
    std::string strResult;  // the run's result data as the module writes it
    CString strErrorCode;   // eight digits, on failure
    CString strErrorTitle;
    CString strErrorText;
    int nExtValue = 0;  // what a preprocessing returns, kept with the project
    CString strExtValue1;
    CString strExtValue2;
    CString strExtValue3;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& nRet& eStage& nProjId& strProjKey& strBlockKey& strResult& strErrorCode& strErrorTitle& strErrorText&
            nExtValue& strExtValue1& strExtValue2& strExtValue3;
    }
};

// What a module reports to: the worker's pipe end, which passes it on to the scheduler.
class KVX_API IKVXSchedulerOb {
public:
    virtual ~IKVXSchedulerOb() = default;
    // One progress report; any number per run, from any thread.
    virtual void OnProcStatus(int nProjId, const CString& strProjKey, const CString& strInfo) = 0;
    // The one result of a run.
    virtual void SetProcessRet(const tagProcessRet& ret) = 0;
    virtual void OnReserved3(int nValue) = 0;
    virtual void OnReserved4() = 0;
};

// Every module object.
class KVX_API IKVXBaseModule {
public:
    virtual ~IKVXBaseModule() = default;
    // Not owned.
    virtual void SetSchedulerOb(IKVXSchedulerOb* pOb) = 0;
    // Starts the run on the module's own thread and returns at once; false while a run goes on or
    // when no thread could be started.
    virtual bool Start() = 0;
    // Asks a run to stop at its next check; returns at once.
    virtual bool Pause() = 0;
    virtual void SetProjectId(int nProjId) = 0;
    virtual void SetProjectMd5(const CString& strProjKey) = 0;
    // KVX_DISCIPLINE
    virtual int GetDiscipline() = 0;
    // KVX_PROC_STAGE
    virtual int GetModuleKind() = 0;
    // S_RUN while a run is in progress, S_IDLE otherwise.
    virtual int GetStatus() = 0;
};

// Preprocessing modules, beside IKVXBaseModule.
class KVX_API IKVXPreprocessModule {
public:
    virtual ~IKVXPreprocessModule() = default;
    virtual void SetProjectPath(const CString& strProjPath) = 0;
    // The scheduler's workspace folder.
    virtual void SetWorkPath(const CString& strWorkPath) = 0;
};

// Blocking modules, beside IKVXBaseModule.
class KVX_API IKVXBlockModule {
public:
    virtual ~IKVXBlockModule() = default;
    // The text archive of one block.
    virtual void SetBlockData(const std::string& strBlockData) = 0;
    virtual void SetBlockKey(const CString& strBlockKey) = 0;
    virtual void SetPubFilesDir(const CString& strPubFilesDir) = 0;
    // Four consecutive server texts in the order of Disp_Block (server 4, 2, 3, 1).
    virtual void SetServerInfo(const CString* pServerInfo) = 0;
};

// Common-processing modules, beside IKVXBaseModule.
class KVX_API IKVXCommonModule {
public:
    virtual ~IKVXCommonModule() = default;
    // The text archive of the project's public data.
    virtual void SetInputData(const std::string& strInputData) = 0;
    virtual void SetBlockKey(const CString& strBlockKey) = 0;
    // As IKVXBlockModule::SetServerInfo.
    virtual void SetServerInfo(const CString* pServerInfo) = 0;
};

// The one export of a module library, under this plain name.
KVX_EXTERN_C IKVXBaseModule* GetBaseModule();
using PFN_GetBaseModule = IKVXBaseModule* (*)();

#include "host/ModuleHost.h"

#include <cstdlib>
#include <exception>
#include <future>
#include <system_error>

#include "BlockOutput/BlockOutput.h"
#include "Crunch/WorkerMemory.h"
#include "SvcExtract/ExtractServices.h"
#include "TextArchive/TextArchive.h"
#include "comm/CrunchComm.h"
#include "log/WorkerLog.h"
#include "os/TextCodec.h"
#include "os/ThreadCancel.h"

namespace Crunch {
namespace {

// Error codes the worker sends.
const wchar_t* const kErrServerState = PIPELINE_ERR::kServerState;
const wchar_t* const kErrModuleStart = PIPELINE_ERR::kModuleStart;
// The data version a preprocessing announces.
const wchar_t kDataVersion[] = L"8.0.0";
constexpr int kPauseMs = 500;

// ServerStateFailure on a thread of its own, its calls bound to `stop` as the listener's are. The
// service object is made here first, so no library's initialisation meets its construction under way
// on the other thread. Without a thread to be had, it runs when its answer is asked for.
std::future<CString> StartServerState(CModuleHost& host, const PROC_COMM::Disp_PreProc& rec,
                                      const std::atomic<bool>& stop)
{
    SvcExtract_Serv::GetExtractWebInterface();
    const auto run = [&host, &rec, &stop] {
        os::ThreadCancelScope bound(stop);
        return host.ServerStateFailure(rec);
    };
    try {
        return std::async(std::launch::async, run);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, run);
    }
}

int ReadPauseMs()
{
    // A test hook, read only when set.
    if (const char* value = std::getenv("KVX_TEST_WORKER_PAUSE_MS"); value && *value) {
        const int ms = std::atoi(value);
        if (ms >= 0) return ms;
    }
    return kPauseMs;
}

}  // namespace

CModuleHost::CModuleHost(CCrunchComm& comm, std::unique_ptr<CModuleLoader> loader)
    : m_comm(comm), m_pLoader(loader ? std::move(loader) : std::make_unique<CModuleLoader>()), m_nPauseMs(ReadPauseMs())
{
    m_CurStatus.eStatus = S_IDLE;
}

CModuleHost::~CModuleHost() { Release(); }

bool CModuleHost::OpenPreProc(const PROC_COMM::Disp_PreProc& rec)
{
    m_CurStatus.nProjId = rec.nProjId;
    m_CurStatus.strProjKey = rec.strProjKey;
    WorkerLog(L"[开启模块]--%d--%s--预处理开启开始!", rec.nProjId, rec.strProjKey);
    if (m_pPreBaseModule && m_pPreBaseModule->GetStatus() == S_RUN) {
        WorkerLog(L"[开启模块]--%d--%s--m_pPreBaseModule!=NULL&&m_pPreBaseModule->GetStatus()==S_RUN!", rec.nProjId,
                  rec.strProjKey);
        return false;
    }
    DestroyModule(m_pPreBaseModule);
    // The server state's two round trips go out beside the module's load (the mapping and relocation
    // of its libraries): the start needs both and neither needs the other. What each logs comes in
    // the order of before, the load's lines first; a failed state still fails the start.
    // While the library is still being loaded ahead, a thread started now would wait for that load (the
    // loader and a thread's start take turns): the listener makes the calls itself then, beside the load.
    const bool loadingAhead = m_pLoader->LoadingAhead();
    std::future<CString> serverState;
    CString failure;
    if (loadingAhead) {
        SvcExtract_Serv::GetExtractWebInterface();
        failure = ServerStateFailure(rec);
    } else {
        serverState = StartServerState(*this, rec, m_comm.StopRequest());
    }
    const CString name = m_pLoader->GetModuleName(rec.eDiscipline, STAGE_PREPROCESS);
    if (!name.IsEmpty()) m_pPreBaseModule = m_pLoader->CreateModule(name);

    if (!loadingAhead) failure = serverState.get();
    if (!failure.IsEmpty()) {
        WriteWorkerLog(failure);
        m_comm.SendErrorCode(kErrServerState);
        return false;
    }
    if (!m_pPreBaseModule) {
        WriteWorkerLog(L"[模块加载]--加载预处理模块失败");
        m_comm.SendErrorCode(kErrModuleStart);
        return false;
    }
    auto* pre = dynamic_cast<IKVXPreprocessModule*>(m_pPreBaseModule);
    if (!pre) {
        WriteWorkerLog(L"[模块加载]--IKVXPreprocessModule接口转型失败");
        m_comm.SendErrorCode(kErrModuleStart);
        return false;
    }
    pre->SetProjectPath(rec.strProjPath);
    pre->SetWorkPath(m_strWorkspace);
    m_pPreBaseModule->SetSchedulerOb(&m_comm);
    m_pPreBaseModule->SetProjectId(rec.nProjId);
    m_pPreBaseModule->SetProjectMd5(rec.strProjKey);
    if (m_pPreBaseModule->Start()) {
        m_bRunSinceReturn = true;
        m_nPreDiscipline = rec.eDiscipline;
        m_CurStatus.eStatus = S_RUN;
        m_CurStatus.eStage = STAGE_PREPROCESS;
        WorkerLog(L"[开启模块]--%d--%s--预处理模块run方法调用成功!", rec.nProjId, rec.strProjKey);
        return true;
    }
    WorkerLog(L"[开启模块]--%d--%s--预处理模块run方法调用失败!", rec.nProjId, rec.strProjKey);
    m_comm.SendErrorCode(kErrModuleStart);
    return false;
}

CString CModuleHost::ServerStateFailure(const PROC_COMM::Disp_PreProc& rec)
{
    SvcExtract_Serv::IExtractWebServ* serv = SvcExtract_Serv::GetExtractWebInterface();
    const SvcExtract_Serv::ProjServerInfo info{rec.nProjId,    rec.strProjKey, rec.strServer1,
                                               rec.strServer2, rec.strServer3, rec.strServer4};
    if (!serv->SetProjServerInfo(info)) return L"[服务调用]--获得工程的服务调用失败 begin";
    const SvcExtract_Serv::ExtractStatusInfo state{rec.nProjId, rec.strProjKey, CString(), kDataVersion, 0};
    bool accepted = false;
    if (!serv->setExtractStatus(state, accepted)) return L"[服务调用]--设置工程抽取状态的服务调用失败";
    if (!accepted) return L"[服务调用]--设置工程抽取状态失败";
    return CString();
}

bool CModuleHost::OpenBlock(PROC_COMM::Disp_Block& rec)
{
    WorkerLog(L"[分块分配]--%s--%d--%s", rec.strProjKey, rec.nProjId, rec.strBlockKey);
    const SvcExtract_Serv::ProjServerInfo info{rec.nProjId,   rec.strProjKey, rec.Server(1),
                                               rec.Server(2), rec.Server(3),  rec.Server(4)};
    if (!SvcExtract_Serv::GetExtractWebInterface()->SetProjServerInfo(info)) {
        WriteWorkerLog(L"[分块分配]--初始化服务地址失败");
        m_comm.SendErrorCode(kErrServerState);
        return false;
    }
    m_CurStatus.nProjId = rec.nProjId;
    m_CurStatus.strProjKey = rec.strProjKey;
    m_CurStatus.eStage = rec.eStage;

    IKVXBaseModule* module = AcquireBlockModule(rec);
    if (!module) {
        WriteWorkerLog(L"[模块加载]--获取BaseModule失败");
        return false;
    }
    if (rec.eStage == STAGE_BLOCK) {
        auto* block = dynamic_cast<IKVXBlockModule*>(module);
        if (!block) {
            WriteWorkerLog(L"[模块加载]--IKVXBlockModule接口转型失败");
            return false;
        }
        block->SetBlockData(rec.strBlockData);
        block->SetBlockKey(rec.strBlockKey);
        block->SetPubFilesDir(rec.strPubFilesDir);
        block->SetServerInfo(&rec.arrServer[0]);
    } else {
        auto* common = dynamic_cast<IKVXCommonModule*>(module);
        if (!common) {
            WriteWorkerLog(L"[模块加载]--IKVXCommonModule接口转型失败");
            return false;
        }
        common->SetInputData(rec.strBlockData);
        common->SetBlockKey(rec.strBlockKey);
        common->SetServerInfo(&rec.arrServer[0]);
    }
    module->SetSchedulerOb(&m_comm);
    module->SetProjectId(rec.nProjId);
    module->SetProjectMd5(rec.strProjKey);
    if (module->Start()) {
        m_bRunSinceReturn = true;
        m_CurStatus.eStatus = S_RUN;
        return true;
    }
    WriteWorkerLog(L"[模块加载]--开启模块失败");
    return false;
}

IKVXBaseModule* CModuleHost::AcquireBlockModule(const PROC_COMM::Disp_Block& rec)
{
    if (m_pBlockBaseModule) {
        if (m_pBlockBaseModule->GetStatus() == S_RUN) {
            WriteWorkerLog(L"[抽取进程]--分块模块处理状态不空闲");
            return nullptr;
        }
        DestroyModule(m_pBlockBaseModule);
    }
    if (rec.eStage == STAGE_BLOCK) {
        const CString name = m_pLoader->GetModuleName(rec.eDiscipline, STAGE_BLOCK);
        if (name.IsEmpty()) WriteWorkerLog(L"[模块加载]--获得分块处理模块名称失败");
        else m_pBlockBaseModule = m_pLoader->CreateModule(name);
    } else if (rec.eStage == STAGE_COMMON) {
        const CString name = m_pLoader->GetModuleName(rec.eDiscipline, STAGE_COMMON);
        if (!name.IsEmpty()) m_pBlockBaseModule = m_pLoader->CreateModule(name);
    }
    return m_pBlockBaseModule;
}

void CModuleHost::AnswerStatus()
{
    bool busy = false;
    if (m_pPreBaseModule && m_pPreBaseModule->GetStatus() == S_RUN) {
        WorkerLog(L"[预处理资源]--处理状态:%d", 1);
        busy = true;
    }
    if (m_pBlockBaseModule && m_pBlockBaseModule->GetStatus() == S_RUN) {
        WorkerLog(L"[分块处理资源]--处理状态:%d", 1);
        busy = true;
    }
    m_CurStatus.eStatus = busy ? S_RUN : S_IDLE;
    WorkerLog(L"[发送状态]--%s状态", CString(busy ? L"忙碌" : L"空闲"));
    m_comm.SendCurStatus(m_CurStatus);
    if (!busy && m_bRunSinceReturn) {
        // The ended runs' modules still hold their dispatch's data; each dispatch makes its own anyway.
        // They go after the answer, while the scheduler hands out the next item: this listener takes
        // that item only once they are gone.
        m_bRunSinceReturn = false;
        const bool preprocessed = m_pPreBaseModule && m_comm.LastResultStage() == STAGE_PREPROCESS &&
                                  m_comm.LastResult() == PROCESS_R_SUCCESS;
        // The common item goes out first after a preprocessing, mostly to this worker, which is idle
        // until it comes: its library's loading (the mapping and relocation of its libraries) comes
        // now instead of after the item's message, and before the ended modules go, beside what their
        // run's thread still does after its result (a preprocessing closes its model there), which
        // their destruction waits for. Silent; the item's start loads and logs as before where it could
        // not be loaded here.
        if (preprocessed) m_pLoader->LoadAhead(m_pLoader->GetModuleName(m_nPreDiscipline, STAGE_COMMON));
        DestroyModule(m_pBlockBaseModule);
        DestroyModule(m_pPreBaseModule);
        ReturnFreedMemory();
    }
}

void CModuleHost::ReportPreProcFailure(const PROC_COMM::Disp_PreProc& rec)
{
    tagProcessRet ret;
    ret.nRet = PROCESS_R_FAILED;
    ret.eStage = STAGE_PREPROCESS;
    ret.nProjId = rec.nProjId;
    ret.strProjKey = rec.strProjKey;
    ret.strErrorCode = kErrModuleStart;
    m_comm.SetProcessRet(ret);
}

void CModuleHost::ReportBlockFailure(const PROC_COMM::Disp_Block& rec)
{
    tagProcessRet ret;
    ret.nRet = PROCESS_R_FAILED;
    ret.eStage = rec.eStage;
    ret.nProjId = rec.nProjId;
    ret.strProjKey = rec.strProjKey;
    ret.strBlockKey = rec.strBlockKey;
    ret.strErrorCode = kErrModuleStart;
    m_comm.SetProcessRet(ret);
}

void CModuleHost::PauseModules()
{
    if (m_pPreBaseModule) m_pPreBaseModule->Pause();
    if (m_pBlockBaseModule) m_pBlockBaseModule->Pause();
}

void CModuleHost::DestroyModule(IKVXBaseModule*& pModule)
{
    IKVXBaseModule* module = pModule;
    pModule = nullptr;
    try {
        delete module;
    } catch (const std::exception&) {
        WriteWorkerLog(L"异常");
    }
}

void CModuleHost::Release()
{
    DestroyModule(m_pBlockBaseModule);
    DestroyModule(m_pPreBaseModule);
    // The libraries go only after every object they made.
    m_pLoader.reset();
    ReleaseWorkerLog();
}

int ListenThread(CModuleHost& host, CCrunchComm& comm)
{
    // Every call made here (a dispatch's start: the server state, a module's Start) gives up once
    // the scheduler ends the worker.
    os::ThreadCancelScope stop(comm.StopRequest());
    std::string content;
    for (;;) {
        const CString type = comm.ReceiveMsg(content);
        WorkerLog(L"Listen Type : %s", type);
        if (type == PROC_COMM::CT_Disp_PreProc) {
            PROC_COMM::Disp_PreProc rec;
            if (!TextArchive::LoadFromText(content, rec)) continue;
            if (!host.OpenPreProc(rec)) host.ReportPreProcFailure(rec);
        } else if (type == PROC_COMM::CT_Disp_Block) {
            PROC_COMM::Disp_Block rec;
            if (!TextArchive::LoadFromText(content, rec)) continue;
            if (!host.OpenBlock(rec)) host.ReportBlockFailure(rec);
        } else if (type == PROC_COMM::CT_Set_WorkSpace) {
            host.SetWorkspace(CString(os::text::FromGbk(content)));
        } else if (type == PROC_COMM::CT_Query_CurStatus) {
            host.AnswerStatus();
        } else if (type == PROC_COMM::CT_Stop) {
            host.PauseModules();
        } else if (type == PROC_COMM::CT_End) {
            comm.RequestStop();
            break;
        }
        comm.PauseForNextMessage(host.PauseMs());
    }
    comm.SendEnd();
    WriteWorkerLog(L"[抽取进程]--抽取进程监听线程退出");
    return 1;
}

}  // namespace Crunch

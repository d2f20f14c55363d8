#include "worker/CrunchMng.h"

#include <cerrno>
#include <chrono>

#include "Crunch/CommWire.h"
#include "Crunch/ProcComm.h"
#include "TextArchive/TextArchive.h"
#include "Utilities/Tools.h"
#include "config/SchedulerCfg.h"
#include "config/SchedulerPath.h"
#include "log/SchedulerLog.h"
#include "os/Module.h"

namespace conductor {

const wchar_t* const kPreProcBlockKey = L"预处理块";

namespace {

void Comm(const CString& text) { GetSchedulerLog().WriteComm(text); }

template <class... Args>
void CommF(const wchar_t* format, const Args&... args)
{
    CString text;
    text.Format(format, args...);
    Comm(text);
}

constexpr int kListenPauseMs = 100;
constexpr int kBusyPauseMs = 10;
// How long the storing of a result waits for the worker's answer to the status query the result sent
// (it mostly comes within a fraction of a millisecond): at most this, then the result is stored first.
constexpr int kStatusFirstMs = 5;

}  // namespace

int ConnectWaitMs() { return TestWaitMs(50000); }

CCrunchMng::CCrunchMng(IKVXSchedulerOb* observer, const CString& workspace)
    : m_pSchedulerOb(observer), m_pResultTaker(dynamic_cast<IResultTaker*>(observer)), m_strWorkspace(workspace)
{}

CCrunchMng::~CCrunchMng()
{
    Comm(L"~CCrunchMng(void)");
    CloseComm();
    JoinListener();
}

CString CCrunchMng::ProjKey() const
{
    std::lock_guard<std::mutex> hold(m_workLock);
    return m_strProjKey;
}

CString CCrunchMng::BlockKey() const
{
    std::lock_guard<std::mutex> hold(m_workLock);
    return m_strBlockKey;
}

void CCrunchMng::SetWork(int agentId, const CString& key, const CString& blockKey)
{
    std::lock_guard<std::mutex> hold(m_workLock);
    m_strProjKey = key;
    m_strBlockKey = blockKey;
    m_nProjId = agentId;
}

bool CCrunchMng::CreateCommPipe(CString& name, std::unique_ptr<os::pipe::NamedPipe>& pipe)
{
    CString guid;
    KVX_TOOLS::CreateGUID(guid);
    name = CString(os::pipe::kPipePrefix) + guid;
    unsigned error = 0;
    pipe = os::pipe::NamedPipe::Create(name, &error);
    if (!pipe) {
        CommF(L"[通信管道]--创建通信管道失败--%u", error);
        return false;
    }
    return true;
}

bool CCrunchMng::StartWorker(const CString& program)
{
    os::process::ProcessId pid = 0;
    // The worker's modules write their progress to their own logs ("SplitTJ.log" and the others) and
    // copy it to standard output, which is not the user's terminal.
    os::process::StartLine line;
    line.args = {m_strSendPipeName.GetString(), m_strRecvPipeName.GetString()};
    line.outputFile = L"/dev/null";
    // Started for a preprocessing, the worker loads its library while it connects (README).
    if (m_preprocessDiscipline > 0) {
        const std::string entry =
            std::string(PROC_COMM::kPreprocessAheadVariable) + "=" + std::to_string(m_preprocessDiscipline);
        line.environment = {std::wstring(entry.begin(), entry.end())};
        line.ownEnvironment = true;
    }
    // The worker parked for this start takes the line, else the one the host parked at its start, if
    // there is one (README).
    os::process::AheadStart start = m_parked.IsParked() && m_parked.Program() == program.GetString()
                                        ? std::move(m_parked)
                                        : os::process::TakeAhead(program.GetString());
    m_tookParked = start.IsParked();
    // A parked process has done the loader's work of its start already: it counts in the start's time.
    const long long loadedUs = start.ParkedCpuMicroseconds();
    m_parkedLoadMs = loadedUs > 0 ? loadedUs / 1000 : 0;
    if (!start.Go(line, pid)) {
        CommF(L"[通信管道]--尝试创建处理进程失败--%u", static_cast<unsigned>(errno));
        return false;
    }
    m_pid = pid;
    Comm(L"[处理进程]--创建处理进程成功!");
    return true;
}

namespace {

long long SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

long long CCrunchMng::BlockRunningMs() const
{
    const long long handed = m_blockHandedAtMs;
    return handed < 0 || m_nState != S_RUN || m_nStage != STAGE_BLOCK ? -1 : SteadyMs() - handed;
}

long long CCrunchMng::ResultAwaitingIdleMs() const
{
    const long long at = m_resultAtMs;
    return at < 0 || m_nState != S_RUN ? -1 : SteadyMs() - at;
}

bool CCrunchMng::Start()
{
    const long long started = SteadyMs();
    if (!CreateCommPipe(m_strSendPipeName, m_sendPipe) || !CreateCommPipe(m_strRecvPipeName, m_recvPipe)) {
        CloseHandles();
        return false;
    }
    // The host's folder first, then the bare name along the program search path.
    if (!StartWorker(GetSchedulerPath().GetExeDir() + kWorkerProgram) && !StartWorker(kWorkerProgram)) {
        CloseHandles();
        return false;
    }
    if (!WaitComm()) return false;
    m_startMs = SteadyMs() - started + m_parkedLoadMs;
    m_receiver = std::make_unique<Crunch::wire::Receiver>(*m_recvPipe, [](unsigned error) {
        if (error == os::pipe::kErrorBrokenPipe) Comm(L"ETL读取管道连接失效!");
    });
    try {
        m_listenThread = std::thread([this] { ListenThread(); });
    } catch (const std::system_error& e) {
        CommF(L"[通信管道]--监听线程创建失败--错误码:%u", static_cast<unsigned>(e.code().value()));
        CloseHandles();
        return false;
    }
    Comm(L"监听线程创建成功");
    return SendWorkspace();
}

bool CCrunchMng::WaitComm()
{
    const bool connected = os::pipe::WaitForConnects({m_sendPipe.get(), m_recvPipe.get()}, ConnectWaitMs());
    if (!connected) Comm(L"[通信管道]--建立通信超时");
    Comm(L"[通信管道]--建立管道WaitComm--等待返回结果");
    if (!connected) CloseHandles();
    return connected;
}

bool CCrunchMng::SendWorkspace()
{
    Comm(L"[处理进程]--SendWorkspace--开始");
    if (SendMsg(PROC_COMM::CT_Set_WorkSpace, ToLocalText(m_strWorkspace))) {
        Comm(L"[处理进程]--调度进程和处理进程建立起完成");
        return true;
    }
    Comm(L"[发送消息]--发送workspace目录消息失败");
    CloseHandles();
    return false;
}

bool CCrunchMng::SendMsg(const CString& type, const std::string& content)
{
    if (!m_sendPipe) return false;
    const Crunch::wire::SendResult sent =
        Crunch::wire::SendMessage(*m_sendPipe, GetSchedulerPath().GetMsgDir(), type, content);
    if (sent.status == Crunch::wire::SendStatus::WriteFailed) {
        CommF(L"[发送消息]--发送消息失败--%s--%u", type, sent.error);
        // No answer can come to a frame that was not written: the connection ends, so no record
        // stays busy waiting for one.
        // The listener then meets a broken pipe and fails the busy work.
        if (type != PROC_COMM::CT_End && m_recvPipe) m_recvPipe->Close();
    }
    return sent.Ok();
}

void CCrunchMng::ListenThread()
{
    Comm(L"[处理线程]--处理监听线程监听模式!");
    while (m_bRunning) {
        Crunch::wire::Received msg;
        if (m_received) {
            msg = std::move(*m_received);
            m_received.reset();
        } else {
            msg = m_receiver->Receive();
        }
        if (msg.broken) msg.type = PROC_COMM::CT_InvalidPipe;
        // Ended by CloseComm: no closing line and no failure report.
        if (!m_bRunning) return;
        if (msg.type == PROC_COMM::CT_Ret_CurStatus) {
            HandleStatus(msg.content);
        } else if (msg.type == PROC_COMM::CT_Ret_Result) {
            HandleResult(msg.content);
        } else if (msg.type == PROC_COMM::CT_Ret_ProcStatus) {
            HandleProgress(msg.content);
        } else if (msg.type == PROC_COMM::CT_InvalidPipe) {
            // Only busy work fails: an idle worker that dies is just removed by the pool.
            if (m_nState == S_RUN && !m_endSent) ReportPipeFailure();
            Comm(L"处理进程异常,工程处理失败");
            CloseComm();
            break;
        } else if (msg.type == PROC_COMM::CT_End) {
            Comm(L"工程退出!");
            CloseComm();
            break;
        } else {
            ListenPause(kListenPauseMs);
        }
    }
    Comm(L"[处理线程]--处理监听线程退出成功!");
}

void CCrunchMng::ListenPause(int maxMs)
{
    if (m_receiver && m_recvPipe) Crunch::wire::PauseForNextMessage(*m_receiver, *m_recvPipe, maxMs);
}

void CCrunchMng::HandleStatus(const std::string& content, bool pause)
{
    PROC_COMM::Ret_CurStatus status;
    if (!TextArchive::LoadFromText(content, status)) {
        Comm(L"CT_Ret_CurStatus反序列化失败");
        return;
    }
    CommF(L"[通信日志]--%s--工程代理ID:%d--%s--状态:%d", PROC_COMM::CT_Ret_CurStatus, status.nProjId, status.strProjKey,
          static_cast<int>(status.eStatus));
    SetCurStatus(status.eStatus, pause);
    if (pause) ListenPause(kListenPauseMs);
}

void CCrunchMng::HandleResult(const std::string& content)
{
    tagProcessRet ret;
    if (!TextArchive::LoadFromText(content, ret)) {
        Comm(L"CT_Ret_Result反序列化失败");
        return;
    }
    CommF(L"[通信日志]--%s--工程代理ID:%d--%s--%s", PROC_COMM::CT_Ret_Result, ret.nProjId, ret.strProjKey,
          ret.strBlockKey);
    m_resultAtMs = SteadyMs();
    QueryCurStatus();
    const IResultTaker::Mark mark = m_pResultTaker ? m_pResultTaker->MarkResult(ret) : IResultTaker::Mark::Whole;
    if (mark == IResultTaker::Mark::Whole) {
        if (m_pSchedulerOb) m_pSchedulerOb->SetProcessRet(ret);
        ListenPause(kListenPauseMs);
        return;
    }
    // The item's state is set. The worker's answer to the query goes before the rest of the result
    // (its output written to a new file, which can take a millisecond and more here): an idle worker
    // takes its next item while the result is stored. Any other message waits, in its order, until the
    // result is taken.
    if (m_receiver->HasBuffered() || m_recvPipe->WaitReadable(kStatusFirstMs)) m_received = m_receiver->Receive();
    if (m_received && m_bRunning && !m_received->broken && m_received->type == PROC_COMM::CT_Ret_CurStatus) {
        const std::string status = std::move(m_received->content);
        m_received.reset();
        HandleStatus(status, false);
    }
    m_pResultTaker->TakeMarkedResult(ret, mark == IResultTaker::Mark::Kept);
    if (!m_received) ListenPause(kListenPauseMs);
}

void CCrunchMng::HandleProgress(const std::string& content)
{
    PROC_COMM::Ret_ProcStatus status;
    if (!TextArchive::LoadFromText(content, status)) {
        Comm(L"CT_Ret_ProcStatus反序列化失败");
        return;
    }
    CommF(L"[通信日志]--%s--工程代理ID:%d--%s--%s", PROC_COMM::CT_Ret_ProcStatus, status.nProjId, status.strProjKey,
          status.strInfo);
    if (m_pSchedulerOb) m_pSchedulerOb->OnProcStatus(status.nProjId, status.strProjKey, status.strInfo);
    ListenPause(kListenPauseMs);
}

void CCrunchMng::SetCurStatus(int status, bool pause)
{
    m_resultAtMs = -1;
    m_nState = status;
    if (status == S_RUN) {
        QueryCurStatus();
        CommF(L"[处理资源]--%s--处理资源正在处理中状态!", BlockKey());
        if (pause) ListenPause(kBusyPauseMs);
    } else if (status == S_IDLE) {
        const long long handed = m_blockHandedAtMs.exchange(-1);
        if (handed >= 0) {
            m_lastBlockMs = SteadyMs() - handed;
            if (m_blocksDone++ == 0) m_firstBlockMs = m_lastBlockMs.load();
        }
        CommF(L"[处理资源]--%s--处理资源空闲!", BlockKey());
        if (m_pSchedulerOb) m_pSchedulerOb->OnReserved3(m_nStage);
    } else {
        CommF(L"[处理资源]--%s--处理资源状态未定义S_UNDEFINED!", BlockKey());
    }
}

bool CCrunchMng::QueryCurStatus()
{
    const bool sent = SendMsg(PROC_COMM::CT_Query_CurStatus, std::string());
    CommF(sent ? L"[发送消息]--%s--发送查询状态消息成功!" : L"[发送消息]--%s--发送查询状态消息失败!", BlockKey());
    return sent;
}

void CCrunchMng::ReportPipeFailure()
{
    tagProcessRet ret;
    ret.nRet = PROCESS_R_FAILED;
    ret.eStage = static_cast<KVX_PROC_STAGE>(m_nStage.load());
    ret.nProjId = m_nProjId;
    {
        std::lock_guard<std::mutex> hold(m_workLock);
        ret.strProjKey = m_strProjKey;
        ret.strBlockKey = m_strBlockKey;
    }
    ret.strErrorCode = L"00000000";
    // Reported once: the record counts as idle from here on.
    m_nState = S_UNDEFINED;
    if (m_pSchedulerOb) m_pSchedulerOb->SetProcessRet(ret);
}

bool CCrunchMng::DispatchPreProc(const ProjectWork& project)
{
    PROC_COMM::Disp_PreProc rec;
    rec.nProjId = project.agentId;
    rec.eDiscipline = static_cast<KVX_DISCIPLINE>(project.discipline);
    rec.strProjPath = project.projPath;
    rec.strProjKey = project.projKey;
    rec.strServer1 = project.server[0];
    rec.strServer2 = project.server[1];
    rec.strServer3 = project.server[2];
    rec.strServer4 = project.server[3];
    SetWork(project.agentId, project.projKey, kPreProcBlockKey);
    std::string content;
    if (!TextArchive::SaveToText(rec, content)) {
        CommF(L"[消息内容]--序列化预存消息对象失败--%u", static_cast<unsigned>(errno));
        return false;
    }
    m_resultAtMs = -1;
    m_nState = S_RUN;
    m_nStage = STAGE_PREPROCESS;
    m_blockHandedAtMs = -1;
    return SendMsg(PROC_COMM::CT_Disp_PreProc, content);
}

bool CCrunchMng::DispatchBlock(const ProjectWork& project, const BlockWork& block)
{
    PROC_COMM::Disp_Block rec;
    rec.nProjId = project.agentId;
    rec.eDiscipline = static_cast<KVX_DISCIPLINE>(project.discipline);
    rec.strProjKey = project.projKey;
    for (int n = 1; n <= 4; ++n) rec.Server(n) = project.server[static_cast<std::size_t>(n - 1)];
    rec.eStage = static_cast<KVX_PROC_STAGE>(block.stage);
    rec.strBlockKey = block.name;
    rec.strPubFilesDir = project.workDir + L"pubfiles";
    rec.strBlockData = block.data;
    SetWork(project.agentId, project.projKey, block.name);
    m_resultAtMs = -1;
    m_nState = S_RUN;
    m_nStage = block.stage;
    m_blockHandedAtMs = block.stage == STAGE_BLOCK ? SteadyMs() : -1;
    std::string content;
    if (!TextArchive::SaveToText(rec, content)) {
        CommF(L"[消息内容]--序列化分块消息对象失败--%u", static_cast<unsigned>(errno));
        return false;
    }
    return SendMsg(PROC_COMM::CT_Disp_Block, content);
}

bool CCrunchMng::StopProject(const CString& projKey, int agentId)
{
    if (m_nProjId == agentId && ProjKey() == projKey && m_nState == S_RUN)
        return SendMsg(PROC_COMM::CT_Stop, std::string());
    return true;
}

void CCrunchMng::CloseComm()
{
    m_bRunning = false;
    if (m_recvPipe) m_recvPipe->Close();
    if (m_sendPipe && m_sendPipe->IsConnected() && !m_endSent.exchange(true)) SendMsg(PROC_COMM::CT_End, std::string());
    if (m_sendPipe) m_sendPipe->Close();
}

void CCrunchMng::AskToEnd()
{
    if (m_sendPipe && m_sendPipe->IsConnected() && !m_endSent.exchange(true)) SendMsg(PROC_COMM::CT_End, std::string());
}

void CCrunchMng::CloseHandles()
{
    if (m_recvPipe) m_recvPipe->Close();
    if (m_sendPipe) m_sendPipe->Close();
    // A start that failed before its listener: nothing reads the pipes any more, so their
    // descriptors go now rather than with the record.
    if (!m_listenThread.joinable()) {
        m_receiver.reset();
        m_recvPipe.reset();
        m_sendPipe.reset();
    }
}

void CCrunchMng::JoinListener()
{
    if (m_listenThread.joinable() && m_listenThread.get_id() != std::this_thread::get_id()) m_listenThread.join();
}

}  // namespace conductor

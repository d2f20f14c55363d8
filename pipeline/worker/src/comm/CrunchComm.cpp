#include "comm/CrunchComm.h"

#include <system_error>

#include "ServerPaths/ServerPaths.h"
#include "TextArchive/TextArchive.h"
#include "log/WorkerLog.h"
#include "os/TextCodec.h"

namespace Crunch {

CCrunchComm::~CCrunchComm() { EndWatch(); }

void CCrunchComm::EndWatch()
{
    EndStatusLines();
    m_watchEnds = true;
    // The listener has ended: closing this side's ends wakes the watcher's wait.
    if (m_watcher.joinable()) {
        m_hInPipe->Close();
        m_hOutPipe->Close();
        m_watcher.join();
    }
}

// The listener blocks in a network call outside a run (the start of a dispatch) as long as the
// call's time-out: it reads nothing meanwhile, so this thread, which never reads, tells it that the
// scheduler has gone. It waits on both pipes at once until one hangs up.
void CCrunchComm::Watch()
{
    os::pipe::WaitForHangUp({m_hInPipe.get(), m_hOutPipe.get()}, -1);
    if (!m_watchEnds && !m_stop.exchange(true)) WriteWorkerLog(L"[抽取进程]--调度进程已断开,停止服务调用");
}

CCrunchComm& GetCrunchComm()
{
    // Destroyed at exit, after the release has ended every module's thread.
    static CCrunchComm comm;
    return comm;
}

bool CCrunchComm::Connect(const CString& strInPipeName, const CString& strOutPipeName)
{
    m_strInPipeName = strInPipeName;
    m_strOutPipeName = strOutPipeName;
    // Open waits while a pipe exists but is taken and fails at once when there is none.
    m_hInPipe = os::pipe::NamedPipe::Open(m_strInPipeName);
    if (!m_hInPipe) return false;
    m_hOutPipe = os::pipe::NamedPipe::Open(m_strOutPipeName);
    if (!m_hOutPipe) return false;
    // The program folder and the environment stay as they are for the process's life; the send still
    // makes the folder private each time.
    m_msgFolder = GetServerPaths()->GetMsgFolder();
    m_receiver =
        std::make_unique<wire::Receiver>([this](void* buffer, std::size_t size) { return ReadIn(buffer, size); },
                                         [](unsigned error) {
                                             WorkerLog(L"Read Error ! Code : %u", error);
                                             if (error == os::pipe::kErrorBrokenPipe)
                                                 WriteWorkerLog(L"ETL读取管道连接失效!");
                                         });
    WriteWorkerLog(L"通信管道建立成功!");
    m_watcher = std::thread([this] { Watch(); });
    // Made here, before any module is loaded: a thread made while another one loads a library waits
    // for that load. Without it each line is sent by its caller.
    try {
        m_statusSender = std::thread([this] { SendStatusLines(); });
        std::lock_guard<std::mutex> lock(m_statusMutex);
        m_statusQueues = true;
    } catch (const std::system_error&) {}
    return true;
}

void CCrunchComm::SendStatusLines()
{
    std::unique_lock<std::mutex> lock(m_statusMutex);
    for (;;) {
        m_statusQueued.wait(lock, [this] { return m_statusEnds || !m_statusLines.empty(); });
        if (m_statusLines.empty()) return;
        const PROC_COMM::Ret_ProcStatus status = std::move(m_statusLines.front());
        m_statusLines.pop_front();
        m_statusSending = true;
        lock.unlock();
        SendProcStatus(status);
        lock.lock();
        m_statusSending = false;
        if (m_statusLines.empty()) m_statusSent.notify_all();
    }
}

void CCrunchComm::WaitForStatusLines()
{
    std::unique_lock<std::mutex> lock(m_statusMutex);
    m_statusSent.wait(lock, [this] { return m_statusLines.empty() && !m_statusSending; });
}

void CCrunchComm::EndStatusLines()
{
    {
        std::lock_guard<std::mutex> lock(m_statusMutex);
        m_statusEnds = true;
    }
    m_statusQueued.notify_one();
    // The sender sends what is queued before it ends.
    if (m_statusSender.joinable()) m_statusSender.join();
}

os::pipe::ReadResult CCrunchComm::ReadIn(void* buffer, std::size_t size)
{
    os::pipe::ReadResult r = m_hInPipe->Read(buffer, size);
    if (r.status == os::pipe::ReadStatus::Error && ++m_failedReads >= kMaxFailedReads) {
        r.status = os::pipe::ReadStatus::Broken;
        r.error = os::pipe::kErrorBrokenPipe;
    } else if (r.status == os::pipe::ReadStatus::Data) {
        m_failedReads = 0;
    }
    return r;
}

CString CCrunchComm::ReceiveMsg(std::string& strContent)
{
    strContent.clear();
    if (!m_receiver) return PROC_COMM::CT_End;
    wire::Received message = m_receiver->Receive();
    if (message.broken) return PROC_COMM::CT_End;
    if (message.afterFailedRead) return PROC_COMM::CT_Undefine;
    strContent = std::move(message.content);
    return message.type;
}

void CCrunchComm::PauseForNextMessage(int maxMs)
{
    if (m_receiver && m_hInPipe) wire::PauseForNextMessage(*m_receiver, *m_hInPipe, maxMs);
}

bool CCrunchComm::SendMsg(const PROC_COMM::Comm_Env& env)
{
    if (!m_hOutPipe) return false;
    const wire::SendResult sent = wire::SendMessage(*m_hOutPipe, m_msgFolder, env.strType, env.strContent);
    if (sent.status == wire::SendStatus::WriteFailed) {
        WorkerLog(L"[发送消息]--失败--错误码:%u", sent.error);
        return false;
    }
    if (!sent.Ok()) return false;
    WriteWorkerLog(L"[发送消息]--成功");
    return true;
}

void CCrunchComm::SendErrorCode(const CString& strCode)
{
    WaitForStatusLines();
    PROC_COMM::Comm_Env env{PROC_COMM::CT_Ret_ErrorCode, os::text::ToGbk(strCode)};
    WorkerLog(L"[发送消息]--%s-- %s -- %s --开始", env.strType, strCode, CString());
    SendMsg(env);
}

void CCrunchComm::SendCurStatus(const PROC_COMM::Ret_CurStatus& status)
{
    WaitForStatusLines();
    PROC_COMM::Comm_Env env{PROC_COMM::CT_Ret_CurStatus, {}};
    if (!TextArchive::SaveToText(status, env.strContent)) return;
    CString lastBlockKey;
    {
        std::lock_guard<std::mutex> lock(m_lastBlockKeyMutex);
        lastBlockKey = m_strLastBlockKey;
    }
    WorkerLog(L"[发送消息]--%s-- %d -- %s--开始", env.strType, static_cast<int>(status.eStatus), lastBlockKey);
    SendMsg(env);
}

void CCrunchComm::SendEnd()
{
    WaitForStatusLines();
    PROC_COMM::Comm_Env env{PROC_COMM::CT_End, {}};
    WorkerLog(L"[发送消息]--%s-- %s -- %s --开始", env.strType, CString(L"退出"), CString());
    SendMsg(env);
}

void CCrunchComm::OnProcStatus(int nProjId, const CString& strProjKey, const CString& strInfo)
{
    {
        std::lock_guard<std::mutex> lock(m_statusMutex);
        if (m_statusQueues && !m_statusEnds) {
            m_statusLines.push_back({nProjId, strProjKey, strInfo});
            // The sender waits only with nothing queued and nothing in its hands.
            if (m_statusLines.size() == 1 && !m_statusSending) m_statusQueued.notify_one();
            return;
        }
    }
    SendProcStatus({nProjId, strProjKey, strInfo});
}

void CCrunchComm::SendProcStatus(const PROC_COMM::Ret_ProcStatus& status)
{
    const CString& strInfo = status.strInfo;
    PROC_COMM::Comm_Env env{PROC_COMM::CT_Ret_ProcStatus, {}};
    if (!TextArchive::SaveToText(status, env.strContent)) return;
    WorkerLog(L"[发送消息]--%s-- %s -- %s --开始", env.strType, strInfo, CString());
    SendMsg(env);
}

void CCrunchComm::SetProcessRet(const tagProcessRet& ret)
{
    WaitForStatusLines();
    PROC_COMM::Comm_Env env{PROC_COMM::CT_Ret_Result, {}};
    if (!TextArchive::SaveToText(ret, env.strContent)) return;
    {
        std::lock_guard<std::mutex> lock(m_lastBlockKeyMutex);
        m_strLastBlockKey = ret.strBlockKey;
    }
    WorkerLog(L"[发送消息]--%s-- %d -- %s--开始", env.strType, static_cast<int>(ret.nRet), ret.strBlockKey);
    if (SendMsg(env)) {
        m_lastResultStage = ret.eStage;
        m_lastResult = ret.nRet;
    }
}

}  // namespace Crunch

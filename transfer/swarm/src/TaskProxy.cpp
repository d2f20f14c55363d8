/*
 * Ties a caller's task info to one P2SPTaskCore and translates between them. Init has to succeed
 * before Start: it checks the id, builds the core, settles the break point file and loads the
 * progress. Start runs the core's start on a thread of its own, and Stop joins that thread before
 * it stops the core. Sizes and state are read from the core and its progress on request, with
 * fixed answers where no core exists.
 */
#include "TaskProxy.h"

#include <algorithm>
#include <limits>

#include "Digest.h"
#include "Log4C.h"
#include "P2SPTaskCore.h"
#include "Threads.h"
#include "store/P2SPTaskProgress.h"

CTaskProxy::CTaskProxy() = default;

CTaskProxy::~CTaskProxy()
{
    // The start thread works on a raw pointer to the core, so it has to end before the core is
    // destroyed.
    if (m_startThread.joinable()) m_startThread.join();
    m_core.reset();
}

bool CTaskProxy::Init(P2SP_DL::P2SPTaskInfo& info)
{
    m_info = info;
    // The block buffer changes hands here: neither `m_info` nor the caller's `info` keeps the
    // pointer, so the exits below must delete it or pass it on.
    m_info.pBlockInfo = nullptr;
    m_info.nBlockInfoLen = 0;
    char* buffer = info.pBlockInfo;
    info.pBlockInfo = nullptr;
    // The id names the task's files: it may not lead out of the shared folder.
    if (!IsSafeFileToken(m_info.strTaskID)) {
        delete[] buffer;
        P2SPLog(L"[ERROR]: Invalid task id '%s'!", m_info.strTaskID);
        return false;
    }
    m_core = std::make_unique<P2SPTaskCore>(m_info.strTaskID, m_info.strFinalFullPath);
    CP2SPTaskProgress* progress = m_core->GetProgress();
    if (!m_info.strBPPath.IsEmpty()) {
        delete[] buffer;
        // A break point file named by the caller takes precedence; the block bytes are needed just
        // to create one.
        progress->SetBreakPointFile(m_info.strBPPath);
    } else {
        // The length is read from `info`, because the one in `m_info` was zeroed above.
        const CString path = m_core->CreateBreakPointFile(buffer, info.nBlockInfoLen);
        if (path.IsEmpty()) {
            P2SPLog(L"[ERROR]: Create break point file failed!");
            return false;
        }
        m_info.strBPPath = path;
    }
    P2SPLog(L"[INFO]: Checked %d download servers!", static_cast<int>(m_info.lstMirrors.size()));
    m_core->SetMirrors(m_info.lstMirrors);
    for (const auto& [name, value] : m_info.mapHttpHeads) m_core->SetHttpHead(name, value);
    if (!progress->Initialize()) {
        P2SPLog(L"[ERROR]: InitTaskProgress failed!");
        return false;
    }
    return true;
}

bool CTaskProxy::AddMirrors(const std::list<CString>& mirrors)
{
    // Duplicates are dropped against the known list and within the new one: with a and b known,
    // the input b, c, c adds a single c.
    std::list<CString> added;
    for (const CString& url : mirrors)
        if (std::find(m_info.lstMirrors.begin(), m_info.lstMirrors.end(), url) == m_info.lstMirrors.end() &&
            std::find(added.begin(), added.end(), url) == added.end())
            added.push_back(url);
    if (added.empty() || !m_core) return false;
    P2SPLog(L"[INFO]: Task %s takes %d more download servers!", m_info.strTaskID, static_cast<int>(added.size()));
    m_info.lstMirrors.insert(m_info.lstMirrors.end(), added.begin(), added.end());
    m_core->AddMirrors(added);
    return true;
}

int CTaskProxy::Start()
{
    if (!m_core) return 0;
    // A joinable thread means the task was started and not stopped since, so a repeated Start
    // succeeds without a second thread.
    if (m_startThread.joinable()) return 1;
    P2SPTaskCore* core = m_core.get();
    // The start thread names itself, as every thread of the engine does, before it runs the core's start.
    const CString taskId = m_info.strTaskID;
    int error = 0;
    m_startThread = TryStartThread(
        [core, taskId] {
            P2SPLog(L"[INFO]: Thread-0x%x for p2sp task start is startup! Task ID: %s", CurrentThreadTag(), taskId);
            core->Start();
        },
        error);
    if (!m_startThread.joinable()) {
        P2SPLog(L"[ERROR]: Create thread for p2sp task start failed! Error code:%d.", error);
        return 0;
    }
    return 1;
}

int CTaskProxy::Stop()
{
    // The core's start has to return before its Stop is called, so this can block for as long as
    // the start takes. Afterwards the thread is no longer joinable: another Stop does nothing, and
    // Start may make a new thread.
    if (!m_core || !m_startThread.joinable()) return 1;
    m_startThread.join();
    m_core->Stop();
    return 1;
}

namespace {
// The 32-bit getters stop at their largest value for a file past it; the 64-bit ones tell all.
int Clamped(long long size) { return static_cast<int>(std::min<long long>(size, std::numeric_limits<int>::max())); }
}  // namespace

// A size of 3221225472 bytes comes back as 2147483647. Negative values pass through unchanged, so
// -2 still tells that there is no core.
int CTaskProxy::GetDownloadedSize() { return Clamped(GetDownloadedSize64()); }

int CTaskProxy::GetTotalSize() { return Clamped(GetTotalSize64()); }

long long CTaskProxy::GetDownloadedSize64() { return m_core ? m_core->GetProgress()->GetDownloadedSize() : -2; }

long long CTaskProxy::GetTotalSize64() { return m_core ? m_core->GetProgress()->GetFileSize() : -2; }

int CTaskProxy::GetState()
{
    if (!m_core) return P2SP_DL::P2SP_STATE_NOT_INITIALISED;
    const int outcome = m_core->GetProgress()->GetOutcome();
    // An outcome recorded in the progress overrides the run state and is stored there, so asking
    // for the state can also change it.
    if (outcome != P2SP_OUTCOME_NONE) m_core->SetRunState(outcome);
    switch (m_core->GetRunState()) {
    case 2: return P2SP_DL::P2SP_STATE_FINISHED;
    case 1: return P2SP_DL::P2SP_STATE_DOWNLOADING;
    case 0: return P2SP_DL::P2SP_STATE_STOPPED;
    case -1: return P2SP_DL::P2SP_STATE_FAILED;
    case -3: return P2SP_DL::P2SP_STATE_COPY_FAILED;
    case -2: return P2SP_DL::P2SP_STATE_SHARE_FAILED;
    default: return P2SP_DL::P2SP_STATE_NOT_INITIALISED;
    }
}

void CTaskProxy::SetEndNotice(std::function<void()> notice)
{
    // A task that never had its machinery has ended (GetState: not initialised).
    if (!m_core) {
        if (notice) notice();
        return;
    }
    m_core->GetProgress()->SetEndNotice(std::move(notice));
}

void CTaskProxy::SetP2PServer(const CString& server)
{
    if (m_core) m_core->SetP2PServer(server);
}

CString CTaskProxy::GetP2PServer() const { return m_core ? m_core->GetP2PServer() : CString(); }

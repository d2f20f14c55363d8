#include "BlockSharer.h"

#include "AutoLock.h"
#include "Log4C.h"
#include "TaskState.h"
#include "Threads.h"
#include "net/P2PClient.h"
#include "os/ThreadCancel.h"
#include "store/P2SPTaskProgress.h"
#include "store/SharedFileMng.h"

namespace {
constexpr int kShareIntervalMs = 3000;
}  // namespace

namespace Swarm {

void CBlockSharer::Start()
{
    m_thread = StartWorkerThread(
        [this] {
            const os::ThreadCancelScope cancel(m_task.stop.Flag());
            Run();
        },
        L"share-block-data");
}

void CBlockSharer::Join()
{
    if (m_thread.joinable()) m_thread.join();
}

void CBlockSharer::Offer(const P2SPBlock& block)
{
    {
        std::lock_guard<std::mutex> lock(m_guard);
        m_offered.push_back(block);
    }
    P2SPLog(L"[INFO]: Preshare block-%d.", block.nBlockId);
}

std::list<P2SPBlock> CBlockSharer::TakeOffered()
{
    std::lock_guard<std::mutex> lock(m_guard);
    std::list<P2SPBlock> taken;
    taken.swap(m_offered);
    return taken;
}

void CBlockSharer::ShareOffered()
{
    const std::list<P2SPBlock> blocks = TakeOffered();
    const CString server = m_task.server.Get();
    // A task without a peer-exchange server has nobody to tell.
    if (blocks.empty() || server.IsEmpty()) return;
    std::list<int> ids;
    for (const auto& b : blocks) ids.push_back(b.nBlockId);
    if (CP2PClient* client = CreateP2PClientInstance(server))
        client->CommitResource(blocks.front().strFileMD5, m_task.taskId + blocks.front().strFileMD5, ids);
}

void CBlockSharer::Run()
{
    const unsigned t = CurrentThreadTag();
    for (;;) {
        if (m_task.stop.Requested()) {
            P2SPLog(L"[INFO]: Thread(0x%x) for block data share will exit as request!", t);
            return;
        }
        if (!m_task.commitFinished) {
            ShareOffered();
            m_task.stop.WaitFor(kShareIntervalMs);
            continue;
        }
        ShareOffered();
        if (m_task.progress->IsAllFinished()) {
            CAutoLock lock(kSharedFileMapLock);
            GetSharedFileMng()->GetEntry(m_task.progress->GetFileMD5()).bWholeFile = true;
        }
        P2SPLog(L"[INFO]: Thread(0x%x) for block data share will exit,because block data write service is exit!", t);
        return;
    }
}

}  // namespace Swarm

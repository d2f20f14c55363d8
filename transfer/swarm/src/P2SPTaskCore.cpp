#include "P2SPTaskCore.h"

#include <algorithm>
#include <cwchar>

#include "Log4C.h"
#include "P2SPConfig.h"
#include "Threads.h"
#include "net/PeerUpdatingSrv.h"
#include "os/ThreadCancel.h"
#include "store/P2SPTaskProgress.h"

namespace {
constexpr int kMirrorSpeed = 100000;
const wchar_t kPeerThreadName[] = L"p2p-downloading";
}  // namespace

P2SPTaskCore::P2SPTaskCore(const CString& taskId, const CString& finalFullPath)
    : m_task(taskId, finalFullPath),
      m_peerService(std::make_unique<CPeerUpdatingSrv>(this, m_task.progress.get(), m_task.sources)),
      m_committer(m_task, m_sharer, [this] { StartMirrorReaders(m_task.mirrors.Count()); })
{}

// Once the threads have ended the members go, last made first: the readers, the peer side, then the state they
// worked on.
P2SPTaskCore::~P2SPTaskCore() { Stop(); }

CString P2SPTaskCore::CreateBreakPointFile(char* buffer, int length)
{
    const CString path = m_task.progress->CreateBreakPointFile(buffer, length);
    if (path.IsEmpty()) m_task.progress->SetOutcome(P2SP_OUTCOME_FAILED);
    return path;
}

int P2SPTaskCore::StartReaders(int count, const wchar_t* name)
{
    std::lock_guard<std::mutex> guard(m_threadsGuard);
    int started = 0;
    for (int i = 0; i < count; ++i) {
        m_readers.push_back(std::make_unique<Swarm::CBlockReader>(m_task, static_cast<int>(m_readers.size())));
        Swarm::CBlockReader* reader = m_readers.back().get();
        std::thread thread = StartWorkerThread(
            [this, reader, name] {
                const os::ThreadCancelScope cancel(m_task.stop.Flag());
                reader->Run();
                // Only the peer threads counted themselves in; each that ends makes room for another.
                if (std::wcscmp(name, kPeerThreadName) == 0) --m_peerThreads;
            },
            name);
        if (!thread.joinable()) {
            m_readers.pop_back();
            continue;
        }
        m_readerThreads.push_back(std::move(thread));
        ++started;
    }
    return started;
}

int P2SPTaskCore::StartMirrorReaders(int mirrors)
{
    // A reader without a block only waits for the task's end: a file of one block needs one reader
    // whatever the number of mirrors (a reader whose source fails takes the next one itself).
    const int wanted = CP2SPConfig::Instance()->GetHttpThreadsPerMirror() * mirrors;
    return StartReaders(std::min(wanted, m_task.progress->GetUnfinishedCount()), L"p2s-downloading");
}

void P2SPTaskCore::ListMirrors(const std::list<CString>& mirrors)
{
    const CString server = GetP2PServer();
    for (const CString& url : mirrors) {
        P2SPSource mirror = P2SPSource::Mirror(url, server);
        mirror.SetSpeed(kMirrorSpeed);
        if (!m_task.sources.Contains(false, mirror)) m_task.sources.InsertSorted(mirror);
    }
}

bool P2SPTaskCore::Start()
{
    // Threads of an earlier run that was not stopped are still the task's threads.
    if (m_runState == 1 || m_committer.Running()) return true;
    m_runState = 1;
    m_task.stop.Reset();
    m_task.progress->StartFileHash();
    m_committer.Start();
    m_sharer.Start();
    const std::list<CString> mirrors = m_task.mirrors.All();
    ListMirrors(mirrors);
    StartMirrorReaders(static_cast<int>(mirrors.size()));
    // The peer side last: its start signs in at the peer exchange and waits for the answer, which the
    // mirrors' readers need not wait for.
    m_peerService->Start();
    return true;
}

void P2SPTaskCore::AddMirrors(const std::list<CString>& mirrors)
{
    const std::list<CString> added = m_task.mirrors.Add(mirrors);
    if (added.empty() || m_runState != 1 || m_task.stop.Requested()) return;
    ListMirrors(added);
    StartMirrorReaders(static_cast<int>(added.size()));
}

bool P2SPTaskCore::AddPeerThread()
{
    if (++m_peerThreads > CP2SPConfig::Instance()->GetMaxPeerThreads()) {
        --m_peerThreads;
        return false;
    }
    // A thread that did not start holds no slot.
    if (StartReaders(1, kPeerThreadName) == 0) {
        --m_peerThreads;
        return false;
    }
    return true;
}

int P2SPTaskCore::ReaderThreadCount()
{
    std::lock_guard<std::mutex> guard(m_threadsGuard);
    return static_cast<int>(m_readerThreads.size());
}

bool P2SPTaskCore::Stop()
{
    P2SPLog(L"[INFO]: P2SP task is stopping...");
    if (m_runState == 0 && !m_committer.Running()) return true;
    m_task.RequestStop();
    // The peer tester goes first: it starts readers for the peers it finds.
    m_peerService->Stop();
    // Every thread of the task sees the stop request between its steps (a socket wait included)
    // and ends by itself; none is ended from outside. The commit thread goes first, so that it
    // starts no reader while the readers are being joined.
    m_committer.Join();
    m_sharer.Join();
    std::list<std::thread> threads;
    {
        std::lock_guard<std::mutex> guard(m_threadsGuard);
        threads.swap(m_readerThreads);
    }
    for (auto& t : threads)
        if (t.joinable()) t.join();
    m_task.pieces.Clear();
    m_task.progress->StopFileHash();
    // A task that failed as the stop came may have been written to since its commit thread looked.
    if (m_task.progress->GetOutcome() == P2SP_OUTCOME_FAILED) m_task.progress->DiscardDataFile();
    m_task.progress->RequeueDownloading();
    if (m_runState == 1) m_runState = 0;
    P2SPLog(L"[INFO]: P2SP task is stopped.");
    return true;
}

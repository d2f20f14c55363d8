#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "BlockReader.h"
#include "BlockSharer.h"
#include "PieceCommitter.h"
#include "TaskState.h"

class CP2SPTaskProgress;
class CPeerUpdatingSrv;

// The transfer machinery of one task: reader threads that read blocks from the task's sources
// (`Swarm::CBlockReader`), one commit thread that verifies and writes them (`Swarm::CPieceCommitter`), one
// share thread that offers committed blocks (`Swarm::CBlockSharer`), and the peer side that finds and tests
// peers (`CPeerUpdatingSrv`). The core starts and stops them; what they share is `Swarm::TaskState`.
//
// Locks: one a part. The core's own guards its readers and their threads; the task's state has one each for the
// failures of each block (`CBlockFailures`), the pieces for the commit thread with both their waits
// (`CPieceQueue`), the pooled buffers, the mirrors, the peer-exchange server and the stop request; the share
// thread's guards the blocks to offer. Lock order: the source lists' named locks come before the block failures'
// lock (a source for a block is chosen under the sorted list's lock, asking the failures which to pass over);
// every other lock of these parts is a leaf, released before its part logs or calls another part, the source
// lists or the progress, except the core's, held while reader threads start (their start is logged). The
// progress's locks and their order are in store/P2SPTaskProgress.h; none of the locks here is held while the
// progress is called.
class P2SPTaskCore {
public:
    P2SPTaskCore(const CString& taskId, const CString& finalFullPath);
    ~P2SPTaskCore();

    CP2SPTaskProgress* GetProgress() const { return m_task.progress.get(); }
    CString GetP2PServer() const { return m_task.server.Get(); }
    void SetP2PServer(const CString& server) { m_task.server.Set(server); }
    CString CreateBreakPointFile(char* buffer, int length);
    void SetMirrors(const std::list<CString>& mirrors) { m_task.mirrors.Set(mirrors); }
    // Mirrors given when the task is taken up again: added to its own, and used at once when it runs.
    void AddMirrors(const std::list<CString>& mirrors);
    void SetHttpHead(const CString& name, const CString& value) { m_task.httpHeads[name] = value; }

    bool Start();
    bool Stop();
    bool AddPeerThread();
    // The reader threads of the current run.
    int ReaderThreadCount();
    int GetRunState() const { return m_runState; }
    void SetRunState(int state) { m_runState = state; }
    P2SPSourceLists& GetSourceLists() { return m_task.sources; }

private:
    // The mirrors among the task's sources, those listed already left as they are.
    void ListMirrors(const std::list<CString>& mirrors);
    // Returns how many threads started.
    int StartReaders(int count, const wchar_t* name);
    // The mirrors' readers: so many a mirror, no more than the blocks left to fetch.
    int StartMirrorReaders(int mirrors);

    Swarm::TaskState m_task;
    std::unique_ptr<CPeerUpdatingSrv> m_peerService;
    Swarm::CBlockSharer m_sharer{m_task};
    Swarm::CPieceCommitter m_committer;
    std::mutex m_threadsGuard;  // the readers and their threads
    std::list<std::unique_ptr<Swarm::CBlockReader>> m_readers;
    std::list<std::thread> m_readerThreads;
    std::atomic<int> m_runState{0};
    std::atomic<int> m_peerThreads{0};
};

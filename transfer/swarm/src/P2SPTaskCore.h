#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "BufferPool.h"
#include "Threads.h"
#include "net/P2SPSource.h"
#include "store/P2SPBlock.h"

class CP2SPTaskProgress;
class CP2PSessionOnUDP;
class CPeerUpdatingSrv;
class INetSession;
class P2SPTaskCore;
class MD5Context;

// One reserved piece of a block, on its way from a download thread to the commit thread.
struct P2SPBlockData {
    P2SPBlock block;  // as at the reservation; downloaded already counts these bytes
    std::unique_ptr<unsigned char[]> data;
    int capacity = 0;  // bytes allocated at `data`
    int length = 0;
    bool last = false;
    unsigned reservingThread = 0;
    // Digest of the whole block when the reader saw it from its first byte (last piece only).
    CString readerDigest;
    P2SPSource source;  // where the last piece came from, charged when the block fails its digest
};

struct P2SPThreadContext {
    int number = 0;
    P2SPTaskCore* core = nullptr;
    std::list<P2SPBlock> doneBlocks;
    std::list<P2SPSource> doneSources;
};

// The transfer machinery of one task: download threads that read blocks from the task's sources,
// one commit thread that verifies and writes them, one share thread that offers committed blocks.
class P2SPTaskCore {
public:
    P2SPTaskCore(const CString& taskId, const CString& finalFullPath);
    ~P2SPTaskCore();

    CP2SPTaskProgress* GetProgress() const { return m_progress.get(); }
    CString GetP2PServer() const;
    void SetP2PServer(const CString& server);
    CString CreateBreakPointFile(char* buffer, int length);
    void SetMirrors(const std::list<CString>& mirrors) { m_mirrors = mirrors; }
    // Mirrors given when the task is taken up again: added to its own, and used at once when it runs.
    void AddMirrors(const std::list<CString>& mirrors);
    void SetHttpHead(const CString& name, const CString& value) { m_httpHeads[name] = value; }

    bool Start();
    bool Stop();
    bool AddPeerThread();
    int GetRunState() const { return m_runState; }
    void SetRunState(int state) { m_runState = state; }
    P2SPSourceLists& GetSourceLists();

private:
    struct ReaderHash;

    // Returns how many threads started.
    int StartDownloadThreads(int count, const wchar_t* name);
    void DownloadThreadProc(P2SPThreadContext* context);
    bool ReadBlock(const P2SPSource& source, P2SPBlock& block, ReaderHash& hash);
    // After a block from a peer: which blocks the peer holds now.
    void LearnPeerBlocks(CP2PSessionOnUDP& session, const P2SPSource& source);
    std::unique_ptr<INetSession> OpenSession(const P2SPBlock& block, const P2SPSource& source, int& bufferSize,
                                             int& writeUnit, int& readUnit);
    void ReserveData(const P2SPBlock& block, std::unique_ptr<unsigned char[]> data, int capacity, int count, bool last,
                     const CString& readerDigest, const P2SPSource* source = nullptr);
    // Every failed fetch of a block (no bytes, a short body, an answer that does not fit, a digest
    // mismatch) counts against its source and, for the block, against that source.
    void ChargeFailure(const P2SPBlock& block, const P2SPSource& source, const wchar_t* why);
    void DropLyingPeer(const P2SPSource& source);
    int BlockFailures(int blockId, const P2SPSource& source);
    // Picks a source for the block, one it has not failed on first; false when none can take it now.
    bool SelectSourceFor(const P2SPBlock& block, P2SPSource& source);
    // No source may be asked for the block any more: each is given up or failed it too often.
    bool BlockExhausted(int blockId);
    void GiveUpTask();
    // Whether the task has been without any source it may ask (none listed, or each given up or
    // black-listed) for the unreachable budget; `since` tells from when, empty while it has one.
    bool SourcelessTooLong(std::chrono::steady_clock::time_point& since);
    int MirrorCount();
    // At most `most` entries: a batch stays short, so the break-point file trails the data little.
    std::list<P2SPBlockData> TakeBlockQueue(std::size_t most, bool& more);
    void PreshareBlock(const P2SPBlock& block);
    std::list<P2SPBlock> TakePreshareList();
    void CommitThreadProc();
    void ShareReadyBlocks();
    void ShareThreadProc();
    // Asks every thread of the task to end (a failed task stops itself this way).
    void RequestStop();
    bool WaitStop(int ms);

    std::mutex m_threadsGuard;
    std::list<std::thread> m_downloadThreads;
    std::unique_ptr<CP2SPTaskProgress> m_progress;
    std::mutex m_mirrorsGuard;  // the list grows while the task runs (AddMirrors)
    std::list<CString> m_mirrors;
    std::mutex m_blockFailGuard;
    std::map<int, std::map<CString, int>> m_blockFailures;  // block id -> source text -> failed fetches
    std::unique_ptr<CPeerUpdatingSrv> m_peerService;
    std::mutex m_reserveMutex;
    std::condition_variable m_reserveEvent;  // the design's "RESERVE_DATA" event
    bool m_reserveSignalled = false;
    std::thread m_shareThread;
    std::atomic<bool> m_commitFinished{false};
    std::list<P2SPBlock> m_preshare;
    std::atomic<bool> m_stop{false};
    std::mutex m_stopMutex;
    std::condition_variable m_stopEvent;
    std::atomic<int> m_runState{0};
    std::map<CString, CString> m_httpHeads;
    std::list<std::unique_ptr<P2SPThreadContext>> m_contexts;
    // The block queue and the preshare list live in this process only: in-process locks guard them.
    std::mutex m_blockQueueGuard;
    std::list<P2SPBlockData> m_blockQueue;
    long long m_queuedBytes = 0;  // buffer bytes held by m_blockQueue
    std::condition_variable m_queueRoom;
    std::mutex m_preshareGuard;
    Swarm::CBufferPool m_buffers;  // piece buffers, used again once committed
    std::thread m_commitThread;
    std::atomic<int> m_peerThreads{0};
    mutable std::mutex m_serverGuard;
    CString m_server;
    CString m_taskId;
};

#pragma once

#include <atomic>
#include <chrono>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "BufferPool.h"
#include "PieceQueue.h"
#include "TaskShared.h"
#include "Threads.h"
#include "net/P2SPSource.h"
#include "store/P2SPBlock.h"

class CP2SPTaskProgress;
class CP2PSessionOnUDP;
class CPeerUpdatingSrv;
class INetSession;
class P2SPTaskCore;
class MD5Context;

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
    void SetMirrors(const std::list<CString>& mirrors) { m_mirrors.Set(mirrors); }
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
    // The mirrors' readers: so many a mirror, no more than the blocks left to fetch.
    int StartMirrorReaders(int mirrors);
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
    void PreshareBlock(const P2SPBlock& block);
    std::list<P2SPBlock> TakePreshareList();
    void CommitThreadProc();
    void ShareReadyBlocks();
    void ShareThreadProc();
    // Asks every thread of the task to end (a failed task stops itself this way).
    void RequestStop();

    // One lock each: the threads, the failures of each block, the pieces for the commit thread (and its waits),
    // the blocks to offer, the mirrors, the peer-exchange server; the stop request has its own.
    std::mutex m_threadsGuard;
    std::list<std::thread> m_downloadThreads;
    std::unique_ptr<CP2SPTaskProgress> m_progress;
    Swarm::CMirrorList m_mirrors;  // grows while the task runs (AddMirrors)
    std::mutex m_blockFailGuard;
    std::map<int, std::map<CString, int>> m_blockFailures;  // block id -> source text -> failed fetches
    std::unique_ptr<CPeerUpdatingSrv> m_peerService;
    std::thread m_shareThread;
    std::atomic<bool> m_commitFinished{false};
    std::mutex m_preshareGuard;
    std::list<P2SPBlock> m_preshare;
    Swarm::CStopSignal m_stop;
    std::atomic<int> m_runState{0};
    std::map<CString, CString> m_httpHeads;
    std::list<std::unique_ptr<P2SPThreadContext>> m_contexts;
    Swarm::CPieceQueue m_pieces;   // in this process only
    Swarm::CBufferPool m_buffers;  // piece buffers, used again once committed
    std::thread m_commitThread;
    std::atomic<int> m_peerThreads{0};
    Swarm::CSharedText m_server;
    CString m_taskId;
};

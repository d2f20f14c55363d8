#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

#include "store/BPFileMng.h"
#include "store/BlockFollowers.h"
#include "store/BlockQueue.h"
#include "store/KeptPieces.h"
#include "store/MappingFileMng.h"
#include "store/P2SPBlock.h"

class CFileMappingFile;

// Outcomes of a task's progress, as GetState reports them.
enum P2SPOutcome {
    P2SP_OUTCOME_NONE = 0,
    P2SP_OUTCOME_FINISHED = 2,
    P2SP_OUTCOME_FAILED = -1,
    P2SP_OUTCOME_SHARE_FAILED = -2,
    P2SP_OUTCOME_COPY_FAILED = -3,
};

// One task's blocks and files: deals blocks to the transfer threads, writes received bytes into
// the data file, verifies blocks and the whole file, and places the finished file. Its parts each
// guard their own state with one lock: the block queue (`CBlockQueue`, which deals in the order of
// its `CDealOrder`), the whole-file digest (`CFileDigestFollower`), the side copy
// (`CSideCopyFollower`), the pieces kept for the digest (`CKeptPieces`), and, in the task's state
// (`Swarm::TaskState`), the buffer pool (`CBufferPool`).
//
// Lock order. The progress's own lock (m_sizeGuard, the downloaded total; CommitBlockData) comes
// first, then the named locks of finishing a file ("CREATE_KERNEL_EVENT" + digest, then the finish
// lock), then the data file's and the break-point file's named locks, and last the parts' locks.
// A part's lock is a leaf: no other lock is taken while one is held, so no two parts' locks are
// ever held together. A part calls another (the followers ask the queue, the digest takes kept
// pieces, kept pieces go back to the pool) only with its own lock released. The end notice's lock
// (m_noticeGuard) is taken wherever an outcome is set, after any of these, and the notice's own waiter's
// lock after it; the notice calls nothing of the engine.
class CP2SPTaskProgress {
public:
    enum class FinishResult { Done, Failed, Retry };

    // `order` deals the blocks to the readers; without one, the engine's (`Swarm::CFrontFirstOrder`).
    CP2SPTaskProgress(const CString& taskId, const CString& finalFullPath,
                      std::unique_ptr<const Swarm::CDealOrder> order = nullptr);
    virtual ~CP2SPTaskProgress();

    CString CreateBreakPointFile(char* buffer, int length);
    bool SetBreakPointFile(const CString& path);
    bool Initialize();

    CString GetFileMD5() const { return m_bp->GetFileMD5(); }
    std::list<int> GetFinishedBlock() { return m_bp->GetFinishedBlock(); }
    bool IsAllFinished();
    // Blocks not finished yet (waiting, being read or requeued).
    int GetUnfinishedCount();
    bool GetNextBlock(P2SPBlock& out);
    // Copies of the blocks the task waits for, at most the waiting queue's length: those not
    // dealt yet first, then those being read.
    std::list<P2SPBlock> GetWaitingBlocks();
    void ReturnBlock(P2SPBlock block, bool subtract);
    int SetBlockDownloaded(const P2SPBlock& block);
    bool MarkBlockFinished(int blockId);
    bool IsBlockFinished(int blockId);
    bool SaveBlockItem();
    void RequeueDownloading();
    // `readerDigest`: the digest the reader computed over the whole block while receiving it;
    // empty when it did not see the block from its first byte.
    bool VerifyBlockMD5(const P2SPBlock& block, const unsigned char* bytes, int count,
                        const CString& readerDigest = CString());
    bool WriteBlockData(long long position, const unsigned char* bytes, int count);
    bool CommitBlockData(const P2SPBlock& block, const unsigned char* bytes, int count);
    CFileMappingFile* GetDownloadingFile();
    FinishResult FinishFile();
    // After a failed download, once nothing writes the data file any more: it leaves the shared
    // folder (peers are no longer offered it) with the side copy; the break-point file stays.
    void DiscardDataFile();

    // The whole-file digest and the copy to the final path are made while the download runs: two
    // threads follow the finished blocks in file order, so finishing has only the last blocks left
    // to digest and copy. The copy goes to a side file that takes the final name only once the
    // whole file has passed its digest.
    void StartFileHash();
    void StopFileHash();
    // Committed pieces close ahead of the digest are kept for it, so it need not read them back
    // from the data file. `KeepPiece` takes the buffer (and then the piece must be committed at
    // once); it leaves it to the caller when the piece is too far ahead. Kept buffers go back
    // through `giveBack` once digested or dropped.
    using BufferReturn = Swarm::CKeptPieces::BufferReturn;
    void SetBufferReturn(BufferReturn giveBack) { m_kept.SetBufferReturn(std::move(giveBack)); }
    bool KeepPiece(const P2SPBlock& block, std::unique_ptr<unsigned char[]>& data, int capacity, int count);
    // The block is fetched again from its start: what was kept of it no longer counts.
    void DropKeptPieces(int blockId) { m_kept.Drop(blockId); }

    // Serves a peer's read of a file of the shared folder.
    static int ReadFile(const CString& fileName, long long offset, int length, unsigned char* buffer, int bufferSize);
    // The data file `fileName` of the shared folder opened for a peer's reads, which may hold it
    // across several reads; null when the name leads elsewhere or the file cannot be had.
    static std::shared_ptr<CFileMappingFile> OpenForPeer(const CString& fileName);

    int GetOutcome() const { return m_outcome; }
    // Every outcome is set here, and the end notice told of it.
    void SetOutcome(int outcome);
    // `notice` is told of the task's end: each time an outcome is set, and at once when one is set already. It
    // runs on the engine's thread that ended the task, under that thread's locks, so it only wakes a waiter.
    // Once a new notice (an empty one stops the calls) has been set, the one before it is no longer running.
    void SetEndNotice(std::function<void()> notice);
    long long GetDownloadedSize() const { return m_bp->m_nDownloaded; }
    long long GetFileSize() const { return m_bp->m_nFileSize; }
    int GetBlockCount() const { return m_bp->GetBlockCount(); }
    const CString& GetTaskId() const { return m_taskId; }
    const CString& GetDataFilePath() const { return m_dataFilePath; }
    const CString& GetBreakPointPath() const { return m_bpPath; }
    // Set when a finished file failed its digest and blocks went back to the queue: the transfer
    // side then needs readers again. Reading clears it.
    bool TakeRequeuedFlag() { return m_requeued.exchange(false); }

private:
    void SetFilePaths(const CString& fileMD5);
    // After a whole-file digest mismatch: blocks whose bytes no longer match their digest.
    std::list<int> FindDamagedBlocks();
    void ResetDataIfMissing();
    // The digest of the whole data file, from the running digest where it can be used.
    CString FinalFileDigest();
    void ResetFileHash();
    // After a failed download: the side file goes.
    void DiscardFileCopy() { m_copy.Discard(); }
    // Gives the side file the final name; false when it is not complete.
    bool PlaceFileCopy() { return m_copy.Place(m_finalFullPath, m_bp->m_nFileSize); }
    // Named for the engine, so that no file of the user beside the final path is taken for it.
    CString CopyPath() const { return m_finalFullPath + L".p2sp.part"; }

    CString m_taskId;
    CString m_dataFilePath;
    CDataFileLockNames m_dataFileLockNames;
    CString m_finalFullPath;
    std::atomic<int> m_outcome{P2SP_OUTCOME_NONE};
    std::mutex m_noticeGuard;  // the end notice, held while it runs: a leaf, as the notice takes only its waiter's
    std::function<void()> m_endNotice;
    std::atomic<CFileMappingFile*> m_dataFile{nullptr};
    std::unique_ptr<CBPFileMng> m_bp;
    CString m_bpPath;
    std::atomic<bool> m_requeued{false};
    std::mutex m_sizeGuard;  // the downloaded total, as each commit adds to it

    Swarm::CBlockQueue m_queue;
    Swarm::CKeptPieces m_kept;
    Swarm::CFileDigestFollower m_digest;
    Swarm::CSideCopyFollower m_copy;
};

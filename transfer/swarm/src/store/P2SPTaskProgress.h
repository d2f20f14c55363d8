#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <thread>
#include <memory>
#include <set>
#include <vector>

#include "store/BPFileMng.h"
#include "store/P2SPBlock.h"

class CFileMappingFile;
class MD5Context;

// Outcomes of a task's progress, as GetState reports them.
enum P2SPOutcome {
    P2SP_OUTCOME_NONE = 0,
    P2SP_OUTCOME_FINISHED = 2,
    P2SP_OUTCOME_FAILED = -1,
    P2SP_OUTCOME_SHARE_FAILED = -2,
    P2SP_OUTCOME_COPY_FAILED = -3,
};

// One task's blocks and files: deals blocks to the transfer threads, writes received bytes into
// the data file, verifies blocks and the whole file, and places the finished file.
class CP2SPTaskProgress {
public:
    enum class FinishResult { Done, Failed, Retry };

    CP2SPTaskProgress(const CString& taskId, const CString& finalFullPath);
    virtual ~CP2SPTaskProgress();

    CString CreateBreakPointFile(char* buffer, int length);
    bool SetBreakPointFile(const CString& path);
    bool Initialize();

    CString GetFileMD5() const { return m_bp->GetFileMD5(); }
    std::list<int> GetFinishedBlock() { return m_bp->GetFinishedBlock(); }
    bool IsAllFinished();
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
    using BufferReturn = std::function<void(std::unique_ptr<unsigned char[]>, int)>;
    void SetBufferReturn(BufferReturn giveBack) { m_giveBack = std::move(giveBack); }
    bool KeepPiece(const P2SPBlock& block, std::unique_ptr<unsigned char[]>& data, int capacity, int count);
    // The block is fetched again from its start: what was kept of it no longer counts.
    void DropKeptPieces(int blockId);

    // Serves a peer's read of a file of the shared folder.
    static int ReadFile(const CString& fileName, long long offset, int length, unsigned char* buffer, int bufferSize);
    // The data file `fileName` of the shared folder opened for a peer's reads, which may hold it
    // across several reads; null when the name leads elsewhere or the file cannot be had.
    static std::shared_ptr<CFileMappingFile> OpenForPeer(const CString& fileName);

    int GetOutcome() const { return m_outcome; }
    void SetOutcome(int outcome) { m_outcome = outcome; }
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
    bool AllFinishedUnlocked();
    // After a whole-file digest mismatch: blocks whose bytes no longer match their digest.
    std::list<int> FindDamagedBlocks();
    void ResetDataIfMissing();
    void FileHashThread();
    // Digests the finished blocks that follow the part already digested; false when the data
    // file cannot be read.
    bool AdvanceFileHash(bool untilEnd);
    // The digest of the whole data file, from the running digest where it can be used.
    CString FinalFileDigest();
    void ResetFileHash();
    void CloseHashSource();  // with m_hashMutex held
    // Feeds bytes [from, to) of the block at `offset` from the data file; false when unreadable.
    bool HashFromFile(long long offset, int from, int to);
    struct KeptPiece {
        std::unique_ptr<unsigned char[]> data;
        int capacity = 0;
        int length = 0;
    };
    using KeptBlock = std::map<int, KeptPiece>;  // offset in the block -> piece
    KeptBlock TakeKeptPieces(int blockId);
    void GiveBack(KeptBlock& pieces);
    void DropAllKeptPieces();
    void FileCopyThread();
    // Copies the finished blocks that follow the part already copied into the side file; false
    // when the side file cannot be made or written (finishing then copies the whole file).
    bool AdvanceFileCopy(bool untilEnd);
    // From `blockId` on the side file is copied again (the block was downloaded again).
    void RewindFileCopy(int blockId);
    void CloseFileCopy();
    // After a failed download: the side file goes.
    void DiscardFileCopy();
    void StopFollower(bool& stopFlag, std::thread& thread);
    // Gives the side file the final name; false when it is not complete.
    bool PlaceFileCopy();
    // Named for the engine, so that no file of the user beside the final path is taken for it.
    CString CopyPath() const { return m_finalFullPath + L".p2sp.part"; }

    CString m_taskId;
    CString m_dataFilePath;
    CString m_finalFullPath;
    std::atomic<int> m_outcome {P2SP_OUTCOME_NONE};
    // The block lists and the downloaded total are this object's own: no other process sees them,
    // so they are guarded in the process only (these are taken for every piece received).
    std::mutex m_queueGuard;
    std::mutex m_sizeGuard;
    std::set<int> m_finished;
    std::list<P2SPBlock> m_downloading;
    std::list<P2SPBlock> m_waiting;
    std::list<P2SPBlock> m_pending;
    std::atomic<CFileMappingFile*> m_dataFile {nullptr};
    std::unique_ptr<CBPFileMng> m_bp;
    CString m_bpPath;
    std::atomic<bool> m_requeued {false};

    std::mutex m_hashMutex;  // the running digest and its position
    std::unique_ptr<MD5Context> m_fileHash;
    int m_hashedBlocks = 0;  // blocks 1..m_hashedBlocks are in the running digest
    int m_hashSource = -1;   // the data file, read for the digest
    std::vector<unsigned char> m_hashBuffer;
    std::mutex m_keptGuard;  // the kept pieces
    std::map<int, KeptBlock> m_kept;
    long long m_keptCapacity = 0;
    std::atomic<int> m_hashFront {0};  // m_hashedBlocks, read without the digest's lock
    BufferReturn m_giveBack;
    std::thread m_hashThread;
    std::mutex m_hashWakeMutex;
    std::condition_variable m_hashWake;
    bool m_hashStop = false;
    bool m_hashPending = false;  // a block finished since the digest thread last looked
    bool m_copyPending = false;  // the same for the copy thread
    bool m_copyStop = false;

    std::mutex m_copyMutex;  // the side file and its position
    int m_copySource = -1;   // the data file, read by the kernel's copy
    int m_copyTarget = -1;   // the side file
    int m_copiedBlocks = 0;  // blocks 1..m_copiedBlocks are in the side file
    bool m_copyBroken = false;
    std::thread m_copyThread;
};

#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "os/CString.h"

class CBPFileMng;
class MD5Context;

namespace Swarm {

class CBlockQueue;
class CKeptPieces;

// Data file reads of the digests go through a buffer of up to this size (no larger than a read asks for),
// which stays in the cache.
constexpr std::size_t kDigestReadUnit = 1 << 20;

// Follows the finished blocks of a task in file order, on a thread of its own while the download
// runs, and to the end when the task finishes. The lock guards the thread's wake and stop flags and
// the position; what a follower feeds (a digest, a file) belongs to its thread while it runs and to
// the caller once `Stop` has returned, so the lock is never held while a block is fed.
class CBlockFollower {
public:
    // `name` names its thread in the log.
    CBlockFollower(CBPFileMng& table, CBlockQueue& queue, const wchar_t* name)
        : m_table(table), m_queue(queue), m_name(name)
    {}
    virtual ~CBlockFollower() = default;  // the derived class stops the thread
    CBlockFollower(const CBlockFollower&) = delete;
    CBlockFollower& operator=(const CBlockFollower&) = delete;

    void Start();
    void Stop();
    // A block has finished.
    void Wake();
    // Blocks 1..Front() are followed.
    int Front() const { return m_front; }

protected:
    enum class Readiness { Ready, NotYet, Broken };
    // Follows from the position on to the first block not finished, or with `untilEnd` (the thread
    // stopped) to the last; false when a block cannot be followed or one is missing at the end.
    bool Advance(bool untilEnd);
    // From block `blocks` + 1 on, blocks are followed again; a block being fed meanwhile does not count.
    void Rewind(int blocks);
    virtual Readiness Prepare() = 0;
    virtual bool Follow(int blockId, long long offset, int length) = 0;

    CBPFileMng& m_table;
    CBlockQueue& m_queue;

private:
    void Run();

    const wchar_t* m_name;
    std::mutex m_guard;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_pending = false;       // a block finished since the thread last looked
    unsigned m_rewinds = 0;       // a block fed across a rewind is fed again
    std::atomic<int> m_front{0};  // written under the lock, read without it
    std::thread m_thread;
};

// The whole-file digest: fed from the kept pieces where it can, else from the data file.
class CFileDigestFollower : public CBlockFollower {
public:
    CFileDigestFollower(CBPFileMng& table, CBlockQueue& queue, CKeptPieces& kept);
    ~CFileDigestFollower() override;

    void SetDataFile(const CString& path) { m_dataFilePath = path; }
    // With the thread stopped: the digest of the whole file, empty when a block cannot be read.
    CString DigestToEnd();
    // With the thread stopped: the next digest starts from the first block.
    void Reset();
    void CloseSource();

private:
    Readiness Prepare() override;
    bool Follow(int blockId, long long offset, int length) override;
    // Feeds bytes [from, to) of the block at `offset` from the data file; false when unreadable.
    bool FromFile(long long offset, int from, int to);

    CKeptPieces& m_kept;
    CString m_dataFilePath;
    std::unique_ptr<MD5Context> m_digest;
    int m_source = -1;  // the data file, read for the digest
    std::vector<unsigned char> m_buffer;
};

// The copy to the final path, made into a side file that takes the final name only once the whole
// file has passed its digest.
class CSideCopyFollower : public CBlockFollower {
public:
    CSideCopyFollower(CBPFileMng& table, CBlockQueue& queue) : CBlockFollower(table, queue, L"side-copy") {}
    ~CSideCopyFollower() override;

    void SetPaths(const CString& dataFilePath, const CString& copyPath);
    // From `blockId` on the side file is copied again (the block was downloaded again).
    void RewindTo(int blockId) { Rewind(blockId - 1); }
    // With the thread stopped.
    void Close();
    // With the thread stopped: copies the rest and gives the side file the final name; false when
    // it is not complete (the side file then goes).
    bool Place(const CString& finalPath, long long fileSize);
    // With the thread stopped, after a failed download: the side file goes.
    void Discard();

private:
    Readiness Prepare() override;
    bool Follow(int blockId, long long offset, int length) override;

    CString m_dataFilePath;
    CString m_copyPath;
    int m_source = -1;  // the data file, read by the kernel's copy
    int m_target = -1;  // the side file
    bool m_broken = false;
};

}  // namespace Swarm

#include "store/BlockFollowers.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "Digest.h"
#include "Log4C.h"
#include "Threads.h"
#include "os/TextCodec.h"
#include "store/BPFileMng.h"
#include "store/BlockQueue.h"
#include "store/KeptPieces.h"

namespace Swarm {

void CBlockFollower::Start()
{
    if (m_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_guard);
        m_stop = false;
    }
    m_thread = StartWorkerThread([this] { Run(); }, m_name);
}

void CBlockFollower::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_guard);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void CBlockFollower::Wake()
{
    {
        std::lock_guard<std::mutex> lock(m_guard);
        m_pending = true;
    }
    m_wake.notify_all();
}

void CBlockFollower::Run()
{
    std::unique_lock<std::mutex> lock(m_guard);
    while (!m_stop) {
        m_pending = false;
        lock.unlock();
        Advance(false);
        lock.lock();
        m_wake.wait(lock, [this] { return m_stop || m_pending; });
    }
}

void CBlockFollower::Rewind(int blocks)
{
    std::lock_guard<std::mutex> lock(m_guard);
    ++m_rewinds;
    if (blocks < m_front) m_front = blocks;
}

bool CBlockFollower::Advance(bool untilEnd)
{
    switch (Prepare()) {
    case Readiness::Broken: return false;
    case Readiness::NotYet: return !untilEnd;
    case Readiness::Ready: break;
    }
    const int count = m_table.GetBlockCount();
    for (;;) {
        int next = 0;
        unsigned rewinds = 0;
        {
            std::lock_guard<std::mutex> lock(m_guard);
            if (m_front >= count || (!untilEnd && m_stop)) return true;
            next = m_front + 1;
            rewinds = m_rewinds;
        }
        if (!m_queue.IsFinished(next)) return !untilEnd;
        long long offset = 0;
        int length = 0;
        m_table.GetBlockGeometry(next, offset, length);
        if (!Follow(next, offset, length)) return false;
        std::lock_guard<std::mutex> lock(m_guard);
        if (rewinds == m_rewinds) m_front = next;
    }
}

CFileDigestFollower::CFileDigestFollower(CBPFileMng& table, CBlockQueue& queue, CKeptPieces& kept)
    : CBlockFollower(table, queue, L"file-digest"), m_kept(kept)
{}

CFileDigestFollower::~CFileDigestFollower()
{
    Stop();
    CloseSource();
}

CBlockFollower::Readiness CFileDigestFollower::Prepare()
{
    if (!m_digest) {
        m_digest = std::make_unique<MD5Context>();
        Rewind(0);
    }
    return Readiness::Ready;
}

bool CFileDigestFollower::Follow(int blockId, long long offset, int length)
{
    // A finished block is never written again. What is not kept in memory is read through a
    // descriptor of its own into a small buffer that stays in the cache, without the file's lock:
    // going through the shared view, which the other threads keep changing, made this thread (the
    // one that decides when the download ends) markedly slower.
    CKeptPieces::Block pieces = m_kept.Take(blockId);
    int done = 0;
    bool readable = true;
    for (const auto& [at, piece] : pieces) {
        const int end = std::min(at + piece.length, length);
        if (at > done) readable = readable && FromFile(offset, done, at);
        if (readable && end > std::max(at, done))
            m_digest->Update(piece.data.get() + (std::max(at, done) - at),
                             static_cast<size_t>(end - std::max(at, done)));
        done = std::max(done, end);
    }
    m_kept.GiveBack(pieces);
    return readable && FromFile(offset, done, length);
}

bool CFileDigestFollower::FromFile(long long offset, int from, int to)
{
    if (m_source < 0) m_source = ::open(os::text::ToUtf8(m_dataFilePath).c_str(), O_RDONLY | O_CLOEXEC);
    if (m_source < 0) return false;
    // Sized to the bytes asked for up to the unit: a small file's digest clears no mebibyte of buffer.
    const std::size_t need = std::min<std::size_t>(kDigestReadUnit, static_cast<std::size_t>(std::max(to - from, 0)));
    if (m_buffer.size() < need) m_buffer.resize(need);
    for (int done = from; done < to;) {
        const size_t want = std::min<size_t>(m_buffer.size(), static_cast<size_t>(to - done));
        const ssize_t n = ::pread(m_source, m_buffer.data(), want, static_cast<off_t>(offset) + done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        m_digest->Update(m_buffer.data(), static_cast<size_t>(n));
        done += static_cast<int>(n);
    }
    return true;
}

CString CFileDigestFollower::DigestToEnd()
{
    if (Advance(true) && Front() == m_table.GetBlockCount()) return m_digest->HexDigest();
    return CString();
}

void CFileDigestFollower::Reset()
{
    m_digest.reset();
    Rewind(0);
    CloseSource();
}

void CFileDigestFollower::CloseSource()
{
    if (m_source >= 0) ::close(m_source);
    m_source = -1;
}

CSideCopyFollower::~CSideCopyFollower()
{
    Stop();
    Close();
}

void CSideCopyFollower::SetPaths(const CString& dataFilePath, const CString& copyPath)
{
    m_dataFilePath = dataFilePath;
    m_copyPath = copyPath;
}

CBlockFollower::Readiness CSideCopyFollower::Prepare()
{
    if (m_broken) return Readiness::Broken;
    // Made when the first block is there to copy. A side file of an earlier run is written over
    // from its start: its blocks may have been downloaded again since.
    if (m_target < 0 && m_table.GetBlockCount() > 0 && m_queue.IsFinished(1)) {
        Rewind(0);
        m_source = ::open(os::text::ToUtf8(m_dataFilePath).c_str(), O_RDONLY | O_CLOEXEC);
        if (m_source >= 0)
            m_target = ::open(os::text::ToUtf8(m_copyPath).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (m_target < 0) {
            P2SPLog(L"[EXCEPTION]: Side copy('%s') cannot be made, error code:%d; the file is copied when finished.",
                    m_copyPath, errno);
            if (m_source >= 0) ::close(m_source);
            m_source = -1;
            m_broken = true;
            return Readiness::Broken;
        }
    }
    return m_target < 0 ? Readiness::NotYet : Readiness::Ready;
}

bool CSideCopyFollower::Follow(int /*blockId*/, long long offset, int length)
{
    loff_t in = offset, out = offset;
    for (int left = length; left > 0;) {
        const ssize_t n = ::copy_file_range(m_source, &in, m_target, &out, static_cast<size_t>(left), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            P2SPLog(L"[EXCEPTION]: Side copy('%s') failed, error code:%d; the file is copied when finished.",
                    m_copyPath, n < 0 ? errno : 0);
            m_broken = true;
            return false;
        }
        left -= static_cast<int>(n);
    }
    return true;
}

void CSideCopyFollower::Close()
{
    if (m_source >= 0) ::close(m_source);
    if (m_target >= 0 && ::close(m_target) != 0) m_broken = true;  // a write that failed late: the copy is not trusted
    m_source = m_target = -1;
}

bool CSideCopyFollower::Place(const CString& finalPath, long long fileSize)
{
    // The side file is as long as the data file; what it holds was copied from the data file
    // block by block, and the data file has just passed its digest.
    Stop();
    const bool complete = Advance(true);
    Close();
    const bool placed = complete && !m_broken && Front() == m_table.GetBlockCount() && fileSize > 0 &&
                        ::truncate(os::text::ToUtf8(m_copyPath).c_str(), fileSize) == 0 &&
                        std::rename(os::text::ToUtf8(m_copyPath).c_str(), os::text::ToUtf8(finalPath).c_str()) == 0;
    Rewind(0);
    m_broken = false;
    if (!placed) std::remove(os::text::ToUtf8(m_copyPath).c_str());
    return placed;
}

void CSideCopyFollower::Discard()
{
    Stop();
    Close();
    Rewind(0);
    m_broken = false;
    std::remove(os::text::ToUtf8(m_copyPath).c_str());
}

}  // namespace Swarm

#include "store/P2SPTaskProgress.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "AutoLock.h"
#include "Digest.h"
#include "Log4C.h"
#include "P2SPConfig.h"
#include "os/Files.h"
#include "os/TextCodec.h"
#include "store/FileMappingFile.h"
#include "store/MappingFileMng.h"
#include "store/SharedFileMng.h"

namespace {

constexpr std::size_t kHashReadUnit = 1 << 20;
constexpr long long kKeptCapacity = 32ll << 20;  // pieces kept for the digest, buffer bytes
constexpr int kTailShare = 32;  // blocks from the file's end dealt early: 1/32 of the unfinished

std::string U8(const CString& s) { return os::text::ToUtf8(s); }

// Feeds `length` bytes of the file at `offset` to the digest a small buffer at a time, so a block of
// any size costs no more memory than the buffer. Returns the bytes fed: fewer than asked for when
// the file ends or cannot be read.
long long DigestFromFile(CFileMappingFile& file, long long offset, long long length, MD5Context& ctx)
{
    std::vector<unsigned char> buffer(static_cast<std::size_t>(std::min<long long>(kHashReadUnit, std::max(length, 0LL))));
    for (long long done = 0; done < length;) {
        const int want = static_cast<int>(std::min<long long>(buffer.size(), length - done));
        const int got = file.Read(offset + done, buffer.data(), want);
        if (got <= 0)
            return done;
        ctx.Update(buffer.data(), static_cast<std::size_t>(got));
        done += got;
    }
    return length;
}

}  // namespace

CP2SPTaskProgress::CP2SPTaskProgress(const CString& taskId, const CString& finalFullPath)
    : m_taskId(taskId), m_finalFullPath(finalFullPath), m_bp(std::make_unique<CBPFileMng>())
{
}

CP2SPTaskProgress::~CP2SPTaskProgress()
{
    StopFileHash();
    // With every block finished the break-point file is left alone; otherwise the manager's
    // destruction stores the downloaded total.
    if (IsAllFinished())
        m_bp->ForgetFile();
    m_bp.reset();
}

void CP2SPTaskProgress::SetFilePaths(const CString& fileMD5)
{
    const CString share = CP2SPConfig::Instance()->GetShareDir();
    m_bpPath = CString::Formatted(L"%s%s%s.bp", share, m_taskId, fileMD5);
    m_dataFilePath = CString::Formatted(L"%s%s%s.p2sp", share, m_taskId, fileMD5);
}

CString CP2SPTaskProgress::CreateBreakPointFile(char* buffer, int length)
{
    if (!buffer) {
        P2SPLog(L"[ERROR]: Invalid File Block Info!\n");
        return CString();
    }
    const CString share = CP2SPConfig::Instance()->GetShareDir();
    const CString provisional = CString::Formatted(L"%s%s.bp", share, m_taskId + MD5OfBuffer(buffer, length > 0 ? length : 0));
    CBPFileMng temp;
    if (!temp.CreateBPFile(buffer, length, provisional) || !temp.OpenBPFile(provisional))
        return CString();
    // A table that cannot be downloaded is refused before it names any file of the task.
    if (!temp.CheckBlockTable()) {
        std::remove(U8(provisional).c_str());
        return CString();
    }
    const CString fileMD5 = temp.GetFileMD5();
    // The digest comes from the server and names our files: it must stay a plain file name.
    if (!IsSafeFileToken(fileMD5)) {
        P2SPLog(L"[ERROR]: Invalid file digest '%s' in the block table!", fileMD5);
        std::remove(U8(provisional).c_str());
        return CString();
    }
    SetFilePaths(fileMD5);
    if (os::PathExists(m_bpPath)) {
        if (!m_bp->OpenBPFile(m_bpPath))
            return CString();
        if (m_bp->GetFileMD5() != fileMD5) {
            std::remove(U8(m_dataFilePath).c_str());
            if (!os::CopyFile(provisional, m_bpPath, false) || !m_bp->OpenBPFile(m_bpPath))
                return CString();
        }
        if (std::remove(U8(provisional).c_str()) != 0)
            return CString();
    } else {
        if (std::rename(U8(provisional).c_str(), U8(m_bpPath).c_str()) != 0 || !m_bp->OpenBPFile(m_bpPath))
            return CString();
    }
    return m_bpPath;
}

bool CP2SPTaskProgress::SetBreakPointFile(const CString& path)
{
    CBPFileMng temp;
    if (!temp.OpenBPFile(path))
        return false;
    if (!IsSafeFileToken(temp.GetFileMD5()) || !temp.CheckBlockTable())
        return false;
    SetFilePaths(temp.GetFileMD5());
    if (!os::PathExists(m_bpPath))
        return true;
    return m_bp->OpenBPFile(m_bpPath);
}

void CP2SPTaskProgress::ResetDataIfMissing()
{
    // Blocks the break-point file counts as stored are gone with a lost data file: fetch them
    // again instead of finishing a file of zeros.
    if (os::PathExists(m_dataFilePath) || (m_bp->m_nDownloaded == 0 && m_bp->GetFinishedBlock().empty()))
        return;
    P2SPLog(L"[EXCEPTION]: Data file('%s') is missing, every block is downloaded again.", m_dataFilePath);
    for (const auto& [id, md5] : m_bp->GetAllBlocks())
        m_bp->ResetBlockState(id);
    m_bp->m_nDownloaded = 0;
    m_bp->UpdateBreakPoint();
}

bool CP2SPTaskProgress::Initialize()
{
    if (m_bpPath.IsEmpty() || m_bp->GetBlockCount() < 0 || m_bp->GetPath().IsEmpty())
        return false;
    ResetDataIfMissing();
    {
        const std::list<int> finished = m_bp->GetFinishedBlock();
        m_finished = std::set<int>(finished.begin(), finished.end());
    }
    const int count = m_bp->GetBlockCount();
    if (static_cast<int>(m_finished.size()) == count) {
        m_bp->m_nDownloaded = m_bp->m_nFileSize;
        const FinishResult result = FinishFile();
        if (result == FinishResult::Failed)
            return false;
        if (result == FinishResult::Done) {
            m_outcome = P2SP_OUTCOME_FINISHED;
            return true;
        }
        // Damaged blocks went back to the queue: download them as usual.
    }
    std::list<P2SPBlock> unfinished = m_bp->GetUnfinishedBlock();
    m_pending.clear();
    m_pending.splice(m_pending.end(), unfinished);
    // The deal order: the file's front first, so that the whole-file digest, which can only follow
    // the blocks in file order, runs while the download does; a few of the last blocks go out
    // between the first front blocks (from the end backwards), so that the other sources start on
    // the file's end at once. They are kept to 1/32 of the blocks (at least one): each of them is
    // digested only once the front has reached it, after the download.
    const int queueLength = CP2SPConfig::Instance()->GetWaitingQueueLength();
    const int tailCount = std::min<int>({queueLength / 2, std::max(1, static_cast<int>(m_pending.size()) / kTailShare),
                                         static_cast<int>(m_pending.size()) / 2});
    std::list<P2SPBlock> tail;
    for (int i = 0; i < tailCount; ++i) {
        tail.push_back(m_pending.back());
        m_pending.pop_back();
    }
    while (static_cast<int>(m_waiting.size()) < queueLength && (!m_pending.empty() || !tail.empty())) {
        if (!m_pending.empty()) {
            m_waiting.push_back(m_pending.front());
            m_pending.pop_front();
        }
        if (!tail.empty()) {
            m_waiting.push_back(tail.front());
            tail.pop_front();
        }
    }
    if (!GetDownloadingFile()) {
        P2SPLog(L"[ERROR]: CP2SPTaskProgress::Initialize GetDownloadingFile Error");
        return false;
    }
    return true;
}

bool CP2SPTaskProgress::AllFinishedUnlocked()
{
    const int count = m_bp->GetBlockCount();
    if (static_cast<int>(m_finished.size()) != count)
        return false;
    m_bp->m_nDownloaded = m_bp->m_nFileSize;
    return true;
}

bool CP2SPTaskProgress::IsAllFinished()
{
    std::lock_guard<std::mutex> lock(m_queueGuard);
    return AllFinishedUnlocked();
}

bool CP2SPTaskProgress::GetNextBlock(P2SPBlock& out)
{
    std::lock_guard<std::mutex> lock(m_queueGuard);
    if (m_waiting.empty() && m_pending.empty() && m_downloading.empty())
        return false;
    if (!m_pending.empty()) {
        m_waiting.push_back(m_pending.front());
        m_pending.pop_front();
    }
    if (m_waiting.empty())
        return false;
    m_waiting.front().nHolders = 1;
    out = m_waiting.front();
    m_waiting.pop_front();
    m_downloading.push_back(out);
    return true;
}

std::list<P2SPBlock> CP2SPTaskProgress::GetWaitingBlocks()
{
    const std::size_t most = static_cast<std::size_t>(CP2SPConfig::Instance()->GetWaitingQueueLength());
    std::lock_guard<std::mutex> lock(m_queueGuard);
    std::list<P2SPBlock> blocks;
    for (const auto* queue : {&m_waiting, &m_pending, &m_downloading})
        for (const P2SPBlock& block : *queue)
            if (blocks.size() < most)
                blocks.push_back(block);
    return blocks;
}

void CP2SPTaskProgress::ReturnBlock(P2SPBlock block, bool subtract)
{
    std::lock_guard<std::mutex> lock(m_queueGuard);
    auto it = m_downloading.begin();
    while (it != m_downloading.end() && it->nBlockId != block.nBlockId)
        ++it;
    if (it == m_downloading.end()) {
        P2SPLog(L"[EXCEPTION]: Block-%d may be finished!", block.nBlockId);
        return;
    }
    const int entryDownloaded = it->nDownloaded;
    if (--it->nHolders >= 1) {
        it->nDigestFailures = block.nDigestFailures;
        return;
    }
    m_downloading.erase(it);
    block.nHolders = 0;
    if (static_cast<int>(m_waiting.size()) < CP2SPConfig::Instance()->GetWaitingQueueLength())
        m_waiting.push_back(block);
    else
        m_pending.push_back(block);
    if (subtract)
        m_bp->m_nDownloaded -= entryDownloaded;
}

int CP2SPTaskProgress::SetBlockDownloaded(const P2SPBlock& block)
{
    std::lock_guard<std::mutex> lock(m_queueGuard);
    for (auto& entry : m_downloading)
        if (entry.nBlockId == block.nBlockId) {
            const int previous = entry.nDownloaded;
            entry.nDownloaded = block.nDownloaded;
            return previous;
        }
    return -1;
}

bool CP2SPTaskProgress::MarkBlockFinished(int blockId)
{
    {
        std::lock_guard<std::mutex> lock(m_queueGuard);
        auto it = m_downloading.begin();
        while (it != m_downloading.end() && it->nBlockId != blockId)
            ++it;
        if (it == m_downloading.end())
            return false;
        m_downloading.erase(it);
        m_finished.insert(blockId);
    }
    {
        std::lock_guard<std::mutex> wake(m_hashWakeMutex);
        m_hashPending = true;
        m_copyPending = true;
    }
    m_hashWake.notify_all();
    return true;
}

void CP2SPTaskProgress::StartFileHash()
{
    {
        std::lock_guard<std::mutex> lock(m_hashWakeMutex);
        if (!m_hashThread.joinable())
            m_hashStop = false;
        if (!m_copyThread.joinable())
            m_copyStop = false;
    }
    if (!m_hashThread.joinable())
        m_hashThread = std::thread([this] { FileHashThread(); });
    if (!m_copyThread.joinable())
        m_copyThread = std::thread([this] { FileCopyThread(); });
}

void CP2SPTaskProgress::StopFileHash()
{
    StopFollower(m_hashStop, m_hashThread);
    StopFollower(m_copyStop, m_copyThread);
    // The next run opens the files again (and copies from the start).
    CloseFileCopy();
    DropAllKeptPieces();
    std::lock_guard<std::mutex> lock(m_hashMutex);
    CloseHashSource();
}

void CP2SPTaskProgress::StopFollower(bool& stopFlag, std::thread& thread)
{
    {
        std::lock_guard<std::mutex> lock(m_hashWakeMutex);
        stopFlag = true;
    }
    m_hashWake.notify_all();
    if (thread.joinable())
        thread.join();
}

void CP2SPTaskProgress::FileHashThread()
{
    std::unique_lock<std::mutex> wake(m_hashWakeMutex);
    while (!m_hashStop) {
        m_hashPending = false;
        wake.unlock();
        AdvanceFileHash(false);
        wake.lock();
        m_hashWake.wait(wake, [this] { return m_hashStop || m_hashPending; });
    }
}

void CP2SPTaskProgress::FileCopyThread()
{
    std::unique_lock<std::mutex> wake(m_hashWakeMutex);
    while (!m_copyStop) {
        m_copyPending = false;
        wake.unlock();
        AdvanceFileCopy(false);
        wake.lock();
        m_hashWake.wait(wake, [this] { return m_copyStop || m_copyPending; });
    }
}

bool CP2SPTaskProgress::AdvanceFileCopy(bool untilEnd)
{
    std::lock_guard<std::mutex> lock(m_copyMutex);
    if (m_copyBroken)
        return false;
    const int count = m_bp->GetBlockCount();
    // Made when the first block is there to copy. A side file of an earlier run is written over
    // from its start: its blocks may have been downloaded again since.
    if (m_copyTarget < 0 && count > 0 && IsBlockFinished(1)) {
        m_copiedBlocks = 0;
        m_copySource = ::open(U8(m_dataFilePath).c_str(), O_RDONLY | O_CLOEXEC);
        if (m_copySource >= 0)
            m_copyTarget = ::open(U8(CopyPath()).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (m_copyTarget < 0) {
            P2SPLog(L"[EXCEPTION]: Side copy('%s') cannot be made, error code:%d; the file is copied when finished.",
                    CopyPath(), errno);
            if (m_copySource >= 0)
                ::close(m_copySource);
            m_copySource = -1;
            m_copyBroken = true;
            return false;
        }
    }
    if (m_copyTarget < 0)
        return !untilEnd;
    while (m_copiedBlocks < count) {
        if (!untilEnd) {
            std::lock_guard<std::mutex> wake(m_hashWakeMutex);
            if (m_copyStop)
                return true;
        }
        const int next = m_copiedBlocks + 1;
        if (!IsBlockFinished(next))
            return !untilEnd;
        long long offset = 0;
        int length = 0;
        m_bp->GetBlockGeometry(next, offset, length);
        loff_t in = offset, out = offset;
        for (int left = length; left > 0;) {
            const ssize_t n = ::copy_file_range(m_copySource, &in, m_copyTarget, &out, static_cast<size_t>(left), 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                P2SPLog(L"[EXCEPTION]: Side copy('%s') failed, error code:%d; the file is copied when finished.",
                        CopyPath(), n < 0 ? errno : 0);
                m_copyBroken = true;
                return false;
            }
            left -= static_cast<int>(n);
        }
        m_copiedBlocks = next;
    }
    return true;
}

void CP2SPTaskProgress::RewindFileCopy(int blockId)
{
    std::lock_guard<std::mutex> lock(m_copyMutex);
    if (blockId - 1 < m_copiedBlocks)
        m_copiedBlocks = blockId - 1;
}

void CP2SPTaskProgress::CloseFileCopy()
{
    std::lock_guard<std::mutex> lock(m_copyMutex);
    if (m_copySource >= 0)
        ::close(m_copySource);
    if (m_copyTarget >= 0 && ::close(m_copyTarget) != 0)
        m_copyBroken = true;  // a write that failed late: the copy is not trusted
    m_copySource = m_copyTarget = -1;
}

bool CP2SPTaskProgress::PlaceFileCopy()
{
    // The side file is as long as the data file; what it holds was copied from the data file
    // block by block, and the data file has just passed its digest.
    StopFollower(m_copyStop, m_copyThread);
    const bool complete = AdvanceFileCopy(true);
    CloseFileCopy();
    bool placed = false;
    {
        std::lock_guard<std::mutex> lock(m_copyMutex);
        placed = complete && !m_copyBroken && m_copiedBlocks == m_bp->GetBlockCount() && m_bp->m_nFileSize > 0 &&
                 ::truncate(U8(CopyPath()).c_str(), m_bp->m_nFileSize) == 0 &&
                 std::rename(U8(CopyPath()).c_str(), U8(m_finalFullPath).c_str()) == 0;
        m_copiedBlocks = 0;
        m_copyBroken = false;
    }
    if (!placed)
        std::remove(U8(CopyPath()).c_str());
    return placed;
}

void CP2SPTaskProgress::DiscardFileCopy()
{
    StopFollower(m_copyStop, m_copyThread);
    CloseFileCopy();
    std::lock_guard<std::mutex> lock(m_copyMutex);
    m_copiedBlocks = 0;
    m_copyBroken = false;
    std::remove(U8(CopyPath()).c_str());
}

void CP2SPTaskProgress::DiscardDataFile()
{
    StopFileHash();
    DiscardFileCopy();
    GetMappingFileMng()->FreeBusyFile(m_dataFilePath, m_bp->GetFileMD5());
    m_dataFile = nullptr;
    // unlink, not remove: whatever else stands at the path (a folder) is not the task's.
    if (!m_dataFilePath.IsEmpty() && ::unlink(U8(m_dataFilePath).c_str()) == 0)
        P2SPLog(L"[EVENT]: Data file('%s') of the failed download is removed.", m_dataFilePath);
}

void CP2SPTaskProgress::ResetFileHash()
{
    std::lock_guard<std::mutex> lock(m_hashMutex);
    m_fileHash.reset();
    m_hashedBlocks = 0;
    m_hashFront = 0;
    CloseHashSource();
    DropAllKeptPieces();
}

bool CP2SPTaskProgress::KeepPiece(const P2SPBlock& block, std::unique_ptr<unsigned char[]>& data, int capacity, int count)
{
    const int start = block.nDownloaded - count;
    if (!data || count <= 0 || start < 0 || block.nBlockId <= m_hashFront)
        return false;
    // Only blocks the digest reaches soon: a block far ahead would hold its memory long.
    long long offset = 0;
    int length = 0;
    m_bp->GetBlockGeometry(block.nBlockId, offset, length);
    if (static_cast<long long>(block.nBlockId - m_hashFront - 1) * length >= kKeptCapacity / 2)
        return false;
    KeptBlock superseded;
    {
        std::lock_guard<std::mutex> guard(m_keptGuard);
        KeptBlock& pieces = m_kept[block.nBlockId];
        // Bytes from `start` on are written anew: what was kept of them is stale.
        for (auto it = pieces.lower_bound(start); it != pieces.end();) {
            m_keptCapacity -= it->second.capacity;
            superseded.insert(pieces.extract(it++));
        }
        if (m_keptCapacity + capacity > kKeptCapacity) {
            if (pieces.empty())
                m_kept.erase(block.nBlockId);
        } else {
            KeptPiece& piece = pieces[start];
            piece.data = std::move(data);
            piece.capacity = capacity;
            piece.length = count;
            m_keptCapacity += capacity;
        }
    }
    GiveBack(superseded);
    return !data;
}

void CP2SPTaskProgress::DropAllKeptPieces()
{
    std::map<int, KeptBlock> kept;
    {
        std::lock_guard<std::mutex> guard(m_keptGuard);
        kept.swap(m_kept);
        m_keptCapacity = 0;
    }
    for (auto& [id, pieces] : kept)
        GiveBack(pieces);
}

void CP2SPTaskProgress::DropKeptPieces(int blockId)
{
    KeptBlock pieces = TakeKeptPieces(blockId);
    GiveBack(pieces);
}

CP2SPTaskProgress::KeptBlock CP2SPTaskProgress::TakeKeptPieces(int blockId)
{
    std::lock_guard<std::mutex> guard(m_keptGuard);
    KeptBlock pieces;
    auto it = m_kept.find(blockId);
    if (it != m_kept.end()) {
        pieces.swap(it->second);
        m_kept.erase(it);
        for (const auto& [at, piece] : pieces)
            m_keptCapacity -= piece.capacity;
    }
    return pieces;
}

void CP2SPTaskProgress::GiveBack(KeptBlock& pieces)
{
    for (auto& [at, piece] : pieces)
        if (m_giveBack)
            m_giveBack(std::move(piece.data), piece.capacity);
    pieces.clear();
}

bool CP2SPTaskProgress::HashFromFile(long long offset, int from, int to)
{
    if (m_hashSource < 0)
        m_hashSource = ::open(U8(m_dataFilePath).c_str(), O_RDONLY | O_CLOEXEC);
    if (m_hashSource < 0)
        return false;
    m_hashBuffer.resize(kHashReadUnit);
    for (int done = from; done < to;) {
        const size_t want = std::min<size_t>(m_hashBuffer.size(), static_cast<size_t>(to - done));
        const ssize_t n = ::pread(m_hashSource, m_hashBuffer.data(), want, static_cast<off_t>(offset) + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        m_fileHash->Update(m_hashBuffer.data(), static_cast<size_t>(n));
        done += static_cast<int>(n);
    }
    return true;
}

void CP2SPTaskProgress::CloseHashSource()
{
    if (m_hashSource >= 0)
        ::close(m_hashSource);
    m_hashSource = -1;
}

bool CP2SPTaskProgress::AdvanceFileHash(bool untilEnd)
{
    std::lock_guard<std::mutex> lock(m_hashMutex);
    if (!m_fileHash) {
        m_fileHash = std::make_unique<MD5Context>();
        m_hashedBlocks = 0;
        m_hashFront = 0;
    }
    const int count = m_bp->GetBlockCount();
    while (m_hashedBlocks < count) {
        if (!untilEnd) {
            std::lock_guard<std::mutex> wake(m_hashWakeMutex);
            if (m_hashStop)
                return true;
        }
        const int next = m_hashedBlocks + 1;
        if (!IsBlockFinished(next))
            return !untilEnd;
        long long offset = 0;
        int length = 0;
        m_bp->GetBlockGeometry(next, offset, length);
        // A finished block is never written again. What is not kept in memory is read through a
        // descriptor of its own into a small buffer that stays in the cache, without the file's
        // lock: going through the shared view, which the other threads keep changing, made this
        // thread (the one that decides when the download ends) markedly slower.
        KeptBlock pieces = TakeKeptPieces(next);
        int done = 0;
        bool readable = true;
        for (const auto& [at, piece] : pieces) {
            const int end = std::min(at + piece.length, length);
            if (at > done)
                readable = readable && HashFromFile(offset, done, at);
            if (readable && end > std::max(at, done))
                m_fileHash->Update(piece.data.get() + (std::max(at, done) - at), static_cast<size_t>(end - std::max(at, done)));
            done = std::max(done, end);
        }
        GiveBack(pieces);
        if (!readable || !HashFromFile(offset, done, length))
            return false;
        m_hashedBlocks = next;
        m_hashFront = next;
    }
    return true;
}

CString CP2SPTaskProgress::FinalFileDigest()
{
    // The copy thread goes on meanwhile.
    StopFollower(m_hashStop, m_hashThread);
    // The running digest took many pieces from memory: it vouches for the data file only while the
    // file they were written to is still there.
    struct stat st {};
    if (::stat(U8(m_dataFilePath).c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < m_bp->m_nFileSize)
        return CString();
    if (m_bp->m_nFileSize > 0 && AdvanceFileHash(true)) {
        std::lock_guard<std::mutex> lock(m_hashMutex);
        if (m_hashedBlocks == m_bp->GetBlockCount())
            return m_fileHash->HexDigest();
    }
    return MD5OfFile(m_dataFilePath);
}

bool CP2SPTaskProgress::IsBlockFinished(int blockId)
{
    std::lock_guard<std::mutex> lock(m_queueGuard);
    return m_finished.count(blockId) > 0;
}

bool CP2SPTaskProgress::SaveBlockItem()
{
    P2SPLog(L"[INFO]: Begin to save block item in XML!");
    if (m_bp->UpdateBreakPoint()) {
        P2SPLog(L"[INFO]: Save block item in XML success!");
        return true;
    }
    P2SPLog(L"[ERROR]: Save block item in XML failed!");
    return false;
}

void CP2SPTaskProgress::RequeueDownloading()
{
    std::lock_guard<std::mutex> lock(m_queueGuard);
    for (auto& block : m_downloading)
        block.nHolders = 0;
    m_waiting.splice(m_waiting.end(), m_downloading);
}

CFileMappingFile* CP2SPTaskProgress::GetDownloadingFile()
{
    if (!m_dataFile) {
        m_dataFile = GetMappingFileMng()->AddBusyFile(m_dataFilePath, m_bp->m_nFileSize);
        if (!m_dataFile)
            P2SPLog(L"[ERROR]: CP2SPTaskProgress::GetDownloadingFile Error");
    }
    return m_dataFile.load();
}

bool CP2SPTaskProgress::WriteBlockData(long long position, const unsigned char* bytes, int count)
{
    CFileMappingFile* file = GetDownloadingFile();
    if (!file) {
        P2SPLog(L"[ERROR]: CP2SPTaskProgress::WriteBlockData GetDownloadingFile Error");
        return false;
    }
    return file->Write(position, bytes, count) == count;
}

bool CP2SPTaskProgress::VerifyBlockMD5(const P2SPBlock& block, const unsigned char* bytes, int count,
                                       const CString& readerDigest)
{
    // Digests are hexadecimal text: a table may write them in capitals.
    if (!readerDigest.IsEmpty())
        return readerDigest.CompareNoCase(block.strBlockMD5) == 0;
    MD5Context ctx;
    if (count < block.nLength) {
        CFileMappingFile* file = GetDownloadingFile();
        if (!file) {
            P2SPLog(L"[ERROR]: MD5 verify failed,because open file failed('%s')!", m_taskId);
            return false;
        }
        const int want = block.nDownloaded - count;
        const long long got = want > 0 ? DigestFromFile(*file, block.nOffset, want, ctx) : 0;
        if (got < want) {
            P2SPLog(L"[ERROR]: MD5 verify failed,because read size is unmatched(%d,%d)!", static_cast<int>(got), want);
            return false;
        }
    }
    ctx.Update(bytes, static_cast<size_t>(count));
    return ctx.HexDigest().CompareNoCase(block.strBlockMD5) == 0;
}

bool CP2SPTaskProgress::CommitBlockData(const P2SPBlock& block, const unsigned char* bytes, int count)
{
    if (!WriteBlockData(block.nOffset + block.nDownloaded - count, bytes, count)) {
        // Without its data the block can never finish: the task has failed.
        P2SPLog(L"[ERROR]: Block-%d data could not be written to '%s', the task is given up!", block.nBlockId,
                m_dataFilePath);
        m_outcome = P2SP_OUTCOME_FAILED;
        return false;
    }
    m_bp->SetBlockState(block);
    const int previous = SetBlockDownloaded(block);
    if (previous == -1)
        return false;
    if (block.nDownloaded == block.nLength) {
        if (!block.bVerified) {
            P2SPLog(L"[EXCEPTION]: Block size has exception!");
            return false;
        }
        MarkBlockFinished(block.nBlockId);
        P2SPLog(L"[INFO]: Block-%d has been finished!", block.nBlockId);
    }
    std::lock_guard<std::mutex> sizeLock(m_sizeGuard);
    long long total;
    if (IsAllFinished()) {
        const CString digest = MD5OfText(m_dataFilePath);
        FinishResult result;
        {
            CAutoLock eventLock(L"CREATE_KERNEL_EVENT" + digest);
            CAutoLock finishing(FinishFileLockName(digest));
            result = FinishFile();
        }
        if (result == FinishResult::Failed) {
            P2SPLog(L"[ERROR]:FinishFile Error!");
            return false;
        }
        if (result == FinishResult::Retry)
            return true;
        total = m_bp->m_nFileSize;
        P2SPLog(L"[INFO]: File('%s') downloading is completed!", m_finalFullPath);
        m_outcome = P2SP_OUTCOME_FINISHED;
    } else {
        total = m_bp->m_nDownloaded + block.nDownloaded - previous;
    }
    if (total > m_bp->m_nFileSize) {
        P2SPLog(L"[EXCEPTION]: Thread(0x%x) downloaded size can not be greater than total size.\n%lld=%lld-%d+%d(%lld).",
                CurrentThreadTag(), total, m_bp->m_nDownloaded.load(), previous, block.nDownloaded, m_bp->m_nFileSize);
        return false;
    }
    m_bp->m_nDownloaded = total;
    return true;
}

std::list<int> CP2SPTaskProgress::FindDamagedBlocks()
{
    std::list<int> damaged;
    CFileMappingFile file;
    const bool open = os::PathExists(m_dataFilePath) && file.Open(m_dataFilePath, 0, false, false) &&
                      file.GetSize() >= m_bp->m_nFileSize;
    for (const auto& [id, md5] : m_bp->GetAllBlocks()) {
        long long offset = 0;
        int length = 0;
        m_bp->GetBlockGeometry(id, offset, length);
        bool good = false;
        if (open && length >= 0) {
            MD5Context ctx;
            good = DigestFromFile(file, offset, length, ctx) == length && ctx.HexDigest().CompareNoCase(md5) == 0;
        }
        if (!good)
            damaged.push_back(id);
    }
    return damaged;
}

CP2SPTaskProgress::FinishResult CP2SPTaskProgress::FinishFile()
{
    const CString fileMD5 = m_bp->GetFileMD5();
    if (m_bp->m_nFileSize == 0 && !os::PathExists(m_dataFilePath))
        std::fclose(std::fopen(U8(m_dataFilePath).c_str(), "wb"));
    const CString digest = FinalFileDigest();
    ResetFileHash();
    GetMappingFileMng()->FreeBusyFile(m_dataFilePath, fileMD5);
    m_dataFile = nullptr;

    if (digest.IsEmpty() || digest.CompareNoCase(fileMD5) != 0) {
        P2SPLog(L"[ERROR]: File MD5 verify failed!\n%s-%s", m_dataFilePath, fileMD5);
        // Blocks whose bytes no longer match their own digest are fetched again; only a table
        // whose blocks all match but whose file digest does not is a failure.
        const std::list<int> damaged = FindDamagedBlocks();
        if (damaged.empty()) {
            DiscardFileCopy();
            m_outcome = P2SP_OUTCOME_FAILED;
            m_bp->m_nDownloaded = 0;
            std::remove(U8(m_dataFilePath).c_str());
            return FinishResult::Failed;
        }
        {
            std::lock_guard<std::mutex> lock(m_queueGuard);
            for (int id : damaged) {
                m_finished.erase(id);
                m_bp->ResetBlockState(id);
                P2SPBlock block;
                block.strFileMD5 = fileMD5;
                block.nBlockId = id;
                m_bp->GetBlockGeometry(id, block.nOffset, block.nLength);
                for (const auto& [bid, md5] : m_bp->GetAllBlocks())
                    if (bid == id)
                        block.strBlockMD5 = md5;
                m_pending.push_back(block);
                m_bp->m_nDownloaded -= block.nLength;
                P2SPLog(L"[EVENT]: Block-%d of '%s' is damaged and is downloaded again.", id, m_dataFilePath);
            }
        }
        // Outside the queue's lock: the copy thread takes the two locks the other way round. It
        // stops at the first damaged block, which is no longer finished.
        RewindFileCopy(*std::min_element(damaged.begin(), damaged.end()));
        m_bp->UpdateBreakPoint();
        m_requeued = true;
        return FinishResult::Retry;
    }

    // Without a side copy the file is copied whole; a copy that fails half-way leaves what was
    // at the final path as it was.
    if (!PlaceFileCopy() && !os::CopyFile(m_dataFilePath, m_finalFullPath, false)) {
        P2SPLog(L"[EXCEPTION]: CopyFile('%s','%s') failed!Error code:%d", m_dataFilePath, m_finalFullPath, errno);
        m_outcome = P2SP_OUTCOME_COPY_FAILED;
        return FinishResult::Failed;
    }
    const CString name = CString::Formatted(L"%s%s.%s", m_taskId, fileMD5, L"shr");
    const CString target = CP2SPConfig::Instance()->GetShareDir() + name;
    bool moved = true;
    if (os::PathExists(target) && std::remove(U8(target).c_str()) != 0) {
        P2SPLog(L"[ERROR]: DeleteFile('%s') for complete downloading failed!Error code:%d", target, errno);
        moved = false;
    }
    if (moved && std::rename(U8(m_dataFilePath).c_str(), U8(target).c_str()) != 0) {
        P2SPLog(L"[ERROR]: MoveFile('%s','%s') failed!Error code:%d", m_dataFilePath, target, errno);
        moved = false;
    }
    if (!moved) {
        m_outcome = P2SP_OUTCOME_SHARE_FAILED;
        return FinishResult::Failed;
    }
    GetSharedFileMng()->SetFilePath(fileMD5, name);
    m_bp->DeleteBPFile();
    return FinishResult::Done;
}

int CP2SPTaskProgress::ReadFile(const CString& fileName, long long offset, int length, unsigned char* buffer, int bufferSize)
{
    std::fill(buffer, buffer + bufferSize, 0);
    const std::shared_ptr<CFileMappingFile> file = OpenForPeer(fileName);
    const int count = file ? file->Read(offset, buffer, std::min(bufferSize, length)) : -1;
    if (file && count < 0)
        P2SPLog(L"CP2SPTaskProgress::ReadFile Error");
    return count;
}

std::shared_ptr<CFileMappingFile> CP2SPTaskProgress::OpenForPeer(const CString& fileName)
{
    // The name comes from another peer: it may only name a file of the shared folder.
    if (!IsSafeFileToken(fileName)) {
        P2SPLog(L"CP2SPTaskProgress::ReadFile Error");
        return nullptr;
    }
    const CString path = CP2SPConfig::Instance()->GetShareDir() + fileName;
    {
        CAutoLock wait(L"FreeFilePointer" + MD5OfText(path));  // a free under way ends first
    }
    std::shared_ptr<CFileMappingFile> file = GetMappingFileMng()->HoldBusyFile(path);
    if (!file)
        P2SPLog(L"CP2SPTaskProgress::ReadFile Error");
    return file;
}

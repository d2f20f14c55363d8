/*
 * Carries one download from its block table to the finished file. The break-point file (m_bp)
 * records stored progress, m_queue deals the blocks, and m_digest and m_copy follow the finished
 * ones. A table is loaded first, by CreateBreakPointFile or SetBreakPointFile, then Initialize
 * prepares the queue and the data file. Received pieces pass through CommitBlockData, and the one
 * that completes the last block runs FinishFile. That checks the whole file, then either publishes
 * it or sends damaged blocks back to the queue. The last part serves reads of shared files to
 * peers.
 */
#include "store/P2SPTaskProgress.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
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

std::string U8(const CString& s) { return os::text::ToUtf8(s); }

// Feeds `length` bytes of the file at `offset` to the digest a small buffer at a time, so a block of
// any size costs no more memory than the buffer. Returns the bytes fed: fewer than asked for when
// the file ends or cannot be read.
long long DigestFromFile(CFileMappingFile& file, long long offset, long long length, MD5Context& ctx)
{
    // A negative length counts as 0 here, and the loop below then does not run.
    std::vector<unsigned char> buffer(
        static_cast<std::size_t>(std::min<long long>(Swarm::kDigestReadUnit, std::max(length, 0LL))));
    for (long long done = 0; done < length;) {
        const int want = static_cast<int>(std::min<long long>(buffer.size(), length - done));
        const int got = file.Read(offset + done, buffer.data(), want);
        // A short read is no end: the loop asks again for the rest and gives up only when nothing
        // comes.
        if (got <= 0) return done;
        ctx.Update(buffer.data(), static_cast<std::size_t>(got));
        done += got;
    }
    return length;
}

}  // namespace

CP2SPTaskProgress::CP2SPTaskProgress(const CString& taskId, const CString& finalFullPath,
                                     std::unique_ptr<const Swarm::CDealOrder> order)
    : m_taskId(taskId), m_finalFullPath(finalFullPath), m_bp(std::make_unique<CBPFileMng>()), m_queue(std::move(order)),
      m_digest(*m_bp, m_queue, m_kept), m_copy(*m_bp, m_queue)
{}

CP2SPTaskProgress::~CP2SPTaskProgress()
{
    // The digest and the copy were built on *m_bp, so both are stopped before it is destroyed
    // below.
    StopFileHash();
    // With every block finished the break-point file is left alone; otherwise the manager's
    // destruction stores the downloaded total.
    if (IsAllFinished()) m_bp->ForgetFile();
    m_bp.reset();
}

// The break-point file and the data file differ only in their extension, so the task id and the
// file digest together find both again in a later run. The digest must have passed
// IsSafeFileToken, since it becomes part of the paths.
void CP2SPTaskProgress::SetFilePaths(const CString& fileMD5)
{
    const CString share = CP2SPConfig::Instance()->GetShareDir();
    m_bpPath = CString::Formatted(L"%s%s%s.bp", share, m_taskId, fileMD5);
    m_dataFilePath = CString::Formatted(L"%s%s%s.p2sp", share, m_taskId, fileMD5);
    m_dataFileLockNames.Use(m_dataFilePath);
    m_digest.SetDataFile(m_dataFilePath);
    m_copy.SetPaths(m_dataFilePath, CopyPath());
}

CString CP2SPTaskProgress::CreateBreakPointFile(char* buffer, int length)
{
    if (!buffer) {
        P2SPLog(L"[ERROR]: Invalid File Block Info!\n");
        return CString();
    }
    const CString share = CP2SPConfig::Instance()->GetShareDir();
    // The file digest is known only once the table has been parsed, so the table is first stored
    // under the MD5 of its own bytes.
    const CString provisional =
        CString::Formatted(L"%s%s.bp", share, m_taskId + MD5OfBuffer(buffer, length > 0 ? length : 0));
    CBPFileMng temp;
    if (!temp.CreateAndOpenBPFile(buffer, length, provisional)) return CString();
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
        // An earlier run left its break-point file: it is opened with its progress, and the new
        // table is thrown away. Only if it names another file digest is the data file removed and
        // the new table copied over it.
        if (!m_bp->OpenBPFile(m_bpPath)) return CString();
        if (m_bp->GetFileMD5() != fileMD5) {
            std::remove(U8(m_dataFilePath).c_str());
            if (!os::CopyFile(provisional, m_bpPath, false) || !m_bp->OpenBPFile(m_bpPath)) return CString();
        }
        if (std::remove(U8(provisional).c_str()) != 0) return CString();
    } else {
        if (std::rename(U8(provisional).c_str(), U8(m_bpPath).c_str()) != 0) return CString();
        m_bp->TakeOver(temp, m_bpPath);
    }
    return m_bpPath;
}

// The given file serves only to learn the file digest; the progress comes from the task's own
// break-point file, whose path follows from that digest. When that one does not exist the result
// is still true, and m_bp is not opened here.
bool CP2SPTaskProgress::SetBreakPointFile(const CString& path)
{
    CBPFileMng temp;
    if (!temp.OpenBPFile(path)) return false;
    if (!IsSafeFileToken(temp.GetFileMD5()) || !temp.CheckBlockTable()) return false;
    SetFilePaths(temp.GetFileMD5());
    if (!os::PathExists(m_bpPath)) return true;
    return m_bp->OpenBPFile(m_bpPath);
}

void CP2SPTaskProgress::ResetDataIfMissing()
{
    // Blocks the break-point file counts as stored are gone with a lost data file: fetch them
    // again instead of finishing a file of zeros.
    if (os::PathExists(m_dataFilePath) || (m_bp->m_nDownloaded == 0 && m_bp->GetFinishedBlock().empty())) return;
    P2SPLog(L"[EXCEPTION]: Data file('%s') is missing, every block is downloaded again.", m_dataFilePath);
    // The block states and the total are cleared together and then stored, so that the record does
    // not go on claiming bytes that are gone.
    for (const auto& [id, md5] : m_bp->GetAllBlocks()) m_bp->ResetBlockState(id);
    m_bp->m_nDownloaded = 0;
    m_bp->UpdateBreakPoint();
}

// The outcome is stored before the lock is taken, and SetEndNotice looks at it under the same
// lock. Whichever of the two comes second therefore sees the other's work, and no end goes
// unnoticed. When they overlap the notice can run twice.
void CP2SPTaskProgress::SetOutcome(int outcome)
{
    m_outcome = outcome;
    std::lock_guard<std::mutex> hold(m_noticeGuard);
    if (m_endNotice) m_endNotice();
}

// The notice runs with m_noticeGuard held, so it must not call SetOutcome or SetEndNotice itself.
// Once a call with an empty function returns, no earlier notice is still running.
void CP2SPTaskProgress::SetEndNotice(std::function<void()> notice)
{
    std::lock_guard<std::mutex> hold(m_noticeGuard);
    m_endNotice = std::move(notice);
    if (m_endNotice && m_outcome != P2SP_OUTCOME_NONE) m_endNotice();
}

// Needs the paths and an opened break-point file. The check for a lost data file comes before the
// queue is filled, as it may turn finished blocks back into unfinished ones.
bool CP2SPTaskProgress::Initialize()
{
    if (m_bpPath.IsEmpty() || m_bp->GetBlockCount() < 0 || m_bp->GetPath().IsEmpty()) return false;
    ResetDataIfMissing();
    m_queue.SetFinished(m_bp->GetFinishedBlock());
    // Nothing is left to fetch, for example when an earlier run ended before publishing the file,
    // so it is finished at once without any piece arriving.
    if (m_queue.FinishedCount() == m_bp->GetBlockCount()) {
        m_bp->m_nDownloaded = m_bp->m_nFileSize;
        const FinishResult result = FinishFile();
        if (result == FinishResult::Failed) return false;
        if (result == FinishResult::Done) {
            SetOutcome(P2SP_OUTCOME_FINISHED);
            return true;
        }
        // Damaged blocks went back to the queue: download them as usual.
    }
    m_queue.Deal(m_bp->GetUnfinishedBlock(), CP2SPConfig::Instance()->GetWaitingQueueLength());
    // Opening the data file now makes it at its full size and lets a failure show before any block
    // is fetched.
    if (!GetDownloadingFile()) {
        P2SPLog(L"[ERROR]: CP2SPTaskProgress::Initialize GetDownloadingFile Error");
        return false;
    }
    return true;
}

int CP2SPTaskProgress::GetUnfinishedCount() { return m_bp->GetBlockCount() - m_queue.FinishedCount(); }

// More than a test: when all blocks are finished it also sets the downloaded total to the file
// size.
bool CP2SPTaskProgress::IsAllFinished()
{
    if (!m_queue.AllFinished(m_bp->GetBlockCount())) return false;
    m_bp->m_nDownloaded = m_bp->m_nFileSize;
    return true;
}

bool CP2SPTaskProgress::GetNextBlock(P2SPBlock& out) { return m_queue.Next(out); }

std::list<P2SPBlock> CP2SPTaskProgress::GetWaitingBlocks()
{
    return m_queue.Waiting(static_cast<std::size_t>(CP2SPConfig::Instance()->GetWaitingQueueLength()));
}

// With `subtract`, the bytes counted for the block leave the total, but only when the block really
// waits again. While another reader still holds it, its bytes stay counted.
void CP2SPTaskProgress::ReturnBlock(P2SPBlock block, bool subtract)
{
    int counted = 0;
    // Read before the block is moved away, for the log line below.
    const int blockId = block.nBlockId;
    const Swarm::CBlockQueue::Returned returned =
        m_queue.Return(std::move(block), CP2SPConfig::Instance()->GetWaitingQueueLength(), counted);
    if (returned == Swarm::CBlockQueue::Returned::NotReading)
        P2SPLog(L"[EXCEPTION]: Block-%d may be finished!", blockId);
    else if (returned == Swarm::CBlockQueue::Returned::Queued && subtract) m_bp->m_nDownloaded -= counted;
}

int CP2SPTaskProgress::SetBlockDownloaded(const P2SPBlock& block) { return m_queue.SetDownloaded(block); }

// The digest and the copy advance over finished blocks, so both are woken, but only if the queue
// accepted the block as finished.
bool CP2SPTaskProgress::MarkBlockFinished(int blockId)
{
    if (!m_queue.MarkFinished(blockId)) return false;
    m_digest.Wake();
    m_copy.Wake();
    return true;
}

void CP2SPTaskProgress::StartFileHash()
{
    m_digest.Start();
    m_copy.Start();
}

// Both workers are stopped before the files and the kept pieces they work with are let go.
void CP2SPTaskProgress::StopFileHash()
{
    m_digest.Stop();
    m_copy.Stop();
    // The next run opens the files again (and copies from the start).
    m_copy.Close();
    m_kept.DropAll();
    m_digest.CloseSource();
}

// The workers stop and the mapping is freed before the file is unlinked, so this task no longer
// uses it by then.
void CP2SPTaskProgress::DiscardDataFile()
{
    StopFileHash();
    DiscardFileCopy();
    GetMappingFileMng()->FreeBusyFile(m_dataFilePath, m_bp->GetFileMD5());
    // The pool owns the mapping and this is a plain pointer to it, so it must not outlive the
    // free; the next GetDownloadingFile asks the pool again.
    m_dataFile = nullptr;
    // unlink, not remove: whatever else stands at the path (a folder) is not the task's.
    if (!m_dataFilePath.IsEmpty() && ::unlink(U8(m_dataFilePath).c_str()) == 0)
        P2SPLog(L"[EVENT]: Data file('%s') of the failed download is removed.", m_dataFilePath);
}

// The kept pieces were meant for the digest run that is being reset, so they go with it.
void CP2SPTaskProgress::ResetFileHash()
{
    m_digest.Reset();
    m_kept.DropAll();
}

bool CP2SPTaskProgress::KeepPiece(const P2SPBlock& block, std::unique_ptr<unsigned char[]>& data, int capacity,
                                  int count)
{
    long long offset = 0;
    int length = 0;
    m_bp->GetBlockGeometry(block.nBlockId, offset, length);
    // nDownloaded already includes this piece: with 300 bytes downloaded and a piece of 100, the
    // piece starts at 200 in the block.
    return m_kept.Keep(block.nBlockId, block.nDownloaded - count, m_digest.Front(), length, data, capacity, count);
}

// Prefers the running digest, completed to the end of the file, and reads the whole file only when
// that yields nothing or the file has no bytes. An empty result means the data file is missing,
// not a regular file or too short; FinishFile treats it as a mismatch.
CString CP2SPTaskProgress::FinalFileDigest()
{
    // The copy thread goes on meanwhile.
    m_digest.Stop();
    // The running digest took many pieces from memory: it vouches for the data file only while the
    // file they were written to is still there.
    struct stat st {};
    if (::stat(U8(m_dataFilePath).c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < m_bp->m_nFileSize)
        return CString();
    if (m_bp->m_nFileSize > 0) {
        const CString digest = m_digest.DigestToEnd();
        if (!digest.IsEmpty()) return digest;
    }
    return MD5OfFile(m_dataFilePath);
}

bool CP2SPTaskProgress::IsBlockFinished(int blockId) { return m_queue.IsFinished(blockId); }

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

void CP2SPTaskProgress::RequeueDownloading() { m_queue.RequeueDownloading(); }

// The pool maps a path once and returns the same object to later callers, so threads that meet
// here together store the same pointer.
CFileMappingFile* CP2SPTaskProgress::GetDownloadingFile()
{
    if (!m_dataFile) {
        m_dataFile = GetMappingFileMng()->AddBusyFile(m_dataFilePath, m_bp->m_nFileSize);
        if (!m_dataFile) P2SPLog(L"[ERROR]: CP2SPTaskProgress::GetDownloadingFile Error");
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
    // A partial write, as on a full disk, counts as a failure.
    return file->Write(position, bytes, count) == count;
}

// `bytes` are the last `count` bytes received, and block.nDownloaded includes them. A digest the
// reader has already computed is compared directly. Otherwise the earlier pieces must already be
// in the data file, as they are read back from it.
bool CP2SPTaskProgress::VerifyBlockMD5(const P2SPBlock& block, const unsigned char* bytes, int count,
                                       const CString& readerDigest)
{
    // Digests are hexadecimal text: a table may write them in capitals.
    if (!readerDigest.IsEmpty()) return readerDigest.CompareNoCase(block.strBlockMD5) == 0;
    MD5Context ctx;
    if (count < block.nLength) {
        CFileMappingFile* file = GetDownloadingFile();
        if (!file) {
            P2SPLog(L"[ERROR]: MD5 verify failed,because open file failed('%s')!", m_taskId);
            return false;
        }
        // For a block of 1000 bytes whose last piece has 300, the first 700 are digested from the
        // file and the 300 from memory. A piece that is the whole block needs no file access.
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

// Writes a piece first and records it afterwards, so the break-point state does not count bytes
// that failed to reach the file. With nOffset 4096, nDownloaded 300 and a piece of 100, the write
// goes to 4296.
bool CP2SPTaskProgress::CommitBlockData(const P2SPBlock& block, const unsigned char* bytes, int count)
{
    if (!WriteBlockData(block.nOffset + block.nDownloaded - count, bytes, count)) {
        // Without its data the block can never finish: the task has failed.
        P2SPLog(L"[ERROR]: Block-%d data could not be written to '%s', the task is given up!", block.nBlockId,
                m_dataFilePath);
        SetOutcome(P2SP_OUTCOME_FAILED);
        return false;
    }
    m_bp->SetBlockState(block);
    const int previous = SetBlockDownloaded(block);
    // The block is no longer being read according to the queue, for instance because another
    // reader finished it, so its bytes are not added to the total.
    if (previous == -1) return false;
    if (block.nDownloaded == block.nLength) {
        // A full block is marked finished only when its digest has been checked; bVerified must be
        // set before the commit.
        if (!block.bVerified) {
            P2SPLog(L"[EXCEPTION]: Block size has exception!");
            return false;
        }
        MarkBlockFinished(block.nBlockId);
        P2SPLog(L"[INFO]: Block-%d has been finished!", block.nBlockId);
    }
    // One committing thread at a time passes from here on, so the total is computed and stored
    // without another commit in between, and no two commits run FinishFile at once.
    std::lock_guard<std::mutex> sizeLock(m_sizeGuard);
    long long total;
    if (IsAllFinished()) {
        const CString digest = MD5OfText(m_dataFilePath);
        FinishResult result;
        {
            CAutoLock eventLock(CreateFileLockName(digest));
            CAutoLock finishing(FinishFileLockName(digest));
            result = FinishFile();
        }
        if (result == FinishResult::Failed) {
            P2SPLog(L"[ERROR]:FinishFile Error!");
            return false;
        }
        // The piece itself was stored. FinishFile has already lowered the total for the damaged
        // blocks, so it must not be overwritten below.
        if (result == FinishResult::Retry) return true;
        total = m_bp->m_nFileSize;
        P2SPLog(L"[INFO]: File('%s') downloading is completed!", m_finalFullPath);
        SetOutcome(P2SP_OUTCOME_FINISHED);
    } else {
        // Only the block's growth is added: with a total of 5000 and a block going from 200 to
        // 300, the new total is 5100.
        total = m_bp->m_nDownloaded + block.nDownloaded - previous;
    }
    if (total > m_bp->m_nFileSize) {
        P2SPLog(
            L"[EXCEPTION]: Thread(0x%x) downloaded size can not be greater than total size.\n%lld=%lld-%d+%d(%lld).",
            CurrentThreadTag(), total, m_bp->m_nDownloaded.load(), previous, block.nDownloaded, m_bp->m_nFileSize);
        return false;
    }
    m_bp->m_nDownloaded = total;
    return true;
}

// Checks each block against its own digest in the table. If the data file is missing, cannot be
// opened or is too short, every block counts as damaged.
std::list<int> CP2SPTaskProgress::FindDamagedBlocks()
{
    std::list<int> damaged;
    CFileMappingFile file;
    // Opened read-only with no default size, so that the check cannot grow the file it examines.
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
        if (!good) damaged.push_back(id);
    }
    return damaged;
}

// Expects every block finished and the total set to the file size. It sets the task's outcome only
// on failure; after Done the caller reports the success, and after Retry the download goes on.
CP2SPTaskProgress::FinishResult CP2SPTaskProgress::FinishFile()
{
    const CString fileMD5 = m_bp->GetFileMD5();
    if (m_bp->m_nFileSize == 0 && !os::PathExists(m_dataFilePath))
        std::fclose(std::fopen(U8(m_dataFilePath).c_str(), "wb"));
    // The digest is taken before the running state is reset, since the reset discards what it was
    // built from. The mapping is then freed, because the file is about to be moved, removed or
    // examined.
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
            SetOutcome(P2SP_OUTCOME_FAILED);
            m_bp->m_nDownloaded = 0;
            std::remove(U8(m_dataFilePath).c_str());
            return FinishResult::Failed;
        }
        std::list<P2SPBlock> again;
        for (int id : damaged) {
            m_bp->ResetBlockState(id);
            P2SPBlock block;
            block.strFileMD5 = fileMD5;
            block.nBlockId = id;
            m_bp->GetBlockGeometry(id, block.nOffset, block.nLength);
            for (const auto& [bid, md5] : m_bp->GetAllBlocks())
                if (bid == id) block.strBlockMD5 = md5;
            again.push_back(block);
            // The total stood at the full file size: of 1000 bytes in blocks of 100, two damaged
            // blocks leave 800.
            m_bp->m_nDownloaded -= block.nLength;
            P2SPLog(L"[EVENT]: Block-%d of '%s' is damaged and is downloaded again.", id, m_dataFilePath);
        }
        m_queue.RequeueDamaged(again);
        // The copy thread stops at the first damaged block, which is no longer finished.
        m_copy.RewindTo(*std::min_element(damaged.begin(), damaged.end()));
        // Stored at once, so that a restart also fetches the damaged blocks again.
        m_bp->UpdateBreakPoint();
        m_requeued = true;
        return FinishResult::Retry;
    }

    // Without a side copy the file is copied whole; a copy that fails half-way leaves what was
    // at the final path as it was.
    if (!PlaceFileCopy() && !os::CopyFile(m_dataFilePath, m_finalFullPath, false)) {
        P2SPLog(L"[EXCEPTION]: CopyFile('%s','%s') failed!Error code:%d", m_dataFilePath, m_finalFullPath, errno);
        SetOutcome(P2SP_OUTCOME_COPY_FAILED);
        return FinishResult::Failed;
    }
    // The data file stays in the shared folder under this name, where peers' reads find it.
    const CString name = CString::Formatted(L"%s%s.%s", m_taskId, fileMD5, L"shr");
    const CString target = CP2SPConfig::Instance()->GetShareDir() + name;
    bool moved = true;
    if (os::PathExists(target) && std::remove(U8(target).c_str()) != 0) {
        P2SPLog(L"[ERROR]: DeleteFile('%s') for complete downloading failed!Error code:%d", target, errno);
        moved = false;
    }
    // Both names are in the shared folder, so the file is renamed in place and its bytes are not
    // copied again.
    if (moved && std::rename(U8(m_dataFilePath).c_str(), U8(target).c_str()) != 0) {
        P2SPLog(L"[ERROR]: MoveFile('%s','%s') failed!Error code:%d", m_dataFilePath, target, errno);
        moved = false;
    }
    // The user's file is already at its final path by now; a separate outcome tells this case from
    // a failed copy.
    if (!moved) {
        SetOutcome(P2SP_OUTCOME_SHARE_FAILED);
        return FinishResult::Failed;
    }
    // Registered only after the rename, when the name leads to a complete file. The break-point
    // file goes last, so the failures above leave it in place.
    GetSharedFileMng()->SetFilePath(fileMD5, name);
    m_bp->DeleteBPFile();
    return FinishResult::Done;
}

// Returns the bytes read, -1 when the file cannot be had and 0 when the read itself fails. The
// buffer is zeroed first, so what a short read leaves unfilled holds no old data.
int CP2SPTaskProgress::ReadFile(const CString& fileName, long long offset, int length, unsigned char* buffer,
                                int bufferSize)
{
    std::fill(buffer, buffer + bufferSize, 0);
    const std::shared_ptr<CFileMappingFile> file = OpenForPeer(fileName);
    const int count = file ? file->Read(offset, buffer, std::min(bufferSize, length)) : -1;
    if (file && count < 0) P2SPLog(L"CP2SPTaskProgress::ReadFile Error");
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
        CAutoLock wait(FreeFileLockName(MD5OfText(path)));  // a free under way ends first
    }
    // The returned reference keeps the mapping open across several reads, even if the pool frees
    // the file meanwhile.
    std::shared_ptr<CFileMappingFile> file = GetMappingFileMng()->HoldBusyFile(path);
    if (!file) P2SPLog(L"CP2SPTaskProgress::ReadFile Error");
    return file;
}

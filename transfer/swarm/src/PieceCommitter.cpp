#include "PieceCommitter.h"

#include <algorithm>
#include <list>

#include "BlockSharer.h"
#include "Log4C.h"
#include "P2SPConfig.h"
#include "TaskState.h"
#include "Threads.h"
#include "os/ThreadCancel.h"
#include "store/P2SPTaskProgress.h"

namespace {
constexpr int kCommitWaitMs = 500;
constexpr std::size_t kMaxBatchPieces = 40;
// Rewriting the break-point file takes milliseconds (it is parsed and written whole): at full
// speed the commit thread would spend most of its time on it. It is rewritten when this much time
// has passed or this share of the file has been committed since the last time, whichever comes
// first, so a killed download fetches little again whatever the speed.
constexpr int kBreakPointSaveIntervalMs = 250;
constexpr int kBreakPointSaveShare = 32;  // 1/32 of the file
}  // namespace

namespace Swarm {

void CPieceCommitter::Start()
{
    m_task.commitFinished = false;
    m_thread = StartWorkerThread(
        [this] {
            const os::ThreadCancelScope cancel(m_task.stop.Flag());
            Run();
            m_task.pieces.Wake();
            // Nothing writes the data file any more.
            if (m_task.progress->GetOutcome() == P2SP_OUTCOME_FAILED) m_task.progress->DiscardDataFile();
        },
        L"commit-block-data");
}

void CPieceCommitter::Join()
{
    if (m_thread.joinable()) m_thread.join();
}

bool CPieceCommitter::SourcelessTooLong(std::chrono::steady_clock::time_point& since)
{
    const auto now = std::chrono::steady_clock::now();
    if (m_task.sources.HasUsableSource()) {
        since = {};
        return false;
    }
    if (since == std::chrono::steady_clock::time_point{}) since = now;
    return now - since >= std::chrono::milliseconds(CP2SPConfig::Instance()->GetUnreachableBudget());
}

void CPieceCommitter::Run()
{
    CP2SPTaskProgress& progress = *m_task.progress;
    const unsigned t = CurrentThreadTag();
    m_task.commitFinished = false;
    auto lastSave = std::chrono::steady_clock::now();
    bool unsaved = false;
    long long unsavedBytes = 0;
    const long long saveBytes = std::max<long long>(progress.GetFileSize() / kBreakPointSaveShare, 1);
    // What was committed since the last rewrite reaches the break-point file before the thread
    // ends (a finished file has none: it is deleted).
    auto saveLeftover = [&progress, &unsaved, &unsavedBytes] {
        if (unsaved && !progress.IsAllFinished()) progress.SaveBlockItem();
        unsaved = false;
        unsavedBytes = 0;
    };
    std::chrono::steady_clock::time_point sourceless{};
    while (!m_task.stop.Requested()) {
        if (progress.IsAllFinished()) break;
        if (!m_task.pieces.WaitForPieces(std::chrono::milliseconds(kCommitWaitMs))) {
            // Nothing new: what is still unsaved goes to the break-point file now.
            saveLeftover();
            lastSave = std::chrono::steady_clock::now();
            // A task left without sources (the last peer lied, every mirror failed) would
            // otherwise wait for ever for one to come.
            if (SourcelessTooLong(sourceless)) {
                P2SPLog(L"[ERROR]: Task %s has had no source to ask for %d ms, it is given up!", m_task.taskId,
                        CP2SPConfig::Instance()->GetUnreachableBudget());
                m_task.GiveUp();
            }
            continue;
        }
        bool committed = false;
        bool more = false;
        // At most kMaxBatchPieces: a batch stays short, so the break-point file trails the data little.
        std::list<P2SPBlockData> batch = m_task.pieces.Take(kMaxBatchPieces, more);
        for (P2SPBlockData& entry : batch) {
            if (m_task.stop.Requested()) {
                saveLeftover();
                m_task.commitFinished = true;
                return;
            }
            if (progress.IsBlockFinished(entry.block.nBlockId)) {
                P2SPLog(L"[EXCEPTION]: Ignore block-%d data commit,because it has been finished,continue.",
                        entry.block.nBlockId);
                continue;
            }
            committed = true;
            if (entry.last) {
                entry.block.bVerified =
                    progress.VerifyBlockMD5(entry.block, entry.data.get(), entry.length, entry.readerDigest);
                if (!entry.block.bVerified) {
                    ++entry.block.nDigestFailures;
                    entry.block.nDownloaded = 0;
                    // With a digest of its own the reader has dropped and charged the source already.
                    if (entry.readerDigest.IsEmpty()) m_task.failures.ChargeDigestMismatch(entry.block, entry.source);
                    progress.DropKeptPieces(entry.block.nBlockId);
                    progress.ReturnBlock(entry.block, true);
                    m_task.buffers.Give(std::move(entry.data), entry.capacity);
                    P2SPLog(L"[ERROR]: Thread(0x%x) block-%d reserved by thread(0x%x) md5 verify failed,roll back!", t,
                            entry.block.nBlockId, entry.reservingThread);
                    continue;
                }
                P2SPLog(L"[INFO]: Thread(0x%x) block-%d reserved by thread(0x%x) md5 verify ok,commit!", t,
                        entry.block.nBlockId, entry.reservingThread);
            }
            if (entry.data) {
                // The file digest takes the piece from memory when it is close ahead; kept, the
                // buffer stays valid until its block has finished, which only this commit does.
                const unsigned char* bytes = entry.data.get();
                progress.KeepPiece(entry.block, entry.data, entry.capacity, entry.length);
                const bool ok = progress.CommitBlockData(entry.block, bytes, entry.length);
                m_task.buffers.Give(std::move(entry.data), entry.capacity);
                if (!ok) {
                    if (progress.GetOutcome() == P2SP_OUTCOME_FAILED) m_task.RequestStop();
                    continue;
                }
                unsavedBytes += entry.length;
            }
            if (entry.last) m_sharer.Offer(entry.block);
        }
        // A finished file that failed its digest put damaged blocks back: they need readers.
        if (progress.TakeRequeuedFlag()) m_needReaders();
        unsaved = unsaved || committed;
        const auto now = std::chrono::steady_clock::now();
        if (unsaved &&
            (unsavedBytes >= saveBytes || now - lastSave >= std::chrono::milliseconds(kBreakPointSaveIntervalMs))) {
            saveLeftover();
            lastSave = now;
        }
    }
    saveLeftover();
    P2SPLog(L"[INFO]: Thread(0x%x) for block data commit will exit as request!", t);
    m_task.commitFinished = true;
}

}  // namespace Swarm

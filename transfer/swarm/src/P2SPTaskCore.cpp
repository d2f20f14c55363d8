#include "P2SPTaskCore.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cwchar>

#include "AutoLock.h"
#include "Digest.h"
#include "Log4C.h"
#include "P2SPConfig.h"
#include "net/HttpSessionOnHttpSock.h"
#include "net/P2PClient.h"
#include "net/P2PSessionOnUDP.h"
#include "net/PeerUpdatingSrv.h"
#include "store/P2SPTaskProgress.h"
#include "store/SharedFileMng.h"

namespace {
constexpr int kCommitWaitMs = 500;
constexpr int kShareIntervalMs = 3000;
constexpr int kNoBlockSleepMs = 100;
constexpr int kMirrorSpeed = 100000;
const wchar_t kPeerThreadName[] = L"p2p-downloading";
constexpr std::size_t kMaxBatchPieces = 40;
// Received bytes stay in memory only until the commit thread has written them: readers ahead of
// it by this many buffer bytes wait, so a file larger than the memory can be downloaded.
constexpr long long kMaxQueuedBytes = 32LL << 20;
constexpr int kQueueRoomWaitMs = 200;
// Enough for the pieces the file digest keeps (see CP2SPTaskProgress::KeepPiece) and a full block
// queue to come back; a peer's pieces are ten times a mirror's, so the bound is in bytes.
constexpr long long kMaxPooledBytes = 48LL << 20;
// Rewriting the break-point file takes milliseconds (it is parsed and written whole): at full
// speed the commit thread would spend most of its time on it. It is rewritten when this much time
// has passed or this share of the file has been committed since the last time, whichever comes
// first, so a killed download fetches little again whatever the speed.
constexpr int kBreakPointSaveIntervalMs = 250;
constexpr int kBreakPointSaveShare = 32;  // 1/32 of the file
}  // namespace

// The digest a reader computes over a block while it receives it, so the commit thread need not
// read the block back. It counts only when the reader saw the block from its first byte.
struct P2SPTaskCore::ReaderHash {
    int blockId = 0;
    std::unique_ptr<MD5Context> ctx;
    int hashed = 0;
    bool fromStart = false;

    void Begin(const P2SPBlock& block)
    {
        blockId = block.nBlockId;
        ctx = std::make_unique<MD5Context>();
        hashed = 0;
        fromStart = block.nDownloaded == 0;
    }
};

P2SPTaskCore::P2SPTaskCore(const CString& taskId, const CString& finalFullPath)
    : m_progress(std::make_unique<CP2SPTaskProgress>(taskId, finalFullPath)), m_pieces(kMaxQueuedBytes),
      m_buffers(kMaxPooledBytes), m_taskId(taskId)
{
    m_peerService = std::make_unique<CPeerUpdatingSrv>(this, m_progress.get());
    m_progress->SetBufferReturn(
        [this](std::unique_ptr<unsigned char[]> buffer, int capacity) { m_buffers.Give(std::move(buffer), capacity); });
}

P2SPTaskCore::~P2SPTaskCore()
{
    Stop();
    m_contexts.clear();
    m_peerService.reset();
    m_progress.reset();
}

CString P2SPTaskCore::GetP2PServer() const { return m_server.Get(); }

void P2SPTaskCore::SetP2PServer(const CString& server) { m_server.Set(server); }

P2SPSourceLists& P2SPTaskCore::GetSourceLists() { return m_peerService->GetSourceLists(); }

CString P2SPTaskCore::CreateBreakPointFile(char* buffer, int length)
{
    const CString path = m_progress->CreateBreakPointFile(buffer, length);
    if (path.IsEmpty()) m_progress->SetOutcome(P2SP_OUTCOME_FAILED);
    return path;
}

void P2SPTaskCore::RequestStop()
{
    m_stop.Request();
    m_pieces.Wake();
}

int P2SPTaskCore::StartDownloadThreads(int count, const wchar_t* name)
{
    std::lock_guard<std::mutex> guard(m_threadsGuard);
    int started = 0;
    for (int i = 0; i < count; ++i) {
        auto context = std::make_unique<P2SPThreadContext>();
        context->core = this;
        P2SPThreadContext* raw = context.get();
        m_contexts.push_back(std::move(context));
        std::thread thread = StartWorkerThread(
            [this, raw, name] {
                const os::ThreadCancelScope cancel(m_stop.Flag());
                DownloadThreadProc(raw);
                // Only the peer threads counted themselves in; each that ends makes room for another.
                if (std::wcscmp(name, kPeerThreadName) == 0) --m_peerThreads;
            },
            name);
        if (!thread.joinable()) {
            m_contexts.pop_back();
            continue;
        }
        m_downloadThreads.push_back(std::move(thread));
        ++started;
    }
    return started;
}

int P2SPTaskCore::StartMirrorReaders(int mirrors)
{
    // A reader without a block only waits for the task's end: a file of one block needs one reader
    // whatever the number of mirrors (a reader whose source fails takes the next one itself).
    const int wanted = CP2SPConfig::Instance()->GetHttpThreadsPerMirror() * mirrors;
    return StartDownloadThreads(std::min(wanted, m_progress->GetUnfinishedCount()), L"p2s-downloading");
}

bool P2SPTaskCore::Start()
{
    // Threads of an earlier run that was not stopped are still the task's threads.
    if (m_runState == 1 || m_commitThread.joinable()) return true;
    m_runState = 1;
    m_stop.Reset();
    m_peerService->Start();
    m_commitFinished = false;
    m_progress->StartFileHash();
    m_commitThread = StartWorkerThread(
        [this] {
            const os::ThreadCancelScope cancel(m_stop.Flag());
            CommitThreadProc();
            m_pieces.Wake();
            // Nothing writes the data file any more.
            if (m_progress->GetOutcome() == P2SP_OUTCOME_FAILED) m_progress->DiscardDataFile();
        },
        L"commit-block-data");
    m_shareThread = StartWorkerThread(
        [this] {
            const os::ThreadCancelScope cancel(m_stop.Flag());
            ShareThreadProc();
        },
        L"share-block-data");
    const std::list<CString> mirrors = m_mirrors.All();
    const CString server = GetP2PServer();
    for (const CString& url : mirrors) {
        P2SPSource mirror = P2SPSource::Mirror(url, server);
        mirror.SetSpeed(kMirrorSpeed);
        if (!GetSourceLists().Contains(false, mirror)) GetSourceLists().InsertSorted(mirror);
    }
    StartMirrorReaders(static_cast<int>(mirrors.size()));
    return true;
}

void P2SPTaskCore::AddMirrors(const std::list<CString>& mirrors)
{
    const std::list<CString> added = m_mirrors.Add(mirrors);
    if (added.empty() || m_runState != 1 || m_stop.Requested()) return;
    const CString server = GetP2PServer();
    for (const CString& url : added) {
        P2SPSource mirror = P2SPSource::Mirror(url, server);
        mirror.SetSpeed(kMirrorSpeed);
        GetSourceLists().InsertSorted(mirror);
    }
    StartMirrorReaders(static_cast<int>(added.size()));
}

void P2SPTaskCore::ChargeFailure(const P2SPBlock& block, const P2SPSource& source, const wchar_t* why)
{
    GetSourceLists().AddFailure(source);
    int times;
    {
        std::lock_guard<std::mutex> guard(m_blockFailGuard);
        times = ++m_blockFailures[block.nBlockId][source.GetText()];
    }
    P2SPLog(L"[EVENT]: Block-%d failed on '%s' (%s), %d time(s) there.", block.nBlockId, source.GetText(), why, times);
}

void P2SPTaskCore::DropLyingPeer(const P2SPSource& source)
{
    // A peer whose data failed the digest is dropped and black-listed, so the block is fetched
    // again from another source.
    if (source.IsMirror() || source.strPublicAddr.IsEmpty()) return;
    P2SPLog(L"[EVENT]: Add peer -- '%s' to black list!", source.GetText());
    GetSourceLists().Remove(source);
    GetSourceLists().AddBlack(source);
}

int P2SPTaskCore::BlockFailures(int blockId, const P2SPSource& source)
{
    std::lock_guard<std::mutex> guard(m_blockFailGuard);
    auto block = m_blockFailures.find(blockId);
    if (block == m_blockFailures.end()) return 0;
    auto entry = block->second.find(source.GetText());
    return entry == block->second.end() ? 0 : entry->second;
}

bool P2SPTaskCore::SelectSourceFor(const P2SPBlock& block, P2SPSource& source)
{
    const int id = block.nBlockId;
    const int bound = CP2SPConfig::Instance()->GetMaxBlockFailuresPerSource();
    return GetSourceLists().SelectSource(id, source, [&](const P2SPSource& s) {
        return BlockFailures(id, s) > 0;
    }) || GetSourceLists().SelectSource(id, source, [&](const P2SPSource& s) { return BlockFailures(id, s) >= bound; });
}

bool P2SPTaskCore::BlockExhausted(int blockId)
{
    const int giveUp = CP2SPConfig::Instance()->GetMaxSourceFailures();
    const int bound = CP2SPConfig::Instance()->GetMaxBlockFailuresPerSource();
    const std::vector<P2SPSource> sources = GetSourceLists().Snapshot();
    return !sources.empty() && std::all_of(sources.begin(), sources.end(), [&](const P2SPSource& s) {
        return s.nFailures >= giveUp || BlockFailures(blockId, s) >= bound;
    });
}

void P2SPTaskCore::GiveUpTask()
{
    m_progress->SetOutcome(P2SP_OUTCOME_FAILED);
    RequestStop();
}

bool P2SPTaskCore::AddPeerThread()
{
    if (++m_peerThreads > CP2SPConfig::Instance()->GetMaxPeerThreads()) {
        --m_peerThreads;
        return false;
    }
    // A thread that did not start holds no slot.
    if (StartDownloadThreads(1, kPeerThreadName) == 0) {
        --m_peerThreads;
        return false;
    }
    return true;
}

bool P2SPTaskCore::SourcelessTooLong(std::chrono::steady_clock::time_point& since)
{
    const auto now = std::chrono::steady_clock::now();
    if (GetSourceLists().HasUsableSource()) {
        since = {};
        return false;
    }
    if (since == std::chrono::steady_clock::time_point{}) since = now;
    return now - since >= std::chrono::milliseconds(CP2SPConfig::Instance()->GetUnreachableBudget());
}

bool P2SPTaskCore::Stop()
{
    P2SPLog(L"[INFO]: P2SP task is stopping...");
    if (m_runState == 0 && !m_commitThread.joinable()) return true;
    RequestStop();
    // The peer tester goes first: it starts readers for the peers it finds.
    m_peerService->Stop();
    // Every thread of the task sees the stop request between its steps (a socket wait included)
    // and ends by itself; none is ended from outside. The commit thread goes first, so that it
    // starts no reader while the readers are being joined.
    if (m_commitThread.joinable()) m_commitThread.join();
    if (m_shareThread.joinable()) m_shareThread.join();
    std::list<std::thread> threads;
    {
        std::lock_guard<std::mutex> guard(m_threadsGuard);
        threads.swap(m_downloadThreads);
    }
    for (auto& t : threads)
        if (t.joinable()) t.join();
    m_pieces.Clear();
    m_progress->StopFileHash();
    // A task that failed as the stop came may have been written to since its commit thread looked.
    if (m_progress->GetOutcome() == P2SP_OUTCOME_FAILED) m_progress->DiscardDataFile();
    m_progress->RequeueDownloading();
    if (m_runState == 1) m_runState = 0;
    P2SPLog(L"[INFO]: P2SP task is stopped.");
    return true;
}

void P2SPTaskCore::DownloadThreadProc(P2SPThreadContext* context)
{
    const unsigned t = CurrentThreadTag();
    const int n = context->number;
    ReaderHash hash;
    CString exitLine = CString::Formatted(L"[INFO]: Thread-%d(0x%x) for downloading will exit as request!", n, t);
    while (!m_stop.Requested()) {
        if (m_progress->IsAllFinished()) {
            exitLine = CString::Formatted(
                L"[INFO]: Thread-%d(0x%x) for downloading will exit because task is finished!", n, t);
            break;
        }
        P2SPBlock block;
        if (!m_progress->GetNextBlock(block)) {
            m_stop.WaitFor(kNoBlockSleepMs);
            continue;
        }
        P2SPLog(
            L"[INFO]: Thread-%d(0x%x) select block-%d to download!block_pos:%lld; block_size:%d; downloaded_size:%d", n,
            t, block.nBlockId, block.nOffset, block.nLength, block.nDownloaded);
        hash.Begin(block);
        bool leave = false;
        for (;;) {
            if (m_stop.Requested()) {
                leave = true;
                break;
            }
            P2SPSource source;
            if (!SelectSourceFor(block, source)) {
                m_progress->ReturnBlock(block, false);
                int retryWait;
                if (GetSourceLists().AllGivenUp()) {
                    // Every source has failed too often: the task has failed.
                    P2SPLog(L"[ERROR]: Thread-%d(0x%x) every source of block-%d has failed, the task is given up!", n,
                            t, block.nBlockId);
                    GiveUpTask();
                    exitLine.Empty();
                } else if (BlockExhausted(block.nBlockId)) {
                    // The block cannot be had: fetching it again would only repeat the failures.
                    P2SPLog(
                        L"[ERROR]: Thread-%d(0x%x) block-%d of task %s failed %d times on every source, the task is "
                        L"given up!",
                        n, t, block.nBlockId, m_taskId, CP2SPConfig::Instance()->GetMaxBlockFailuresPerSource());
                    GiveUpTask();
                    exitLine.Empty();
                } else if ((retryWait = GetSourceLists().RetryWait()) >= 0) {
                    // A source that took no connection is tried again soon: this thread waits for it.
                    m_stop.WaitFor(std::clamp(retryWait, 10, kNoBlockSleepMs));
                    break;
                } else {
                    P2SPLog(L"[ERROR]: Thread-%d(0x%x) select source peer for block-%d failed,throw back and exit!", n,
                            t, block.nBlockId);
                    exitLine.Empty();
                }
                leave = true;
                break;
            }
            P2SPLog(L"[INFO]: Thread-%d(0x%x) select source peer for block-%d ok!%s", n, t, block.nBlockId,
                    source.GetText());
            if (ReadBlock(source, block, hash)) {
                context->doneBlocks.push_back(block);
                context->doneSources.push_back(source);
                break;
            }
            if (!source.IsMirror()) {
                P2SPLog(L"[EVENT]: Thread-%d(0x%x) remove '%s' from peer list!", n, t,
                        source.GetEndpointText(P2SPSource::PUBLIC_ENDPOINT));
                GetSourceLists().Remove(source);
            }
        }
        if (leave) break;
    }
    if (!exitLine.IsEmpty()) P2SPLog(exitLine);
}

std::unique_ptr<INetSession> P2SPTaskCore::OpenSession(const P2SPBlock& block, const P2SPSource& source,
                                                       int& bufferSize, int& writeUnit, int& readUnit)
{
    CP2SPConfig* config = CP2SPConfig::Instance();
    if (!source.IsMirror()) {
        CP2PClient* client = CreateP2PClientInstance(GetP2PServer());
        std::unique_ptr<CP2PSessionOnUDP> peer = client ? client->CreateSession(source, &m_stop.Flag()) : nullptr;
        if (!peer) return nullptr;
        peer->SetReadLimit(block.nOffset + block.nLength);
        GetSourceLists().AddReference(source);
        P2SPSource copy = source;
        // A peer behind this machine's public address is on its network: larger reads and pieces.
        const bool near = IsSameNetwork(copy);
        writeUnit = near ? config->GetLanPeerWriteUnit() : config->GetWanPeerWriteUnit();
        readUnit = near ? config->GetLanPeerReadUnit() : config->GetWanPeerReadUnit();
        readUnit = std::min(readUnit, writeUnit);
        bufferSize = 2 * writeUnit;
        return peer;
    }
    auto session = std::make_unique<CHttpSessionOnHttpSock>(source.GetUrl());
    for (const auto& [name, value] : m_httpHeads) session->SetHeader(name, value);
    session->SetRange(block.nOffset + block.nDownloaded, block.nOffset + block.nLength - 1);
    session->SetStopFlag(&m_stop.Flag());
    session->SetHandOver(config->GetStallHandOver(),
                         [this, source] { return GetSourceLists().HasIdleMirrorBesides(source); });
    GetSourceLists().AddReference(source);
    writeUnit = config->GetHttpWriteUnit();
    readUnit = config->GetHttpWriteUnit();
    readUnit = readUnit < writeUnit ? readUnit : writeUnit;
    bufferSize = 2 * writeUnit;
    return session;
}

bool P2SPTaskCore::ReadBlock(const P2SPSource& source, P2SPBlock& block, ReaderHash& hash)
{
    const unsigned t = CurrentThreadTag();
    if (block.nDownloaded > block.nLength) {
        P2SPLog(L"[EXCEPTION]: Thread(0x%x) block-%d downloaded size(%d) is greater than block size(%d),resolve.", t,
                block.nBlockId, block.nDownloaded, block.nLength);
        block.nDownloaded = 0;
        hash.Begin(block);
    }
    int bufferSize = 0, writeUnit = 0, readUnit = 0;
    std::unique_ptr<INetSession> session = OpenSession(block, source, bufferSize, writeUnit, readUnit);
    if (!session) return false;
    // Not zeroed: every byte handed on was received first.
    std::unique_ptr<unsigned char[]> buffer = m_buffers.Take(bufferSize);
    int buffered = 0;
    bool result = false;
    bool reached = false;  // bytes came from the source
    while (!m_stop.Requested()) {
        if (m_progress->IsBlockFinished(block.nBlockId)) {
            P2SPLog(L"[ERROR]: Thread(0x%x) read a repeat block-%d,exit!", t, block.nBlockId);
            result = true;
            break;
        }
        const long long position = block.nOffset + block.nDownloaded;
        if (position < block.nOffset || position >= block.nOffset + block.nLength) {
            P2SPLog(
                L"[EXCEPTION]: Thread(0x%x) read position is invalid!read_pos:%lld, block_pos:%lld, "
                L"block_size:%d,exit!",
                t, position, block.nOffset, block.nLength);
            break;
        }
        const int want = std::min(readUnit, block.nLength - block.nDownloaded);
        if (want < 0 || block.nDownloaded + want > block.nLength) {
            P2SPLog(L"[EXCEPTION]: Thread(0x%x) read size is invalid(%d),current downloaded size:%d,exit!", t, want,
                    block.nDownloaded);
            break;
        }
        int got = session->Read(block.strFileMD5, buffer.get() + buffered, bufferSize - buffered, position, want, true);
        if (got > want) {
            P2SPLog(L"[EXCEPTION]: Thread(0x%x) received unexpected size!read size:%d,return size:%d,resolve!", t, want,
                    got);
            got = want;
        }
        if (got <= 0) {
            if (buffered > 0) ReserveData(block, std::move(buffer), bufferSize, buffered, false, CString());
            P2SPLog(L"[ERROR]: Thread(0x%x) read block-%d failed(%d:%d),exit!", t, block.nBlockId, want, got);
            // A read ended by a stop request is no fault of the source: pausing a task must not
            // use up its mirrors' failures. A source that took no connection is tried again later
            // (a server restarting); any other failed read counts against it.
            if (!m_stop.Requested() && session->AnsweredWrongly()) {
                // A peer that answers a read it claimed to hold with a failure or with other bytes
                // than asked for is not asked again by this task.
                P2SPLog(L"[EVENT]: Add peer -- '%s' to black list!", source.GetText());
                GetSourceLists().AddBlack(source);
            }
            if (!m_stop.Requested()) {
                if (!session->Unreachable())
                    ChargeFailure(block, source, buffered > 0 || reached ? L"short body" : L"no bytes");
                else if (GetSourceLists().MarkUnreachable(source))
                    P2SPLog(L"[ERROR]: '%s' has taken no connection for %d ms, it is given up!", source.GetText(),
                            CP2SPConfig::Instance()->GetUnreachableBudget());
            }
            break;
        }
        if (!reached) {
            reached = true;
            GetSourceLists().MarkReachable(source);
        }
        if (hash.ctx && hash.blockId == block.nBlockId) {
            hash.ctx->Update(buffer.get() + buffered, static_cast<size_t>(got));
            hash.hashed += got;
        }
        block.nDownloaded += got;
        buffered += got;
        if (block.nDownloaded >= block.nLength) {
            CString digest;
            if (hash.ctx && hash.fromStart && hash.blockId == block.nBlockId && hash.hashed == block.nLength)
                digest = hash.ctx->HexDigest();
            // A reader that hashed the whole block knows at once when the source sent other bytes:
            // charged here, the source's failures add up as fast as it answers, not as fast as the
            // commit thread catches up, so a source that corrupts everything is dropped after a few
            // blocks. The commit thread still rolls the block back.
            if (!digest.IsEmpty() && digest.CompareNoCase(block.strBlockMD5) != 0) {
                DropLyingPeer(source);
                ChargeFailure(block, source, L"digest mismatch");
            }
            // The buffer itself becomes the piece; the next block gets a new one.
            ReserveData(block, std::move(buffer), bufferSize, buffered, true, digest, &source);
            if (!source.IsMirror() && !source.bWholeFile)
                LearnPeerBlocks(*static_cast<CP2PSessionOnUDP*>(session.get()), source);
            P2SPLog(L"[INFO]: Thread(0x%x) read block-%d completed,exit!", t, block.nBlockId);
            result = true;
            break;
        }
        if (buffered >= writeUnit) {
            ReserveData(block, std::move(buffer), bufferSize, buffered, false, CString());
            buffer = m_buffers.Take(bufferSize);
            buffered = 0;
        }
    }
    session.reset();
    GetSourceLists().ReleaseReference(source);
    m_buffers.Give(std::move(buffer), bufferSize);
    return result;
}

void P2SPTaskCore::LearnPeerBlocks(CP2PSessionOnUDP& session, const P2SPSource& source)
{
    std::list<int> blocks;
    bool whole = false;
    if (!session.QueryFinishedBlocks(m_progress->GetFileMD5(), blocks, whole)) return;
    if (whole) GetSourceLists().SetWholeFile(source, true);
    else GetSourceLists().SetBlocks(source, blocks);
}

void P2SPTaskCore::ReserveData(const P2SPBlock& block, std::unique_ptr<unsigned char[]> data, int capacity, int count,
                               bool last, const CString& readerDigest, const P2SPSource* source)
{
    P2SPBlockData entry;
    entry.block = block;
    entry.data = std::move(data);
    entry.capacity = capacity;
    entry.length = count;
    entry.last = last;
    entry.reservingThread = CurrentThreadTag();
    entry.readerDigest = readerDigest;
    if (source) entry.source = *source;
    // A reader ahead of the commit thread waits for room; not once the task stops or nothing commits any more
    // (the queue is then dropped).
    m_pieces.Push(std::move(entry), std::chrono::milliseconds(kQueueRoomWaitMs),
                  [this] { return !m_stop.Requested() && !m_commitFinished; });
    // One line per block (its last piece), not per piece: at full speed a line per 50 KB piece
    // made formatting the log a noticeable share of the engine's time.
    if (last)
        P2SPLog(L"[INFO]: Thread(0x%x) reserve %d bytes data for block-%d,current downloaded size:%d.",
                CurrentThreadTag(), count, block.nBlockId, block.nDownloaded);
}

void P2SPTaskCore::PreshareBlock(const P2SPBlock& block)
{
    std::lock_guard<std::mutex> lock(m_preshareGuard);
    m_preshare.push_back(block);
    P2SPLog(L"[INFO]: Preshare block-%d.", block.nBlockId);
}

std::list<P2SPBlock> P2SPTaskCore::TakePreshareList()
{
    std::lock_guard<std::mutex> lock(m_preshareGuard);
    std::list<P2SPBlock> taken;
    taken.swap(m_preshare);
    return taken;
}

void P2SPTaskCore::CommitThreadProc()
{
    const unsigned t = CurrentThreadTag();
    m_commitFinished = false;
    auto lastSave = std::chrono::steady_clock::now();
    bool unsaved = false;
    long long unsavedBytes = 0;
    const long long saveBytes = std::max<long long>(m_progress->GetFileSize() / kBreakPointSaveShare, 1);
    // What was committed since the last rewrite reaches the break-point file before the thread
    // ends (a finished file has none: it is deleted).
    auto saveLeftover = [this, &unsaved, &unsavedBytes] {
        if (unsaved && !m_progress->IsAllFinished()) m_progress->SaveBlockItem();
        unsaved = false;
        unsavedBytes = 0;
    };
    std::chrono::steady_clock::time_point sourceless{};
    while (!m_stop.Requested()) {
        if (m_progress->IsAllFinished()) break;
        if (!m_pieces.WaitForPieces(std::chrono::milliseconds(kCommitWaitMs))) {
            // Nothing new: what is still unsaved goes to the break-point file now.
            saveLeftover();
            lastSave = std::chrono::steady_clock::now();
            // A task left without sources (the last peer lied, every mirror failed) would
            // otherwise wait for ever for one to come.
            if (SourcelessTooLong(sourceless)) {
                P2SPLog(L"[ERROR]: Task %s has had no source to ask for %d ms, it is given up!", m_taskId,
                        CP2SPConfig::Instance()->GetUnreachableBudget());
                GiveUpTask();
            }
            continue;
        }
        bool committed = false;
        bool more = false;
        // At most kMaxBatchPieces: a batch stays short, so the break-point file trails the data little.
        std::list<P2SPBlockData> batch = m_pieces.Take(kMaxBatchPieces, more);
        for (P2SPBlockData& entry : batch) {
            if (m_stop.Requested()) {
                saveLeftover();
                m_commitFinished = true;
                return;
            }
            if (m_progress->IsBlockFinished(entry.block.nBlockId)) {
                P2SPLog(L"[EXCEPTION]: Ignore block-%d data commit,because it has been finished,continue.",
                        entry.block.nBlockId);
                continue;
            }
            committed = true;
            if (entry.last) {
                entry.block.bVerified =
                    m_progress->VerifyBlockMD5(entry.block, entry.data.get(), entry.length, entry.readerDigest);
                if (!entry.block.bVerified) {
                    ++entry.block.nDigestFailures;
                    entry.block.nDownloaded = 0;
                    if (entry.readerDigest.IsEmpty()) {  // else its reader has dropped and charged it
                        DropLyingPeer(entry.source);
                        ChargeFailure(entry.block, entry.source, L"digest mismatch");
                    }
                    m_progress->DropKeptPieces(entry.block.nBlockId);
                    m_progress->ReturnBlock(entry.block, true);
                    m_buffers.Give(std::move(entry.data), entry.capacity);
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
                m_progress->KeepPiece(entry.block, entry.data, entry.capacity, entry.length);
                const bool ok = m_progress->CommitBlockData(entry.block, bytes, entry.length);
                m_buffers.Give(std::move(entry.data), entry.capacity);
                if (!ok) {
                    if (m_progress->GetOutcome() == P2SP_OUTCOME_FAILED) RequestStop();
                    continue;
                }
                unsavedBytes += entry.length;
            }
            if (entry.last) PreshareBlock(entry.block);
        }
        // A finished file that failed its digest put damaged blocks back: they need readers.
        if (m_progress->TakeRequeuedFlag()) StartMirrorReaders(m_mirrors.Count());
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
    m_commitFinished = true;
}

void P2SPTaskCore::ShareReadyBlocks()
{
    const std::list<P2SPBlock> blocks = TakePreshareList();
    const CString server = GetP2PServer();
    // A task without a peer-exchange server has nobody to tell.
    if (blocks.empty() || server.IsEmpty()) return;
    std::list<int> ids;
    for (const auto& b : blocks) ids.push_back(b.nBlockId);
    if (CP2PClient* client = CreateP2PClientInstance(server))
        client->CommitResource(blocks.front().strFileMD5, m_taskId + blocks.front().strFileMD5, ids);
}

void P2SPTaskCore::ShareThreadProc()
{
    const unsigned t = CurrentThreadTag();
    for (;;) {
        if (m_stop.Requested()) {
            P2SPLog(L"[INFO]: Thread(0x%x) for block data share will exit as request!", t);
            return;
        }
        if (!m_commitFinished) {
            ShareReadyBlocks();
            m_stop.WaitFor(kShareIntervalMs);
            continue;
        }
        ShareReadyBlocks();
        if (m_progress->IsAllFinished()) {
            CAutoLock lock(L"AccessFilenameMap");
            GetSharedFileMng()->GetEntry(m_progress->GetFileMD5()).bWholeFile = true;
        }
        P2SPLog(L"[INFO]: Thread(0x%x) for block data share will exit,because block data write service is exit!", t);
        return;
    }
}

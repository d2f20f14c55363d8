#include "BlockReader.h"

#include <algorithm>
#include <chrono>
#include <list>
#include <memory>

#include "Digest.h"
#include "Log4C.h"
#include "P2SPConfig.h"
#include "TaskState.h"
#include "net/HttpSessionOnHttpSock.h"
#include "net/P2PClient.h"
#include "net/P2PSessionOnUDP.h"
#include "store/P2SPTaskProgress.h"

namespace {
constexpr int kNoBlockSleepMs = 100;
constexpr int kQueueRoomWaitMs = 200;
}  // namespace

namespace Swarm {

// The digest a reader computes over a block while it receives it, so the commit thread need not
// read the block back. It counts only when the reader saw the block from its first byte.
struct CBlockReader::Hash {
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

void CBlockReader::Run()
{
    CP2SPTaskProgress& progress = *m_task.progress;
    const unsigned t = CurrentThreadTag();
    const int n = m_number;
    Hash hash;
    CString exitLine = CString::Formatted(L"[INFO]: Thread-%d(0x%x) for downloading will exit as request!", n, t);
    while (!m_task.stop.Requested()) {
        if (progress.IsAllFinished()) {
            exitLine = CString::Formatted(
                L"[INFO]: Thread-%d(0x%x) for downloading will exit because task is finished!", n, t);
            break;
        }
        P2SPBlock block;
        if (!progress.GetNextBlock(block)) {
            m_task.stop.WaitFor(kNoBlockSleepMs);
            continue;
        }
        P2SPLog(
            L"[INFO]: Thread-%d(0x%x) select block-%d to download!block_pos:%lld; block_size:%d; downloaded_size:%d", n,
            t, block.nBlockId, block.nOffset, block.nLength, block.nDownloaded);
        hash.Begin(block);
        bool leave = false;
        for (;;) {
            if (m_task.stop.Requested()) {
                leave = true;
                break;
            }
            P2SPSource source;
            if (!m_task.failures.SelectSourceFor(block, source)) {
                progress.ReturnBlock(block, false);
                int retryWait;
                if (m_task.sources.AllGivenUp()) {
                    // Every source has failed too often: the task has failed.
                    P2SPLog(L"[ERROR]: Thread-%d(0x%x) every source of block-%d has failed, the task is given up!", n,
                            t, block.nBlockId);
                    m_task.GiveUp();
                    exitLine.Empty();
                } else if (m_task.failures.Exhausted(block.nBlockId)) {
                    // The block cannot be had: fetching it again would only repeat the failures.
                    P2SPLog(
                        L"[ERROR]: Thread-%d(0x%x) block-%d of task %s failed %d times on every source, the task is "
                        L"given up!",
                        n, t, block.nBlockId, m_task.taskId, CP2SPConfig::Instance()->GetMaxBlockFailuresPerSource());
                    m_task.GiveUp();
                    exitLine.Empty();
                } else if ((retryWait = m_task.sources.RetryWait()) >= 0) {
                    // A source that took no connection is tried again soon: this thread waits for it.
                    m_task.stop.WaitFor(std::clamp(retryWait, 10, kNoBlockSleepMs));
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
            if (ReadBlock(source, block, hash)) break;
            if (!source.IsMirror()) {
                P2SPLog(L"[EVENT]: Thread-%d(0x%x) remove '%s' from peer list!", n, t,
                        source.GetEndpointText(P2SPSource::PUBLIC_ENDPOINT));
                m_task.sources.Remove(source);
            }
        }
        if (leave) break;
    }
    if (!exitLine.IsEmpty()) P2SPLog(exitLine);
}

std::unique_ptr<INetSession> CBlockReader::OpenSession(const P2SPBlock& block, const P2SPSource& source,
                                                       int& bufferSize, int& writeUnit, int& readUnit)
{
    CP2SPConfig* config = CP2SPConfig::Instance();
    if (!source.IsMirror()) {
        CP2PClient* client = CreateP2PClientInstance(m_task.server.Get());
        std::unique_ptr<CP2PSessionOnUDP> peer = client ? client->CreateSession(source, &m_task.stop.Flag()) : nullptr;
        if (!peer) return nullptr;
        peer->SetReadLimit(block.nOffset + block.nLength);
        m_task.sources.AddReference(source);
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
    for (const auto& [name, value] : m_task.httpHeads) session->SetHeader(name, value);
    session->SetRange(block.nOffset + block.nDownloaded, block.nOffset + block.nLength - 1);
    session->SetStopFlag(&m_task.stop.Flag());
    P2SPSourceLists& sources = m_task.sources;
    session->SetHandOver(config->GetStallHandOver(),
                         [&sources, source] { return sources.HasIdleMirrorBesides(source); });
    m_task.sources.AddReference(source);
    writeUnit = config->GetHttpWriteUnit();
    readUnit = config->GetHttpWriteUnit();
    readUnit = readUnit < writeUnit ? readUnit : writeUnit;
    bufferSize = 2 * writeUnit;
    return session;
}

bool CBlockReader::ReadBlock(const P2SPSource& source, P2SPBlock& block, Hash& hash)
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
    std::unique_ptr<unsigned char[]> buffer = m_task.buffers.Take(bufferSize);
    int buffered = 0;
    bool result = false;
    bool reached = false;  // bytes came from the source
    while (!m_task.stop.Requested()) {
        if (m_task.progress->IsBlockFinished(block.nBlockId)) {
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
            if (!m_task.stop.Requested() && session->AnsweredWrongly()) {
                // A peer that answers a read it claimed to hold with a failure or with other bytes
                // than asked for is not asked again by this task.
                P2SPLog(L"[EVENT]: Add peer -- '%s' to black list!", source.GetText());
                m_task.sources.AddBlack(source);
            }
            if (!m_task.stop.Requested()) {
                if (!session->Unreachable())
                    m_task.failures.Charge(block, source, buffered > 0 || reached ? L"short body" : L"no bytes");
                else if (m_task.sources.MarkUnreachable(source))
                    P2SPLog(L"[ERROR]: '%s' has taken no connection for %d ms, it is given up!", source.GetText(),
                            CP2SPConfig::Instance()->GetUnreachableBudget());
            }
            break;
        }
        if (!reached) {
            reached = true;
            m_task.sources.MarkReachable(source);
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
            if (!digest.IsEmpty() && digest.CompareNoCase(block.strBlockMD5) != 0)
                m_task.failures.ChargeDigestMismatch(block, source);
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
            buffer = m_task.buffers.Take(bufferSize);
            buffered = 0;
        }
    }
    session.reset();
    m_task.sources.ReleaseReference(source);
    m_task.buffers.Give(std::move(buffer), bufferSize);
    return result;
}

void CBlockReader::LearnPeerBlocks(CP2PSessionOnUDP& session, const P2SPSource& source)
{
    std::list<int> blocks;
    bool whole = false;
    if (!session.QueryFinishedBlocks(m_task.progress->GetFileMD5(), blocks, whole)) return;
    if (whole) m_task.sources.SetWholeFile(source, true);
    else m_task.sources.SetBlocks(source, blocks);
}

void CBlockReader::ReserveData(const P2SPBlock& block, std::unique_ptr<unsigned char[]> data, int capacity, int count,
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
    m_task.pieces.Push(std::move(entry), std::chrono::milliseconds(kQueueRoomWaitMs),
                       [this] { return !m_task.stop.Requested() && !m_task.commitFinished; });
    // One line per block (its last piece), not per piece: at full speed a line per 50 KB piece
    // made formatting the log a noticeable share of the engine's time.
    if (last)
        P2SPLog(L"[INFO]: Thread(0x%x) reserve %d bytes data for block-%d,current downloaded size:%d.",
                CurrentThreadTag(), count, block.nBlockId, block.nDownloaded);
}

}  // namespace Swarm

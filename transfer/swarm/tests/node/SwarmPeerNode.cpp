// One download engine in a process of its own, for the tests and the benchmark that make several
// engines share blocks through the peer exchange. It reports through a status file, one line
// each time something happens ("ready", "stopped", "done STATE MD5", "released THREADS").
//
//   SwarmPeerNode --share DIR [--server HOST:PORT] [--local ADDR] [--bind] [--fast] [--status FILE]
//       [--seed FILE --seed-id ID --block-size N [--blocks 1,3,...]]   a shared copy, or a download
//                                                                    stopped with those blocks
//       [--lie flip|fd|offset]                                       answer reads wrongly
//       [--answer-delay MS]                                          answer each read MS late
//       [--download TABLE [--table-from FILE --block-size N] --task ID --out PATH [--mirror URL]...
//        [--task-list FILE]
//        [--stop-at PERCENT] [--kill-at PERCENT] [--resume]
//        [--seconds N]                                               how long the download may take (120)
//        [--budget MS]]                                              the engine's unreachable budget
//       [--linger]                                                   serve until ended (SIGTERM)
// After a download it also reports "peak KB", its peak resident memory. SIGTERM ends a node that
// serves once its work is done: it releases its engine, whose lock files go with it.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../SwarmTestUtil.h"
#include "Digest.h"
#include "LyingPeer.h"
#include "P2SPConfig.h"
#include "P2SPDownload.h"
#include "P2SPTaskCore.h"
#include "TaskProxy.h"
#include "net/P2PClient.h"
#include "net/P2PSessionOnUDP.h"
#include "net/PeerUpdatingSrv.h"
#include "os/TextCodec.h"
#include "store/BPFileMng.h"
#include "store/SharedFileMng.h"

namespace {

struct Options {
    std::string share, server, local, status, seed, seedId, blocks, lie, table, tableFrom, task, out, taskList;
    std::vector<std::string> mirrors;
    int blockSize = 0, stopAt = -1, killAt = -1, seconds = 120, budgetMs = -1, answerDelayMs = 0;
    bool bind = false, fast = false, resume = false, linger = false;
};

using swarm_test::BlockTable;
using swarm_test::ReadAll;
using swarm_test::W;
std::string U(const CString& s) { return os::text::ToUtf8(s); }

void Report(const Options& o, const std::string& line)
{
    if (o.status.empty()) return;
    std::ofstream(o.status, std::ios::app) << line << "\n";
}

int ThreadCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// The process's peak resident memory in KiB, or -1.
long long PeakResidentKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6);
    return -1;
}

// A shared copy of the file, or a download of it stopped with only the given blocks finished.
bool PlaceSeed(const Options& o, CString& key)
{
    key = MD5OfFile(W(o.seed));
    const std::string base = o.share + "/" + o.seedId + U(key);
    std::error_code error;
    std::filesystem::copy_file(o.seed, base + (o.blocks.empty() ? ".shr" : ".p2sp"),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) return false;
    if (o.blocks.empty()) return true;
    const std::string table = BlockTable(o.seed, o.blockSize);
    char* buffer = new char[table.size()];
    std::memcpy(buffer, table.data(), table.size());
    CBPFileMng bp;
    if (!bp.CreateBPFile(buffer, static_cast<int>(table.size()), W(base + ".bp"))) return false;
    for (std::size_t at = 0; at < o.blocks.size();) {
        std::size_t comma = o.blocks.find(',', at);
        if (comma == std::string::npos) comma = o.blocks.size();
        P2SPBlock block;
        block.nBlockId = std::atoi(o.blocks.substr(at, comma - at).c_str());
        long long offset = 0;
        bp.GetBlockGeometry(block.nBlockId, offset, block.nLength);
        block.nOffset = offset;
        block.nDownloaded = block.nLength;
        bp.SetBlockState(block);
        at = comma + 1;
    }
    return bp.UpdateBreakPoint();
}

// The seed is announced once the shared-file map records it.
void WaitAnnounced(const CString& key)
{
    for (int i = 0; i < 3000; ++i) {
        SharedFileEntry entry;
        if (GetSharedFileMng()->FindEntry(key, entry) && (entry.bWholeFile || !entry.lstBlocks.empty())) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool Parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--share") o.share = next();
        else if (a == "--server") o.server = next();
        else if (a == "--local") o.local = next();
        else if (a == "--bind") o.bind = true;
        else if (a == "--fast") o.fast = true;
        else if (a == "--status") o.status = next();
        else if (a == "--seed") o.seed = next();
        else if (a == "--seed-id") o.seedId = next();
        else if (a == "--block-size") o.blockSize = std::atoi(next().c_str());
        else if (a == "--blocks") o.blocks = next();
        else if (a == "--lie") o.lie = next();
        else if (a == "--answer-delay") o.answerDelayMs = std::atoi(next().c_str());
        else if (a == "--download") o.table = next();
        else if (a == "--table-from") o.tableFrom = next();
        else if (a == "--task") o.task = next();
        else if (a == "--out") o.out = next();
        else if (a == "--mirror") o.mirrors.push_back(next());
        else if (a == "--task-list") o.taskList = next();
        else if (a == "--stop-at") o.stopAt = std::atoi(next().c_str());
        else if (a == "--kill-at") o.killAt = std::atoi(next().c_str());
        else if (a == "--resume") o.resume = true;
        else if (a == "--seconds") o.seconds = std::atoi(next().c_str());
        else if (a == "--budget") o.budgetMs = std::atoi(next().c_str());
        else if (a == "--linger") o.linger = true;
        else return false;
    }
    return !o.share.empty();
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: see the head of SwarmPeerNode.cpp\n");
        return 2;
    }
    // Taken only where the node waits for it, so no thread of the engine ends the process by it.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    std::filesystem::create_directories(o.share);
    P2SP_DL::IP2SPDownload* engine = GetEngine();
    engine->SetShareDir(W(o.share));
    CP2SPConfig::Instance()->SetLocalAddress(W(o.local));
    CP2SPConfig::Instance()->SetBindLocal(o.bind);
    if (o.budgetMs >= 0) CP2SPConfig::Instance()->SetUnreachableBudget(o.budgetMs);
    if (o.fast) {
        CPeerUpdatingSrv::SetTimings(500, 100);
        CP2PSessionOnUDP::SetTimings(1000, 20000, 300);
    }
    lying_peer::SetAnswerDelay(o.answerDelayMs);
    if (o.lie == "flip") lying_peer::SetLie(lying_peer::Lie::FlipBytes);
    else if (o.lie == "fd") lying_peer::SetLie(lying_peer::Lie::FullButFails);
    else if (o.lie == "offset") lying_peer::SetLie(lying_peer::Lie::OtherOffset);

    CString seedKey;
    if (!o.seed.empty() && !PlaceSeed(o, seedKey)) return 3;
    // Without a peer exchange the node downloads from its mirrors only.
    if (!o.server.empty() &&
        (!CreateP2PClientInstance(W(o.server)) || !CreateP2PClientInstance(W(o.server))->IsStarted()))
        return 4;
    if (!seedKey.IsEmpty()) WaitAnnounced(seedKey);
    Report(o, "ready");

    if (!o.task.empty()) {
        if (!o.taskList.empty()) engine->SetTaskListFile(W(o.taskList));
        P2SP_DL::IP2SPTask* task = nullptr;
        if (o.resume) {
            task = engine->FindTask(W(o.task));
        } else {
            if (!o.tableFrom.empty()) std::ofstream(o.table, std::ios::binary) << BlockTable(o.tableFrom, o.blockSize);
            const std::string table = ReadAll(o.table);
            P2SP_DL::P2SPTaskInfo info;
            info.strTaskID = W(o.task);
            info.strFinalFullPath = W(o.out);
            info.pBlockInfo = new char[table.size()];
            std::memcpy(info.pBlockInfo, table.data(), table.size());
            info.nBlockInfoLen = static_cast<int>(table.size());
            for (const auto& m : o.mirrors) info.lstMirrors.push_back(W(m));
            task = engine->CreateTask(info);
        }
        if (!task) return 5;
        task->SetP2PServer(W(o.server));
        const auto started = std::chrono::steady_clock::now();
        task->Start();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(o.seconds);
        int state = task->GetState();
        while (std::chrono::steady_clock::now() < deadline) {
            state = task->GetState();
            const long long done = task->GetDownloadedSize64(), total = task->GetTotalSize64();
            // Never once the file is whole: the test means a download cut in the middle.
            if (o.killAt >= 0 && total > 0 && done < total && done * 100 >= o.killAt * total) raise(SIGKILL);
            if (o.stopAt >= 0 && total > 0 && done * 100 >= o.stopAt * total) {
                task->Stop();
                Report(o, "stopped " + std::to_string(done));
                break;
            }
            if (state != P2SP_DL::P2SP_STATE_DOWNLOADING && state != P2SP_DL::P2SP_STATE_STOPPED) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (o.stopAt < 0) {
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            // Before the check of the file, which is the node's and not the engine's.
            Report(o, "peak " + std::to_string(PeakResidentKb()));
            Report(o, "done " + std::to_string(state) + " " + U(MD5OfFile(W(o.out))));
            Report(o, "elapsed " + std::to_string(ms.count()));
            if (auto* proxy = dynamic_cast<CTaskProxy*>(task))
                Report(o, "black " + std::to_string(proxy->GetCore()->GetSourceLists().BlackCount()));
        }
    }
    if (o.linger || (o.task.empty())) {
        int signal = 0;
        while (sigwait(&ending, &signal) != 0) {}
    }
    ReleaseEngine();
    Report(o, "released " + std::to_string(ThreadCount()));
    return 0;
}

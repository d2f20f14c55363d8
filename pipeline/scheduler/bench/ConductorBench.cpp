// The block phase of one project through the scheduler: real Crunch workers with the all-stage
// stand-in from an installation tree, against PlatformServer on loopback (demo seed). Four blocks
// per worker of the pool, each burning about 4 s of CPU in the stand-in; the phase runs from
// "预处理完成" to the last block's progress line. Beside it, in the same run, the same block work on
// a plain in-process thread pool of the pool's size. Prints both, and the scheduler's throughput as
// a share of the plain pool's (the workers' 500 ms pause after each message and the scheduler's
// 100 ms listener pauses are the design's bounds, each ended by the next message).
// KVX_BENCH_BURN_MS changes the CPU time per block (for a quick look).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "Archiver/FaceZip.h"
#include "CommonKit/Digest.h"
#include "CrunchHarness.h"
#include "ProcessRecorder.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "StandInBase.h"
#include "WorkerTree.h"
#include "manager/SchedulerMng.h"
#include "os/Files.h"
#include "worker/ProcessResMng.h"

using namespace conductor;
using Clock = std::chrono::steady_clock;

namespace {

int BurnMs()
{
    const char* value = std::getenv("KVX_BENCH_BURN_MS");
    return value && std::atoi(value) > 0 ? std::atoi(value) : 4000;
}

// The same block work on `threads` plain threads: seconds until all `blocks` are done.
double PlainPool(int threads, int blocks, int burnMs)
{
    std::atomic<int> next{0};
    const std::atomic<bool> never{false};
    const auto start = Clock::now();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            while (next++ < blocks) StandIn::BurnCpu(burnMs, never);
        });
    for (std::thread& t : pool) t.join();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds of the block phase of one project of `blocks` blocks, or a negative number.
double SchedulerPhase(const ServerTestKit::ServerProcess& server, int blocks, int burnMs, std::string& error)
{
    CrunchTest::WorkerHarness tree(WorkerTree::kStandInCfg);
    if (!tree.Tree().Ok()) return error = "no installation tree", -1;
    // The workers' pause after each message as shipped (the tree's helper shortens it for tests).
    WorkerTree::Use(tree);
    unsetenv("KVX_TEST_WORKER_PAUSE_MS");
    struct Leave {
        ~Leave() { WorkerTree::Leave(); }
    } leave;

    const CString source = tree.Root(L"package");
    os::CreateDirectory(source);
    os::WriteFile(source + L"/Project.qvim", "model");
    if (!PACKER_NS::CFaceZip::Zip(source, tree.Root(L"package.zip"))) return error = "no package", -1;

    // Series 1 of enterprise 1001, its newest version with its file on the server.
    const std::string newest = "(SELECT MAX(id) FROM project WHERE serial_id = 1 AND removed = 0)";
    ServerTestKit::ExecStore(server.DbPath(), "UPDATE project SET status = 1 WHERE id = " + newest);
    StOpenProject p;
    p.nAgentId = 1;
    p.strProjKey = os::text::FromUtf8(
        ServerTestKit::QueryStore(server.DbPath(), "SELECT md5 FROM project WHERE id = " + newest).substr(0, 32));
    p.nDiscipline = 1;
    p.strServer1 = os::text::FromUtf8(server.BaseUrl());
    p.strServer2 = L"admin";
    TKVX_TOOLBOX::Md5EnCode(L"admin123", p.strServer3);
    p.strServer4 = L"1001";
    p.strPackPath = tree.Root(L"package.zip");

    // The preprocessing sleeps while the block folder is written; every block burns, the common
    // item does not.
    tree.Script({{p.strProjKey, L"Action", L"sleep"},
                 {p.strProjKey, L"SleepMs", L"1500"},
                 {L"*", L"Action", L"burn"},
                 {L"*", L"BurnMs", std::to_wstring(burnMs).c_str()},
                 {L"input.pubdata", L"Action", L"succeed"}});

    ProcessRecorder ob;
    CSchedulerMng mng;
    mng.SetObserver(&ob);
    int code = 0;
    if (!mng.StartSchedulingThread(code)) return error = "no scheduling thread", -1;
    if (!mng.OpenProject(p)) return error = "project not opened", -1;
    WorkerTree::WriteBlocks(p.nAgentId, p.strProjKey, blocks);
    const int limit = 120 + 4 * blocks * burnMs / 1000;
    double seconds = -1;
    if (!ob.WaitFor("log 预处理完成", 60)) {
        error = "no preprocessing";
    } else {
        const auto start = Clock::now();
        const std::string last =
            "log 已经处理" + std::to_string(blocks + 1) + "块/共" + std::to_string(blocks + 1) + "个分块";
        if (ob.WaitFor(last, limit)) seconds = std::chrono::duration<double>(Clock::now() - start).count();
        else error = "the blocks did not finish";
        if (!ob.WaitForInfos(1, 60) || ob.Infos().front().rfind("info 1", 0) != 0)
            error = "the project did not succeed";
    }
    mng.Stop();
    mng.WaitForThreads(30000);
    return error.empty() ? seconds : -1;
}

void BM_BlockPhase(benchmark::State& state)
{
    ServerTestKit::ServerProcess server;
    if (!server.Ok()) {
        state.SkipWithError(("no server: " + server.Error()).c_str());
        return;
    }
    const int workers = WorkerPoolSize();
    const int blocks = 4 * workers;
    const int burnMs = BurnMs();
    for (auto _ : state) {
        std::string error;
        const double scheduler = SchedulerPhase(server, blocks, burnMs, error);
        if (scheduler < 0) {
            state.SkipWithError(error.c_str());
            return;
        }
        const double plain = PlainPool(workers, blocks, burnMs);
        state.SetIterationTime(scheduler);
        state.counters["workers"] = workers;
        state.counters["blocks"] = blocks;
        state.counters["scheduler_s"] = scheduler;
        state.counters["plain_pool_s"] = plain;
        state.counters["throughput_ratio"] = plain / scheduler;
        std::printf(
            "block phase: %d blocks of %d ms CPU on %d workers: scheduler %.2f s, plain pool %.2f s, "
            "throughput ratio %.3f\n",
            blocks, burnMs, workers, scheduler, plain, plain / scheduler);
    }
}
BENCHMARK(BM_BlockPhase)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

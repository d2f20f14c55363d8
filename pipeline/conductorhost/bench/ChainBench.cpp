// The processing chain of one fixture package through ConductorHost, with real Crunch workers and the
// shipped modules of its discipline, against PlatformServer on loopback: the wall time of the run, the
// CPU time of every pipeline process (the host, its workers and what they start), and the peak of their
// memory together, sampled from /proc. Beside it, in the same run, the plain read of the same model:
// every row of every SQLite database of the package's tree.
//
//   ChainBench [--scale 1,3,10] [--kind tj,az,gj,revit]
//
// The scale is the fixture generator's (every discipline's model N times over). A tracer or profiler
// set in LD_PRELOAD reaches the pipeline processes (the host starts with an environment of its own).
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HostChainKit/HostChain.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "TestKit/BenchRounds.h"
#include "TestKit/InstallTree.h"
#include "TestKit/ProgramRun.h"
#include "os/TextCodec.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kSampleMs = 10;
// Keeps the read of the columns from being left out.
volatile std::size_t g_sink = 0;
// The goals the figures are held against.
constexpr double kWallPerCpuGoal = 2.0;
constexpr double kWorkersPeakGoalMb = 300;

struct Discipline {
    const char* kind;
    int code;  // the monitor's discipline number
    bool exportPdf;
    std::vector<std::string> files;
};

const std::vector<Discipline>& Disciplines()
{
    static const std::vector<Discipline> all = {
        {"tj", 1, true,
         {"LibraryVisitor.config", "PrepTJ.so", "SplitTJ.so", "DimsTJ.so", "libResultFeedTJ.so", "libResultFeedTJ1.so",
          "SnapshotTool", "PdfBatch", "libSwarm.so", "libItemVault.so", "libCatalogReader.so"}},
        {"az", 2, true,
         {"LibraryVisitor.config", "PrepAZ.so", "SplitAZ.so", "CommonAZ.so", "SnapshotTool", "PdfBatch", "libSwarm.so",
          "libItemVault.so", "libCatalogReader.so"}},
        {"gj", 3, false,
         {"LibraryVisitor.config", "PrepGJ.so", "SplitGJ.so", "CommonGJ.so", "SnapshotTool", "libSwarm.so", "libItemVault.so",
          "libCatalogReader.so"}},
        {"revit", 5, false, {"PrepRevit.so", "CommonRevit.so", "SnapshotTool"}},
    };
    return all;
}

double CpuSeconds(const rusage& r)
{
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// The pipeline's processes: every process whose program lies in the installation tree.
class MemorySampler {
public:
    explicit MemorySampler(std::string exeDir) : exeDir_(std::move(exeDir)), thread_([this] { Run(); }) {}
    ~MemorySampler() { Stop(); }
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    double PeakAllMb() const { return peakAll_ / 1048576.0; }
    double PeakWorkersMb() const { return peakWorkers_ / 1048576.0; }
    std::size_t Workers() const { return workers_.size(); }
    std::size_t MostWorkersAtOnce() const { return mostAtOnce_; }

private:
    void Run()
    {
        const long page = sysconf(_SC_PAGESIZE);
        while (!stop_) {
            long long all = 0, workers = 0;
            std::size_t atOnce = 0;
            for (const auto& e : fs::directory_iterator("/proc", fs::directory_options::skip_permission_denied)) {
                const std::string pid = e.path().filename().string();
                if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
                std::error_code ec;
                const fs::path exe = fs::read_symlink(e.path() / "exe", ec);
                if (ec || exe.string().compare(0, exeDir_.size(), exeDir_) != 0) continue;
                std::ifstream statm(e.path() / "statm");
                long long size = 0, resident = 0;
                if (!(statm >> size >> resident)) continue;
                all += resident * page;
                if (exe.filename() == "Crunch") {
                    workers += resident * page;
                    ++atOnce;
                    workers_.insert(pid);
                }
            }
            peakAll_ = std::max(peakAll_, all);
            peakWorkers_ = std::max(peakWorkers_, workers);
            mostAtOnce_ = std::max(mostAtOnce_, atOnce);
            std::this_thread::sleep_for(std::chrono::milliseconds(kSampleMs));
        }
    }

    std::string exeDir_;
    std::atomic<bool> stop_{false};
    long long peakAll_ = 0, peakWorkers_ = 0;
    std::set<std::string> workers_;
    std::size_t mostAtOnce_ = 0;
    std::thread thread_;
};

struct PlainRead {
    double seconds = 0;
    long long rows = 0;
};

bool StartsWith(const std::string& path, const char* magic)
{
    std::string head(std::strlen(magic), '\0');
    std::ifstream in(path, std::ios::binary);
    return in.read(head.data(), std::streamsize(head.size())) && head == magic;
}

// Every row of every SQLite database under `folder`, each column read as text; the model packages in it
// (zip archives: "Project.qvim" holds the model's database) are unpacked into `unpacked` first, off the clock.
PlainRead ReadModel(const std::string& folder, const std::string& unpacked)
{
    PlainRead read;
    std::vector<std::string> folders = {folder};
    int archives = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file() || !StartsWith(e.path().string(), "PK\x03\x04")) continue;
        const std::string into = unpacked + std::to_string(++archives) + "/";
        fs::create_directories(into);
        if (PACKER_NS::CFaceZip::UnZip(os::text::FromUtf8(e.path().string()), os::text::FromUtf8(into)) > 0) folders.push_back(into);
    }
    const auto start = Clock::now();
    for (const std::string& root : folders) {
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (!e.is_regular_file() || !StartsWith(e.path().string(), "SQLite format 3")) continue;
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(e.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
                sqlite3_close(db);
                continue;
            }
            std::vector<std::string> tables;
            sqlite3_stmt* list = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &list, nullptr) == SQLITE_OK)
                while (sqlite3_step(list) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
            sqlite3_finalize(list);
            for (const std::string& table : tables) {
                sqlite3_stmt* rows = nullptr;
                const std::string sql = "SELECT * FROM \"" + table + "\"";
                if (sqlite3_prepare_v2(db, sql.c_str(), -1, &rows, nullptr) != SQLITE_OK) continue;
                std::size_t bytes = 0;
                while (sqlite3_step(rows) == SQLITE_ROW) {
                    for (int c = 0; c < sqlite3_column_count(rows); ++c) {
                        sqlite3_column_text(rows, c);
                        bytes += std::size_t(sqlite3_column_bytes(rows, c));
                    }
                    ++read.rows;
                }
                g_sink = bytes;
                sqlite3_finalize(rows);
            }
            sqlite3_close(db);
        }
    }
    read.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return read;
}

struct ChainRun {
    bool ok = false;
    std::string error;
    double wall = 0, cpu = 0, peakAllMb = 0, peakWorkersMb = 0;
    std::size_t workers = 0, mostAtOnce = 0;
    PlainRead plain;
};

std::vector<std::string> PassedEnvironment()
{
    std::vector<std::string> env;
    if (const char* preload = std::getenv("LD_PRELOAD")) env.push_back(std::string("LD_PRELOAD=") + preload);
    return env;
}

ChainRun RunChain(const Discipline& d, int scale)
{
    ChainRun run;
    ServerTestKit::ServerProcessOptions options;
    options.peerExchange = true;  // the libraries' downloads
    ServerTestKit::ServerProcess server(options);
    if (!server.Ok()) return run.error = server.Error(), run;
    TestKit::InstallTree tree(std::string("kvx-chainbench-") + d.kind);
    std::string missing;
    if (!tree.Ok() || !HostChainKit::InstallScheduler(tree, d.files, missing)) return run.error = "not installed: " + missing, run;
    const std::string fixtures = tree.Root() + "fixtures";
    if (!TestKit::RunProgram(TestKit::InstallTree::BuildDir() + "ModelFixtureGen",
                             {"--kind", d.kind, "--scale", std::to_string(scale), "--out", fixtures}, {})
             .Succeeded())
        return run.error = "no fixture package", run;
    const std::string base = fixtures + "/" + d.kind + "/";
    std::string key, series, version;
    if (!HostChainKit::ReadyDemoVersion(server, base + "tree/hash.ini", key, series, version))
        return run.error = "no demo version of the package", run;
    ServerTestKit::ExecStore(server.DbPath(), "DELETE FROM dim_check_code WHERE serial_id = " + series +
                                                  "; DELETE FROM block_check_code WHERE serial_id = " + series + ";");
    if (d.exportPdf) std::ofstream(tree.ExeDir() + "ExportPDF.ini") << "[" << series << "]\r\nExportPDF=1\r\n";

    run.plain = ReadModel(base + "tree", tree.Root() + "unpacked/");

    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    MemorySampler sampler(tree.ExeDir());
    const auto start = Clock::now();
    std::string output;
    const bool ran = HostChainKit::RunHost(tree, server, series, key, base + d.kind + ".kvx", output, d.code, PassedEnvironment());
    run.wall = std::chrono::duration<double>(Clock::now() - start).count();
    sampler.Stop();
    getrusage(RUSAGE_CHILDREN, &after);
    run.cpu = CpuSeconds(after) - CpuSeconds(before);
    run.peakAllMb = sampler.PeakAllMb();
    run.peakWorkersMb = sampler.PeakWorkersMb();
    run.workers = sampler.Workers();
    run.mostAtOnce = sampler.MostWorkersAtOnce();
    const bool succeeded = output.find("OnProcessInfo " + series + " " + key + " 1") != std::string::npos;
    if (!ran || !succeeded) return run.error = "the project did not end in success", run;
    run.ok = true;
    return run;
}

std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> scales = {"1", "3", "10"}, kinds;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--scale") == 0) scales = SplitList(argv[i + 1]);
        else if (std::strcmp(argv[i], "--kind") == 0) kinds = SplitList(argv[i + 1]);
        else return std::fprintf(stderr, "usage: ChainBench [--scale 1,3,10] [--kind tj,az,gj,revit]\n"), 2;
    }
    const HostChainKit::InstalledLibraries libraries;
    if (!libraries.Ok()) return std::fprintf(stderr, "ChainBench: the installed libraries could not be written\n"), 1;
    std::printf("%-6s %5s %8s %8s %8s %10s %10s %8s %8s %10s %8s\n", "kind", "scale", "wall s", "CPU s", "wall/CPU",
                "all MB", "workers MB", "workers", "at once", "plain ms", "rows");
    int failed = 0;
    for (const Discipline& d : Disciplines()) {
        if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), d.kind) == kinds.end()) continue;
        for (const std::string& scale : scales) {
            const ChainRun r = RunChain(d, std::atoi(scale.c_str()));
            if (!r.ok) {
                std::printf("%-6s %4sx failed: %s\n", d.kind, scale.c_str(), r.error.c_str());
                ++failed;
                continue;
            }
            std::printf("%-6s %4sx %8.2f %8.2f %8.2f %10.0f %10.0f %8zu %8zu %10.2f %8lld\n", d.kind, scale.c_str(), r.wall, r.cpu,
                        r.wall / r.cpu, r.peakAllMb, r.peakWorkersMb, r.workers, r.mostAtOnce, r.plain.seconds * 1000, r.plain.rows);
            const std::string at = std::string(d.kind) + " at " + scale + "x";
            TestKit::PrintGoalRow("chain wall beside its CPU, " + at, r.wall, r.cpu, "s", "<= 2x the CPU",
                                  r.wall <= kWallPerCpuGoal * r.cpu);
            if (scale == "10")
                TestKit::PrintGoalRow("workers' peak together, " + at, r.peakWorkersMb, kWorkersPeakGoalMb, "MB",
                                      "<= 300 MB", r.peakWorkersMb <= kWorkersPeakGoalMb);
        }
    }
    std::printf("goals: wall/CPU <= %.1f at every scale; cost linear in the scale; workers' peak together <= %.0f MB at 10x\n",
                kWallPerCpuGoal, kWorkersPeakGoalMb);
    return failed ? 1 : 0;
}

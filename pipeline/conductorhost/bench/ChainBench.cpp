// The processing chain of one fixture package through ConductorHost, with real Crunch workers and the
// shipped modules of its discipline, against PlatformServer on loopback: the wall time of the run, the
// CPU time of every pipeline process (the host, its workers and what they start), and the peak of their
// memory, sampled from /proc: resident sums, and the workers' pages together each once (the page frames;
// their proportional shares where the frames cannot be read). Beside it, in the same run, the plain read of the same model:
// every row of every SQLite database of the package's tree.
//
//   ChainBench [--scale 1,3,10] [--kind tj,az,gj,revit] [--rounds 3]
//
// The scale is the fixture generator's (every discipline's model N times over). The 1x package runs
// `--rounds` times: its fixed part (the chain's CPU beyond the plain read's time) is the median's. Each run has a
// server of its own; a 1x run's has processed a package of another kind before, not counted, as an office's
// server has. A tracer or profiler set in LD_PRELOAD reaches the pipeline processes (the host starts with an
// environment of its own), and so do LD_DEBUG and LD_DEBUG_OUTPUT: the loader's statistics and bindings of every
// process of the chain.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HostChainKit/HostChain.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "TestHttpClient.h"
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
constexpr double kFixedPartGoal = 0.5;
// A 1x package's wall time, at most this many times the plain read of its model's rows.
constexpr double kWallPerPlainReadGoal = 20;

struct Discipline {
    const char* kind;
    int code;  // the monitor's discipline number
    bool exportPdf;
    std::vector<std::string> files;
    // The fixed part of the 1x package before the starts were cut (seconds; the median of the three
    // rounds at the lowest load, 16, of nine taking turns with the cut build's, 2026-12-31): the goal is
    // half of it. On an idle machine both sides read lower.
    double fixedBefore;
};

const std::vector<Discipline>& Disciplines()
{
    static const std::vector<Discipline> all = {
        {"tj",
         1,
         true,
         {"LibraryVisitor.config", "PrepTJ.so", "SplitTJ.so", "DimsTJ.so", "libResultFeedTJ.so", "libResultFeedTJ1.so",
          "SnapshotTool", "PdfBatch", "libSwarm.so", "libItemVault.so", "libCatalogReader.so"},
         0.537},
        {"az",
         2,
         true,
         {"LibraryVisitor.config", "PrepAZ.so", "SplitAZ.so", "CommonAZ.so", "SnapshotTool", "PdfBatch", "libSwarm.so",
          "libItemVault.so", "libCatalogReader.so"},
         0.628},
        {"gj",
         3,
         false,
         {"LibraryVisitor.config", "PrepGJ.so", "SplitGJ.so", "CommonGJ.so", "SnapshotTool", "libSwarm.so",
          "libItemVault.so", "libCatalogReader.so"},
         0.706},
        {"revit", 5, false, {"PrepRevit.so", "CommonRevit.so", "SnapshotTool"}, 0.218},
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
    double PeakWorkersPssMb() const { return peakWorkersPss_ / 1048576.0; }
    // The peak of the workers' resident pages together, each physical page once; negative when the
    // page frames cannot be read (they need CAP_SYS_ADMIN).
    double PeakWorkersOnceMb() const { return framesReadable_ ? peakOnce_ / 1048576.0 : -1; }
    std::size_t Workers() const { return workers_.size(); }
    std::size_t MostWorkersAtOnce() const { return mostAtOnce_; }

private:
    void Run()
    {
        const long page = sysconf(_SC_PAGESIZE);
        // The processes outside the tree at the start are never the pipeline's (its tree is new): they are
        // looked at once.
        std::set<std::string> foreign;
        bool first = true;
        while (!stop_) {
            long long all = 0, workers = 0;
            std::vector<fs::path> workerProcs;
            for (const auto& e : fs::directory_iterator("/proc", fs::directory_options::skip_permission_denied)) {
                const std::string pid = e.path().filename().string();
                if (pid.find_first_not_of("0123456789") != std::string::npos || foreign.count(pid)) continue;
                std::error_code ec;
                const fs::path exe = fs::read_symlink(e.path() / "exe", ec);
                if (ec || exe.string().compare(0, exeDir_.size(), exeDir_) != 0) {
                    if (first) foreign.insert(pid);
                    continue;
                }
                const bool worker = exe.filename() == "Crunch";
                // A worker's child between its spawn and its exec still shows the worker's program and
                // shares the worker's memory: it is neither a worker nor memory of its own.
                if (worker && ParentIsWorker(e.path())) continue;
                std::ifstream statm(e.path() / "statm");
                long long size = 0, resident = 0;
                if (!(statm >> size >> resident)) continue;
                all += resident * page;
                if (worker) {
                    workers += resident * page;
                    workers_.insert(pid);
                    workerProcs.push_back(e.path());
                }
            }
            // The shares and the distinct pages cost more to read: only in a pass near the resident
            // sum's peak so far, where theirs lies too.
            if (workers * 10 >= peakWorkers_ * 9) {
                long long pss = 0;
                std::vector<std::uint64_t> frames;
                for (const fs::path& proc : workerProcs) {
                    pss += ProportionalBytes(proc);
                    if (!AppendResidentFrames(proc, page, frames)) framesReadable_ = false;
                }
                std::sort(frames.begin(), frames.end());
                const auto distinct = std::unique(frames.begin(), frames.end()) - frames.begin();
                peakOnce_ = std::max(peakOnce_, static_cast<long long>(distinct) * page);
                peakWorkersPss_ = std::max(peakWorkersPss_, pss);
            }
            peakAll_ = std::max(peakAll_, all);
            peakWorkers_ = std::max(peakWorkers_, workers);
            mostAtOnce_ = std::max(mostAtOnce_, workerProcs.size());
            first = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(kSampleMs));
        }
    }

    static bool ParentIsWorker(const fs::path& proc)
    {
        // The parent's id is the second field after the program name's closing parenthesis.
        std::ifstream in(proc / "stat");
        const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) return false;
        std::istringstream rest(stat.substr(close + 1));
        std::string state, ppid;
        if (!(rest >> state >> ppid)) return false;
        std::error_code ec;
        return fs::read_symlink(fs::path("/proc") / ppid / "exe", ec).filename() == "Crunch" && !ec;
    }

    // Appends the physical frames of the process's resident pages (/proc/PID/pagemap); false when they
    // read as 0 (no CAP_SYS_ADMIN).
    static bool AppendResidentFrames(const fs::path& proc, long page, std::vector<std::uint64_t>& frames)
    {
        std::ifstream maps(proc / "maps");
        const int pagemap = ::open((proc / "pagemap").c_str(), O_RDONLY);
        if (pagemap < 0) return true;
        bool readable = true;
        std::vector<std::uint64_t> entries;
        for (std::string line; std::getline(maps, line);) {
            if (line.find("[vsyscall]") != std::string::npos) continue;
            const std::uint64_t from = std::stoull(line, nullptr, 16);
            const std::uint64_t to = std::stoull(line.substr(line.find('-') + 1), nullptr, 16);
            entries.resize((to - from) / std::uint64_t(page));
            const ssize_t bytes =
                ::pread(pagemap, entries.data(), entries.size() * 8, off_t(from / std::uint64_t(page) * 8));
            for (ssize_t i = 0; i < bytes / 8; ++i) {
                const std::uint64_t entry = entries[std::size_t(i)];
                if (!(entry >> 63)) continue;  // not present
                const std::uint64_t frame = entry & ((std::uint64_t(1) << 55) - 1);
                if (frame) frames.push_back(frame);
                else readable = false;
            }
        }
        ::close(pagemap);
        return readable;
    }

    // The process's share of its pages (smaps_rollup's Pss): a page mapped by n processes counts 1/n in each.
    static long long ProportionalBytes(const fs::path& proc)
    {
        std::ifstream in(proc / "smaps_rollup");
        for (std::string line; std::getline(in, line);)
            if (line.compare(0, 4, "Pss:") == 0) return std::atoll(line.c_str() + 4) * 1024;
        return 0;
    }

    std::string exeDir_;
    std::atomic<bool> stop_{false};
    long long peakAll_ = 0, peakWorkers_ = 0, peakWorkersPss_ = 0, peakOnce_ = 0;
    bool framesReadable_ = true;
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
        if (PACKER_NS::CFaceZip::UnZip(os::text::FromUtf8(e.path().string()), os::text::FromUtf8(into)) > 0)
            folders.push_back(into);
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
            if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &list, nullptr) ==
                SQLITE_OK)
                while (sqlite3_step(list) == SQLITE_ROW)
                    tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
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

// The least a chain of the package can take on this machine beside the plain read of its rows: the
// bare start of each program the chain starts ("--help": the loader, the static set-up, one line),
// one after the other, and one round trip a file the chain stored on the server, with its bytes.
struct ChainBound {
    double starts = 0, uploads = 0;
    std::size_t files = 0;
    long long bytes = 0;
};

// The store's files, each with its size.
std::map<std::string, long long> StoredFiles(const std::string& store)
{
    std::map<std::string, long long> files;
    std::error_code ec;
    for (auto e = fs::recursive_directory_iterator(store, ec); !ec && e != fs::recursive_directory_iterator();
         e.increment(ec))
        if (e->is_regular_file()) files[e->path().string()] = static_cast<long long>(e->file_size());
    return files;
}

// The median of `rounds` bare starts of each program, summed; negative when one could not be started.
// A program that takes no "--help" refuses it at once, as bare a start.
double BareStarts(const TestKit::InstallTree& tree, const std::vector<std::string>& programs, int rounds = 9)
{
    double sum = 0;
    for (const std::string& program : programs) {
        TestKit::BenchRounds starts;
        for (int i = 0; i < rounds; ++i) {
            bool ran = false;
            starts.seconds.push_back(TestKit::Seconds([&] { ran = tree.Run(program, {"--help"}).started; }));
            if (!ran) return -1;
        }
        sum += starts.Median();
    }
    return sum;
}

// One kept-alive POST of each file's bytes to a path the server answers 404 (HTTP alone, no SOAP, no
// store), one after the other; their seconds summed, negative when one was answered otherwise.
double UploadRoundTrips(const ServerTestKit::ServerProcess& server, const std::vector<long long>& sizes)
{
    test_http::Connection c(server.Port());
    double sum = 0;
    for (long long size : sizes) {
        const std::string body(static_cast<std::size_t>(size), 'x');
        bool answered = false;
        sum += TestKit::Seconds([&] {
            answered =
                c.Request("POST", "/no/such/path", {{"Content-Type", "application/octet-stream"}}, body).status == 404;
        });
        if (!answered) return -1;
    }
    return sum;
}

struct ChainRun {
    bool ok = false;
    std::string error;
    double wall = 0, cpu = 0, peakAllMb = 0, peakWorkersMb = 0, peakWorkersPssMb = 0, workersOnceMb = 0;
    std::size_t workers = 0, mostAtOnce = 0;
    PlainRead plain;
    ChainBound bound;
};

// The programs a chain of the discipline starts: the host, a worker (the others run beside it) and
// the programs of its modules (the installation's files that are programs).
std::vector<std::string> ChainPrograms(const Discipline& d, const TestKit::InstallTree& tree)
{
    std::vector<std::string> programs = {"ConductorHost", "Crunch"};
    for (const std::string& file : d.files) {
        std::error_code ec;
        const fs::path path = tree.ExeDir() + file;
        if (fs::is_regular_file(path, ec) &&
            (fs::status(path, ec).permissions() & fs::perms::owner_exec) != fs::perms::none && path.extension().empty())
            programs.push_back(file);
    }
    return programs;
}

std::vector<std::string> PassedEnvironment()
{
    std::vector<std::string> env;
    for (const char* name : {"LD_PRELOAD", "LD_DEBUG", "LD_DEBUG_OUTPUT"})
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    return env;
}

// A server of its own for a run.
std::unique_ptr<ServerTestKit::ServerProcess> StartServer()
{
    ServerTestKit::ServerProcessOptions options;
    options.peerExchange = true;  // the libraries' downloads
    return std::make_unique<ServerTestKit::ServerProcess>(options);
}

ChainRun RunChain(const Discipline& d, int scale, const ServerTestKit::ServerProcess& server)
{
    ChainRun run;
    if (!server.Ok()) return run.error = server.Error(), run;
    TestKit::InstallTree tree(std::string("kvx-chainbench-") + d.kind);
    std::string missing;
    if (!tree.Ok() || !HostChainKit::InstallScheduler(tree, d.files, missing))
        return run.error = "not installed: " + missing, run;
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

    const std::map<std::string, long long> storedBefore = StoredFiles(server.StorePath());
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    MemorySampler sampler(tree.ExeDir());
    const auto start = Clock::now();
    std::string output;
    const bool ran =
        HostChainKit::RunHost(tree, server, series, key, base + d.kind + ".kvx", output, d.code, PassedEnvironment());
    run.wall = std::chrono::duration<double>(Clock::now() - start).count();
    sampler.Stop();
    getrusage(RUSAGE_CHILDREN, &after);
    run.cpu = CpuSeconds(after) - CpuSeconds(before);
    run.peakAllMb = sampler.PeakAllMb();
    run.peakWorkersMb = sampler.PeakWorkersMb();
    run.peakWorkersPssMb = sampler.PeakWorkersPssMb();
    run.workersOnceMb = sampler.PeakWorkersOnceMb();
    run.workers = sampler.Workers();
    run.mostAtOnce = sampler.MostWorkersAtOnce();
    const bool succeeded = output.find("OnProcessInfo " + series + " " + key + " 1") != std::string::npos;
    if (!ran || !succeeded) return run.error = "the project did not end in success", run;

    std::vector<long long> sizes;
    for (const auto& [path, size] : StoredFiles(server.StorePath()))
        if (!storedBefore.count(path) || storedBefore.at(path) != size) sizes.push_back(size);
    run.bound.files = sizes.size();
    for (long long size : sizes) run.bound.bytes += size;
    run.bound.uploads = UploadRoundTrips(server, sizes);
    run.bound.starts = BareStarts(tree, ChainPrograms(d, tree));
    if (run.bound.uploads < 0 || run.bound.starts < 0) return run.error = "the bound could not be measured", run;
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
    int rounds = 3;
    // Options come in pairs; a lone one (a "--help") is refused as an unknown one is.
    for (int i = 1; i < argc; i += 2) {
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (value && std::strcmp(argv[i], "--scale") == 0) scales = SplitList(value);
        else if (value && std::strcmp(argv[i], "--kind") == 0) kinds = SplitList(value);
        else if (value && std::strcmp(argv[i], "--rounds") == 0 && std::atoi(value) > 0) rounds = std::atoi(value);
        else
            return std::fprintf(stderr, "usage: ChainBench [--scale 1,3,10] [--kind tj,az,gj,revit] [--rounds 3]\n"), 2;
    }
    const HostChainKit::InstalledLibraries libraries;
    if (!libraries.Ok()) return std::fprintf(stderr, "ChainBench: the installed libraries could not be written\n"), 1;
    std::printf("%-6s %5s %8s %8s %8s %10s %10s %10s %10s %8s %8s %10s %8s %10s\n", "kind", "scale", "wall ms",
                "CPU ms", "wall/CPU", "all MB", "workers MB", "once MB", "PSS MB", "workers", "at once", "plain ms",
                "rows", "wall/plain");
    int failed = 0;
    for (const Discipline& d : Disciplines()) {
        if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), d.kind) == kinds.end()) continue;
        for (const std::string& scale : scales) {
            TestKit::BenchRounds fixed, wall, plain, bound;
            for (int round = 0; round < (scale == "1" ? rounds : 1); ++round) {
                const auto server = StartServer();
                if (scale == "1") {
                    // A 1x round's server has processed a package of another kind first, not counted: a server
                    // that has just started reads its pages into its caches and prepares its statements the first
                    // time. Not the same package: the server would find its files stored and the chain skip them.
                    const Discipline& other = Disciplines()[(&d - Disciplines().data() + 1) % Disciplines().size()];
                    const ChainRun first = RunChain(other, 1, *server);
                    if (!first.ok)
                        std::printf("%-6s %4sx the server's first package (%s) failed: %s\n", d.kind, scale.c_str(),
                                    other.kind, first.error.c_str());
                }
                const ChainRun r = RunChain(d, std::atoi(scale.c_str()), *server);
                if (!r.ok) {
                    std::printf("%-6s %4sx failed: %s\n", d.kind, scale.c_str(), r.error.c_str());
                    ++failed;
                    continue;
                }
                fixed.seconds.push_back(r.cpu - r.plain.seconds);
                wall.seconds.push_back(r.wall);
                plain.seconds.push_back(r.plain.seconds);
                bound.seconds.push_back(r.bound.starts + r.bound.uploads + r.plain.seconds);
                std::printf("%-6s %4sx %8.1f %8.1f %8.2f %10.0f %10.0f %10.0f %10.0f %8zu %8zu %10.2f %8lld %10.1f\n",
                            d.kind, scale.c_str(), r.wall * 1000, r.cpu * 1000, r.wall / r.cpu, r.peakAllMb,
                            r.peakWorkersMb, r.workersOnceMb, r.peakWorkersPssMb, r.workers, r.mostAtOnce,
                            r.plain.seconds * 1000, r.plain.rows, r.wall / r.plain.seconds);
                std::printf(
                    "%-6s %4sx bound %.1f ms: bare starts %.1f ms, %zu stored files (%lld bytes) %.1f ms, plain "
                    "read %.2f ms; wall / bound %.1f\n",
                    d.kind, scale.c_str(), bound.seconds.back() * 1000, r.bound.starts * 1000, r.bound.files,
                    r.bound.bytes, r.bound.uploads * 1000, r.plain.seconds * 1000, r.wall / bound.seconds.back());
                const std::string at = std::string(d.kind) + " at " + scale + "x";
                TestKit::PrintGoalRow("chain wall beside its CPU, " + at, r.wall, r.cpu, "s", "<= 2x the CPU",
                                      r.wall <= kWallPerCpuGoal * r.cpu);
                if (scale == "10") {
                    // Each page once; the proportional share where the page frames cannot be read.
                    const bool once = r.workersOnceMb >= 0;
                    const double together = once ? r.workersOnceMb : r.peakWorkersPssMb;
                    TestKit::PrintGoalRow(
                        std::string("workers' peak together (") + (once ? "each page once" : "PSS") + "), " + at,
                        together, kWorkersPeakGoalMb, "MB", "<= 300 MB", together <= kWorkersPeakGoalMb);
                }
            }
            if (scale == "1" && !wall.seconds.empty()) {
                // The whole chain of a 1x package (the host's start to its exit) beside reading its model's rows.
                TestKit::PrintGoalRow(std::string("1x package wall beside the plain read of its rows, ") + d.kind,
                                      wall.Median() * 1000, plain.Median() * 1000, "ms", "<= 20x the plain read",
                                      wall.Median() <= kWallPerPlainReadGoal * plain.Median());
                // What the goal asks of the machine: the chain's bound beside the same read.
                TestKit::PrintGoalRow(
                    std::string("1x package's bound (bare starts, stored files' round trips, the plain read) beside "
                                "the plain read, ") +
                        d.kind,
                    bound.Median() * 1000, plain.Median() * 1000, "ms", "<= 20x the plain read",
                    bound.Median() <= kWallPerPlainReadGoal * plain.Median());
            }
            if (scale == "1" && !fixed.seconds.empty()) {
                // The start of a run (the host, its workers, the programs they start) beyond reading the model.
                char goal[80];
                std::snprintf(goal, sizeof goal, "<= half of before (%.3f s)", d.fixedBefore);
                TestKit::PrintGoalRow(std::string("fixed part of a 1x package (chain CPU - plain read), ") + d.kind,
                                      fixed.Median(), d.fixedBefore, "s", goal,
                                      fixed.Median() <= kFixedPartGoal * d.fixedBefore);
            }
        }
    }
    std::printf(
        "goals: a 1x package's wall <= %.0fx the plain read of its rows (medians of the rounds); wall/CPU <= "
        "%.1f at every scale; cost linear in the scale; workers' peak together <= %.0f MB at 10x\n",
        kWallPerPlainReadGoal, kWallPerCpuGoal, kWorkersPeakGoalMb);
    return failed ? 1 : 0;
}

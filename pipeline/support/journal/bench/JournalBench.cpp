// Writes 100,000 records through Journal's buffered log from 4 threads, waits until the writer
// thread has put them all on disk, and reports records per second and the size of the file.
// Every line is checked: none lost, none interleaved, each thread's lines in order.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "Journal/QXLog.h"

namespace fs = std::filesystem;

namespace {

constexpr int kThreads = 4;
constexpr int kRecords = 100000;

long CountLines(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return static_cast<long>(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

// Counts complete lines; false when a line is malformed or out of order.
bool Check(const fs::path& file, int& lines)
{
    std::ifstream in(file, std::ios::binary);
    std::string line;
    std::regex shape(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3} TID:0x[0-9a-f]+ bench (\d) (\d+) payload-abcdefghijklmnopqrstuvwxyz\r$)");
    int next[kThreads] = {};
    lines = 0;
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, shape)) return false;
        int t = std::stoi(m[1]), i = std::stoi(m[2]);
        if (i != next[t]++) return false;
        ++lines;
    }
    return true;
}

void BM_JournalWrite(benchmark::State& state)
{
    fs::path dir = fs::temp_directory_path() / ("kvx-journal-bench-" + std::to_string(getpid()));
    int round = 0;
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::path file = dir / ("bench" + std::to_string(round++) + ".log");
        auto* log = GetQXLogMng()->GetLogFile(CString(file.wstring()));
        if (!log) {
            state.SkipWithError("no log file");
            return;
        }
        auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([log, t] {
                for (int i = 0; i < kRecords / kThreads; ++i)
                    log->Write(CString::Formatted(L"bench %d %d payload-abcdefghijklmnopqrstuvwxyz", t, i));
            });
        for (auto& th : threads) th.join();
        auto queued = std::chrono::steady_clock::now();
        // The writer passes every 2000 ms; wait (bounded) until every line is on disk.
        for (int tries = 0; tries < 400 && CountLines(file) < kRecords; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        auto written = std::chrono::steady_clock::now();
        int lines = 0;
        if (!Check(file, lines) || lines != kRecords) {
            state.SkipWithError("records lost or interleaved");
            return;
        }
        double queueSeconds = std::chrono::duration<double>(queued - start).count();
        double diskSeconds = std::chrono::duration<double>(written - start).count();
        state.SetIterationTime(queueSeconds);
        state.counters["records"] = kRecords;
        state.counters["records_per_s_queued"] = kRecords / queueSeconds;
        state.counters["seconds_until_on_disk"] = diskSeconds;
        state.counters["file_bytes"] = static_cast<double>(fs::file_size(file));
    }
    fs::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_JournalWrite)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

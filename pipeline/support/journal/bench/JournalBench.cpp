// Writes 100,000 records through Journal's buffered log from 4 threads, beside two plain peers in
// the same run: a string queue behind a mutex (each line stamped with snprintf and pushed as a
// std::string) and fwrite to one file. Every peer gets its record texts ready-made, as Journal
// does, so the figures compare stamping and queueing only. Prints records per second queued,
// min and median over the rounds, and Journal's ratio to each peer. Journal's file is checked
// every round: no line lost, none interleaved, each thread's lines in order.
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "Journal/QXLog.h"
#include "TestKit/BenchRounds.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kThreads = 4;
constexpr int kRecords = 100000;
constexpr int kPerThread = kRecords / kThreads;
constexpr int kRounds = 5;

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
    std::regex shape(
        R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3} TID:0x[0-9a-f]+ bench (\d) (\d+) payload-abcdefghijklmnopqrstuvwxyz\r$)");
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

// Runs body(thread, record) from kThreads threads; the seconds until all have returned.
double RunThreads(const std::function<void(int, int)>& body)
{
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&body, t] {
            for (int i = 0; i < kPerThread; ++i) body(t, i);
        });
    for (auto& th : threads) th.join();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The line a plain logger makes: the same stamp and text, narrow, with snprintf.
int PlainLine(char* out, std::size_t size, const std::string& text)
{
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm local{};
    time_t secs = tv.tv_sec;
    localtime_r(&secs, &local);
    return std::snprintf(out, size, "%04d-%02d-%02d %02d:%02d:%02d:%03d TID:0x%x %s\r\n", local.tm_year + 1900,
                         local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                         static_cast<int>(tv.tv_usec / 1000), static_cast<unsigned>(syscall(SYS_gettid)), text.c_str());
}

struct Texts {
    std::vector<std::vector<CString>> wide;
    std::vector<std::vector<std::string>> narrow;
    Texts() : wide(kThreads), narrow(kThreads)
    {
        for (int t = 0; t < kThreads; ++t)
            for (int i = 0; i < kPerThread; ++i) {
                wide[t].push_back(CString::Formatted(L"bench %d %d payload-abcdefghijklmnopqrstuvwxyz", t, i));
                narrow[t].push_back("bench " + std::to_string(t) + " " + std::to_string(i) +
                                    " payload-abcdefghijklmnopqrstuvwxyz");
            }
    }
};

// One round of Journal: seconds until queued, or a negative number when the file is wrong.
double JournalRound(const Texts& texts, const fs::path& dir, int round, double& onDisk, double& bytes)
{
    fs::path file = dir / ("bench" + std::to_string(round) + ".log");
    auto* log = GetQXLogMng()->GetLogFile(CString(file.wstring()));
    if (!log) return -1;
    const auto start = Clock::now();
    const double queued = RunThreads([&](int t, int i) { log->Write(texts.wide[t][i]); });
    // The writer passes every 2000 ms; wait (bounded) until every line is on disk.
    for (int tries = 0; tries < 400 && CountLines(file) < kRecords; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    onDisk = std::chrono::duration<double>(Clock::now() - start).count();
    int lines = 0;
    if (!Check(file, lines) || lines != kRecords) return -1;
    bytes = static_cast<double>(fs::file_size(file));
    return queued;
}

double QueueRound(const Texts& texts)
{
    std::mutex lock;
    std::vector<std::string> queue;
    return RunThreads([&](int t, int i) {
        char line[256];
        const int n = PlainLine(line, sizeof line, texts.narrow[t][i]);
        std::string s(line, static_cast<std::size_t>(n));
        std::lock_guard<std::mutex> hold(lock);
        queue.push_back(std::move(s));
    });
}

double FwriteRound(const Texts& texts, const fs::path& dir, int round)
{
    fs::path file = dir / ("fwrite" + std::to_string(round) + ".log");
    std::FILE* f = std::fopen(file.c_str(), "ab");
    if (!f) return -1;
    const auto start = Clock::now();
    RunThreads([&](int t, int i) {
        char line[256];
        const int n = PlainLine(line, sizeof line, texts.narrow[t][i]);
        std::fwrite(line, 1, static_cast<std::size_t>(n), f);
    });
    std::fclose(f);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Print(const char* what, const TestKit::BenchRounds& f)
{
    std::printf("%-28s best %9.0f records/s  median %9.0f records/s\n", what, kRecords / f.Best(),
                kRecords / f.Median());
}

}  // namespace

int main()
{
    fs::path dir = fs::temp_directory_path() / ("kvx-journal-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const Texts texts;
    TestKit::BenchRounds journal, queue, fwrite;
    double onDisk = 0, bytes = 0;
    for (int round = 0; round < kRounds; ++round) {
        const double j = JournalRound(texts, dir, round, onDisk, bytes);
        if (j < 0) {
            std::printf("Journal: records lost or interleaved\n");
            fs::remove_all(dir);
            return 1;
        }
        journal.seconds.push_back(j);
        queue.seconds.push_back(QueueRound(texts));
        fwrite.seconds.push_back(FwriteRound(texts, dir, round));
    }
    std::printf("%d records from %d threads, %d rounds\n", kRecords, kThreads, kRounds);
    Print("Journal (queued)", journal);
    Print("string queue behind a mutex", queue);
    Print("fwrite to one file", fwrite);
    std::printf("Journal / string queue: best %.2f  median %.2f\n", queue.Best() / journal.Best(),
                queue.Median() / journal.Median());
    std::printf("Journal / fwrite:       best %.2f  median %.2f\n", fwrite.Best() / journal.Best(),
                fwrite.Median() / journal.Median());
    std::printf("Journal's last round: %.2f s until on disk, %.0f bytes\n", onDisk, bytes);
    fs::remove_all(dir);
    return 0;
}

// The block task on a calculation-result block of a scaled civil-works fixture (through PrepTJ in
// this process), beside the archive round trip of the same block (load, re-save, digest) and beside
// the task on a block of a tenth of its results, in one run. Prints the times and their ratios.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "BlockData.h"
#include "BlockOutput/BlockOutput.h"
#include "Crunch/WorkerMemory.h"
#include "FakePublicFile.h"
#include "QuietTool.h"
#include "TJAppDataOper.h"
#include "TJBlockLog.h"
#include "TJBlockTask.h"
#include "TJPackage.h"
#include "TestKit/BenchRounds.h"
#include "TestKit/FileBytes.h"
#include "os/Files.h"
#include "os/Profile.h"

namespace {

using FeedBench::Seconds;

// The best of five runs, the three measurements taking turns: the machine is shared, and a ratio
// of two single runs, or of runs made at different times, mostly measures what else ran then.
constexpr int kRuns = 5;

// Every item code named and typed, so each result reaches every table.
SplitTJ::FakePublicFile& Service()
{
    static SplitTJ::FakePublicFile service;
    static const bool filled = [] {
        for (int code = 0; code < 5000; ++code) {
            service.items[code] = {CString::Formatted(L"项目%d", code), code};
            service.types[code] = 1 + code % 3;
        }
        return true;
    }();
    (void)filled;
    return service;
}

// One run of the task; false when it did not succeed.
bool RunTask(const std::string& data, double& seconds)
{
    SplitTJ::CTJBlockTask task(SplitTJ::StTJTaskParam{1, L"bench", L"1", L"127.0.0.1", data, &Service()});
    bool done = false;
    seconds = std::min(seconds, Seconds([&] { done = task.Run(nullptr); }));
    return done;
}

// One archive round trip of the block: load, re-save, digest.
double RoundTrip(const std::string& data)
{
    TJ_V7_1::blockdata block;
    std::string again;
    return Seconds([&] {
        SplitTJ::LoadBlockData(data, block);
        SplitTJ::SaveBlockData(block, again);
        BlockText::MakeBytesDigest(again);
    });
}

// The task's phases on one block, each the best of `kRuns` runs.
struct Phases {
    static constexpr const char* kNames[] = {"load", "sort", "re-save", "digest", "steps and tables", "output archive"};
    std::array<double, 6> seconds{};
    std::size_t rows = 0, outputBytes = 0;
    CString outputDigest;  // the same from one build to the next while the output bytes stay the same
    bool ok = true;
};

Phases MeasurePhases(const std::string& data)
{
    Phases p;
    p.seconds.fill(1e9);
    for (int run = 0; run < kRuns; ++run) {
        TJ_V7_1::blockdata block;
        std::string again;
        CString code;
        std::array<double, 6> s{};
        s[0] = Seconds([&] { SplitTJ::LoadBlockData(data, block); });
        s[1] = Seconds([&] { SplitTJ::CTJBlockTask::SortBlockData(block); });
        s[2] = Seconds([&] { SplitTJ::SaveBlockData(block, again); });
        s[3] = Seconds([&] { code = BlockText::MakeBytesDigest(again); });
        SplitTJ::CTJAppDataOper oper(&Service(), {});
        oper.SetContext({1, L"1", L"bench", block.stBlockInfo.strKindKey, block.stBlockInfo.strFloorKey, code,
                         L"127.0.0.1", block.stBlockInfo.mapAxis});
        bool ok = false;
        s[4] = Seconds([&] { ok = oper.RunSteps(block); });
        p.ok = p.ok && ok;
        p.rows = 0;
        for (const ImportTableData* t : oper.tables) p.rows += std::count(t->rows.begin(), t->rows.end(), L'\n');
        std::string text;
        s[5] = Seconds([&] { text = oper.SerializeOutput(); });
        p.outputBytes = text.size();
        p.outputDigest = BlockText::MakeBytesDigest(text);
        for (std::size_t i = 0; i < s.size(); ++i) p.seconds[i] = std::min(p.seconds[i], s[i]);
    }
    return p;
}

// The bound the task meets beside its tenth: the steps read every text of every result in the sorted
// order, and a large block's texts lie where loading put them, the sort having moved only the records,
// so each step misses the cache where a tenth's block stays in it. One pass reading each text of the
// results (its length, first and last character), sorted or as loaded, the best of `kRuns`.
double TextPass(const std::string& data, bool sorted)
{
    TJ_V7_1::blockdata block;
    SplitTJ::LoadBlockData(data, block);
    if (sorted) SplitTJ::CTJBlockTask::SortBlockData(block);
    double best = 1e9;
    std::size_t sum = 0;
    for (int run = 0; run < kRuns; ++run) {
        best = std::min(
            best, Seconds([&] {
                for (const TJ_V7_1::CalResultRec& r : block.vecCalResult) {
                    for (const CString* t :
                         {&r.strQuantity, &r.strFormula,  &r.strText5,   &r.strText6, &r.strText8,   &r.strQD2,
                          &r.strQD3,      &r.strQD4,      &r.strQD5,     &r.strDE1,   &r.strDE2,     &r.strDE3,
                          &r.strRegion,   &r.strCategory, &r.strEmpty16, &r.strText2, &r.strEmpty18, &r.strText19,
                          &r.strText20,   &r.strText21,   &r.strText22}) {
                        if (!t->empty()) sum += t->size() + static_cast<std::size_t>(t->front() ^ t->back());
                    }
                }
            }));
    }
    return sum ? best : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The task runs here as in the worker, with its allocator settings (freed memory kept for the next
    // run): by default every run of the large block faulted its lists and table texts in again, fresh
    // from the system, while the tenth's came from the heap.
    Crunch::KeepFreedMemory();
    const int wanted = argc > 1 ? std::atoi(argv[1]) : 50000;
    // The module log would measure the console: off for this program. The switch is read once, when
    // the log is first asked for; the program folder's file is then as it was (the installed
    // client is made from that folder).
    {
        const CString config = os::GetProgramFolder() + L"config";
        const CString ini = config + L"/BlockEAConfig.ini";
        const std::filesystem::path file = os::text::ToUtf8(ini);
        const bool hadFolder = os::IsDirectory(config);
        const bool hadFile = std::filesystem::exists(file);
        const std::string before = TestKit::FileBytes(file);
        if (!hadFolder) os::CreateDirectory(config);
        os::WritePrivateProfileString(L"TJSwitch", L"LogData", L"否", ini);
        SplitTJ::CTJBlockLog::Instance();
        if (hadFile) std::ofstream(file, std::ios::binary | std::ios::trunc) << before;
        else std::filesystem::remove(file);
        if (!hadFolder) std::filesystem::remove(file.parent_path());
    }

    TJPackage package({}, 50);
    if (!package.ok) return 1;
    PrepTJInProcess prep(package, L"bench");
    if (prep.logic.Run() != RunResult::Done) {
        std::printf("PrepTJ failed: %s\n", os::text::ToUtf8(prep.tool.message).c_str());
        return 1;
    }

    // The results of every calculation-result block, gathered into one block of `wanted` results
    // (the block with the most results gives its keys and attributes).
    TJ_V7_1::blockdata big;
    std::vector<TJ_V7_1::CalResultRec> results;
    for (const auto& e : std::filesystem::recursive_directory_iterator(package.Work())) {
        if (e.path().extension() != ".block" || e.path().filename().string().find('@') != std::string::npos) continue;
        std::string bytes;
        os::ReadFile(os::text::FromUtf8(e.path().string()), bytes);
        TJ_V7_1::blockdata block;
        if (!SplitTJ::LoadBlockData(bytes, block)) continue;
        const CString& kind = block.stBlockInfo.strKindKey;
        if (kind == L"axispos" || kind == L"doorwin" || kind == L"Other") continue;
        results.insert(results.end(), block.vecCalResult.begin(), block.vecCalResult.end());
        if (block.vecCalResult.size() > big.vecCalResult.size()) big = block;
    }
    if (results.empty()) return 1;
    std::printf("%zu results in the calculation-result blocks, %zu in the largest\n", results.size(),
                big.vecCalResult.size());
    big.vecCalResult.clear();
    for (std::size_t i = 0; big.vecCalResult.size() < static_cast<std::size_t>(wanted); ++i) {
        TJ_V7_1::CalResultRec r = results[i % results.size()];
        // Repeats beyond the fixture's results are further elements of the same components.
        if (i >= results.size()) r.strText6 += CString::Formatted(L"-%zu", i / results.size());
        big.vecCalResult.push_back(r);
    }
    TJ_V7_1::blockdata tenth = big;
    tenth.vecCalResult.resize(big.vecCalResult.size() / 10);
    const std::string data = TJ_V7_1::FileText(big);
    const std::string tenthData = TJ_V7_1::FileText(tenth);

    double roundTrip = 1e9, task = 1e9, taskTenth = 1e9;
    bool ok = true;
    for (int i = 0; i < kRuns; ++i) {
        roundTrip = std::min(roundTrip, RoundTrip(data));
        ok = RunTask(data, task) && ok;
        ok = RunTask(tenthData, taskTenth) && ok;
    }
    if (!ok) {
        std::printf("the task failed\n");
        return 1;
    }
    std::printf("%zu bytes of block, best of %d runs each\n", data.size(), kRuns);
    std::printf("%-48s %9.3f s\n", "archive round trip (load, re-save, digest)", roundTrip);
    std::printf("%-48s %9.3f s  %zu results\n", "task", task, big.vecCalResult.size());
    std::printf("%-48s %9.3f s  %zu results\n", "task, a tenth of the results", taskTenth, tenth.vecCalResult.size());
    // Where the task's time goes: its phases one by one (best of five), for both blocks, with the
    // ratio of each phase.
    const Phases whole = MeasurePhases(data), part = MeasurePhases(tenthData);
    std::printf("  %-34s %9s %9s %7s\n", "phase", "block", "tenth", "ratio");
    for (std::size_t i = 0; i < whole.seconds.size(); ++i) {
        std::printf("  %-34s %9.3f %9.3f %7.2f\n", Phases::kNames[i], whole.seconds[i], part.seconds[i],
                    whole.seconds[i] / part.seconds[i]);
    }
    std::printf("  %zu rows, %zu bytes of output (MD5 %s)%s\n", whole.rows, whole.outputBytes,
                os::text::ToUtf8(whole.outputDigest).c_str(), whole.ok ? "" : " (steps failed)");
    for (const bool sorted : {false, true}) {
        const double pass = TextPass(data, sorted), passTenth = TextPass(tenthData, sorted);
        std::printf("%-48s %9.4f s  %9.4f s  %7.2f%s\n",
                    sorted ? "a pass over the results' texts sorted, tenth" : "a pass over the texts as loaded, tenth",
                    pass, passTenth, pass / passTenth, sorted ? " (the bound beside the goal below)" : "");
    }
    std::printf("%-48s %9.2f (goal: at most 5)\n", "task / round trip", task / roundTrip);
    std::printf("%-48s %9.2f (goal: at most 12)\n", "task / task on a tenth", task / taskTenth);
    TestKit::PrintGoalRow("SplitTJ block task beside the archive round trip", task, roundTrip, "s", "<= 5x",
                          task <= 5 * roundTrip);
    TestKit::PrintGoalRow("SplitTJ block task beside a tenth of its results (linear: 10x)", task, taskTenth, "s",
                          "<= 12x", task <= 12 * taskTenth);
    return 0;
}

// PrepTJ's run over a scaled civil-works fixture (--scale 50, results on every floor) beside the
// result feed's transfers the run makes (the same floors' results, the other items, the system
// variables and the door and window table) into an observer that only counts, in one run. Prints
// both times and their ratio: the preprocessing's own share is the rest of its time. The floors'
// transfers alone are timed too and printed beside.
//
// Beside them, the least the run's own outputs take: the files a run leaves (its scratch blocks, numbered blocks,
// public data and copies) written plainly, each opened new, written whole and closed, into a new folder per round,
// as the run makes them; the transfers and those files together are a time no run can go below, printed beside
// the goal.
//
// One round of each side first warms both up (libraries, the feed's database, the file cache) and
// is not counted; then the sides take turns, the one going first changing each round, and each is
// the median (and the best) of its rounds: a single transfer of the feed lasts 0.03-0.3 s on a shared
// machine depending on what else runs, so a ratio of two single runs said little.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Crunch/WorkerMemory.h"
#include "FeedBench.h"
#include "MainLogic.h"
#include "QuietTool.h"
#include "TJPackage.h"
#include "TestKit/BenchRounds.h"

namespace {

using FeedBench::Seconds;

constexpr int kRounds = 15;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Best(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// The files below `folder`, by their paths relative to it, with their bytes.
using Files = std::vector<std::pair<std::filesystem::path, std::string>>;
Files FilesBelow(const std::filesystem::path& folder)
{
    Files files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(std::filesystem::relative(entry.path(), folder),
                           std::string(std::istreambuf_iterator<char>(in), {}));
    }
    return files;
}

// `files` written below the new folder `folder` as plainly as a program can: each file opened new, written whole
// and closed; false when one failed.
bool WritePlainly(const std::filesystem::path& folder, const Files& files)
{
    for (const auto& [relative, bytes] : files) {
        const std::filesystem::path path = folder / relative;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        if (::close(fd) != 0 || !ok) return false;
    }
    return true;
}

}  // namespace

int main()
{
    // The module runs here as in the worker, with its allocator settings.
    Crunch::KeepFreedMemory();
    TJPackage package({}, 50);
    if (!package.ok) return 1;

    using Entry = RESULTFEEDTJ::IResultFeedTJ* (*)();
    auto entry = reinterpret_cast<Entry>(os::FindSymbol(os::LoadModule(L"ResultFeedTJ.dll"), "GetResultFeedTJIF"));
    if (!entry) return 1;
    RESULTFEEDTJ::IResultFeedTJ* feed = entry();
    FeedBench::CountingObserver observer;
    observer.bill = L"房屋建筑与装饰工程工程量计算规范";
    observer.quota = L"房屋建筑与装饰工程消耗量定额";
    observer.folder = os::text::FromUtf8(package.projectFolder);

    // Each PrepTJ run under a key of its own: a folder of its own for its blocks.
    int runs = 0;
    CString failure;
    const auto runPrep = [&] {
        PrepTJInProcess prep(package, CString::Formatted(L"bench%d", runs++));
        RunResult result = RunResult::Failed;
        const double seconds = Seconds([&] { result = prep.logic.Run(); });
        if (result != RunResult::Done) failure = prep.tool.message.IsEmpty() ? CString(L"?") : prep.tool.message;
        return seconds;
    };
    std::vector<double> floorRuns;
    const auto runFeed = [&] {
        // PrepTJ's run sets its own observer on the same feed.
        feed->SetObserver(&observer);
        observer.records = 0;
        double floors = 0;
        bool ok = true;
        const double seconds = Seconds([&] {
            floors = Seconds([&] {
                for (const wchar_t* floor : {L"0", L"1", L"2", L"3,5", L"6"})
                    ok = feed->TransFloorResults(floor) == 0 && ok;
            });
            RESULTFEEDTJ::DoorWindowTable table;
            ok = feed->TransOtherItems() && feed->TransSysVariables() && feed->TransDoorWindowTable(&table) && ok;
        });
        if (!ok) failure = L"a transfer of the feed failed";
        floorRuns.push_back(floors);
        return seconds;
    };

    // The files of the warm-up's run, written again plainly in each round.
    Files outputs;
    std::size_t outputBytes = 0;
    int plainRounds = 0;
    const auto runFiles = [&] {
        const std::filesystem::path folder = package.Work() + "plain" + std::to_string(plainRounds++);
        bool ok = false;
        const double seconds = Seconds([&] { ok = WritePlainly(folder, outputs); });
        if (!ok) failure = L"the plain writing of the run's files failed";
        return seconds;
    };

    std::vector<double> prepRuns, feedRuns, fileRuns;
    for (int round = -1; round < kRounds; ++round) {
        double prep = 0, transfers = 0, files = 0;
        if (round % 2 == 0) {
            prep = runPrep();
            transfers = runFeed();
            files = runFiles();
        } else {
            transfers = runFeed();
            if (round >= 0) files = runFiles();
            prep = runPrep();
        }
        if (!failure.IsEmpty()) {
            std::printf("run failed: %s\n", os::text::ToUtf8(failure).c_str());
            return 1;
        }
        if (round < 0) {  // the warm-up
            floorRuns.clear();
            outputs = FilesBelow(package.Work() + "bench0-1");
            for (const auto& file : outputs) outputBytes += file.second.size();
            continue;
        }
        prepRuns.push_back(prep);
        feedRuns.push_back(transfers);
        fileRuns.push_back(files);
    }
    std::printf("%d rounds after a warm-up, the sides taking turns; median (best)\n", kRounds);
    std::printf("%-40s %9.3f s (%.3f s)\n", "PrepTJ run, --scale 50", Median(prepRuns), Best(prepRuns));
    std::printf("%-40s %9.3f s (%.3f s)  %zu records\n", "ResultFeedTJ transfers the run makes", Median(feedRuns),
                Best(feedRuns), observer.records);
    std::printf("%-40s %9.3f s (%.3f s)\n", "  of them the floors' results", Median(floorRuns), Best(floorRuns));
    std::printf("%-40s", "  each round, PrepTJ / transfers:");
    for (std::size_t i = 0; i < prepRuns.size(); ++i) std::printf(" %.3f/%.3f", prepRuns[i], feedRuns[i]);
    std::printf("\n");
    std::printf("%-40s %9.3f s (%.3f s)  %zu files, %zu bytes\n", "the run's files written plainly", Median(fileRuns),
                Best(fileRuns), outputs.size(), outputBytes);
    std::printf("%-40s %9.2f (goal: at most 2.5)\n", "ratio of the medians", Median(prepRuns) / Median(feedRuns));
    std::printf("%-40s %9.2f (the transfers and the run's files written plainly, beside the transfers)\n",
                "least ratio of the medians", (Median(feedRuns) + Median(fileRuns)) / Median(feedRuns));
    std::printf("%-40s %9.2f\n", "ratio of the best runs", Best(prepRuns) / Best(feedRuns));
    std::printf("%-40s %9.2f\n", "ratio beside the floors' results alone", Median(prepRuns) / Median(floorRuns));
    TestKit::PrintGoalRow("PrepTJ's run beside the result feed's transfers it makes (median)", Median(prepRuns) * 1e3,
                          Median(feedRuns) * 1e3, "ms", "<= 2.5x", Median(prepRuns) <= 2.5 * Median(feedRuns));
    return 0;
}

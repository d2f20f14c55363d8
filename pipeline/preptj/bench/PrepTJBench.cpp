// PrepTJ's run over a scaled civil-works fixture (--scale 50, results on every floor) beside the
// result feed's transfers of the same floors into an observer that only counts, in one run. Prints
// both times and their ratio: the preprocessing's own share is the rest of its time.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "FeedBench.h"
#include "MainLogic.h"
#include "QuietTool.h"
#include "TJPackage.h"

namespace {

using FeedBench::Seconds;

}  // namespace

int main()
{
    TJPackage package({}, 50);
    if (!package.ok) return 1;
    PrepTJInProcess prep(package, L"bench");
    int result = -1;
    const double run = Seconds([&] { result = prep.logic.Run(); });
    if (result != 0) {
        std::printf("run failed: %s\n", os::text::ToUtf8(prep.tool.message).c_str());
        return 1;
    }

    using Entry = RESULTFEEDTJ::IResultFeedTJ* (*)();
    auto entry = reinterpret_cast<Entry>(os::FindSymbol(os::LoadModule(L"ResultFeedTJ.dll"), "GetResultFeedTJIF"));
    if (!entry) return 1;
    RESULTFEEDTJ::IResultFeedTJ* feed = entry();
    FeedBench::CountingObserver observer;
    observer.bill = L"房屋建筑与装饰工程工程量计算规范";
    observer.quota = L"房屋建筑与装饰工程消耗量定额";
    observer.folder = os::text::FromUtf8(package.projectFolder);
    feed->SetObserver(&observer);
    const double transfers = Seconds([&] {
        for (const wchar_t* floor : {L"0", L"1", L"2", L"3,5", L"6"}) feed->TransFloorResults(floor);
    });
    std::printf("%-40s %9.3f s\n", "PrepTJ run, --scale 50", run);
    std::printf("%-40s %9.3f s  %zu records\n", "ResultFeedTJ transfers, same floors", transfers, observer.records);
    std::printf("%-40s %9.2f (goal: at most 2.5)\n", "ratio", run / transfers);
    return 0;
}

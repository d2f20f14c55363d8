// The floor transfer of the benchmark project (100,000 results on 20 floors) into an observer that
// only counts, beside the bare loads of the same floors through the same director in the same run.
// Prints records per second and the ratio of the two times.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "FeedBench.h"
#include "QVResultBase/Director.h"
#include "QVResultTestKit/ResultDatabase.h"
#include "QVResultTestKit/ResultGenerator.h"
#include "QVResultTestKit/ResultObjects.h"
#include "ResultFeedTJ/ResultFeedTJ.h"
#include "os/TextCodec.h"

int main()
{
    const std::string folder = "/tmp/kvx-resultfeed-bench-" + std::to_string(::getpid()) + "/";
    if (std::system(("mkdir -p " + folder).c_str()) != 0) return 1;
    const std::string file = folder + "CalResult.mdb";
    if (!QVResultTestKit::CreateEmptyDatabase(file, 5)) return 1;
    CalResultSet set = QVResultTestKit::GenerateResultSet(QVResultTestKit::BenchmarkOptions());
    {
        auto db = QVResultTestKit::OpenResultDatabase(CString(os::text::FromUtf8(file)), true);
        if (!db || !db->SaveResultData(set)) return 1;
    }
    std::vector<CString> floors;
    for (const auto& f : set.Floors) floors.push_back(f.EngFloor);

    std::size_t loaded = 0;
    IQVDMDatabaseOper* database = GetIDMDirector()->OpenDatabase(CString(os::text::FromUtf8(file)), true);
    if (!database) return 1;
    const double loads = FeedBench::Seconds([&] {
        for (const auto& f : floors) {
            CalResultSet floorSet;
            database->LoadFloorResults({f}, L"-1", L"-1", floorSet, true);
            loaded += floorSet.Entries.size();
        }
    });

    FeedBench::CountingObserver observer;
    observer.folder = CString(os::text::FromUtf8(folder));
    RESULTFEEDTJ::IResultFeedTJ* feed = GetResultFeedTJIF();
    feed->SetObserver(&observer);
    const double transfers = FeedBench::Seconds([&] {
        for (const auto& f : floors) feed->TransFloorResults(f);
    });
    std::printf("%-34s %8zu rows     %9.0f rows/s\n", "LoadFloorResults, every floor", loaded, loaded / loads);
    std::printf("%-34s %8zu records  %9.0f records/s  ratio to the loads %.2f\n", "TransFloorResults, every floor",
                observer.records, observer.records / transfers, transfers / loads);
    return std::system(("rm -rf " + folder).c_str()) == 0 ? 0 : 1;
}

// The cockpit loader over a series of two years (tens of thousands of entities, thousands of
// tasks, seeded here into the server's store) beside the same window calls made directly through
// the cockpit add-in in the same run: what the loader adds (merging, filing, its thread) is the
// difference. Prints both times and their ratio.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../BenchKit.h"
#include "Reservoir/IVedivovData.h"
#include "ServerTestKit/StoreQuery.h"
#include "TestKit/BenchReporter.h"
#include "VedivovWindowCall.h"

namespace {

namespace ns = NORQ_WSNS;

constexpr int kSeries = 1;
constexpr int kTasks = 4000;  // half bill items, half norm items
constexpr int kEntities = 40000;
constexpr int kSpanDays = 730;

// Replaces the series' cockpit data by a generated one from 2023-01-01 over two years.
bool Seed()
{
    std::tm tm{};
    tm.tm_year = 2023 - 1900;
    tm.tm_mday = 1;
    tm.tm_isdst = -1;
    const std::string base = std::to_string(static_cast<long long>(std::mktime(&tm)));
    const auto at = [&](const std::string& days, int hours) {
        return base + " + (" + days + ") * 86400 + " + std::to_string(hours * 3600);
    };
    const std::string series = std::to_string(kSeries), span = std::to_string(kSpanDays);
    const std::string sql = "DELETE FROM vedivov_entity WHERE serial_id = " + series +
                            "; DELETE FROM vedivov_task WHERE serial_id = " + series +
                            "; WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                            std::to_string(kTasks - 1) +
                            ") INSERT INTO vedivov_task (serial_id, kind, level_info, label, name, floor, plan_start, "
                            "plan_end, fact_start, "
                            "fact_end) SELECT " +
                            series +
                            ", CASE i % 2 WHEN 0 THEN 'QD' ELSE 'DE' END, 'L' || (i % 7), (i % 20 + 1) || '.' || "
                            "(i % 13 + 1), 'task ' || i, i % 12 - 1, " +
                            at("i * 7 % " + span, 8) + ", " + at("i * 7 % " + span + " + 5 + i % 20", 17) + ", " +
                            at("i * 7 % " + span + " + i % 3", 8) + ", " + at("i * 7 % " + span + " + 4 + i % 25", 17) +
                            " FROM n; WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                            std::to_string(kEntities - 1) +
                            ") INSERT INTO vedivov_entity (serial_id, group_key, component, plan_start, plan_end, "
                            "fact_start, fact_end) SELECT " +
                            series + ", (i % 30 + 1) || 'F', 'C-' || i, " + at("i * 13 % " + span, 8) + ", " +
                            at("i * 13 % " + span + " + 3 + i % 10", 17) + ", CASE WHEN i % 6 = 0 THEN NULL ELSE " +
                            at("i * 13 % " + span + " + i % 3", 8) + " END, CASE WHEN i % 6 = 0 THEN NULL ELSE " +
                            at("i * 13 % " + span + " + 2 + i % 12", 17) + " END FROM n;";
    std::string error;
    if (!ServerTestKit::ExecStore(BenchServer().DbPath(), sql, &error)) {
        std::fprintf(stderr, "seeding failed: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool Ready()
{
    static const bool ok = BenchSignedIn() && Seed();
    return ok;
}

// The loader's windows of the series: 31 days each from the whole period's start.
std::vector<std::pair<COleDateTime, COleDateTime>> Windows()
{
    COleDateTime start, end;
    std::vector<std::pair<COleDateTime, COleDateTime>> windows;
    if (!GetVedivovData()->GetWholePeriod(kSeries, start, end)) return windows;
    for (COleDateTime cursor = start; cursor <= end; cursor = COleDateTime(cursor.m_dt + 31)) {
        const COleDateTime last(cursor.m_dt + 30);
        windows.emplace_back(cursor, last > end ? end : last);
    }
    return windows;
}

// Counts the loader's messages for the bench's wait.
class Posts {
public:
    KVX_VEDIVOV::WindowPoster Poster()
    {
        return [this](unsigned message, uintptr_t, intptr_t) {
            std::lock_guard<std::mutex> lock(m_mutex);
            (message == KVX_VEDIVOV::WM_VEDIVOV_WINDOW_LOADED ? m_loaded : m_failed) += 1;
            m_changed.notify_all();
        };
    }
    // False when a window failed or the load did not end within a minute.
    bool WaitLoaded(size_t windows)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(1), [&] { return m_loaded >= windows || m_failed > 0; }) &&
               m_failed == 0;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_loaded = 0;
    size_t m_failed = 0;
};

void LoaderLoadsTheSeries(benchmark::State& state)
{
    if (!Ready()) return state.SkipWithError("the sign-in or the seeding failed");
    const size_t windows = Windows().size();
    for (auto _ : state) {
        Posts posts;
        if (!GetVedivovData()->StartLoad(kSeries, L"", posts.Poster()) || !posts.WaitLoaded(windows))
            return state.SkipWithError("the load failed");
        state.PauseTiming();
        GetVedivovData()->StopLoad(kSeries);
        state.ResumeTiming();
    }
    state.counters["windows"] = static_cast<double>(windows);
}
BENCHMARK(LoaderLoadsTheSeries)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// One window call as the loader makes it; the records read and dropped.
template <class In, class Out, class Record>
bool WindowCall(const wchar_t* key, const wchar_t* dateName, const COleDateTime& from, const COleDateTime& to)
{
    std::vector<std::unique_ptr<Record>> records;
    return VedivovWindowCall<In, Out>(kSeries, key, dateName, from, to, records);
}

void SameWindowCallsThroughTheAddin(benchmark::State& state)
{
    if (!Ready()) return state.SkipWithError("the sign-in or the seeding failed");
    const auto windows = Windows();
    for (auto _ : state)
        for (const auto& w : windows)
            if (!WindowCall<ns::IWSIn_getQDSummary, ns::IWSOut_getQDSummary, StItemSummary>(
                    ns::kServGetQDSummary, L"sttime", w.first, w.second) ||
                !WindowCall<ns::IWSIn_getDESummary, ns::IWSOut_getDESummary, StItemSummary>(
                    ns::kServGetDESummary, L"sttime", w.first, w.second) ||
                !WindowCall<ns::IWSIn_getEntityInfo, ns::IWSOut_getEntityInfo, StEntityInfo>(
                    ns::kServGetEntityInfo, L"edtime", w.first, w.second))
                return state.SkipWithError("a call failed");
    state.counters["windows"] = static_cast<double>(windows.size());
}
BENCHMARK(SameWindowCallsThroughTheAddin)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TestKit::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double loader = reporter.Time("LoaderLoadsTheSeries/iterations:5/real_time");
    const double direct = reporter.Time("SameWindowCallsThroughTheAddin/iterations:5/real_time");
    if (loader > 0 && direct > 0)
        std::printf("loader %.1f ms, direct calls %.1f ms, ratio %.2f\n", loader, direct, loader / direct);
    benchmark::Shutdown();
    BenchCleanUp();
    return 0;
}

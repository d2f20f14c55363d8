// The project node's rows of a project with 5,000 tasks and 5,000 dispatched items over 50 bills,
// built through the dispatch manager from records held in memory, beside a plain hash join of the
// same records computing the same numbers, in the same run. Prints both times and the ratio of
// each round, then the medians and the bests of the rounds (each side's own best) beside the goal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "DispatchMng.h"
#include "TestKit/BenchRounds.h"

using namespace KVXWorkOrders;

namespace {

constexpr int kTasks = 5000;
constexpr int kBills = 50;

struct Record {
    std::wstring key, code;
    double qty = 0;
};

// Keys and codes in an order unlike their sort order, as an analysis hands them out.
std::vector<Record> Tasks()
{
    std::vector<Record> tasks;
    for (int n = 0; n < kTasks; ++n) {
        const int k = (n * 7919) % kTasks;
        tasks.push_back({L"key" + std::to_wstring(k), L"01" + std::to_wstring(100000 + k), 100.0 + k % 97});
    }
    return tasks;
}

// Every task dispatched once, the bills' items summed per key as the project's list holds them.
std::vector<Record> Dispatched()
{
    std::vector<Record> items;
    for (int n = 0; n < kTasks; ++n) {
        const int k = (n * 104729) % kTasks;
        items.push_back({L"key" + std::to_wstring(k), L"", 10.0 + (k % kBills)});
    }
    return items;
}

struct Sums {
    double n = 0, plan = 0, remainPlan = 0, task = 0, adjust = 0, remainAdjust = 0;
    void Add(double p, double rp, double t, double a, double ra)
    {
        n += 1;
        plan += p;
        remainPlan += rp;
        task += t;
        adjust += a;
        remainAdjust += ra;
    }
};

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ProjectRows(benchmark::State& state)
{
    const std::vector<Record> tasks = Tasks(), items = Dispatched();
    TestKit::BenchRounds oursRounds, plainRounds;
    for (auto _ : state) {
        CDispatchMng mng(1);
        for (const Record& t : tasks) {
            auto* task = new CTaskItem;
            task->key = t.key;
            task->code = t.code;
            task->quantity = t.qty;
            mng.Data().AddTask(task);
        }
        for (const Record& r : items) {
            auto* item = new CDispatchItem;
            item->key = r.key;
            item->planQty = r.qty;
            item->adjustQty = r.qty - 1;
            mng.Data().AddDispItem(item);
        }
        mng.AdoptTree(new CDispb_Proj(1, L"工程"), {}, {});
        StDispNodeInfo project;
        project.type = 0;

        auto start = std::chrono::steady_clock::now();
        std::vector<StDispQDItem> rows;
        mng.GetNodeItems(project, rows);
        const double ours = Seconds(start);
        Sums a;
        for (const StDispQDItem& r : rows) a.Add(r.planQty, r.remainByPlan, r.taskQty, r.adjustQty, r.remainByAdjust);

        start = std::chrono::steady_clock::now();
        std::unordered_map<std::wstring, const Record*> taskOf, itemOf;
        for (const Record& t : tasks) taskOf.emplace(t.key, &t);
        for (const Record& r : items) itemOf.emplace(r.key, &r);
        struct Row {
            std::wstring code;
            double plan, remainPlan, task, adjust, remainAdjust;
        };
        std::vector<Row> plainRows;
        for (const Record& r : items) {
            auto t = taskOf.find(r.key);
            if (t == taskOf.end()) continue;
            const Record& project = *itemOf[r.key];
            const double task = RoundTo2(t->second->qty);
            plainRows.push_back({t->second->code, r.qty, RoundTo2(task - RoundTo2(project.qty)), t->second->qty,
                                 r.qty - 1, RoundTo2(task - RoundTo2(project.qty - 1))});
        }
        std::sort(plainRows.begin(), plainRows.end(), [](const Row& x, const Row& y) { return x.code < y.code; });
        const double plain = Seconds(start);
        Sums b;
        for (const Row& r : plainRows) b.Add(r.plan, r.remainPlan, r.task, r.adjust, r.remainAdjust);
        if (a.n != b.n || a.plan != b.plan || a.task != b.task || a.adjust != b.adjust ||
            std::abs(a.remainPlan - b.remainPlan) > 1e-6 || std::abs(a.remainAdjust - b.remainAdjust) > 1e-6)
            state.SkipWithError("the two joins differ");
        state.SetIterationTime(ours);
        oursRounds.seconds.push_back(ours);
        plainRounds.seconds.push_back(plain);
        std::printf(
            "project rows of %d tasks, %d items over %d bills: manager %.3f ms, plain hash join %.3f ms, ratio %.2f "
            "(rows %.0f, plan %.2f, remain by plan %.2f, task %.2f, adjust %.2f, remain by adjustment %.2f)\n",
            kTasks, static_cast<int>(items.size()), kBills, ours * 1e3, plain * 1e3, ours / plain, a.n, a.plan,
            a.remainPlan, a.task, a.adjust, a.remainAdjust);
    }
    // The machine is shared: the medians of the rounds are the figure. Each side's best round is beside it (the
    // two bests may come from different rounds, so their ratio is no bound on the median's).
    const int rounds = static_cast<int>(state.iterations());
    std::printf("median of %d rounds: manager %.3f ms, plain hash join %.3f ms, ratio %.2f\n", rounds,
                oursRounds.Median() * 1e3, plainRounds.Median() * 1e3, oursRounds.Median() / plainRounds.Median());
    std::printf("best of %d rounds: manager %.3f ms, plain hash join %.3f ms, ratio %.2f\n", rounds,
                oursRounds.Best() * 1e3, plainRounds.Best() * 1e3, oursRounds.Best() / plainRounds.Best());
    TestKit::PrintGoalRow("project rows through the dispatch manager beside a plain hash join (median)",
                          oursRounds.Median() * 1e3, plainRounds.Median() * 1e3, "ms", "<= 1.2x",
                          oursRounds.Median() <= 1.2 * plainRounds.Median());
}

}  // namespace

BENCHMARK(BM_ProjectRows)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

// The price grid filled with matching for 5,000 items of 10 unit projects (every item with one sheet
// row of its code), beside its peer, a bare kit grid of as many columns filled with the same texts in
// as many rows: the report grid's own cost. The goal is at most 2 times the peer; the run prints the
// ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "ExcelReportGrid.h"
#include "TestKit/BenchRounds.h"

using namespace priceintake;

namespace {

constexpr int kItems = 5000;
constexpr int kProjects = 10;

PriceReportData& Data()
{
    static PriceReportData data = [] {
        PriceReportData d;
        d.kind = 4;
        for (int p = 0; p < kProjects; ++p) {
            ProjStruct project;
            project.ProjMark = CString::Formatted(L"%d$CB", p + 1);
            project.ProjName = CString::Formatted(L"%d号楼", p + 1);
            d.projects.push_back(project);
        }
        for (int i = 0; i < kItems; ++i) {
            TavrelKVX_DA::AnalyseAttr line;
            line.index = i;
            line.serial = CString::Formatted(L"0101%05d", i);
            line.name = L"平整场地";
            line.desc = L"二类土";
            line.unit = L"m2";
            line.TotalAmount = 10.0 * kProjects;
            line.TotalPrice = 45.0 * kProjects;
            line.weight = 4.5;
            d.lines.push_back(line);
            std::vector<TavrelKVX_DA::AnalyseValue>& values = d.values[i];
            for (const ProjStruct& project : d.projects) {
                TavrelKVX_DA::AnalyseValue v;
                v.Mark = project.ProjMark;
                v.Quantities = 10;
                v.UnitPrice = 4.5;
                v.SumPrice = 45;
                values.push_back(v);
            }
            d.imported[CString(line.serial)].push_back(
                ExcelPriceRow{CString(line.serial), L"平整场地", L"二类土", L"m2", L"505", L"4.80"});
        }
        return d;
    }();
    return data;
}

double g_grid = 0, g_peer = 0;

void BM_PriceGridWithMatching(benchmark::State& state)
{
    PriceReportData& data = Data();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CExcelReportGrid grid(data);
        grid.InitColumns();
        grid.FillRows(true);
        benchmark::DoNotOptimize(grid.GetRowCount());
        g_grid += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
}

void BM_BareGridSameTexts(benchmark::State& state)
{
    const int columns = 5 + 3 * kProjects + 3;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        uikit::GridCtrl grid;
        for (int c = 0; c < columns; ++c) grid.InsertColumn(c, L"列", 100);
        for (int i = 0; i < kItems; ++i) {
            const CString code = CString::Formatted(L"0101%05d", i);
            for (int copy = 0; copy < 2; ++copy) {
                std::unique_ptr<uikit::GridRow> row = grid.MakeRow(columns);
                row->GetItem(0)->SetValue(i, false);
                row->GetItem(1)->SetValue(code, false);
                row->GetItem(2)->SetValue(CString(L"平整场地"), false);
                row->GetItem(3)->SetValue(CString(L"二类土"), false);
                row->GetItem(4)->SetValue(CString(L"m2"), false);
                for (int p = 0; p < kProjects; ++p) {
                    row->GetItem(5 + 3 * p)->SetValue(CString(L"10.00"), false);
                    row->GetItem(6 + 3 * p)->SetValue(CString(L"4.50"), false);
                    row->GetItem(7 + 3 * p)->SetValue(CString(L"45.00"), false);
                }
                grid.AddRow(std::move(row), false);
            }
        }
        grid.AdjustLayout();
        benchmark::DoNotOptimize(grid.GetRowCount());
        g_peer += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
}

BENCHMARK(BM_BareGridSameTexts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PriceGridWithMatching)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_peer > 0) {
        std::printf("price grid with matching / bare grid with the same texts: %.2f (goal at most 2)\n",
                    g_grid / g_peer);
        TestKit::PrintGoalRow("price grid with matching beside a bare grid with the same texts (3 rounds together)",
                              g_grid, g_peer, "s", "<= 2x", g_grid <= 2 * g_peer);
    }
    benchmark::Shutdown();
    return 0;
}

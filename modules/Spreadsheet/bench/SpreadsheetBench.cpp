// The reader's ReadSheet of a 20,000 x 12 sheet into its records beside its peer, SheetKit's open of
// the same workbook and a walk of the same cells' shown texts: the records' own cost. The goal is at
// most 1.5 times the peer; the run prints the ratio.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "SheetKit/Workbook.h"
#include "SheetKit/WorkbookWriter.h"
#include "Spreadsheet/Excel.h"
#include "TestKit/BenchRounds.h"
#include "os/TextCodec.h"

namespace {

// Builds one workbook and times two ways through it: the reader's full cycle from
// GetExcelInterface to Release, and a plain open followed by a walk over the used range. Both
// benchmarks take the path from Shared before their loops start, so writing the workbook is not
// timed. Each adds its seconds to its own running total, and main compares the two totals once the
// benchmarks have run.
constexpr int kRows = 20000;
constexpr int kColumns = 12;

struct Fixture {
    std::string path;
    Fixture()
    {
        // The process id keeps runs going on at the same time from sharing one file.
        path = "/tmp/SpreadsheetBench-" + std::to_string(getpid()) + ".xlsx";
        sheet::WorkbookWriter writer;
        writer.SelectSheet("清单");
        sheet::CellStyle money;
        money.numberFormat = "#,##0.00";
        for (int r = 0; r < kRows; ++r) {
            // Written as text, so the leading zero stays: row 0 gives 010101010000.
            writer.WriteText(r, 0, "0101010" + std::to_string(10000 + r));
            // The leading space gives the reader's trim something to remove; the inner one stays.
            writer.WriteText(r, 1, " 平整场地 " + std::to_string(r % 97));
            writer.WriteText(r, 2, "m2");
            for (int c = 3; c < kColumns; ++c) writer.WriteNumber(r, c, r * 1.25 + c, money);
        }
        sheet::Error error;
        if (!writer.Save(path, error)) std::abort();
    }
    ~Fixture() { std::remove(path.c_str()); }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

double g_records = 0, g_peer = 0;

void BM_ReadSheetRecords(benchmark::State& state)
{
    const auto& f = Shared();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Release deletes the reader, so each round must fetch it again. Freeing the records is
        // timed too.
        KVXExcel::IExcel* excel = GetExcelInterface();
        excel->SetFilePath(os::text::FromUtf8(f.path));
        ExcelSheetData* data = nullptr;
        if (!excel->ReadSheet(1, &data)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(data);
        delete data;
        excel->Release();
        g_records += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
}

void BM_OpenAndWalkTexts(benchmark::State& state)
{
    const auto& f = Shared();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        sheet::Error error;
        auto book = sheet::Workbook::Open(f.path, error);
        const sheet::Sheet& s = book->Sheets()[0];
        const sheet::Range used = s.UsedRange();
        size_t length = 0;
        // The range is a start and a count, so the end is exclusive.
        for (int r = used.firstRow; r < used.firstRow + used.rows; ++r)
            for (int c = used.firstColumn; c < used.firstColumn + used.columns; ++c) length += s.Text(r, c).size();
        benchmark::DoNotOptimize(length);
        g_peer += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
}

// Both need the same number of rounds, because main divides summed seconds, not averages.
BENCHMARK(BM_OpenAndWalkTexts)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadSheetRecords)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The total stays 0 when a filter leaves the peer out, and there is then no ratio to print.
    if (g_peer > 0) {
        std::printf("ReadSheet records / open and text walk: %.2f (goal at most 1.5)\n", g_records / g_peer);
        TestKit::PrintGoalRow("ReadSheet records beside the workbook's open and text walk (5 rounds together)",
                              g_records, g_peer, "s", "<= 1.5x", g_records <= 1.5 * g_peer);
    }
    benchmark::Shutdown();
    return 0;
}

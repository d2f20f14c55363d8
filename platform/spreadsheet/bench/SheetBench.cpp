// Reading a 100,000-cell workbook beside libxml2 streaming the same sheet XML from memory with
// nothing done per node: the reader's own cost on top of the parse it cannot avoid.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <libxml/xmlreader.h>
#include <unistd.h>
#include <zip.h>

#include "SheetKit/Workbook.h"
#include "SheetKit/WorkbookWriter.h"

namespace {

struct Fixture {
    std::string path;
    std::string sheetXml;

    Fixture()
    {
        path = "/tmp/SheetBench-" + std::to_string(getpid()) + ".xlsx";
        sheet::WorkbookWriter writer;
        writer.SelectSheet("清单");
        sheet::CellStyle money;
        money.numberFormat = "#,##0.00";
        for (int r = 0; r < 10000; ++r) {
            writer.WriteText(r, 0, "01010100" + std::to_string(1000 + r));
            writer.WriteText(r, 1, "平整场地 " + std::to_string(r % 97));
            writer.WriteText(r, 2, "m2");
            for (int c = 3; c < 10; ++c) writer.WriteNumber(r, c, r * 1.25 + c, money);
        }
        sheet::Error error;
        if (!writer.Save(path, error)) std::abort();
        int e = 0;
        zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &e);
        zip_stat_t st;
        zip_stat(zip, "xl/worksheets/sheet1.xml", 0, &st);
        sheetXml.resize(st.size);
        zip_file_t* f = zip_fopen(zip, "xl/worksheets/sheet1.xml", 0);
        zip_fread(f, sheetXml.data(), st.size);
        zip_fclose(f);
        zip_discard(zip);
    }
    ~Fixture() { std::remove(path.c_str()); }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_ReadWorkbook(benchmark::State& state)
{
    const auto& f = Shared();
    for (auto _ : state) {
        sheet::Error error;
        auto book = sheet::Workbook::Open(f.path, error);
        benchmark::DoNotOptimize(book);
    }
    state.counters["cells"] = 100000;
}

void BM_ReadWorkbookWithTexts(benchmark::State& state)
{
    const auto& f = Shared();
    for (auto _ : state) {
        sheet::Error error;
        auto book = sheet::Workbook::Open(f.path, error);
        size_t total = 0;
        const auto& s = book->Sheets()[0];
        for (int r = 0; r < 10000; ++r)
            for (int c = 0; c < 10; ++c) total += s.Text(r, c).size();
        benchmark::DoNotOptimize(total);
    }
}

void BM_PlainLibxml2StreamOfTheSheet(benchmark::State& state)
{
    const auto& f = Shared();
    for (auto _ : state) {
        xmlTextReaderPtr reader = xmlReaderForMemory(f.sheetXml.data(), static_cast<int>(f.sheetXml.size()), "sheet1.xml",
                                                     nullptr, XML_PARSE_NONET | XML_PARSE_COMPACT);
        int nodes = 0;
        while (xmlTextReaderRead(reader) == 1) ++nodes;
        xmlFreeTextReader(reader);
        benchmark::DoNotOptimize(nodes);
    }
}

}  // namespace

BENCHMARK(BM_PlainLibxml2StreamOfTheSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWorkbook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWorkbookWithTexts)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

// A 5,000-row report: generation and layout through the engine, beside the floor of writing the
// same cell texts with cairo and pango directly (one layout per cell on an image surface), and the
// whole path to a PDF.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "PaintKit/FontTable.h"
#include "ReportKit/Generated.h"
#include "ReportKit/Output.h"
#include "ReportKit/Report.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

constexpr int kRows = 5000;
const char* const kColumns[] = {"code", "name", "unit", "qty", "price", "total"};

std::vector<std::vector<std::string>> Rows()
{
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < kRows; ++i)
        rows.push_back({"0101010" + std::to_string(10000 + i), "挖沟槽土方，三类土，深度2米以内 第" + std::to_string(i) + "项",
                        "m3", std::to_string(100 + i % 97) + ".25", "45.60", std::to_string(4560 + i) + ".00"});
    return rows;
}

CString TemplatePath()
{
    return os::GetProgramFolder() + L"common/rpttempl/统计分析.grf";
}

class Sink : public report::IReportEventSink {
public:
    Sink(report::Report r, const std::vector<std::vector<std::string>>& rows) : r_(r), rows_(rows) {}
    void Invoke(int event, const report::EventArgs&) override
    {
        report::DetailGrid g = r_.DetailGrid();
        if (event == report::kEventInitialize) {
            g.Columns().RemoveAll();
            g.Recordset().Fields().RemoveAll();
            for (const char* c : kColumns) {
                report::Column col = g.AddColumn(CString(os::text::FromUtf8(c)), L"列", CString(os::text::FromUtf8(c)), 3);
                col.ContentCell().SetCanGrow(std::string(c) == "name");
                g.Recordset().AddField(CString(os::text::FromUtf8(c)), report::kFieldText);
            }
        } else if (event == report::kEventFetchRecord) {
            report::Recordset rs = g.Recordset();
            report::Fields fields = rs.Fields();
            for (const auto& row : rows_) {
                rs.Append();
                for (int i = 0; i < 6; ++i) fields.At(i).SetAsString(CString(os::text::FromUtf8(row[i])));
                rs.Post();
            }
        }
    }

private:
    report::Report r_;
    const std::vector<std::vector<std::string>>& rows_;
};

void GenerateAndLayOut(benchmark::State& state)
{
    auto rows = Rows();
    report::Report r = report::Report::Create();
    if (!r.LoadFromFile(TemplatePath())) {
        state.SkipWithError("no template");
        return;
    }
    r.Advise(std::make_shared<Sink>(r, rows));
    size_t pages = 0;
    for (auto _ : state) {
        r.Start();
        pages = report::LayOut(*r.Result()).pages.size();
    }
    state.counters["pages"] = static_cast<double>(pages);
}

void PlainCairoCells(benchmark::State& state)
{
    auto rows = Rows();
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 842, 595);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(s);
        PangoLayout* layout = pango_cairo_create_layout(cr);
        PangoFontDescription* desc = pango_font_description_from_string((std::string(paint::CjkFace()) + " 9").c_str());
        pango_layout_set_font_description(layout, desc);
        int line = 0;
        for (const auto& row : rows) {
            for (int i = 0; i < 6; ++i) {
                pango_layout_set_text(layout, row[i].c_str(), -1);
                cairo_move_to(cr, 30 + i * 85, 30 + (line % 30) * 17);
                pango_cairo_show_layout(cr, layout);
            }
            ++line;
        }
        pango_font_description_free(desc);
        g_object_unref(layout);
        cairo_destroy(cr);
    }
    cairo_surface_destroy(s);
}

void GenerateToPdf(benchmark::State& state)
{
    auto rows = Rows();
    report::Report r = report::Report::Create();
    if (!r.LoadFromFile(TemplatePath())) {
        state.SkipWithError("no template");
        return;
    }
    r.Advise(std::make_shared<Sink>(r, rows));
    std::string error, path = "/tmp/ReportBench-" + std::to_string(getpid()) + ".pdf";
    for (auto _ : state) {
        r.Start();
        report::WritePdf(*r.Result(), path, error);
    }
    unlink(path.c_str());
}

}  // namespace

BENCHMARK(GenerateAndLayOut)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCairoCells)->Unit(benchmark::kMillisecond);
BENCHMARK(GenerateToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();

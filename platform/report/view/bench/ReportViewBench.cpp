// Two figures against their floors, in one run: a generated report of 50,000 rows x 12 columns
// exported to a workbook beside the same cells and styles written straight through libxlsxwriter;
// and the viewer painting a page of a 5,000-row report beside PaintPage on an image surface of the
// same size. Prints the times and the ratios (export and painting at most 1.5x and 1.2x).
#include <cairo.h>
#include <xlsxwriter.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ReportKit/Output.h"
#include "ReportKit/Report.h"
#include "ReportView/ReportViewer.h"
#include "TestKit/BenchRounds.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

// The sink makes this many columns and fields and fills them all. StraightWorkbook takes its count
// from the generated report instead, but its split between text and numbers at column 3 relies on
// CellText.
constexpr int kColumns = 12;

CString U16(const std::string& s) { return CString(os::text::FromUtf8(s)); }

// Gives the same text for the same row and column, so repeated generations hold equal data.
// Columns 0 to 2 are text; from 3 on the text must parse as a number, because StraightWorkbook
// passes it to std::stod.
std::string CellText(int row, int column)
{
    // Adding 100000 keeps the code at ten characters: row 0 gives 0101100000 and row 49999 gives
    // 0101149999.
    if (column == 0) return "0101" + std::to_string(100000 + row);
    if (column == 1) return "挖沟槽土方，三类土 第" + std::to_string(row) + "项";
    if (column == 2) return "m3";
    // Row 5, column 3 gives 100 + 15 and the decimals 10 + 3, so 115.13. The remainder keeps the
    // whole part between 100 and 1096: row 100, column 10 gives 1000 % 997 = 3, so 103.20.
    return std::to_string(100 + (row * column) % 997) + "." + std::to_string(10 + column);
}

// Fills the statistics template with `rows` records of twelve columns.
class Sink : public report::IReportEventSink {
public:
    // Generate gives the sink to the report and keeps no reference itself, so a strong pointer
    // back to the report's node would tie the two in a cycle.
    Sink(std::weak_ptr<report::detail::ReportNode> r, int rows) : r_(std::move(r)), rows_(rows) {}
    void Invoke(int event, const report::EventArgs&) override
    {
        report::Report r(r_.lock());
        report::DetailGrid g = r.DetailGrid();
        if (event == report::kEventInitialize) {
            // The template's own columns and fields go first. This also matters when one report is
            // generated twice, as the 5,000-row one is (by Generate, then by the viewer's Start):
            // without it the second initialise event would add c0 to c11 again.
            g.Columns().RemoveAll();
            g.Recordset().Fields().RemoveAll();
            for (int c = 0; c < kColumns; ++c) {
                std::string name = "c" + std::to_string(c);
                g.AddColumn(U16(name), U16("列" + std::to_string(c + 1)), U16(name), c == 1 ? 4 : 2);
                g.Recordset().AddField(U16(name), report::kFieldText);
            }
            r.TextItemByName(L"Title").SetText(L"基准报表");
        } else if (event == report::kEventFetchRecord) {
            report::Recordset rs = g.Recordset();
            report::Fields fields = rs.Fields();
            // One Append and Post pair makes one record; the values set between them belong to
            // that record.
            for (int i = 0; i < rows_; ++i) {
                rs.Append();
                for (int c = 0; c < kColumns; ++c) fields.At(c).SetAsString(U16(CellText(i, c)));
                rs.Post();
            }
        }
    }

private:
    std::weak_ptr<report::detail::ReportNode> r_;
    int rows_;
};

// The sink is advised before Start because the events that build the columns and supply the rows
// are raised during it. Null means that the template did not load or the generation failed.
std::shared_ptr<const report::Generated> Generate(report::Report& r, int rows)
{
    if (!r.LoadFromFile(os::GetProgramFolder() + L"common/rpttempl/统计分析.grf")) return nullptr;
    r.Advise(std::make_shared<Sink>(r.Node(), rows));
    return r.Start() ? r.Result() : nullptr;
}

// The best of three runs, in milliseconds.
double Best(const std::function<void()>& run)
{
    // Larger than any real time, so the first run replaces it. Taking the least of the runs leaves
    // out delays from cold caches or other work on the machine.
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// The same cells, merges and styles as the export writes, straight through libxlsxwriter.
void StraightWorkbook(const report::Generated& g, const std::string& path)
{
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    // The workbook owns its formats and its sheet; workbook_close frees them, so nothing is
    // released one by one.
    lxw_format* title = workbook_add_format(book);
    format_set_bold(title);
    format_set_font_size(title, 16);
    format_set_align(title, LXW_ALIGN_CENTER);
    lxw_format* text = workbook_add_format(book);
    format_set_border(text, LXW_BORDER_THIN);
    format_set_border_color(text, 0xC0C0C0);
    lxw_format* number = workbook_add_format(book);
    format_set_border(number, LXW_BORDER_THIN);
    format_set_border_color(number, 0xC0C0C0);
    format_set_num_format(number, "0.00");
    const int n = static_cast<int>(g.columns.size());
    for (int c = 0; c < n; ++c) worksheet_set_column(sheet, c, c, g.columns[c].width * 5.2, nullptr);
    lxw_row_t row = 0;
    for (const auto& h : g.headers) {
        // A merge needs at least two cells, which the twelve columns give. A header without boxes
        // still takes up its row, with empty text.
        worksheet_merge_range(sheet, row, 0, row, n - 1, h.boxes.empty() ? "" : h.boxes[0].text.c_str(), title);
        ++row;
    }
    for (int c = 0; c < n; ++c) worksheet_write_string(sheet, row, c, g.columns[c].title.c_str(), text);
    ++row;
    // Freezes the rows above `row`: with one header the titles are in row 1 and the split is at
    // row 2, so both stay in view.
    worksheet_freeze_panes(sheet, row, 0);
    for (const auto& r : g.rows) {
        for (int c = 0; c < n; ++c) {
            const std::string& t = r.cells[c];
            // The first three columns stay text; as a number, 0101100000 would lose its leading
            // zero. std::stod throws on text that does not start with a number.
            if (c >= 3) worksheet_write_number(sheet, row, c, std::stod(t), number);
            else worksheet_write_string(sheet, row, c, t.c_str(), text);
        }
        ++row;
    }
    // The file is put together and written here, so this must stay inside the timed function to
    // compare with a whole export.
    workbook_close(book);
}

}  // namespace

int main()
{
    // The process id keeps two runs at the same time from writing to the same files.
    const std::string tmp = "/tmp/ReportViewBench-" + std::to_string(getpid());

    report::Report big = report::Report::Create();
    // Generated once, outside the timing: both writers read this same result, so the ratio
    // compares writing alone.
    auto g = Generate(big, 50000);
    if (!g) {
        std::fprintf(stderr, "the 50,000-row report was not made: %s\n", os::text::ToUtf8(big.LastError()).c_str());
        return 1;
    }
    std::string error;
    const report::WorkbookSwitches sw{false, true, false, true};
    const double exportMs = Best([&] { report::WriteWorkbook(*g, tmp + "-export.xlsx", sw, error); });
    const double straightMs = Best([&] { StraightWorkbook(*g, tmp + "-straight.xlsx"); });
    unlink((tmp + "-export.xlsx").c_str());
    unlink((tmp + "-straight.xlsx").c_str());
    std::printf("workbook export, 50000 x 12: %.1f ms; libxlsxwriter straight: %.1f ms; ratio %.2f (goal <= 1.5)\n",
                exportMs, straightMs, exportMs / straightMs);
    TestKit::PrintGoalRow("workbook export, 50000 x 12, beside libxlsxwriter straight (best)", exportMs, straightMs,
                          "ms", "<= 1.5x", exportMs <= 1.5 * straightMs);

    report::Report demo = report::Report::Create();
    auto d = Generate(demo, 5000);
    if (!d) return 1;
    reportview::ReportViewer viewer;
    viewer.SetReport(demo);
    // Generates the report again through the viewer, which paints its own result; `d` above only
    // shows that a generation succeeds.
    viewer.Start();
    const uikit::Rect page = viewer.GetPageRect(0);
    // With a gap on both sides the page fits unshrunk: 595 points make 794 pixels, w is 818, and
    // the room left is 794. Page 1 would start exactly at h, so the viewer skips it and paints one
    // page, as PaintPage does below.
    const int w = page.Width() + 2 * reportview::kPageGap, h = page.Height() + 2 * reportview::kPageGap;
    viewer.MoveWindow(uikit::Rect{0, 0, w, h});
    const report::Layout layout = report::LayOut(*viewer.GetShown());
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    // Best times the whole batch, so the printed figures are divided by this count; the ratio
    // needs no division.
    const int kPaints = 20;
    const double viewerMs = Best([&] {
        for (int i = 0; i < kPaints; ++i) {
            // A fresh context for each paint, so that no scale or offset carries over from the one
            // before.
            cairo_t* cr = cairo_create(s);
            viewer.EraseBackground(cr, uikit::Size{w, h});
            cairo_destroy(cr);
        }
    });
    const double pageMs = Best([&] {
        for (int i = 0; i < kPaints; ++i) {
            cairo_t* cr = cairo_create(s);
            cairo_scale(cr, reportview::kScreenScale, reportview::kScreenScale);
            report::PaintPage(cr, *viewer.GetShown(), layout, 0);
            cairo_destroy(cr);
        }
    });
    cairo_surface_destroy(s);
    std::printf(
        "viewer paint of a page (5000-row report): %.2f ms; PaintPage on an image: %.2f ms; ratio %.2f (goal <= 1.2)\n",
        viewerMs / kPaints, pageMs / kPaints, viewerMs / pageMs);
    TestKit::PrintGoalRow("viewer paint of a page (5000-row report), beside PaintPage on an image (best)",
                          viewerMs / kPaints, pageMs / kPaints, "ms", "<= 1.2x", viewerMs <= 1.2 * pageMs);
    // The exit code tells whether the reports were made, not whether the goals were met; those are
    // in the printed rows.
    return 0;
}

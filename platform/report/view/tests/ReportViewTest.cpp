#include <gtest/gtest.h>

#include <fstream>

#include <cairo.h>

#include "ReportTestSupport.h"
#include "ReportView/PreviewDialog.h"
#include "ReportView/ReportOutput.h"
#include "ReportView/ReportViewer.h"
#include "Scenarios.h"
#include "TestKit/FileBytes.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/ReadOnlyFolder.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

namespace {

using namespace reporttest;
using reportview::ReportViewer;

// Counts the events a report raises.
struct Counter : report::IReportEventSink {
    std::vector<int> events;
    void Invoke(int event, const report::EventArgs&) override { events.push_back(event); }
};

struct Viewed {
    report::Report report = StatisticsReport();
    std::shared_ptr<Counter> counter = std::make_shared<Counter>();
    ReportViewer viewer{10509};

    Viewed()
    {
        report.Advise(counter);
        viewer.MoveWindow(uikit::Rect{0, 0, 600, 400});
        viewer.InitialSettings(false, true, 0xF3E3D7, 0);
        viewer.SetReport(report);
        viewer.ApplyTemplate();
    }
};

std::string PdfText(const std::string& pdf)
{
    TestKit::ProgramRun run =
        TestKit::RunProgram("/usr/bin/pdftotext", {pdf, "-"}, {"PATH=/usr/bin:/bin", "LANG=C.UTF-8"});
    return run.output;
}

TEST(ReportViewer, StartStopAndApplyTemplateStates)
{
    Viewed v;
    EXPECT_FALSE(v.viewer.HasToolbar());
    EXPECT_TRUE(v.viewer.HasRowHighlight());
    EXPECT_EQ(v.viewer.GetBackground(), 0xF3E3D7u);
    EXPECT_TRUE(v.viewer.IsTemplateApplied());
    EXPECT_EQ(v.viewer.GetShown(), nullptr);
    EXPECT_EQ(v.viewer.GetTotalSize().cy, 0);

    ASSERT_TRUE(v.viewer.Start());
    ASSERT_NE(v.viewer.GetShown(), nullptr);
    EXPECT_EQ(v.viewer.GetShown(), v.report.Result());
    EXPECT_EQ(v.viewer.GetPageCount(), 1);
    EXPECT_EQ(v.counter->events.front(), report::kEventInitialize);
    // The page, even shown as wide as the view, is taller than it: the view scrolls to its bottom.
    const int bottom = v.viewer.GetScrollRange().cy;
    EXPECT_GT(bottom, 0);
    v.viewer.ScrollToPosition(uikit::Point{0, bottom});
    EXPECT_EQ(v.viewer.GetScrollPosition().y, bottom);

    const size_t raised = v.counter->events.size();
    v.viewer.Stop();
    EXPECT_EQ(v.viewer.GetShown(), nullptr);
    EXPECT_EQ(v.viewer.GetPageCount(), 0);
    EXPECT_EQ(v.counter->events.size(), raised) << "Stop raises nothing";
    EXPECT_EQ(v.viewer.GetScrollPosition().y, 0);

    v.viewer.Start();
    v.viewer.ApplyTemplate();
    EXPECT_EQ(v.viewer.GetShown(), nullptr) << "a template applied again shows nothing until the next start";
}

TEST(ReportViewer, PrepareOutputGeneratesOnlyWhenNothingWasSinceStartOrReset)
{
    const struct {
        const char* what;
        bool startFirst;
        bool resetAfter;
        bool generates;
    } cases[] = {
        {"after Start", true, false, false},
        {"without Start", false, false, true},
        {"after Start and Reset", true, true, true},
    };
    for (const auto& c : cases) {
        Viewed v;
        if (c.startFirst) {
            ASSERT_TRUE(v.viewer.Start());
        }
        if (c.resetAfter) v.report.Reset();
        const size_t before = v.counter->events.size();
        ASSERT_TRUE(v.viewer.PrepareOutput()) << c.what;
        EXPECT_EQ(v.counter->events.size() > before, c.generates) << c.what;
        EXPECT_NE(v.report.Result(), nullptr) << c.what;
    }
}

TEST(ReportViewer, PaintsTheShownPagesOnTheBackground)
{
    Viewed v;
    ASSERT_TRUE(v.viewer.Start());
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 600, 400);
    cairo_t* cr = cairo_create(s);
    v.viewer.EraseBackground(cr, uikit::Size{600, 400});
    cairo_destroy(cr);
    cairo_surface_flush(s);
    auto pixel = [&](int x, int y) {
        const unsigned char* p = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4;
        return uikit::Rgb(p[2], p[1], p[0]);
    };
    EXPECT_EQ(pixel(3, 3), 0xF3E3D7u) << "the viewer's background";
    EXPECT_EQ(pixel(reportview::kPageGap + 5, reportview::kPageGap + 5), 0xFFFFFFu) << "the page's margin";
    cairo_surface_destroy(s);
}

// The statistics page is wider than 600 pixels at 96 dpi: in a 600-pixel viewer it is shown as wide
// as the viewer, in a wider one at 96 dpi.
TEST(ReportViewer, APageWiderThanTheViewerIsShownAsWideAsTheViewer)
{
    Viewed v;
    ASSERT_TRUE(v.viewer.Start());
    EXPECT_LT(v.viewer.GetScale(), reportview::kScreenScale);
    EXPECT_EQ(v.viewer.GetPageRect(0).right, 600 - reportview::kPageGap);
    EXPECT_EQ(v.viewer.GetScrollRange().cx, 0);
    v.viewer.MoveWindow(uikit::Rect{0, 0, 1200, 400});
    ASSERT_TRUE(v.viewer.Start());
    EXPECT_EQ(v.viewer.GetScale(), reportview::kScreenScale);
}

TEST(ReportPreview, PagesZoomAndPrintThroughThePrompter)
{
    TestKit::TempFolder dir("report-preview");
    Viewed v;
    ASSERT_TRUE(v.viewer.PrepareOutput());
    const std::string pdf = dir.Path() + "preview.pdf";
    uikit::ScriptedPrompter script;
    int pages = -1;
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& preview = dynamic_cast<reportview::PreviewDialog&>(d);
        pages = preview.GetPageCount();
        EXPECT_TRUE(preview.IsFitPage()) << "mode 3 fits the page";
        EXPECT_GT(preview.GetZoomPercent(), 0);
        EXPECT_LT(preview.GetZoomPercent(), 100) << "an A4 page fitted into the preview is drawn smaller";
        EXPECT_EQ(preview.GetPageText(), CString(L"第 1 页 / 共 1 页"));
        EXPECT_FALSE(preview.GetDlgItem(reportview::kIdPreviewNext)->IsWindowEnabled());
        auto* zoom = static_cast<uikit::ComboBox*>(preview.GetDlgItem(reportview::kIdPreviewZoom));
        zoom->Choose(3);
        EXPECT_EQ(preview.GetZoomPercent(), 100);
        EXPECT_FALSE(preview.IsFitPage());
        EXPECT_TRUE(preview.HasPrintButton());
        static_cast<uikit::Button*>(preview.GetDlgItem(reportview::kIdPreviewPrint))->Click();
        static_cast<uikit::Button*>(preview.GetDlgItem(uikit::IDCANCEL))->Click();
        return uikit::IDCANCEL;
    });
    script.ExpectPrint(W(pdf), [](const uikit::PrintRequest& r) { EXPECT_TRUE(r.showDialog); });
    EXPECT_TRUE(v.report.PrintPreview(report::kPreviewFitPage, true, true));
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(script.AllAnswered()) << (script.Failures().empty() ? "" : U(script.Failures()[0]));
    EXPECT_NE(PdfText(pdf).find("清单工程量对比"), std::string::npos) << "the preview's print button printed";
}

TEST(ReportPrint, ToThePdfFileTheUserChose)
{
    TestKit::TempFolder dir("report-print");
    Viewed v;
    const std::string pdf = dir.Path() + "打印.pdf";
    uikit::ScriptedPrompter script;
    script.ExpectPrint(W(pdf), [](const uikit::PrintRequest& r) {
        EXPECT_EQ(r.pageCount, 1);
        EXPECT_EQ(r.title, CString(L"清单工程量对比"));
        EXPECT_GT(r.pageWidth, r.pageHeight) << "the template is landscape";
    });
    ASSERT_TRUE(v.viewer.PrepareOutput());
    EXPECT_TRUE(v.report.Print(true)) << U(v.report.LastError());
    std::string text = PdfText(pdf);
    for (const char* expected : {"清单工程量对比", "万科城市花园4号楼（造价）", "合价", "21112.00"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    // Cancelled: nothing printed, nothing said.
    script.ExpectPrint(L"");
    EXPECT_FALSE(v.report.Print(true));
    EXPECT_TRUE(v.report.LastError().empty());
    EXPECT_TRUE(script.AllAnswered());
}

TEST(ReportExportDialog, TheSaveFileDialogChoosesTheName)
{
    TestKit::TempFolder dir("report-export-dialog");
    Viewed v;
    uikit::ScriptedPrompter script;
    const std::string chosen = dir.Path() + "清单.xlsx";
    script.ExpectSaveFile(W(chosen),
                          [&](const CString& proposed) { EXPECT_EQ(proposed, W(dir.Path() + "Export.xlsx")); });
    script.ExpectSaveFile(L"");
    report::ExportOptions o = v.report.PrepareExport(report::kExportWorkbook);
    o.SetFileName(W(dir.Path() + "Export.xls"));
    ASSERT_TRUE(o.ShowDialog());
    EXPECT_EQ(o.GetFileName(), W(chosen));
    EXPECT_TRUE(v.report.Export(true)) << U(v.report.LastError());
    EXPECT_FALSE(TestKit::FileBytes(chosen).empty());
    EXPECT_FALSE(o.ShowDialog()) << "cancelled";
    v.report.UnprepareExport();
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_EQ(reportview::ExportFilter(report::kExportRichText), CString(L"RTF 文件(*.rtf)|*.rtf||"));
}

// A failed export or print says why in a box (caption "提示", a warning) and leaves the old file.
TEST(ReportOutputFailures, AreSaidThroughThePrompter)
{
    TestKit::TempFolder dir("report-output-fails");
    Viewed v;
    const std::string target = dir.Path() + "Export.pdf", printed = dir.Path() + "打印.pdf";
    std::ofstream(target) << "old";
    std::ofstream(printed) << "old print";
    uikit::ScriptedPrompter script;
    script.ExpectBox(W("cannot write " + target + ": Permission denied"), uikit::IDOK,
                     uikit::MB_OK | uikit::MB_ICONWARNING);
    script.ExpectPrint(W(printed));
    script.ExpectBox(L"无法写入文件：" + W(printed), uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING);
    {
        TestKit::ReadOnlyFolder readOnly(dir.Path());
        report::ExportOptions o = v.report.PrepareExport(report::kExportPdf);
        o.SetFileName(W(target));
        EXPECT_FALSE(v.report.Export(true));
        v.report.UnprepareExport();
        EXPECT_FALSE(v.report.Print(true));
    }
    EXPECT_TRUE(script.AllAnswered()) << (script.Failures().empty() ? "" : U(script.Failures()[0]));
    ASSERT_FALSE(script.Shown().empty());
    EXPECT_EQ(script.Shown()[0].Left(7), CString(L"box:提示:"));
    EXPECT_EQ(TestKit::FileBytes(target), "old");
    EXPECT_EQ(TestKit::FileBytes(printed), "old print");
}

}  // namespace

// A click on a title cell of the page on view raises event 7 with that column's title cell; a click
// elsewhere (the page's margin, a row) raises nothing.
TEST(ReportViewer, AClickOnATitleCellOnViewIsAClickOnThatTitle)
{
    Viewed v;
    ASSERT_TRUE(v.viewer.Start());
    std::vector<CString> clicked;
    v.viewer.SetClickHandler([&](const report::Object& o) { clicked.push_back(o.As<report::Cell>().GetText()); });
    const report::Layout& layout = v.viewer.GetLayout();
    const report::Generated& g = *v.viewer.GetShown();
    ASSERT_GE(g.columns.size(), 2u);
    const report::PageItem* titles = nullptr;
    for (const report::PageItem& item : layout.pages[0].items)
        if (item.kind == report::PageItem::Kind::Titles && !titles) titles = &item;
    ASSERT_NE(titles, nullptr);
    const uikit::Rect page = v.viewer.GetPageRect(0);
    auto onScreen = [&](double x, double y) {
        return uikit::Point{page.left + static_cast<int>(x * v.viewer.GetScale()),
                            page.top + static_cast<int>(y * v.viewer.GetScale())};
    };
    const double titleY = titles->y + layout.captionHeight + layout.titleHeight / 2;
    const uikit::Point second = onScreen(layout.left + layout.columnWidths[0] + layout.columnWidths[1] / 2, titleY);
    EXPECT_EQ(v.viewer.TitleAt(second), CString(os::text::FromUtf8(g.columns[1].name)));
    v.viewer.LButtonDown(second);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], CString(os::text::FromUtf8(g.columns[1].title)));

    v.viewer.LButtonDown(uikit::Point{reportview::kPageGap + 3, reportview::kPageGap + 3});  // the margin
    v.viewer.LButtonDown(onScreen(layout.left + 2, titles->y + titles->height + 2));         // below the titles
    EXPECT_EQ(clicked.size(), 1u);
}

#include <gtest/gtest.h>

#include <cairo.h>

#include <chrono>
#include <thread>

#include <cstring>
#include <filesystem>

#include <wx/uiaction.h>

#include "PaintKit/ImageCompare.h"
#include "ReportTestSupport.h"
#include "ReportView/PreviewDialog.h"
#include "ReportView/ReportOutput.h"
#include "ReportView/ReportViewer.h"
#include "Scenarios.h"
#include "TestKit/DirectingPrompter.h"
#include "TestKit/FileBytes.h"
#include "TestKit/ScreenTestEnv.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Frame.h"
#include "uikit/UiThread.h"

using namespace reporttest;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("ReportViewGuiTests"));

std::string BuildFile(const char* name) { return std::string(KVX_BIN_DIR) + "/../" + name; }

// Lets the display catch up (boundedly) until `done`.
template <typename Done>
bool Settle(Done done, int rounds = 200)
{
    for (int i = 0; i < rounds; ++i) {
        uikit::PumpEvents();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// `rows` numbered records in the statistics template: several pages.
report::Report LongReport(int rows)
{
    std::vector<std::vector<std::string>> records;
    for (int i = 1; i <= rows; ++i) records.push_back({std::to_string(i), "第" + std::to_string(i) + "行"});
    return PlainReport("长报表", {"no", "name"}, 6, std::move(records));
}

struct ViewerFrame {
    uikit::Frame frame{L"报表"};
    uikit::View view;
    reportview::ReportViewer viewer{10509};

    explicit ViewerFrame(report::Report r)
    {
        frame.SetView(&view);
        viewer.Create(&view);
        viewer.InitialSettings(false, true, 0xF3E3D7, 0);
        viewer.SetReport(r);
        viewer.ApplyTemplate();
    }
};

// Cuts a rectangle out of a PNG into another PNG.
bool Crop(const std::string& from, const uikit::Rect& r, const std::string& to)
{
    cairo_surface_t* src = cairo_image_surface_create_from_png(from.c_str());
    if (cairo_surface_status(src) != CAIRO_STATUS_SUCCESS) return false;
    cairo_surface_t* dst = cairo_image_surface_create(CAIRO_FORMAT_RGB24, r.Width(), r.Height());
    cairo_t* cr = cairo_create(dst);
    cairo_set_source_surface(cr, src, -r.left, -r.top);
    cairo_paint(cr);
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(dst, to.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(dst);
    cairo_surface_destroy(src);
    return ok;
}

}  // namespace

// One screenshot per test: a second capture of the screen in one process gives the first one's pixels.
TEST(ReportViewOnScreen, TheViewerShowsThePageAsThePngWriterDrawsIt)
{
    report::Report r = StatisticsReport();
    ViewerFrame f(r);
    ASSERT_TRUE(f.frame.CreateFrame(uikit::Size{1200, 900}));
    ASSERT_TRUE(f.viewer.Start()) << U(r.LastError());
    ASSERT_TRUE(Settle([&] { return f.viewer.GetClientSize().cy > 820; })) << "the page fits the view";
    Settle([] { return false; }, 30);  // GTK draws at its next frames
    const std::string shot = BuildFile("ReportViewer.png");
    ASSERT_TRUE(uikit::SaveScreenArea(f.viewer.GetWindowRect(), CString(os::text::FromUtf8(shot))));

    TestKit::TempFolder dir("report-view-shot");
    std::string page = dir.Path() + "page.png", golden = dir.Path() + "written.png", error;
    const uikit::Rect area = f.viewer.GetPageRect(0);
    ASSERT_TRUE(Crop(shot, area, page));
    ASSERT_TRUE(report::WritePng(*r.Result(), 0, 96, golden, error)) << error;
    EXPECT_LE(paint::DifferingShare(page, golden), 0.005) << "screen and PNG agree";
    f.frame.Close();
    uikit::PumpEvents();
}

TEST(ReportViewOnScreen, TheWheelScrollsThroughThePages)
{
    ViewerFrame f(LongReport(200));
    ASSERT_TRUE(f.frame.CreateFrame(uikit::Size{900, 600}));
    ASSERT_TRUE(f.viewer.Start());
    ASSERT_GE(f.viewer.GetPageCount(), 3);
    ASSERT_TRUE(Settle([&] { return f.viewer.GetScrollRange().cy > 0; }));
    EXPECT_EQ(f.viewer.GetScrollPosition().y, 0);
    ASSERT_TRUE(uikit::SimulateClick(f.viewer, uikit::Point{200, 200}));
    ASSERT_TRUE(uikit::SimulateWheel(f.viewer, uikit::Point{200, 200}, -5));
    EXPECT_TRUE(Settle([&] { return f.viewer.GetScrollPosition().y > 0; })) << "the wheel moved the pages";
    f.frame.Close();
    uikit::PumpEvents();
}

// The preview of a landscape report of two narrow columns, fitted to the page width as the dispatch and
// analysis reports ask: the table spans the page between its margins (ReportPreview.png).
TEST(ReportViewOnScreen, PreviewTurnsPagesByItsButtons)
{
    report::Report r = LongReport(200);
    r.SetOption(report::kOptionFitColumnsToWidth);
    ASSERT_TRUE(r.Start());
    reportview::PreviewDialog preview(r.Result(), report::kPreviewFitPage, true);
    preview.ShowModeless(nullptr);
    uikit::Window* next = preview.GetDlgItem(reportview::kIdPreviewNext);
    ASSERT_TRUE(
        Settle([&] { return next->GetPeer() && next->GetWindowRect().Width() > 0 && next->IsWindowVisible(); }));
    Settle([] { return false; }, 20);
    ASSERT_GE(preview.GetPageCount(), 3);
    const uikit::Rect b = next->GetWindowRect();
    ASSERT_TRUE(uikit::SimulateClick(*next, uikit::Point{b.Width() / 2, b.Height() / 2}));
    EXPECT_TRUE(Settle([&] { return preview.GetPage() == 1; })) << "the click reached the next button";
    EXPECT_EQ(preview.GetPageText(), CString(L"第 2 页 / 共 " + std::to_wstring(preview.GetPageCount()) + L" 页"));
    EXPECT_TRUE(preview.IsFitPage());
    const report::Layout& page = preview.GetLayout();
    double table = 0;
    for (double w : page.columnWidths) table += w;
    EXPECT_NEAR(page.left + table, page.pageWidth - page.left, 0.5) << "from margin to margin";
    // The page area takes the window under the row of buttons, down to the window's edge.
    const wxRect area = preview.GetDlgItem(reportview::kIdPreviewPage)->GetPeer()->GetRect();
    EXPECT_GE(area.GetBottom() + 1, preview.GetPeer()->GetClientSize().y - uikit::Dialog::kLineEdge);
    EXPECT_GT(area.y, next->GetPeer()->GetRect().GetBottom());
    Settle([] { return false; }, 20);
    EXPECT_TRUE(preview.SaveScreenshot(CString(os::text::FromUtf8(BuildFile("ReportPreview.png")))));
    uikit::Window* close = preview.GetDlgItem(uikit::IDCANCEL);
    const uikit::Rect c = close->GetWindowRect();
    ASSERT_TRUE(uikit::SimulateClick(*close, uikit::Point{c.Width() / 2, c.Height() / 2}));
    EXPECT_TRUE(Settle([&] { return preview.IsEnded(); }));
}

// The export dialog as the user works it: the name typed into the save dialog on screen and Enter. A name
// the format is not written under (a ".doc" for the word-processor file, none at all) is said in a box
// naming the file written; OK writes that file, Cancel opens the save dialog again with that name
// proposed. A name of the format's own is written as typed, without a box.
TEST(ReportExportOnScreen, ANameTheFormatIsNotWrittenUnderIsSaidBeforeTheFileIsWritten)
{
    struct Case {
        int type;
        std::vector<std::string> typed;  // into each save dialog shown, in turn
        std::vector<int> answers;        // to each box shown, in turn
        std::string written;
        const char* head;  // of the file written
    };
    const Case cases[] = {
        {report::kExportRichText, {"r1.doc"}, {uikit::IDOK}, "r1.rtf", "{\\rtf1"},
        {report::kExportRichText, {"r2.doc", "r3.rtf"}, {uikit::IDCANCEL}, "r3.rtf", "{\\rtf1"},
        {report::kExportWorkbook, {"t1.xls"}, {uikit::IDOK}, "t1.xlsx", "PK"},
        {report::kExportWorkbook, {"t2.xlsx"}, {}, "t2.xlsx", "PK"},
        {report::kExportPdf, {"p1"}, {uikit::IDOK}, "p1.pdf", "%PDF-"},
    };
    reportview::InstallReportOutput();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        TestKit::TempFolder dir("report-export-typed");
        const CString folder = CString(os::text::FromUtf8(dir.Path()));
        report::Report r = StatisticsReport();
        TestKit::DirectingPrompter director;
        director.saveOnScreen = true;
        size_t answered = 0;
        director.onBox = [&](const CString&, unsigned) {
            return answered < c.answers.size() ? c.answers[answered++] : uikit::IDCANCEL;
        };
        // Each save dialog's name typed once it is in front, then Enter; a dialog left open after 20 s
        // is closed (the case then fails on what it wrote).
        size_t typed = 0;
        int tick = 0, typedAt = 0, frontSince = -1;
        bool entered = true;
        const unsigned timer = uikit::StartUiTimer(100, [&](unsigned) {
            ++tick;
            wxUIActionSimulator keys;
            if (!entered) {
                if (tick < typedAt + 3) return;
                keys.Char(WXK_RETURN);
                entered = true;
                frontSince = -1;
            } else if (typed < c.typed.size() && director.savesProposed.size() > typed) {
                const std::vector<unsigned long> stacked = TestKit::xwindows::StackingOrder();
                if (stacked.empty() || TestKit::xwindows::TitleOf(stacked.back()) != "另存为") return;
                if (frontSince < 0) frontSince = tick;
                if (tick < frontSince + 3) return;
                keys.Char('a', wxMOD_CONTROL);
                keys.Text(c.typed[typed].c_str());
                ++typed;
                typedAt = tick;
                entered = false;
            } else if (tick > 200) {
                keys.Char(WXK_ESCAPE);
            }
        });
        report::ExportOptions o = r.PrepareExport(c.type);
        o.SetFileName(folder + (c.type == report::kExportWorkbook   ? L"Export.xls"
                                : c.type == report::kExportRichText ? L"Export.doc"
                                                                    : L"Export.pdf"));
        const bool confirmed = o.ShowDialog();
        uikit::StopUiTimer(timer);
        ASSERT_TRUE(confirmed);
        EXPECT_EQ(o.GetFileName(), folder + CString(os::text::FromUtf8(c.written)));
        EXPECT_TRUE(r.Export(true)) << U(r.LastError());
        r.UnprepareExport();
        EXPECT_EQ(typed, c.typed.size());
        ASSERT_EQ(director.boxes.size(), c.answers.size());
        for (size_t i = 0; i < c.answers.size(); ++i) {
            // The box names the file the format is written as: the typed name's, the next dialog's proposal.
            const std::string name =
                i + 1 < c.typed.size() ? U(director.savesProposed[i + 1]).substr(dir.Path().size()) : c.written;
            EXPECT_NE(U(director.boxes[i]).find("“" + name + "”"), std::string::npos) << U(director.boxes[i]);
        }
        if (c.typed.size() > 1) {
            EXPECT_EQ(U(director.savesProposed[1]), dir.Path() + "r2.rtf") << "Cancel proposes the name written";
        }
        // Only the file named in the end is written, in its format.
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            files.push_back(entry.path().filename().string());
        EXPECT_EQ(files, std::vector<std::string>{c.written});
        EXPECT_EQ(TestKit::FileBytes(dir.Path() + c.written).substr(0, std::strlen(c.head)), c.head);
    }
}

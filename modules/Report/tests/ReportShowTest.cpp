/*
 * Drives a CReportShow inside a plain parent view and checks when it is ready, which pages it
 * shows and what it writes back. Where a saved report is tested, a record goes to the last-report
 * file in the fixture's own user folder, ShowLastReport loads it, and the outcome is read from the
 * tab window, the viewer or GetDataTransfer. The other way in is ShowNewAnalysis, fed by a result
 * set in the analysis library. Server name, rights, data transfer and analysis result are shared
 * by the whole process.
 */
#include <gtest/gtest.h>
#include <fstream>

#include "Report/ChartDataTransfer.h"
#include "Report/ReportShowWnd.h"
#include "ReportKit/Generated.h"
#include "ReportTestKit.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "uikit/Prompter.h"

namespace {

// m_user is declared first, so the test's own server name is set before the view exists. Windows
// made in a test body are gone before the fixture releases the data transfer and removes the
// folder.
class ReportWindow : public ::testing::Test {
protected:
    // ASSERT_TRUE leaves just this helper, so after a failed write the test body still runs on,
    // already marked as failed. The chart file may be empty: IsReady asks for its presence beside
    // the report file.
    void WriteLastReport(const CReportDataSerialization& r)
    {
        ASSERT_TRUE(m_user.WriteLastReport(r));
        std::ofstream(m_user.File(CReportShow::kChartInfoFile)) << "";
    }
    // An empty result means no tab was saved, which differs from a saved 0.
    CString StoredTab()
    {
        return os::GetPrivateProfileString(L"status", L"tab", L"", GetWaypoints()->GetUrlSettingFile());
    }

    ReportTestKit::OwnUserData m_user{"report-window"};
    uikit::View m_parent;
};

}  // namespace

TEST_F(ReportWindow, CreatesOnceAndFitsOnlyOnceCreated)
{
    std::unique_ptr<IReportShow> held;
    ASSERT_TRUE(CReportCreator::Allocate(held));
    auto* window = dynamic_cast<CReportShow*>(held.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Resize(), 0);
    // The parent gets its size first, since the tab window must take its 800 x 600 without the
    // test calling Resize again.
    m_parent.MoveWindow(uikit::Rect{0, 0, 800, 600});
    EXPECT_TRUE(window->Create(&m_parent));
    // A repeated Create must succeed without adding pages: the count below stays 2, not 4.
    EXPECT_TRUE(window->Create(&m_parent));
    uikit::TabWindow& tab = window->GetTabWindow();
    EXPECT_EQ(tab.GetTabsNum(), 2);
    EXPECT_EQ(tab.GetTabLabel(0), L"分析概况");
    EXPECT_EQ(tab.GetTabLabel(1), L"分析明细");
    EXPECT_TRUE(tab.IsTabDetachable(0));
    EXPECT_FALSE(tab.IsWindowVisible());
    EXPECT_EQ(tab.GetParent(), &m_parent);
    EXPECT_EQ(tab.GetWindowRect().Width(), 800);
    EXPECT_EQ(tab.GetWindowRect().Height(), 600);
    // A second allocation replaces the window held before.
    ASSERT_TRUE(CReportCreator::Allocate(held));
    EXPECT_NE(held.get(), nullptr);
}

TEST_F(ReportWindow, IsReadyWithBothCacheFilesOrOnceANewAnalysisShows)
{
    CReportShow window;
    window.Create(&m_parent);
    EXPECT_FALSE(window.IsReady());
    std::ofstream(m_user.File(CReportShow::kChartInfoFile)) << "";
    EXPECT_FALSE(window.IsReady());
    os::DeleteFile(m_user.folder + CReportShow::kChartInfoFile);
    std::ofstream(m_user.File(CDataTransfer::kLastReportFile)) << "";
    EXPECT_FALSE(window.IsReady());
    std::ofstream(m_user.File(CReportShow::kChartInfoFile)) << "";
    EXPECT_TRUE(window.IsReady());
    os::DeleteFile(m_user.folder + CReportShow::kChartInfoFile);
    // Readiness follows the files at each call; the true result just before is not remembered.
    EXPECT_FALSE(window.IsReady());
    // Neither cache file: a new analysis shown makes the window ready all the same.
    os::DeleteFile(m_user.folder + CDataTransfer::kLastReportFile);
    window.ShowNewAnalysis();
    EXPECT_TRUE(window.IsReady());
    EXPECT_TRUE(window.GetTabWindow().IsWindowVisible());
}

TEST_F(ReportWindow, NothingIsWrittenAfterRefreshDetail)
{
    WriteLastReport(ReportTestKit::TwoProjectBill(kTableSummary));
    CReportShow window;
    window.Create(&m_parent);
    window.ShowLastReport();
    // Proves the record was loaded, so the missing file below cannot come from there being nothing
    // to save.
    ASSERT_EQ(GetDataTransfer()->GetAnalyseType(), kAnalyseTjqd);
    os::DeleteFile(m_user.folder + CDataTransfer::kLastReportFile);
    // After this call SaveLastReport writes neither the report file nor the tab value, though a
    // report is loaded.
    window.RefreshDetail();
    window.SaveLastReport();
    EXPECT_FALSE(os::PathExists(m_user.folder + CDataTransfer::kLastReportFile));
    EXPECT_TRUE(StoredTab().IsEmpty());
}

TEST_F(ReportWindow, TheLastReportShowsOnItsPagesAndIsSavedAgain)
{
    WriteLastReport(ReportTestKit::TwoProjectBill(kTableSummary));
    CReportShow window;
    window.Create(&m_parent);
    window.ShowLastReport();
    EXPECT_TRUE(window.GetTabWindow().IsWindowVisible());
    std::shared_ptr<const report::Generated> shown = window.GetReportDlg().GetViewer()->GetShown();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(window.GetReportDlg().GetTitleText(), L"土建清单分析");
    // Without the right "与价相关" the chart page of a bill analysis is hidden: the report page shows.
    EXPECT_FALSE(window.GetTabWindow().IsTabVisible(CReportShow::kChartPage));
    EXPECT_EQ(window.GetTabWindow().GetActiveTab(), CReportShow::kReportPage);

    // Removed so that the record read back below is the one SaveLastReport wrote, not the one
    // loaded.
    os::DeleteFile(m_user.folder + CDataTransfer::kLastReportFile);
    window.SaveLastReport();
    EXPECT_EQ(StoredTab(), L"1");
    CReportDataSerialization back;
    std::string bytes;
    ASSERT_TRUE(os::ReadFile(m_user.folder + CDataTransfer::kLastReportFile, bytes));
    ASSERT_TRUE(TextArchive::LoadFromWideText(bytes, back));
    EXPECT_EQ(back.analyseType, kAnalyseTjqd);
    EXPECT_EQ(back.reportMode, 1);
    EXPECT_EQ(back.ProjectList.size(), 2u);
}

TEST_F(ReportWindow, PagesByAnalysisType)
{
    // Without the right "与价相关" unless a case holds it.
    const struct {
        // Types 7 and 8 show the chart page without the right, 4 and 1 need it, and 6, 13, 14 and
        // 15 go without the page; of these last, 6 and 15 are also tried with the right.
        int type;
        bool right;
        bool chartPage;
    } cases[] = {{6, false, false}, {13, false, false}, {14, false, false}, {15, false, false},
                 {7, false, true},  {8, false, true},   {4, false, false},  {1, false, false},
                 {4, true, true},   {1, true, true},    {6, true, false},   {15, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.right ? " with the right" : ""));
        // Set before the window exists and taken back after it is gone, as locals end in reverse
        // order. The fixture's empty rights are then in force again for the next case.
        ReportTestKit::Rights rights(c.right ? std::vector<CString>{ReportRights::kPriceRight}
                                             : std::vector<CString>{});
        CReportDataSerialization r;
        r.analyseType = c.type;
        r.reportType = 0;
        WriteLastReport(r);
        CReportShow window;
        window.Create(&m_parent);
        window.ShowLastReport();
        EXPECT_EQ(window.GetTabWindow().IsTabVisible(CReportShow::kChartPage), c.chartPage);
        EXPECT_TRUE(window.GetTabWindow().IsTabVisible(CReportShow::kReportPage));
        // No "tab" value: the first page in the strip.
        EXPECT_EQ(window.GetTabWindow().GetActiveTab(),
                  c.chartPage ? CReportShow::kChartPage : CReportShow::kReportPage);
    }
}

// A new analysis comes from the analysis library: lines, values and entries in the report; an entry
// still being processed is named in a box and counts 0.
TEST_F(ReportWindow, ANewAnalysisIsFetchedFromTheAnalysisLibrary)
{
    const CReportDataSerialization bill = ReportTestKit::TwoProjectBill(kTableSummary);
    TavrelKVX_DA::AnalysisResult result;
    result.analyseType = kAnalyseTjqd;
    result.lines = bill.RowList;
    result.values = bill.LineValue;
    result.timeStart = L"2026-01";
    result.timeEnd = L"2026-06";
    result.projects = {{L"1$SLMD", L"1", L"SLMD", 1503.5, false}, {L"2$SLMD", L"2", L"SLMD", 800, true}};
    result.projectValues = {{L"1$SLMD", L"1", 1503.5, false}, {L"2$SLMD", L"2", 800, true}};
    TavrelKVX_DA::SetAnalysisResult(result);
    CReportShow window;
    window.Create(&m_parent);
    // Must be in place before ShowNewAnalysis, because the box opens inside that call and is
    // answered there with OK.
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(L"以下工程正在处理中\n;", uikit::IDOK);
    window.ShowNewAnalysis();
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_TRUE(window.IsReady());
    CDataTransfer* data = GetDataTransfer();
    EXPECT_EQ(data->GetAnalyseType(), kAnalyseTjqd);
    EXPECT_EQ(data->GetMode(), 0);
    EXPECT_EQ(data->IsSingle(), 0);
    EXPECT_EQ(data->GetDesc(), L"时间：2026-01～2026-06");
    ProjStructList projects;
    data->GetProjectList(projects);
    ASSERT_EQ(projects.size(), 2u);
    // The library gave 800 for this project, but its processing flag makes the price count 0.
    EXPECT_EQ(projects[1].ProjPrice, 0);
    EXPECT_TRUE(projects[1].bProcessing);
    ASSERT_NE(window.GetReportDlg().GetViewer()->GetShown(), nullptr);
    const std::string dump = report::Dump(*window.GetReportDlg().GetViewer()->GetShown());
    EXPECT_TRUE(ReportTestKit::Contains(dump, "| 010101001 | 平整场地 |")) << dump;
    std::vector<TavrelKVX_DA::ChartItem> items;
    CChartDataTransfer::Instance()->GetProjectInfo(items);
    EXPECT_EQ(items.size(), 2u);
    // The result outlives the test, so it is emptied to keep a later ShowNewAnalysis from picking
    // up these projects.
    TavrelKVX_DA::SetAnalysisResult({});
}

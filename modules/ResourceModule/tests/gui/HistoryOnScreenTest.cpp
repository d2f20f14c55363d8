// The analysis history's management dialog on screen, worked with real clicks: rows ticked in the
// grid, "显示在列表", the next page, a deletion confirmed, the close box writing the list.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "TestKit/ScreenTestEnv.h"
#include "TestKit/TempFolder.h"
#include "sa/AnalysisHisMngDlg.h"
#include "uikit/Prompter.h"

using namespace ResourceModule;

namespace {

const auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("ResourceModuleGuiTests"));

void ClickButton(uikit::Dialog& d, int id)
{
    uikit::Window* button = d.GetDlgItem(id);
    ASSERT_NE(button, nullptr);
    const uikit::Rect place = button->GetWindowRect();
    EXPECT_TRUE(uikit::SimulateClick(*button, uikit::Point{place.Width() / 2, place.Height() / 2}));
}

void ClickTick(HistoryReportGridCtrl& grid, int row)
{
    EXPECT_TRUE(uikit::SimulateClick(grid, TestKit::Centre(grid.GetItemRect(row, HistoryReportGridCtrl::kCheck))));
}

}  // namespace

TEST(HistoryOnScreen, RowsTickedShownPagedDeletedAndTheListWrittenOnClose)
{
    TestKit::TempFolder history{"kvx-sa-history-gui"}, templates{"kvx-sa-templates-gui"};
    std::ofstream(templates.Path() + "AHConfigTmpl.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DisplayReports/>\n";
    for (int i = 1; i <= 23; ++i) {
        const std::string path = history.Path() + "一季度分析" + std::to_string(i) + ".kvxrpt";
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AnalysisHistory><Head desc=\"土建清单 第"
                            << i << "次\"/></AnalysisHistory>\n";
        std::filesystem::last_write_time(path,
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(100 - i));
    }
    const HistoryFolders folders{CString(os::text::FromUtf8(history.Path())),
                                 CString(os::text::FromUtf8(templates.Path()))};
    std::vector<CString> logged;
    CAnalysisHisMngDlg dialog(folders, [&](const CString& line) { logged.push_back(line); });

    uikit::ScriptedPrompter user;
    user.ExpectDialog([&](uikit::Dialog& d) {
        auto& dlg = static_cast<CAnalysisHisMngDlg&>(d);
        TestKit::Settle();
        EXPECT_TRUE(d.SaveScreenshot(TestKit::ShotPath(L"ResourceHistoryFirst.png")));
        TestKit::Settle();
        ClickTick(dlg.Grid(), 0);
        ClickTick(dlg.Grid(), 2);
        ClickButton(d, CAnalysisHisMngDlg::IDC_SHOW);
        TestKit::Settle();
        EXPECT_EQ(dlg.Grid().GetRow(2)->GetItem(HistoryReportGridCtrl::kState)->GetValue().GetText(), CString(L"显示"));
        EXPECT_EQ(dlg.Grid().GetHeaderImage(HistoryReportGridCtrl::kCheck), 1);
        TestKit::Settle();
        EXPECT_TRUE(d.SaveScreenshot(TestKit::ShotPath(L"ResourceHistory.png")));

        ClickButton(d, CAnalysisHisMngDlg::IDC_NEXT);
        TestKit::Settle();
        EXPECT_EQ(dlg.PageLabel().GetWindowText(), CString(L"第2/2页"));
        EXPECT_EQ(dlg.Grid().GetRowCount(), 3);
        ClickTick(dlg.Grid(), 1);
        ClickButton(d, CAnalysisHisMngDlg::IDC_DELETE);
        TestKit::Settle();
        EXPECT_EQ(dlg.Grid().GetRowCount(), 2);
        EXPECT_EQ(dlg.PageLabel().GetWindowText(), CString(L"第2/2页"));
        // The ticks of page 1 went with the page and come back with it.
        ClickButton(d, CAnalysisHisMngDlg::IDC_FIRST);
        TestKit::Settle();
        EXPECT_TRUE(dlg.Grid().GetRow(0)->GetItem(HistoryReportGridCtrl::kCheck)->GetValue().GetBool());
        // Enter in the grid presses the default button "显示在列表": the third ticked row is shown too.
        ClickTick(dlg.Grid(), 1);
        TestKit::Settle();
        EXPECT_TRUE(uikit::SimulateTyping(L"\r"));
        EXPECT_TRUE(TestKit::PumpWhile([&] {
            return dlg.Grid().GetRow(1)->GetItem(HistoryReportGridCtrl::kState)->GetValue().GetText() ==
                   CString(L"显示");
        }));
        EXPECT_FALSE(d.IsEnded());
        d.Close();
        return uikit::IDCANCEL;
    });
    user.ExpectBox(L"您确定在删除1条记录吗?", uikit::IDOK);
    dialog.DoModal();
    EXPECT_TRUE(user.Failures().empty()) << (user.Failures().empty() ? "" : os::text::ToUtf8(user.Failures()[0]));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(history.Path() + "一季度分析22.kvxrpt"));
    std::vector<CString> names;
    ASSERT_TRUE(ReadShownNames(folders, names));
    EXPECT_EQ(names, (std::vector<CString>{L"一季度分析1", L"一季度分析2", L"一季度分析3"}));
}

#include <gtest/gtest.h>

#include <cstdlib>

#include "CommonKit/SoapFault.h"
#include "PriceIntake/PriceIntake.h"
#include "Report/ChartDataTransfer.h"
#include "Report/ReportShowWnd.h"
#include "Report/TitleSetDlg.h"
#include "ReportTestKit.h"
#include "TestKit/TempFolder.h"
#include "os/ConfigFolder.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "uikit/Prompter.h"

namespace {

// A settings folder of this program's own: the export folder is remembered there.
const TestKit::TempFolder g_settings("kvx-report-settings");
const bool g_settingsSet = ::setenv("KVX_CONFIG_DIR", (g_settings.Path() + "config").c_str(), 1) == 0;

std::string Failures(const uikit::ScriptedPrompter& p)
{
    std::string all;
    for (const CString& f : p.Failures()) all += os::text::ToUtf8(f) + "\n";
    return all;
}

}  // namespace

class TitleDialog : public ::testing::Test {
protected:
    ReportTestKit::OwnUserData m_user{"report-title"};
};

TEST_F(TitleDialog, TheNameCheck)
{
    ASSERT_TRUE(os::WriteFile(GetWaypoints()->GetAnalyseHistoryDir() + L"已有.kvxrpt", "x"));
    const struct {
        const char* what;
        const wchar_t* title;
        bool check;
        std::vector<std::pair<const wchar_t*, int>> boxes;  // expected boxes and answers, in order
        bool closed;
    } cases[] = {
        {"no check: an empty title is taken", L"", false, {}, true},
        {"an empty name is refused", L"", true, {{L"文件名为空,请输入文件名!", uikit::IDOK}}, false},
        {"a name with a slash is refused", L"../外面", true, {{L"文件名无效,请重新输入!", uikit::IDOK}}, false},
        {"a control character is refused", L"a\tb", true, {{L"文件名无效,请重新输入!", uikit::IDOK}}, false},
        {"an existing name, overwrite cancelled", L"已有", true, {{L"文件名已存在,是否覆盖?", uikit::IDCANCEL}}, false},
        {"an existing name, overwrite confirmed", L"已有", true, {{L"文件名已存在,是否覆盖?", uikit::IDOK}}, true},
        {"a new name", L"演示分析", true, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uikit::ScriptedPrompter prompter;
        bool stayedOpen = false;
        prompter.ExpectDialog([&](uikit::Dialog& d) {
            auto& dialog = dynamic_cast<CTitleSetDlg&>(d);
            // Opening: the caret after the title, the focus in the title box.
            EXPECT_EQ(dialog.TitleBox()->GetCaretPos(), dialog.TitleBox()->GetWindowText().GetLength());
            EXPECT_EQ(uikit::Window::GetFocus(), dialog.TitleBox());
            // Return in the title box does not close; in the description it starts a new line.
            dialog.TitleBox()->PressReturn();
            EXPECT_FALSE(dialog.IsEnded());
            dialog.DescBox()->Type(L"第一行");
            dialog.DescBox()->PressReturn();
            EXPECT_FALSE(dialog.IsEnded());
            EXPECT_EQ(dialog.DescBox()->GetWindowText(), L"第一行\r\n");
            dialog.TitleBox()->Type(c.title);
            dialog.ConfirmButton()->Click();
            if (!dialog.IsEnded()) {
                stayedOpen = true;
                return uikit::IDCANCEL;
            }
            return dialog.GetEndCode();
        });
        for (const auto& [text, answer] : c.boxes) prompter.ExpectBox(text, answer);
        CTitleSetDlg dialog;
        dialog.SetTitle(L"旧标题");
        dialog.SetCheckName(c.check);
        const int result = dialog.DoModal();
        EXPECT_EQ(result == uikit::IDOK, c.closed);
        EXPECT_EQ(stayedOpen, !c.closed);
        if (c.closed) {
            EXPECT_EQ(dialog.GetTitle(), c.title);
        }
        EXPECT_TRUE(prompter.AllAnswered()) << Failures(prompter);
    }
}

class ReportPage : public ::testing::Test {
protected:
    void SetUp() override { m_window.Create(&m_parent); }
    CReportShowDlg& Page() { return m_window.GetReportDlg(); }
    void ShowLast(const CReportDataSerialization& r)
    {
        ASSERT_TRUE(m_user.WriteLastReport(r));
        m_window.ShowLastReport();
    }
    CString ExportDir()
    {
        return os::GetPrivateProfileString(L"export", L"dir", L"", CString(os::UserConfigFolder()) + L"/setting.ini");
    }

    ReportTestKit::OwnUserData m_user{"report-page"};
    ReportTestKit::Rights m_rights{{ReportRights::kPriceRight}};
    uikit::View m_parent;
    CReportShow m_window;
};

TEST_F(ReportPage, BeforeTheFirstReportTheCommandsDoNothing)
{
    uikit::ScriptedPrompter prompter;
    for (int id : {CReportShowDlg::IDC_SAVE, CReportShowDlg::IDC_TITLE, CReportShowDlg::IDC_PREVIEW,
                   CReportShowDlg::IDC_PRINT, CReportShowDlg::IDC_COLUMNS})
        Page().OnCommand(id);
    Page().GetKindCombo()->Choose(1);
    EXPECT_TRUE(prompter.Shown().empty());
    EXPECT_EQ(GetDataTransfer()->GetTableKind(), 0);
}

TEST_F(ReportPage, TheTableKindsOfferedByAnalysis)
{
    const struct {
        int type;
        int single;
        bool right;
        int count;
    } cases[] = {{1, 0, true, 3}, {1, 0, false, 2}, {2, 1, true, 3}, {7, 0, true, 3}, {7, 1, true, 2}, {4, 0, true, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.single));
        ReportTestKit::Rights rights(c.right ? std::vector<CString>{ReportRights::kPriceRight}
                                             : std::vector<CString>{});
        CReportDataSerialization r;
        r.analyseType = c.type;
        r.reportType = 0;
        r.reportSingle = c.single;
        ShowLast(r);
        EXPECT_EQ(Page().GetKindCombo()->GetCount(), c.count);
        if (c.count == 3) {
            EXPECT_EQ(Page().GetKindCombo()->GetLBText(2), c.type == 7 ? L"汇总表(规格)" : L"费用组成表");
        }
    }
    // 汇总表(规格) loads its own template and gives the chart data the summary.
    CReportDataSerialization rebar;
    rebar.analyseType = kAnalyseGjWeight;
    rebar.reportType = 0;
    ShowLast(rebar);
    Page().GetKindCombo()->Choose(2);
    EXPECT_EQ(GetDataTransfer()->GetTableKind(), 2);
    EXPECT_EQ(CChartDataTransfer::Instance()->GetTableKind(), 1);
    EXPECT_TRUE(Page().GetViewer()->GetShown() != nullptr);
}

TEST_F(ReportPage, SavingWritesBothFilesAndHandsTheNameToTheMainWindow)
{
    ShowLast(ReportTestKit::TwoProjectBill(kTableSummary));
    std::vector<std::pair<unsigned, std::wstring>> sent;
    TKVX_TOOLBOX::SetMainWindowSender([&sent](unsigned message, uintptr_t, intptr_t name) {
        sent.emplace_back(message, reinterpret_cast<const wchar_t*>(name));
        return 0;
    });
    uikit::ScriptedPrompter prompter;
    prompter.ExpectDialog([](uikit::Dialog& d) {
        auto& dialog = dynamic_cast<CTitleSetDlg&>(d);
        dialog.TitleBox()->Type(L"演示分析");
        dialog.DescBox()->Type(L"");
        dialog.ConfirmButton()->Click();
        return dialog.GetEndCode();
    });
    Page().OnCommand(CReportShowDlg::IDC_SAVE);
    TKVX_TOOLBOX::SetMainWindowSender({});
    EXPECT_TRUE(prompter.AllAnswered()) << Failures(prompter);
    const CString history = GetWaypoints()->GetAnalyseHistoryDir();
    EXPECT_TRUE(os::PathExists(history + L"演示分析.kvxrpt"));
    EXPECT_TRUE(os::PathExists(history + L"演示分析.kvxcrt"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, CReportShowDlg::WM_ANALYSIS_SAVED);
    EXPECT_EQ(sent[0].second, L"演示分析");
    EXPECT_EQ(Page().GetTitleText(), L"演示分析");
    // Both texts emptied hide both header sections.
    prompter.ExpectDialog([](uikit::Dialog& d) {
        auto& dialog = dynamic_cast<CTitleSetDlg&>(d);
        dialog.TitleBox()->Type(L"");
        dialog.DescBox()->Type(L"");
        dialog.ConfirmButton()->Click();
        return dialog.GetEndCode();
    });
    Page().OnCommand(CReportShowDlg::IDC_TITLE);
    EXPECT_FALSE(Page().GetReport().Header(1).GetVisible());
    EXPECT_FALSE(Page().GetReport().Header(2).GetVisible());

    // The saved analysis shows again by its name.
    m_window.ShowSavedAnalysis(L"演示分析");
    EXPECT_EQ(GetDataTransfer()->GetTitle(), L"演示分析");
    ProjStructList projects;
    GetDataTransfer()->GetProjectList(projects);
    EXPECT_EQ(projects.size(), 2u);
}

TEST_F(ReportPage, TheExportFolderIsProposedThenRememberedAndCancelWritesNothing)
{
    ShowLast(ReportTestKit::TwoProjectBill(kTableSummary));
    os::WritePrivateProfileString(L"export", L"dir", L"", CString(os::UserConfigFolder()) + L"/setting.ini");
    const CString target = m_user.folder + L"报表.pdf";
    uikit::ScriptedPrompter prompter;
    CString proposed;
    prompter.ExpectMenu(ReportCommands::ID_EXPORT_PDF);
    prompter.ExpectSaveFile(target, [&proposed](const CString& path) { proposed = path; });
    Page().GetExportButton()->Click();
    EXPECT_EQ(proposed, CString(os::UserHomeFolder()) + L"/Export.pdf");  // none remembered: the home folder
    EXPECT_TRUE(os::PathExists(target));
    EXPECT_EQ(ExportDir(), m_user.folder);

    // The next export proposes that folder; an existing file asks, and Cancel writes nothing.
    std::string before;
    ASSERT_TRUE(os::ReadFile(target, before));
    os::WritePrivateProfileString(L"export", L"dir", m_user.folder, CString(os::UserConfigFolder()) + L"/setting.ini");
    prompter.ExpectMenu(ReportCommands::ID_EXPORT_PDF);
    prompter.ExpectSaveFile(target, [&proposed](const CString& path) { proposed = path; });
    prompter.ExpectBox(L"文件已存在,是否覆盖？", uikit::IDCANCEL);
    Page().GetExportButton()->Click();
    EXPECT_EQ(proposed, m_user.folder + L"Export.pdf");
    std::string after;
    ASSERT_TRUE(os::ReadFile(target, after));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(prompter.AllAnswered()) << Failures(prompter);
}

namespace {

// What the price import was handed and answers.
struct PriceIntakeStandIn : IPriceIntake {
    void SetProjects(const std::vector<ProjStruct>& p) override
    {
        calls.push_back("projects " + std::to_string(p.size()));
    }
    void SetItemKeys(const std::vector<TavrelKVX_DA::AnalyseAttr>& l) override
    {
        calls.push_back("lines " + std::to_string(l.size()));
    }
    void SetItemMap(const TavrelKVX_DA::LineValueMap& v) override
    {
        calls.push_back("values " + std::to_string(v.size()));
    }
    void SetAnalysisType(int type) override { calls.push_back("type " + std::to_string(type)); }
    int ShowImportDlg() override
    {
        calls.push_back("dialog");
        return answer;
    }
    std::vector<std::string> calls;
    int answer = 1;
};

}  // namespace

TEST_F(ReportPage, ThePriceImportGetsTheAnalysisAndShowsItAgainOnItsPage)
{
    PriceIntakeStandIn intake;
    CReportShowDlg::SetPriceIntakeForTests(&intake);
    CReportDataSerialization rebar;
    rebar.analyseType = kAnalyseGjWeight;
    ShowLast(rebar);
    Page().OnCommand(CReportShowDlg::IDC_UNIT_PRICE);
    EXPECT_TRUE(intake.calls.empty());

    ShowLast(ReportTestKit::TwoProjectBill(kTableSummary));
    Page().GetKindCombo()->SetCurSel(1);
    Page().OnCommand(CReportShowDlg::IDC_UNIT_PRICE);
    CReportShowDlg::SetPriceIntakeForTests(nullptr);
    EXPECT_EQ(intake.calls, (std::vector<std::string>{"type 4", "lines 3", "values 3", "projects 2", "dialog"}));
    // The analysis is shown again (here: nothing new to fetch) on the report page, with the kind kept.
    EXPECT_EQ(m_window.GetTabWindow().GetActiveTab(), CReportShow::kReportPage);
    EXPECT_EQ(GetDataTransfer()->GetTableKind(), 1);
    EXPECT_FALSE(Page().IsPriceRefresh());
    EXPECT_EQ(Page().GetKeptTableKind(), kTableNone);
}

// The price import library built beside the report: the click opens its dialog "修改单价" (10007).
TEST_F(ReportPage, TheClickOpensThePriceImportLibrarysDialog)
{
    ShowLast(ReportTestKit::TwoProjectBill(kTableSummary));
    uikit::ScriptedPrompter prompter;
    prompter.ExpectDialog([](uikit::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), L"修改单价");
        return uikit::IDCANCEL;
    });
    Page().OnCommand(CReportShowDlg::IDC_UNIT_PRICE);
    EXPECT_EQ(prompter.Shown(), std::vector<CString>{L"dialog:10007"});
}

// The price import on the civil bill report of demo series 1, against PlatformServer on loopback,
// signed in as admin, through the analyzer, the data layer's price object and the project service:
// the demo workbook matched by code, the prices sent and stored, the analyzer's result refreshed.
// Under Xvfb it leaves PriceIntakeBinding.png and PriceIntakeDialog.png in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Analyzer/Analyzer.h"
#include "Arbor/DAInput.h"
#include "ExcelBindDlg.h"
#include "ImportExcelDlg.h"
#include "KvxTestPaths.h"
#include "SignInFixture.h"
#include "TestKit/PrivateRuntime.h"
#include "TestKit/TempFolder.h"
#include "TestKit/XWindows.h"
#include "ViewerGuiKit.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

#include <wx/window.h>

using namespace priceintake;
using namespace TavrelKVX_DA;

namespace {

const TestKit::PrivateRuntimeFolder privateRuntime("kvx-price-rt");
const TestKit::TempFolder configFolder("kvx-price-config");
const bool configSet = ::setenv("KVX_CONFIG_DIR", (configFolder.Path() + "config").c_str(), 1) == 0;
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new viewer_gui::UiEnvironment);

// The project panel with civil series 1 checked, as the analysis takes it.
class Series1 : public IDAInput, public IProjAreaInput {
public:
    void GetSelectedItems(std::vector<StDimFilter>& filters) override
    {
        filters = {StDimFilter{L"TJ_Proj", L"==", {L"1"}}};
    }
    void GetSelectedAreas(std::vector<StDimFilter>& filters) override { filters.clear(); }
};

class PriceIntakeScenario : public AdminSignInFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(configSet);
        AdminSignInFixture::SetUp();
        Series1 input;
        GetAnalyzer()->SetAnalysisInfo({});
        ASSERT_EQ(GetAnalyzer()->RunAnalysis({&input}, {&input}, 15, {L"CB"}), kAnalysisOk);
    }
    // The report page's hand-over of the result on show.
    static void HandOver(IPriceIntake& intake)
    {
        IReportData* report = GetReportData();
        std::vector<AnalyseAttr> lines;
        LineValueMap values;
        report->GetLines(lines, values);
        std::vector<ProjectEntry> entries;
        report->GetProjects(entries);
        std::vector<ProjStruct> projects;
        for (const ProjectEntry& e : entries) {
            ProjStruct p;
            p.ProjMark = e.key;
            p.ProjName = e.key;
            projects.push_back(p);
        }
        intake.SetAnalysisType(report->GetAnalyseType());
        intake.SetItemKeys(lines);
        intake.SetItemMap(values);
        intake.SetProjects(projects);
    }
    static void Shoot(uikit::Dialog& d, const char* name)
    {
        d.SaveScreenshot(os::text::FromUtf8(viewer_gui::Shot(name)));
        uikit::RunPendingUiTasks();
        EXPECT_TRUE(d.SaveScreenshot(os::text::FromUtf8(viewer_gui::Shot(name)))) << name;
    }
    static double UnitPriceOf(const wchar_t* serial, const wchar_t* mark)
    {
        std::vector<AnalyseAttr> lines;
        LineValueMap values;
        GetReportData()->GetLines(lines, values);
        for (const AnalyseAttr& line : lines)
            if (line.serial == serial)
                for (const AnalyseValue& v : values[line.index])
                    if (v.Mark == mark) return v.UnitPrice;
        return kNoValue;
    }
};

}  // namespace

TEST_F(PriceIntakeScenario, TheDemoWorkbooksPricesAreStoredAndTheResultRefreshed)
{
    CImportExcelDlg dialog;
    HandOver(dialog);
    const CString sheet = os::text::FromUtf8(std::string(KvxTestBinDir()) + "/demo/sheets/清单报价.xlsx");
    uikit::ScriptedPrompter user;
    user.ExpectDialog([&](uikit::Dialog&) {
        EXPECT_GT(dialog.Grid()->GetRowCount(), 0);
        dialog.Button(CImportExcelDlg::IDC_IMPORT).Click();
        EXPECT_TRUE(dialog.MatchText().IsWindowVisible());
        EXPECT_NE(dialog.MatchText().GetWindowText().find(L"一共匹配"), std::wstring::npos);
        // A price typed over an item's own (red): its candidate stays checked, so the sheet's price goes.
        CExcelReportGrid& grid = *dialog.Grid();
        for (int row = 0; row < grid.GetRowCount(); ++row)
            if (!grid.Text(row, 1).empty() && !CExcelReportGrid::IsCandidateRow(grid.GetRow(row))) {
                grid.SetCurSel(row, 6);
                grid.EditItem(row, 6);
                grid.TypeInPlace(L"5");
                grid.EndEditItem(true, uikit::GRID_ENDEDIT_RETURN);
                EXPECT_EQ(grid.GetRow(row)->GetItem(6)->GetTextColour(), kEditedText);
                break;
            }
        Shoot(dialog, "PriceIntakeDialog.png");
        dialog.Button(CImportExcelDlg::IDC_UPDATE).Click();
        return uikit::IDCANCEL;
    });
    user.ExpectOpenFile(sheet);
    user.ExpectDialog([&](uikit::Dialog& d) {
        auto& binding = dynamic_cast<CExcelBindDlg&>(d);
        EXPECT_EQ(binding.Grid().Binding().size(), 6u);
        Shoot(d, "PriceIntakeBinding.png");
        d.OnCommand(uikit::IDOK);
        return uikit::IDOK;
    });
    user.ExpectBox(L"更新成功！", uikit::IDOK);
    EXPECT_EQ(dialog.ShowImportDlg(), uikit::IDOK);
    EXPECT_TRUE(user.AllAnswered());
    for (const CString& f : user.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
    // The sheet's price of 平整场地 stored for the entry's project and shown by the refreshed result.
    EXPECT_EQ(One("SELECT price FROM project_price WHERE label = '010101001' AND kind = 'QD' LIMIT 1"), "4.80");
    EXPECT_DOUBLE_EQ(UnitPriceOf(L"010101001", L"1$SLMD"), 4.8);
    // The entry "1$SLMD" is series 1's: the price belongs to the version its analysis read (the series'
    // last processed one), not to the project whose id is the series' number.
    const std::string version =
        One("SELECT MAX(id) FROM project WHERE serial_id = 1 AND removed = 0 AND process_status = '处理成功'");
    ASSERT_NE(version, "1");
    EXPECT_EQ(
        One("SELECT group_concat(DISTINCT project_id) FROM project_price WHERE label = '010101001' AND kind = 'QD'"),
        version);
}

TEST_F(PriceIntakeScenario, WithoutThePriceRightTheServerRefusesAndNothingIsStored)
{
    const std::string before = One("SELECT COUNT(*) FROM project_price");
    ASSERT_EQ(SignIn(L"estimator", L"estimator123", L"1001"), kLoginSuccess);
    CImportExcelDlg dialog;
    HandOver(dialog);
    uikit::ScriptedPrompter user;
    user.ExpectDialog([&](uikit::Dialog&) {
        CExcelReportGrid& grid = *dialog.Grid();
        for (int row = 0; row < grid.GetRowCount(); ++row)
            if (!grid.Text(row, 1).empty()) {
                grid.SetCurSel(row, 6);
                grid.EditItem(row, 6);
                grid.TypeInPlace(L"99");
                grid.EndEditItem(true, uikit::GRID_ENDEDIT_RETURN);
                break;
            }
        dialog.Button(CImportExcelDlg::IDC_UPDATE).Click();
        return uikit::IDCANCEL;
    });
    user.ExpectBox(L"更新失败！", uikit::IDOK);
    EXPECT_EQ(dialog.ShowImportDlg(), uikit::IDCANCEL);
    EXPECT_TRUE(user.AllAnswered());
    EXPECT_EQ(One("SELECT COUNT(*) FROM project_price"), before);
}

// The binding dialog as the user meets it: its caption and the sheet list's label; Enter goes to the
// button that has the focus: 确定 once the workbook was read (the detected binding is taken), 取消 when
// it could not be listed (no box asking for the two columns).
TEST(PriceBindingOnScreen, EnterTakesTheReadSheetOrCancelsAWorkbookThatFailed)
{
    struct Case {
        const char* file;
        int ended;
        const char* shot;
    } cases[] = {{"/demo/sheets/清单报价.xlsx", uikit::IDOK, "PriceBindingRead.png"},
                 {"/nowhere/清单.xlsx", uikit::IDCANCEL, "PriceBindingFailed.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CExcelBindDlg dialog;
        dialog.SetPath(os::text::FromUtf8(std::string(KvxTestBinDir()) + c.file));
        uikit::ScriptedPrompter user;
        user.ExpectDialog([&](uikit::Dialog& d) {
            EXPECT_EQ(d.GetWindowText(), L"导入Excel数据");
            uikit::Window* label = nullptr;
            for (uikit::Window* child : d.GetChildren())
                if (dynamic_cast<uikit::StaticText*>(child) && child->GetWindowText() == L"选择工程表：") label = child;
            EXPECT_NE(label, nullptr);
            EXPECT_TRUE(d.SaveScreenshot(os::text::FromUtf8(viewer_gui::Shot(c.shot))));
            EXPECT_EQ(uikit::Window::GetFocus(), d.GetDlgItem(c.ended));
            EXPECT_TRUE(uikit::SimulateTyping(L"\r"));
            EXPECT_TRUE(TestKit::PumpWhile([&] { return d.IsEnded(); }));
            return d.IsEnded() ? d.GetEndCode() : uikit::IDABORT;
        });
        if (c.ended == uikit::IDCANCEL) user.ExpectBox(L"请检查excel是否已损坏，读取数据失败！", uikit::IDOK);
        EXPECT_EQ(dialog.DoModal(), c.ended);
        EXPECT_TRUE(user.AllAnswered());
        for (const CString& f : user.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
        if (c.ended == uikit::IDOK) {
            EXPECT_FALSE(dialog.Rows().empty());
        }
    }
}

// Resized as a user drags its frame, the binding dialog keeps the grid 10 pixels from the left and the
// right, 40 from the top and 30 from the bottom, and 确定 and 取消 side by side at the bottom right.
TEST(PriceBindingOnScreen, TheGridAndTheButtonsFollowTheDialogsSize)
{
    CExcelBindDlg dialog;
    dialog.SetPath(os::text::FromUtf8(std::string(KvxTestBinDir()) + "/demo/sheets/清单报价.xlsx"));
    uikit::ScriptedPrompter user;
    user.ExpectDialog([&](uikit::Dialog& d) {
        EXPECT_TRUE(d.PutOnScreen());
        const auto window = TestKit::xwindows::FindTopLevel("导入Excel数据");
        if (!window) {
            ADD_FAILURE() << "the dialog is not on the display";
            return uikit::IDCANCEL;
        }
        const wxSize before = d.GetPeer()->GetClientSize();
        EXPECT_TRUE(TestKit::xwindows::Resize(*window, 1000, 700));
        EXPECT_TRUE(TestKit::PumpWhile([&] { return d.GetPeer()->GetClientSize() != before; }));
        const wxSize client = d.GetPeer()->GetClientSize();
        EXPECT_NE(client, before);
        // Each control's rectangle in the dialog's client area, as the toolkit placed it.
        auto placed = [](uikit::Window& w) { return w.GetPeer()->GetRect(); };
        const wxRect grid = placed(dynamic_cast<CExcelBindDlg&>(d).Grid());
        EXPECT_EQ(grid.GetLeft(), 10);
        EXPECT_EQ(grid.GetTop(), 40);
        EXPECT_EQ(client.x - grid.GetRight() - 1, 10);
        EXPECT_EQ(client.y - grid.GetBottom() - 1, 30);
        const wxRect ok = placed(*d.GetDlgItem(uikit::IDOK)), cancel = placed(*d.GetDlgItem(uikit::IDCANCEL));
        EXPECT_EQ(client.x - cancel.GetRight() - 1, 10);
        EXPECT_EQ(ok.GetTop(), cancel.GetTop());
        EXPECT_LT(ok.GetRight(), cancel.GetLeft());
        EXPECT_GT(ok.GetTop(), grid.GetBottom());
        EXPECT_LT(cancel.GetBottom(), client.y);
        EXPECT_TRUE(d.SaveScreenshot(os::text::FromUtf8(viewer_gui::Shot("PriceBindingResized.png"))));
        return uikit::IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), uikit::IDCANCEL);
    EXPECT_TRUE(user.AllAnswered());
    for (const CString& f : user.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
}

// The operation-log window against PlatformServer with the demo data on loopback, signed in as
// admin, through the data layer: what the demo log looks like in it, the search by user and by
// series, the cost tab, and the detail. Under Xvfb it leaves ActionLogWindow.png and
// ActionLogDetail.png in the build folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "Reservoir/FunctionLog.h"
#include "SignInFixture.h"
#include "TestKit/PrivateRuntime.h"
#include "TestKit/TempFolder.h"
#include "ViewerGuiKit.h"
#include "log/AddinHostOperLog.h"
#include "log/OperLogDlg.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

using namespace ActionLog;

namespace {

const TestKit::PrivateRuntimeFolder privateRuntime("kvx-actionlog-rt");
const TestKit::TempFolder configFolder("kvx-actionlog-config");
const bool configSet = ::setenv("KVX_CONFIG_DIR", (configFolder.Path() + "config").c_str(), 1) == 0;
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new viewer_gui::UiEnvironment);

class ActionLogScenario : public AdminSignInFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(configSet);
        AdminSignInFixture::SetUp();
    }
};

CString Cell(CLogGrid& grid, int row, int column)
{
    const uikit::GridValue& value = grid.GetRow(row)->GetItem(column)->GetValue();
    return value.GetType() == uikit::GridValue::Int ? CString(std::to_wstring(value.GetInt())) : value.GetText();
}

}  // namespace

TEST_F(ActionLogScenario, TheDemoLogPagesSearchesAndShowsItsCostEntries)
{
    uikit::ScriptedPrompter script;
    COperLogDlg window;
    CString series;
    script.ExpectDialog([&](uikit::Dialog&) {
        uikit::RunPendingUiTasks();
        // Every entry on "工程量": three pages, row 101 alone on the last.
        window.TimeChoice().Choose(kAll);
        EXPECT_EQ(window.PageTextLabel().GetWindowText(), L"第1/3页");
        window.Button(COperLogDlg::IDC_LAST).Click();
        EXPECT_EQ(window.PageTextLabel().GetWindowText(), L"第3/3页");
        EXPECT_EQ(window.Grid().GetRowCount(), 1);
        if (window.Grid().GetRowCount() == 1) {
            EXPECT_EQ(Cell(window.Grid(), 0, 0), L"101");
        }
        window.Button(COperLogDlg::IDC_FIRST).Click();
        EXPECT_EQ(window.Grid().GetRowCount(), 50);
        if (window.Grid().GetRowCount() == 0) return uikit::IDCANCEL;
        // On screen first, then laid out, then taken.
        window.SaveScreenshot(os::text::FromUtf8(viewer_gui::Shot("ActionLogWindow.png")));
        uikit::RunPendingUiTasks();
        EXPECT_TRUE(window.SaveScreenshot(os::text::FromUtf8(viewer_gui::Shot("ActionLogWindow.png"))));
        // Close and maximise boxes in the title bar, no sizing border.
        EXPECT_TRUE(window.GetPeer()->HasFlag(wxMAXIMIZE_BOX));
        EXPECT_FALSE(window.GetPeer()->HasFlag(wxRESIZE_BORDER));
        // The description names the series: searching by it, or by the user, finds entries.
        const CString description = Cell(window.Grid(), 0, 3);
        const size_t open = description.find(L'(');
        EXPECT_NE(open, std::wstring::npos) << os::text::ToUtf8(description);
        if (open == std::wstring::npos) return uikit::IDCANCEL;
        series = description.substr(std::wstring(L"土建—").size(), open - std::wstring(L"土建—").size());
        for (const CString& text : {CString(L"张工"), series, CString(L"资源分析")}) {
            window.Search().SetWindowText(text);
            window.Button(COperLogDlg::IDC_QUERY).Click();
            EXPECT_GT(window.Grid().GetRowCount(), 0) << os::text::ToUtf8(text);
        }
        window.Search().SetWindowText(L"");
        window.Button(COperLogDlg::IDC_QUERY).Click();
        // "造价" asks for the cost entries of the cost tree's root (admin's departments): no box.
        window.Tab().SetActiveTab(1);
        uikit::RunPendingUiTasks();
        EXPECT_EQ(window.Tab().GetActiveTab(), 1);
        window.Tab().SetActiveTab(0);
        uikit::RunPendingUiTasks();
        return uikit::IDCANCEL;
    });
    window.DoModal();
    // The detail of the first row the window showed last.
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& detail = static_cast<CDetailDlg&>(d);
        EXPECT_FALSE(detail.User().GetWindowText().IsEmpty());
        EXPECT_FALSE(detail.Previous().IsWindowEnabled());
        EXPECT_TRUE(detail.SaveScreenshot(os::text::FromUtf8(viewer_gui::Shot("ActionLogDetail.png"))));
        return uikit::IDOK;
    });
    window.Grid().SetCurSel(0);
    window.Grid().OpenDetail();
    EXPECT_TRUE(script.AllAnswered());
    for (const CString& f : script.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
}

// The command opens the window whatever its code and context, answers 1 once the window has closed,
// and records one use of "操作日志" each time.
TEST_F(ActionLogScenario, TheCommandOpensTheWindowForAnyCodeAndRecordsOneUseEach)
{
    const auto uses = [] {
        return IdOf("SELECT COUNT(*) FROM activity_log WHERE function = '操作日志' AND function_group = '操作日志'");
    };
    const int before = uses();
    TavrelQX_RESERVOIR::SetFunctionLogPeriod(std::chrono::milliseconds(20));
    CAddinHost_OperLog module;
    int context = 0;
    const std::pair<const wchar_t*, void*> calls[] = {{L"01006001", nullptr}, {L"", &context}, {L"99999999", nullptr}};
    for (const auto& [code, data] : calls) {
        SCOPED_TRACE(os::text::ToUtf8(code));
        uikit::ScriptedPrompter script;
        bool shown = false;
        script.ExpectDialog([&](uikit::Dialog& d) {
            shown = d.GetWindowText() == L"操作日志";
            return uikit::IDCANCEL;
        });
        EXPECT_EQ(module.ExecuteCommand(code, data), 1);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(script.AllAnswered());
    }
    for (int i = 0; i < 500 && uses() < before + 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(uses(), before + 3);
    TavrelQX_RESERVOIR::SetFunctionLogPeriod(std::chrono::milliseconds(5000));
}

// A tree's selection as the user sees it: the item clicked, then the search box clicked; the tree has
// lost the focus and its selection looks exactly as while the tree had it.
TEST_F(ActionLogScenario, ATreesSelectionKeepsItsLookWhenTheFocusLeaves)
{
    uikit::ScriptedPrompter script;
    COperLogDlg window;
    script.ExpectDialog([&](uikit::Dialog&) {
        uikit::RunPendingUiTasks();
        EXPECT_TRUE(window.SaveScreenshot(os::text::FromUtf8(viewer_gui::Shot("ActionLogTreeFocus.png"))));
        CLogTree& tree = window.Tree(0);
        uikit::Rect label;
        EXPECT_TRUE(tree.GetItemRect(tree.GetRootItem(), label, true));
        EXPECT_TRUE(uikit::SimulateClick(tree, TestKit::Centre(label)));
        EXPECT_TRUE(TestKit::PumpWhile([&] { return wxWindow::FindFocus() == tree.GetPeer(); }));
        TestKit::Settle();
        const std::string focused = viewer_gui::Shot("ActionLogTreeFocused.png");
        EXPECT_TRUE(uikit::SaveScreenArea(tree.GetWindowRect(), os::text::FromUtf8(focused)));
        EXPECT_TRUE(uikit::SimulateClick(window.Search(), uikit::Point{20, 10}));
        EXPECT_TRUE(TestKit::PumpWhile([&] {
            wxWindow* focus = wxWindow::FindFocus();
            while (focus && focus != window.Search().GetPeer()) focus = focus->GetParent();
            return focus != nullptr;
        })) << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName() : L"none")
            << " "
            << (window.Search().GetPeer() ? window.Search().GetPeer()->GetClassInfo()->GetClassName() : L"no peer");
        TestKit::Settle();
        const std::string left = viewer_gui::Shot("ActionLogTreeLeft.png");
        EXPECT_TRUE(uikit::SaveScreenArea(tree.GetWindowRect(), os::text::FromUtf8(left)));
        EXPECT_EQ(tree.GetSelectedItem(), tree.GetRootItem());
        const viewer_gui::Image before(focused), after(left);
        EXPECT_FALSE(before.px.empty());
        EXPECT_TRUE(before.px == after.px) << "the selection's look changed with the focus";
        EXPECT_TRUE(window.SaveScreenshot(os::text::FromUtf8(viewer_gui::Shot("ActionLogTreeFocus.png"))));
        return uikit::IDCANCEL;
    });
    window.DoModal();
    EXPECT_TRUE(script.AllAnswered());
}

// The window as a user opens it and closes it again soon: its first query redraws the grid at once,
// while the window is coming up, and the tab strip beside it is drawn laid out (drawn before its
// layout, its tabs had negative sizes, and the toolkit's warnings reached the terminal the client was
// started from).
TEST_F(ActionLogScenario, OpenedAndClosedAtOnceItDrawsItsTabsLaidOut)
{
    COperLogDlg window;
    int ticks = 0;
    window.SetTimer(1, 100, [&] {
        if (++ticks < 10) return;
        window.KillTimer(1);
        window.EndDialog(uikit::IDCANCEL);
    });
    EXPECT_EQ(window.DoModal(), uikit::IDCANCEL);
}

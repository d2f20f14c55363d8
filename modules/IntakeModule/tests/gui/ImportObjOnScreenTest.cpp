#include <gtest/gtest.h>

#include <wx/gdicmn.h>
#include <wx/window.h>

#include "TestKit/ScreenTestEnv.h"
#include "im/ImportObjDlg.h"
#include "uikit/Application.h"

using namespace uikit;

namespace {

const auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("IntakeModuleGuiTests"));

}  // namespace

// "选择导入对象" as the window manager frames it: every control inside the client area, no text cut,
// 确定 and 取消 whole at the bottom (under decorations only their top half showed once).
TEST(ImportObjOnScreen, TheDialogShowsItsButtonsWholeUnderTheWindowManagersFrame)
{
    IntakeModule::CImportObjDlg dialog;
    dialog.ShowModeless(nullptr);
    TestKit::Settle();
    ASSERT_NE(dialog.GetPeer(), nullptr);
    WaitUntilPlaced(dialog);
    EXPECT_EQ(dialog.GetWindowText(), CString(L"选择导入对象"));
    EXPECT_EQ(TestKit::LayoutFaults(dialog.GetPeer()), "");
    const wxSize inside = dialog.GetPeer()->GetClientSize();
    for (int id : {IDOK, IDCANCEL}) {
        ASSERT_NE(dialog.GetDlgItem(id), nullptr) << id;
        const wxRect r = dialog.GetDlgItem(id)->GetPeer()->GetRect();  // in the dialog's client area
        EXPECT_LE(r.GetBottom(), inside.y - 1) << id << ": the button is cut at the bottom";
        EXPECT_GE(r.height, 20) << id;
    }
    const wxRect framed = dialog.GetPeer()->GetScreenRect();
    EXPECT_TRUE(SaveScreenArea(Rect{framed.x, framed.y, framed.GetRight() + 1, framed.GetBottom() + 1},
                               TestKit::ShotPath(L"ImportObjectFramed.png")));
    dialog.EndDialog(IDCANCEL);
    PumpEvents();
}

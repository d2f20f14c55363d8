#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <wx/display.h>
#include <wx/uiaction.h>

#include "FakeStructItems.h"
#include "StructEditor.h"
#include "TestKit/ScreenTestEnv.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Layout.h"
#include "uikit/UiThread.h"

using namespace uikit;

// The editor on screen with bid sections and single items, their codes drawn grey.
TEST(StructEditorOnScreen, ShowsTheStructureWithGreyCodes)
{
    FakeItems items;
    items.records = {Record(1, 1, -1, 0, L"一标段", L"BD-01"), Record(2, 2, 1, 0, L"1号单项工程", L"DX-1"),
                     Record(3, 2, 1, 0, L"2号单项工程(地下)", L"DX-2"), Record(4, 1, -1, 0, L"二标段", L""),
                     Record(5, 2, -1, 0, L"直属单项", L"DX-9")};
    CDeptEditDlg editor(StructEditServices{&items, nullptr, nullptr});
    ASSERT_TRUE(editor.Load(7, L"华东工程项目"));
    editor.ShowModeless(nullptr);
    PumpEvents();
    ASSERT_NE(editor.GetPeer(), nullptr);
    CDeptEdTreeCtrl& tree = editor.GetTree();
    tree.SelectItem(tree.GetChildItem(tree.GetRootItem()));
    // The theme fades a button into its new state: nothing tells when the fade is over, so the
    // picture waits a bounded while for it.
    for (int i = 0; i < 40; ++i) {
        PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(editor.GetDlgItem(CDeptEditDlg::kEdit)->IsWindowEnabled());
    // The tree stands under the row of buttons and takes the rest of the window.
    const wxRect button = editor.GetDlgItem(CDeptEditDlg::kEdit)->GetPeer()->GetRect();
    const wxRect shown = tree.GetPeer()->GetRect();
    EXPECT_LE(shown.y - button.GetBottom() - 1, Line::kGap);
    EXPECT_GE(shown.GetBottom() + 1, editor.GetPeer()->GetClientSize().y - Dialog::kLineEdge);

    const CString shot = CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../ArborStructureEditor.png";
    EXPECT_TRUE(SaveScreenArea(editor.GetWindowRect(), shot));
    editor.EndDialog(IDCANCEL);
    PumpEvents();
}

// "添加单项" on screen: laid out from its contents (nothing overlaps, the buttons show their labels),
// centred on the screen (no owner); typed into and confirmed with Enter.
TEST(StructEditorOnScreen, TheAddItemDialogFitsAndEnterConfirmsIt)
{
    CBDDXDlg dialog;
    dialog.SetMode(CBDDXDlg::kAddItem);
    dialog.SetSiblings({{L"DX-1", L"1号单项工程"}});
    dialog.ShowModeless(nullptr);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return dialog.GetPeer() && dialog.GetPeer()->IsShownOnScreen(); }));
    TestKit::Settle();
    EXPECT_EQ(dialog.GetWindowText(), L"添加单项");
    const bool centred = TestKit::PumpUntilCentredOnScreen(dialog.GetPeer());
    const wxRect r = dialog.GetPeer()->GetScreenRect();
    EXPECT_TRUE(centred) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    EXPECT_EQ(TestKit::LayoutFaults(dialog.GetPeer()), "");

    const auto typeInto = [](Window* field, const char* text) {
        const wxRect f = field->GetPeer()->GetScreenRect();
        ASSERT_TRUE(SimulateMouseClick(Point{f.x + f.width / 2, f.y + f.height / 2}));
        wxUIActionSimulator sim;
        sim.Text(text);
        TestKit::Settle();
    };
    typeInto(dialog.GetDlgItem(CBDDXDlg::kNameEdit), "2hao");
    typeInto(dialog.GetDlgItem(CBDDXDlg::kCodeEdit), "DX-2");
    EXPECT_TRUE(dialog.SaveScreenshot(TestKit::ShotPath(L"ArborAddItem.png")));
    wxUIActionSimulator sim;
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(TestKit::PumpWhile([&] { return dialog.IsEnded(); }, 100));
    EXPECT_EQ(dialog.GetEndCode(), IDOK);
    EXPECT_EQ(dialog.GetValues(), CBDDXDlg::Pair(L"DX-2", L"2hao"));
}

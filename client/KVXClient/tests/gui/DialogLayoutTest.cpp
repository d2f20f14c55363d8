// Each small dialog of the client on screen: its controls laid out without overlaps and inside the
// window, its buttons as large as their labels, centred on the screen (no owner), and Escape ends it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <wx/display.h>
#include <wx/textentry.h>
#include <wx/uiaction.h>

#include "KVXClient/AboutDlg.h"
#include "KVXClient/ChkVersion.h"
#include "KVXClient/DlgChCompany.h"
#include "KVXClient/DlgModPsw.h"
#include "TestKit/OwnProcess.h"
#include "TestKit/ScreenTestEnv.h"
#include "TestKit/XWindows.h"
#include "uikit/Application.h"
#include "uikit/Frame.h"

namespace {

struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<uikit::Dialog>()> make;
    const wchar_t* shot;  // left in the build folder, or null
};

}  // namespace

TEST(DialogLayoutOnScreen, EachDialogFitsItsContentsSitsCentredAndEndsWithEscape)
{
    const DialogCase cases[] = {
        {"change password", [] { return std::make_unique<CDlgModPsw>(); }, L"KVXClientChangePassword.png"},
        {"about", [] { return std::make_unique<CAboutDlg>(); }, L"KVXClientAbout.png"},
        {"update notice",
         [] {
             auto d = std::make_unique<CDlgUpdate>();
             d->SetAddress(L"http://127.0.0.1/update/");
             return d;
         },
         nullptr},
        {"enterprise choice",
         [] {
             auto d = std::make_unique<CDlgChCompany>();
             d->SetEnterpriseList({{L"1001", L"演示建设集团有限公司"}, {L"1002", L"第二工程公司"}});
             return std::unique_ptr<uikit::Dialog>(std::move(d));
         },
         nullptr},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<uikit::Dialog> dialog = c.make();
        dialog->ShowModeless(nullptr);
        ASSERT_TRUE(TestKit::PumpWhile([&] { return dialog->GetPeer() && dialog->GetPeer()->IsShownOnScreen(); }));
        uikit::WaitUntilPlaced(*dialog);
        const bool centred = TestKit::PumpUntilCentredOnScreen(dialog->GetPeer());
        const wxRect r = dialog->GetPeer()->GetScreenRect();
        EXPECT_TRUE(centred) << r.x << "," << r.y << " " << r.width << "x" << r.height;
        EXPECT_EQ(TestKit::LayoutFaults(dialog->GetPeer()), "");
        if (c.shot) {
            EXPECT_TRUE(dialog->SaveScreenshot(TestKit::ShotPath(c.shot)));
        }
        // The password fields stand one below the other, one width (the third was narrower by its label).
        if (const auto* psw = dynamic_cast<const CDlgModPsw*>(dialog.get())) {
            const wxRect old = psw->OldEdit()->GetPeer()->GetScreenRect();
            for (const CMyEditCtrl* field : {psw->NewEdit(), psw->RepeatEdit()}) {
                EXPECT_EQ(field->GetPeer()->GetScreenRect().x, old.x);
                EXPECT_EQ(field->GetPeer()->GetScreenRect().width, old.width);
            }
        }
        // Every text stands on a light ground (the about box's dark blue version stood on black).
        for (wxWindow* child : dialog->GetPeer()->GetChildren()) {
            const wxColour back = child->GetBackgroundColour();
            EXPECT_GT(back.Red() + back.Green() + back.Blue(), 3 * 160) << child->GetLabel().utf8_string();
        }

        dialog->GetPeer()->SetFocus();
        TestKit::Settle();
        wxUIActionSimulator sim;
        sim.Char(WXK_ESCAPE);
        EXPECT_TRUE(TestKit::PumpWhile([&] { return dialog->IsEnded(); }, 100));
        EXPECT_EQ(dialog->GetEndCode(), uikit::IDCANCEL);
        dialog.reset();
        TestKit::Settle();
    }
}

// The update notice opens with the address shown whole, nothing in it selected and no caret in it (the
// focus is away from the address); Enter then takes the notice away.
TEST(DialogLayoutOnScreen, TheUpdateNoticeOpensWithTheAddressUnselectedAndEnterClosesIt)
{
    CDlgUpdate dialog;
    dialog.SetAddress(L"http://127.0.0.1/update/");
    dialog.ShowModeless(nullptr);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return dialog.GetPeer() && dialog.GetPeer()->IsShownOnScreen(); }));
    TestKit::Settle();
    auto* address = dynamic_cast<wxTextEntry*>(dialog.AddressEdit()->GetPeer());
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->GetValue(), "http://127.0.0.1/update/");
    long from = 0, to = 0;
    address->GetSelection(&from, &to);
    EXPECT_EQ(from, to) << "selected " << from << "-" << to;
    EXPECT_NE(wxWindow::FindFocus(), dialog.AddressEdit()->GetPeer());
    wxUIActionSimulator sim;
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(TestKit::PumpWhile([&] { return dialog.IsEnded(); }, 100));
    EXPECT_EQ(dialog.GetEndCode(), uikit::IDOK);
}

// 修改密码 as the first dialog of a fresh client process, over the maximised main window as the client shows
// it after the sign-in: the three rows stand one below the other, each box one line high (no taller than
// the buttons), and the buttons under the third, all inside the window (KVXClientChangePasswordFirst.png).
TEST(DialogLayoutOnScreen, ChangePasswordAsTheFirstDialogOfASessionShowsItsRowsWhole)
{
    TestKit::ExpectPassesInAProcessOfItsOwn([] {
        uikit::Frame frame(L"Tavrel QX");
        frame.SetMaximized(true);
        ASSERT_TRUE(frame.CreateFrame(uikit::Size{1000, 700}));
        uikit::WaitUntilPlaced(frame);
        CDlgModPsw dialog;
        std::string faults = "not shown";
        wxRect repeat, ok, client;
        std::string tall;
        int ticks = 0;
        dialog.SetTimer(1, 100, [&] {
            if (!dialog.GetPeer() || !dialog.GetPeer()->IsShownOnScreen() || ++ticks < 10) return;
            dialog.KillTimer(1);
            faults = TestKit::LayoutFaults(dialog.GetPeer());
            repeat = dialog.RepeatEdit()->GetPeer()->GetScreenRect();
            ok = dialog.GetDlgItem(uikit::IDOK)->GetPeer()->GetScreenRect();
            for (const CMyEditCtrl* field : {dialog.OldEdit(), dialog.NewEdit(), dialog.RepeatEdit()}) {
                const wxWindow* box = field->GetPeer();
                if (box->GetSize().y > ok.height) tall += std::to_string(box->GetSize().y) + " ";
            }
            client = wxRect(dialog.GetPeer()->ClientToScreen(wxPoint(0, 0)), dialog.GetPeer()->GetClientSize());
            EXPECT_TRUE(dialog.SaveScreenshot(TestKit::ShotPath(L"KVXClientChangePasswordFirst.png")));
            dialog.EndDialog(uikit::IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), uikit::IDCANCEL);
        EXPECT_EQ(faults, "");
        EXPECT_EQ(tall, "") << "boxes taller than the buttons (" << ok.height << " pixels), pixels high";
        EXPECT_LE(repeat.GetBottom(), ok.GetTop()) << "the third row above the buttons";
        EXPECT_TRUE(client.Contains(ok)) << ok.x << "," << ok.y << " " << ok.width << "x" << ok.height << " in "
                                         << client.width << "x" << client.height;
        frame.Close();
        uikit::PumpEvents();
    });
}

// The enterprise choice as the sign-in shows it: a window with a title bar naming it (before, a bare box
// without one), and a name picked from the combo's dropped list with the mouse is taken with Enter, as
// 确定 takes it (before, Enter after the pick did nothing: the keyboard was left on the drop button).
TEST(DialogLayoutOnScreen, TheEnterpriseChoiceHasATitleBarAndEnterTakesTheNamePickedWithTheMouse)
{
    CDlgChCompany dialog;
    dialog.SetEnterpriseList({{L"1001", L"演示建设集团有限公司"}, {L"1002", L"示范工程咨询有限公司"}});
    dialog.ShowModeless(nullptr);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return dialog.GetPeer() && dialog.GetPeer()->IsShownOnScreen(); }));
    uikit::WaitUntilPlaced(dialog);
    TestKit::PumpUntilPainted(dialog);
    const auto window = TestKit::xwindows::FindTopLevel("选择企业");
    ASSERT_TRUE(window);
    const auto inside = TestKit::xwindows::SizeOf(*window);
    const auto framed = TestKit::xwindows::FramedSizeOf(*window);
    ASSERT_TRUE(inside && framed);
    EXPECT_GE(framed->second - inside->second, 15) << "no title bar";
    // The list dropped by its button, the second name clicked in it (the rows stand under the combo, a
    // combo's height each).
    const uikit::Rect combo = dialog.Combo()->GetWindowRect();
    ASSERT_TRUE(uikit::SimulateMouseClick(uikit::Point{combo.right - 10, (combo.top + combo.bottom) / 2}));
    TestKit::Settle();
    ASSERT_TRUE(uikit::SimulateMouseClick(uikit::Point{combo.left + 60, combo.bottom + 5 + combo.Height() * 3 / 2}));
    TestKit::PumpWhile([&] { return dialog.Combo()->GetWindowText() == L"示范工程咨询有限公司"; });
    ASSERT_EQ(dialog.Combo()->GetWindowText(), CString(L"示范工程咨询有限公司"));
    TestKit::Settle();
    ASSERT_TRUE(uikit::SimulateTyping(L"\r"));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return dialog.IsEnded(); }));
    EXPECT_EQ(dialog.GetEndCode(), uikit::IDOK);
    EXPECT_EQ(dialog.GetChosenId(), CString(L"1002"));
}

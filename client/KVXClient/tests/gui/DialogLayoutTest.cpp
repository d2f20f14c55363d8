// Each small dialog of the client on screen: its controls laid out without overlaps and inside the
// window, its buttons as large as their labels, centred on the screen (no owner), and Escape ends it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include <wx/display.h>
#include <wx/textentry.h>
#include <wx/uiaction.h>

#include "KVXClient/AboutDlg.h"
#include "KVXClient/ChkVersion.h"
#include "KVXClient/DlgChCompany.h"
#include "KVXClient/DlgModPsw.h"
#include "TestKit/ScreenTestEnv.h"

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
    const wxRect display = wxGetClientDisplayRect();
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<uikit::Dialog> dialog = c.make();
        dialog->ShowModeless(nullptr);
        ASSERT_TRUE(TestKit::PumpWhile([&] { return dialog->GetPeer() && dialog->GetPeer()->IsShownOnScreen(); }));
        uikit::WaitUntilPlaced(*dialog);
        EXPECT_EQ(TestKit::LayoutFaults(dialog->GetPeer()), "");
        const wxRect r = dialog->GetPeer()->GetScreenRect();
        EXPECT_LE(std::abs((r.x + r.width / 2) - (display.x + display.width / 2)), 2);
        EXPECT_LE(std::abs((r.y + r.height / 2) - (display.y + display.height / 2)), 2);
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

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "TestKit/XWindows.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Prompter.h"

// A message box stands over the window the user works in, captioned "提示" when the caller gives no
// caption; the window manager offers moving and closing it only (its frame shows no minimise or maximise
// button: UiKitMessageBox.png), and it has the keyboard: Return answers it. So does the box of buttons
// the caller names.
TEST(DesktopOnScreen, AMessageBoxStandsOverItsOwnerCaptionedWithMoveAndCloseOnly)
{
    auto* owner = new wxFrame(nullptr, wxID_ANY, wxString(L"工程量数据平台"), wxPoint(300, 200), wxSize(700, 500));
    owner->Show();
    owner->Raise();
    for (int i = 0; i < 40; ++i) {
        uikit::PumpEvents();
        wxMilliSleep(10);
    }
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named buttons" : "message box");
        wxTopLevelWindow* box = nullptr;
        std::vector<std::string> actions;
        wxRect boxRect;
        wxString title;
        int ticks = 0;
        bool typed = false;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* w : wxTopLevelWindows)
                if (w != owner && w->IsShown() && dynamic_cast<wxDialog*>(w) && static_cast<wxDialog*>(w)->IsModal())
                    box = static_cast<wxDialog*>(w);
            if (!box || ++ticks < 10) return;
            if (typed) {
                // Return went elsewhere: the box is closed by the test, and the answer checked below fails.
                if (ticks > 80)
                    if (auto* dialog = dynamic_cast<wxDialog*>(box)) dialog->EndModal(wxID_CANCEL);
                return;
            }
            boxRect = box->GetScreenRect();
            title = box->GetTitle();
            if (auto id = TestKit::xwindows::FindTopLevel(box->GetTitle().utf8_string()))
                actions = TestKit::xwindows::AllowedActions(*id);
            if (!named)
                uikit::SaveScreenArea(
                    uikit::Rect{boxRect.x - 8, boxRect.y - 30, boxRect.GetRight() + 8, boxRect.GetBottom() + 8},
                    os::text::FromUtf8(std::string(KVX_BIN_DIR) + "/../UiKitMessageBox.png"));
            typed = true;
            uikit::SimulateTyping(L"\r");
        });
        timer.Start(50);
        const int answer = named ? uikit::MessageBox(L"是否覆盖已有文件?", L"", uikit::MB_ICONWARNING,
                                                     std::vector<uikit::BoxButton>{{L"覆盖", 7}, {L"跳过", 8}})
                                 : uikit::MessageBox(L"请选择单个项目!", L"", uikit::MB_OK | uikit::MB_ICONWARNING);
        timer.Stop();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(answer, named ? 7 : uikit::IDOK) << "Return reached the box";
        EXPECT_EQ(title, wxString(L"提示"));
        const wxPoint centre = owner->GetScreenRect().GetPosition() + owner->GetScreenRect().GetSize() / 2;
        const wxPoint boxCentre = boxRect.GetPosition() + boxRect.GetSize() / 2;
        EXPECT_LE(std::abs(centre.x - boxCentre.x), 20) << boxRect.x << "," << boxRect.y;
        EXPECT_LE(std::abs(centre.y - boxCentre.y), 40) << boxRect.x << "," << boxRect.y;
        std::string all;
        for (const std::string& action : actions) all += action + " ";
        EXPECT_NE(all.find("_NET_WM_ACTION_MOVE"), std::string::npos) << all;
        EXPECT_NE(all.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << all;
        EXPECT_EQ(all.find("MAXIMIZE"), std::string::npos) << all;
        EXPECT_EQ(all.find("MINIMIZE"), std::string::npos) << all;
        EXPECT_EQ(all.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << all;
    }
    owner->Destroy();
    uikit::PumpEvents();
}

// A dialog's title bar as the design gives it: a fixed dialog offers neither resizing nor maximising (the
// window manager reads its one size), one with a sizing border offers both; a fixed dialog code moves and
// sizes takes the new size and holds it.
TEST(DesktopOnScreen, AFixedDialogOffersNoMaximisingAndASizedOneDoes)
{
    for (const bool resizable : {false, true}) {
        SCOPED_TRACE(resizable ? "sizing border" : "fixed");
        const std::wstring title = resizable ? L"调整派工量" : L"上传工程";
        uikit::Dialog dialog(0, title);
        dialog.SetResizable(resizable);
        dialog.AddControl(std::make_unique<uikit::Button>(uikit::IDOK, L"确定"), 0);
        dialog.SetInitialSize(uikit::Size{320, 200});
        std::vector<std::string> actions;
        uikit::Size moved;
        dialog.SetTimer(1, 600, [&] {
            dialog.KillTimer(1);
            if (auto id = TestKit::xwindows::FindTopLevel(wxString(title).utf8_string()))
                actions = TestKit::xwindows::AllowedActions(*id);
            const wxRect framed = dialog.GetPeer()->GetScreenRect();
            uikit::SaveScreenArea(
                uikit::Rect{framed.x - 8, framed.y - 30, framed.GetRight() + 8, framed.GetBottom() + 8},
                os::text::FromUtf8(std::string(KVX_BIN_DIR) +
                                   (resizable ? "/../UiKitSizedDialog.png" : "/../UiKitFixedDialog.png")));
            const uikit::Rect r = dialog.GetWindowRect();
            dialog.MoveWindow(uikit::Rect{r.left, r.top, r.left + 420, r.top + 300});
            for (int i = 0; i < 20; ++i) {
                uikit::PumpEvents();
                wxMilliSleep(10);
            }
            moved = uikit::Size{dialog.GetPeer()->GetSize().x, dialog.GetPeer()->GetSize().y};
            dialog.EndDialog(uikit::IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), uikit::IDOK);
        std::string all;
        for (const std::string& action : actions) all += action + " ";
        EXPECT_FALSE(actions.empty());
        EXPECT_EQ(all.find("MAXIMIZE") != std::string::npos, resizable) << all;
        EXPECT_EQ(all.find("_NET_WM_ACTION_RESIZE") != std::string::npos, resizable) << all;
        EXPECT_EQ(moved.cx, 420);
        EXPECT_EQ(moved.cy, 300);
    }
}

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "TestKit/XWindows.h"
#include "uikit/Application.h"
#include "uikit/Prompter.h"

// A message box stands over the window the user works in, captioned "提示" when the caller gives no
// caption, and the window manager offers no maximising for it.
TEST(DesktopOnScreen, AMessageBoxStandsOverItsOwnerCaptioned)
{
    auto* owner = new wxFrame(nullptr, wxID_ANY, wxString(L"工程量数据平台"), wxPoint(300, 200), wxSize(700, 500));
    owner->Show();
    owner->Raise();
    for (int i = 0; i < 40; ++i) {
        uikit::PumpEvents();
        wxMilliSleep(10);
    }
    wxTopLevelWindow* box = nullptr;
    std::vector<std::string> actions;
    wxRect boxRect;
    wxString title;
    int ticks = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows)
            if (w != owner && w->IsShown() && dynamic_cast<wxDialog*>(w) && static_cast<wxDialog*>(w)->IsModal())
                box = static_cast<wxDialog*>(w);
        if (!box || ++ticks < 10) return;
        timer.Stop();
        boxRect = box->GetScreenRect();
        title = box->GetTitle();
        if (auto id = TestKit::xwindows::FindTopLevel(box->GetTitle().utf8_string()))
            actions = TestKit::xwindows::AllowedActions(*id);
        if (auto* dialog = dynamic_cast<wxDialog*>(box)) dialog->EndModal(wxID_OK);
    });
    timer.Start(50);
    uikit::MessageBox(L"请选择单个项目!", L"", uikit::MB_OK);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(title, wxString(L"提示"));
    const wxPoint centre = owner->GetScreenRect().GetPosition() + owner->GetScreenRect().GetSize() / 2;
    const wxPoint boxCentre = boxRect.GetPosition() + boxRect.GetSize() / 2;
    EXPECT_LE(std::abs(centre.x - boxCentre.x), 20) << boxRect.x << "," << boxRect.y;
    EXPECT_LE(std::abs(centre.y - boxCentre.y), 40) << boxRect.x << "," << boxRect.y;
    EXPECT_FALSE(actions.empty());
    for (const std::string& action : actions) EXPECT_EQ(action.find("MAXIMIZE"), std::string::npos) << action;
    std::string all;
    for (const std::string& action : actions) all += action + " ";
    std::printf("message box allowed actions: %s\n", all.c_str());
    owner->Destroy();
    uikit::PumpEvents();
}

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "TestKit/LayoutFaults.h"
#include "TestKit/XWindows.h"
#include "uikit/Application.h"
#include "uikit/Bitmaps.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Prompter.h"

// Windows as a desktop with a window manager shows them (the test environment starts one).

// The layout check every on-screen test runs on the windows it shows: each fault a user would see, on
// a frame that is never shown (the check reads the places the controls were given).
TEST(DesktopOnScreen, EachLayoutFaultOfAWindowIsNamed)
{
    struct Case {
        const char* name;
        std::function<void(wxFrame&, wxPanel&)> build;
        const char* fault;  // a part of the report; empty: none
    };
    const Case cases[] = {
        {"controls side by side",
         [](wxFrame&, wxPanel& p) {
             new wxButton(&p, wxID_OK, wxString(L"确定"), wxPoint(10, 10), wxSize(90, 30));
             new wxButton(&p, wxID_CANCEL, wxString(L"取消"), wxPoint(110, 10), wxSize(90, 30));
         },
         ""},
        {"a button below the client area",
         [](wxFrame&, wxPanel& p) { new wxButton(&p, wxID_OK, wxString(L"确定"), wxPoint(10, 280), wxSize(90, 30)); },
         "\"确定\" (wxButton) reaches outside"},
        {"two controls over each other",
         [](wxFrame&, wxPanel& p) {
             new wxStaticText(&p, wxID_ANY, wxString(L"工程名称："), wxPoint(10, 10), wxSize(90, 20));
             new wxButton(&p, wxID_ANY, wxString(L"选择"), wxPoint(60, 15), wxSize(60, 30));
         },
         "\"工程名称：\" (wxStaticText) overlaps \"选择\" (wxButton)"},
        {"a label wider than its control",
         [](wxFrame&, wxPanel& p) {
             new wxCheckBox(&p, wxID_ANY, wxString(L"抽取PDF图纸并上传到服务器"), wxPoint(10, 10), wxSize(40, 20));
         },
         "\"抽取PDF图纸并上传到服务器\" (wxCheckBox) cuts its text"},
        {"a static box around its controls",
         [](wxFrame&, wxPanel& p) {
             new wxStaticBox(&p, wxID_ANY, wxString(L"授权"), wxPoint(5, 5), wxSize(200, 100));
             new wxCheckBox(&p, wxID_ANY, wxString(L"全员"), wxPoint(20, 30), wxSize(80, 24));
         },
         ""},
        {"a window partly off the screen", [](wxFrame& f, wxPanel&) { f.Move(-60, 40); }, "lies outside the work area"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxString(L"布局"), wxPoint(100, 100), wxSize(320, 240));
        auto* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), frame->GetClientSize());
        c.build(*frame, *panel);
        const std::string faults = TestKit::LayoutFaults(frame);
        if (*c.fault == '\0') EXPECT_EQ(faults, "");
        else EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
        frame->Destroy();
    }
}

// A dialog's design size is its inside, whatever the frame the window manager puts around it; it carries
// the icons it was given, big and small.
TEST(DesktopOnScreen, ADialogKeepsItsDesignedInsideAndItsIcons)
{
    uikit::ScriptedPrompter script;
    uikit::Dialog dialog(200, L"上传位置");
    dialog.SetInitialSize(uikit::DialogUnitsToPixels(184, 214));
    uikit::SetWindowIcon(dialog, 150);
    dialog.AddControl(std::make_unique<uikit::Button>(uikit::IDOK, L"确定"), 0);
    script.ExpectDialog([&](uikit::Dialog& d) {
        EXPECT_TRUE(d.PutOnScreen());
        auto* top = dynamic_cast<wxTopLevelWindow*>(d.GetPeer());
        EXPECT_NE(top, nullptr);
        if (!top) return uikit::IDCANCEL;
        const uikit::Size designed = uikit::DialogUnitsToPixels(184, 214);
        EXPECT_EQ(top->GetClientSize(), wxSize(designed.cx, designed.cy));
        EXPECT_GT(top->GetSize().y, top->GetClientSize().y) << "the window manager's title bar";
        const wxIconBundle& icons = top->GetIcons();
        EXPECT_EQ(icons.GetIconCount(), 2u);
        EXPECT_TRUE(icons.GetIcon(wxSize(32, 32), wxIconBundle::FALLBACK_NONE).IsOk());
        EXPECT_TRUE(icons.GetIcon(wxSize(16, 16), wxIconBundle::FALLBACK_NONE).IsOk());
        return uikit::IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), uikit::IDOK);
    EXPECT_TRUE(script.AllAnswered());
}

// The client's message boxes on screen: Chinese button labels whatever the system's locale, the icon
// the box's type asks for, and the answer of the button clicked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "KVXClient/MainFrame.h"
#include "MainFrameFixture.h"
#include "TestKit/ScreenTestEnv.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

namespace {

struct BoxCase {
    unsigned style;
    std::vector<std::string> labels;
    const char* clicked;  // the label of the button the user clicks
    int answer;
    const wchar_t* shot;
};

// What the shown box holds: its buttons' labels in order, and whether it shows a picture.
struct BoxSeen {
    std::vector<std::string> labels;
    bool icon = false;
};

wxDialog* ShownBox()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal() && d->IsShownOnScreen()) return d;
    return nullptr;
}

// Watches for the modal box the call shows: once it has been on screen a few ticks (mapped and
// painted), `read` looks at it and names the button to press, the box is saved to `shot` (when
// given) and the button clicked as a user does; a box without that button is closed. Returns whether
// the click went through.
bool AnswerShownBox(const std::function<void()>& show, const std::function<wxButton*(wxDialog&)>& read,
                    const wchar_t* shot)
{
    bool clicked = false;
    int ticks = 0;
    wxTimer look;
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* box = ShownBox();
        if (!box || ++ticks < 4) return;
        look.Stop();
        wxButton* target = read(*box);
        if (shot) {
            const wxRect r = box->GetScreenRect();
            EXPECT_TRUE(uikit::SaveScreenArea(uikit::Rect{r.x, r.y, r.GetRight() + 1, r.GetBottom() + 1},
                                              TestKit::ShotPath(shot)));
        }
        if (!target) return box->EndModal(wxID_CANCEL);
        const wxRect r = target->GetScreenRect();
        clicked = uikit::SimulateMouseClick(uikit::Point{r.x + r.width / 2, r.y + r.height / 2});
    });
    look.Start(100);
    show();
    look.Stop();
    return clicked;
}

}  // namespace

TEST(MessageBoxOnScreen, ButtonsAreChineseWithTheTypesIconAndGiveTheClickedAnswer)
{
    const BoxCase cases[] = {
        {uikit::MB_OK | uikit::MB_ICONWARNING, {"确定"}, "确定", uikit::IDOK, nullptr},
        {uikit::MB_OKCANCEL | uikit::MB_ICONINFORMATION, {"确定", "取消"}, "取消", uikit::IDCANCEL, nullptr},
        {uikit::MB_YESNO | uikit::MB_ICONQUESTION, {"是", "否"}, "否", uikit::IDNO, L"KVXClientMessageBox.png"},
        {uikit::MB_YESNOCANCEL | uikit::MB_ICONQUESTION, {"是", "否", "取消"}, "是", uikit::IDYES, nullptr},
        {uikit::MB_RETRYCANCEL | uikit::MB_ICONERROR, {"重试", "取消"}, "重试", uikit::IDRETRY, nullptr},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.clicked);
        BoxSeen seen;
        const auto read = [&](wxDialog& box) {
            wxButton* target = nullptr;
            for (wxWindow* child : box.GetChildren()) {
                if (auto* b = dynamic_cast<wxButton*>(child)) {
                    seen.labels.push_back(b->GetLabel().utf8_string());
                    if (b->GetLabel().utf8_string() == c.clicked) target = b;
                }
                if (auto* picture = dynamic_cast<wxStaticBitmap*>(child)) seen.icon = picture->GetBitmap().IsOk();
            }
            return target;
        };
        int answer = 0;
        const bool clicked =
            AnswerShownBox([&] { answer = uikit::MessageBox(L"是否要退出软件?", L"提示", c.style); }, read, c.shot);
        EXPECT_TRUE(clicked);
        EXPECT_EQ(answer, c.answer);
        std::vector<std::string> labels = seen.labels;
        std::sort(labels.begin(), labels.end());
        std::vector<std::string> expected = c.labels;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(labels, expected);
        EXPECT_TRUE(seen.icon);
        TestKit::Settle();
    }
}

// A web command with no address to open, and one whose opener cannot be started, tell the user which in a
// box (before, only local.log knew); the box is closed with its 确定. It names the address without its
// query, which for 我的Tavrel carries the user's sign-in token (before, the whole of it ran off the screen
// in a box 1,598 pixels wide), and a long address goes on over lines: the box is never wider than the screen.
TEST(MessageBoxOnScreen, AWebCommandWithNothingToOpenSaysWhich)
{
    struct Case {
        CString target;
        const wchar_t* command;
        const char* opener;  // the desktop's opener, nullptr: the system's
        std::string text;    // its lines joined
        const wchar_t* shot;
    };
    const CString token = L"?QVUserInfo=" + CString(std::wstring(300, L'A')) + L"&KeyInfo=" +
                          CString(std::wstring(256, L'f')) + L"&forward_do=";
    const CString longAddress = L"http://127.0.0.1:9/" + CString(std::wstring(400, L'p'));
    const Case cases[] = {
        {L"", L"WEB-QX", nullptr, "WEB-QX的网页地址未设置!", L"KVXClientNoAddress.png"},
        {L"http://127.0.0.1:9/signin", L"WEB-QX", "/nonexistent/opener", "无法打开WEB-QX：http://127.0.0.1:9/signin",
         nullptr},
        {L"http://127.0.0.1:9/web/member-centre" + token, L"我的Tavrel", "/nonexistent/opener",
         "无法打开我的Tavrel：http://127.0.0.1:9/web/member-centre", L"KVXClientMemberCentreNotOpened.png"},
        {longAddress, L"WEB-QX", "/nonexistent/opener", "无法打开WEB-QX：" + os::text::ToUtf8(longAddress), nullptr},
    };
    const int screenWidth = wxGetDisplaySize().x;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        if (c.opener) g_shellOpener.Set(c.opener);
        std::string seen;
        int width = 0;
        const auto read = [&](wxDialog& box) {
            wxButton* ok = nullptr;
            width = box.GetSize().x;
            for (wxWindow* child : box.GetChildren()) {
                if (auto* b = dynamic_cast<wxButton*>(child)) ok = b;
                else if (dynamic_cast<wxStaticText*>(child)) seen += child->GetLabel().utf8_string();  // a line each
            }
            return ok;
        };
        const bool clicked =
            AnswerShownBox([&] { EXPECT_FALSE(CMainFrame::OpenForUser(c.target, c.command)); }, read, c.shot);
        g_shellOpener.Clear();
        EXPECT_TRUE(clicked);
        seen.erase(std::remove(seen.begin(), seen.end(), '\n'), seen.end());
        EXPECT_EQ(seen, c.text);
        EXPECT_LE(width, screenWidth);
        TestKit::Settle();
    }
}

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "TestKit/ScreenTestEnv.h"
#include "TestKit/XWindows.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Popup.h"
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

namespace {

// What the window manager and a task bar read of a top-level window.
struct WindowKind {
    std::string actions, types, states;
    bool transient = false;
};

WindowKind KindOf(const std::string& title)
{
    WindowKind kind;
    const auto id = TestKit::xwindows::FindTopLevel(title);
    if (!id) return kind;
    for (const std::string& a : TestKit::xwindows::AllowedActions(*id)) kind.actions += a + " ";
    for (const std::string& t : TestKit::xwindows::AtomsOf(*id, "_NET_WM_WINDOW_TYPE")) kind.types += t + " ";
    for (const std::string& s : TestKit::xwindows::AtomsOf(*id, "_NET_WM_STATE")) kind.states += s + " ";
    kind.transient = TestKit::xwindows::TransientFor(*id).has_value();
    return kind;
}

void SaveFramed(const wxRect& r, const char* name)
{
    uikit::SaveScreenArea(uikit::Rect{r.x - 8, r.y - 30, r.GetRight() + 8, r.GetBottom() + 8},
                          os::text::FromUtf8(std::string(KVX_BIN_DIR) + "/../" + name));
}

}  // namespace

// A dialog that asks for neither box gets neither from the window manager when it is owned by the window the
// user works in or is a notice in the work area's corner (UiKitOwnedDialog.png). An ownerless one, the
// launcher's sign-in, keeps the dialog kind, so a task bar lists it (transient for nothing, no skip state):
// its fixed size takes the maximise button off; openbox keeps its iconify button.
TEST(DesktopOnScreen, ADialogAskingForNoBoxGetsNeitherAndAnOwnerlessOneStaysInTheTaskBar)
{
    enum Kind { Ownerless, Owned, Notice };
    for (const Kind kind : {Ownerless, Owned, Notice}) {
        const std::wstring title = kind == Ownerless ? L"用户登录" : kind == Owned ? L"修改密码" : L"消息提示";
        SCOPED_TRACE(wxString(title).utf8_string());
        wxFrame* owner = nullptr;
        if (kind == Owned) {
            owner = new wxFrame(nullptr, wxID_ANY, wxString(L"工程量数据平台"), wxPoint(200, 150), wxSize(800, 600));
            owner->Show();
            owner->Raise();
            TestKit::Settle();
        }
        uikit::Dialog dialog(0, title);
        dialog.AddControl(std::make_unique<uikit::Button>(uikit::IDOK, L"确定"), 0);
        dialog.SetInitialSize(uikit::Size{320, 160});
        dialog.SetResizable(false);
        WindowKind seen;
        const auto look = [&] {
            uikit::WaitUntilPlaced(dialog);
            TestKit::Settle();
            seen = KindOf(wxString(title).utf8_string());
            if (kind == Owned) SaveFramed(dialog.GetPeer()->GetScreenRect(), "UiKitOwnedDialog.png");
        };
        if (kind == Notice) {
            dialog.SetInWorkAreaCorner(true);
            dialog.CreateModeless(nullptr);
            ASSERT_TRUE(dialog.PutOnScreen());
            look();
            dialog.EndDialog(uikit::IDCANCEL);
        } else {
            dialog.SetTimer(1, 300, [&] {
                dialog.KillTimer(1);
                look();
                dialog.EndDialog(uikit::IDOK);
            });
            EXPECT_EQ(dialog.DoModal(), uikit::IDOK);
        }
        ASSERT_FALSE(seen.actions.empty()) << "no window manager's word on the dialog";
        EXPECT_NE(seen.actions.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << seen.actions;
        EXPECT_EQ(seen.actions.find("MAXIMIZE"), std::string::npos) << seen.actions;
        EXPECT_EQ(seen.actions.find("MINIMIZE") != std::string::npos, kind == Ownerless) << seen.actions;
        EXPECT_EQ(seen.types.find("_NET_WM_WINDOW_TYPE_TOOLBAR") != std::string::npos, kind != Ownerless) << seen.types;
        EXPECT_EQ(seen.transient, kind == Owned);
        if (kind == Ownerless) {
            EXPECT_NE(seen.types.find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos) << seen.types;
            EXPECT_EQ(seen.states.find("SKIP_TASKBAR"), std::string::npos) << seen.states;
        }
        if (owner) owner->Destroy();
        uikit::PumpEvents();
    }
}

// An owned dialog that asks for the maximise box and not the minimise box (the import window, the workbook
// wizard, the log viewers) gets the maximise box, and openbox draws its iconify button too: no window kind
// gives the one without the other (the utility kind keeps both, the toolbar and menu kinds neither). The
// button does no harm: minimising the dialog minimises its owner with it, and the owner restored brings
// the dialog back over it, still the focus's window (UiKitOwnedMaximisable.png).
TEST(DesktopOnScreen, AnOwnedMaximisableDialogMinimisesWithItsOwnerAndComesBackWithIt)
{
    auto* owner = new wxFrame(nullptr, wxID_ANY, wxString(L"工程量数据平台"), wxPoint(200, 150), wxSize(800, 600));
    owner->Show();
    owner->Raise();
    TestKit::Settle();
    uikit::Dialog dialog(0, L"数据导入");
    dialog.AddControl(std::make_unique<uikit::Button>(uikit::IDOK, L"确定"), 0);
    dialog.SetInitialSize(uikit::Size{480, 300});
    dialog.SetResizable(true);
    dialog.SetMaximizeBox(true);
    WindowKind seen;
    bool ownerIconic = false, dialogIconic = false, back = true, active = false;
    dialog.SetTimer(1, 300, [&] {
        dialog.KillTimer(1);
        uikit::WaitUntilPlaced(dialog);
        TestKit::Settle();
        seen = KindOf("数据导入");
        SaveFramed(dialog.GetPeer()->GetScreenRect(), "UiKitOwnedMaximisable.png");
        auto* top = static_cast<wxTopLevelWindow*>(dialog.GetPeer());
        dialog.Minimize();
        TestKit::PumpWhile([&] { return owner->IsIconized() && top->IsIconized(); });
        ownerIconic = owner->IsIconized();
        dialogIconic = top->IsIconized();
        owner->Iconize(false);
        TestKit::PumpWhile([&] { return !top->IsIconized() && top->IsActive(); });
        back = !top->IsIconized();
        active = top->IsActive();
        dialog.EndDialog(uikit::IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), uikit::IDOK);
    ASSERT_FALSE(seen.actions.empty()) << "no window manager's word on the dialog";
    EXPECT_NE(seen.actions.find("_NET_WM_ACTION_MAXIMIZE_HORZ"), std::string::npos) << seen.actions;
    EXPECT_TRUE(seen.transient);
    EXPECT_TRUE(ownerIconic);
    EXPECT_TRUE(dialogIconic);
    EXPECT_TRUE(back);
    EXPECT_TRUE(active);
    owner->Destroy();
    uikit::PumpEvents();
}

// The progress box a blocking import shows: over the modal dialog the user clicked in, one line of text
// centred above a bar whose block runs while the box is up (UiKitProgressBox.png); a message box asked
// meanwhile comes over it.
TEST(DesktopOnScreen, TheProgressBoxStandsOverTheDialogItsTextCentredAboveARunningBar)
{
    uikit::Dialog dialog(0, L"数据导入");
    dialog.AddControl(std::make_unique<uikit::Button>(uikit::IDOK, L"确定"), 0);
    dialog.SetInitialSize(uikit::Size{700, 500});
    const CString first = os::text::FromUtf8(std::string(KVX_BIN_DIR) + "/../UiKitProgressBox.png");
    const CString later = os::text::FromUtf8(std::string(KVX_BIN_DIR) + "/../UiKitProgressBoxLater.png");
    uikit::Rect box;
    int progressAt = -1, dialogAt = -1, boxAt = -1;
    dialog.SetTimer(1, 300, [&] {
        dialog.KillTimer(1);
        uikit::WaitUntilPlaced(dialog);
        // Shown before, for an earlier fetch: each showing is drawn before the caller goes on (blocks).
        uikit::ShowProgressBar(L"正在获取工程信息...", 0);
        uikit::CloseProgressBar();
        uikit::ShowProgressBar(L"正在导入数据中", 0);
        const uikit::ScreenMetrics screen = uikit::GetScreenMetrics();
        box =
            uikit::Rect{screen.width / 2 - 160, screen.height / 2 - 36, screen.width / 2 + 160, screen.height / 2 + 36};
        uikit::SaveScreenArea(box, first);
        TestKit::Settle();
        uikit::SaveScreenArea(box, later);
        const wxRect framed = dialog.GetPeer()->GetScreenRect();
        SaveFramed(framed, "UiKitProgressBoxOverItsDialog.png");
        // A box asked while the progress box is up comes over it (its stacking as the window manager has it).
        wxTimer answer;
        answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            const auto boxId = TestKit::xwindows::FindTopLevel("提示");
            if (!boxId) return;
            answer.Stop();
            TestKit::Settle();
            const std::vector<unsigned long> order = TestKit::xwindows::StackingOrder();
            for (size_t i = 0; i < order.size(); ++i) {
                const std::string title = TestKit::xwindows::TitleOf(order[i]);
                if (title.empty()) progressAt = static_cast<int>(i);
                if (title == "数据导入") dialogAt = static_cast<int>(i);
                if (order[i] == *boxId) boxAt = static_cast<int>(i);
            }
            uikit::SimulateTyping(L"\r");
        });
        answer.Start(50);
        uikit::MessageBox(L"当前工程正在被管理员派工。点击确定查看派工单。", L"", uikit::MB_OK);
        answer.Stop();
        uikit::CloseProgressBar();
        dialog.EndDialog(uikit::IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), uikit::IDOK);
    ASSERT_GE(dialogAt, 0);
    EXPECT_GT(progressAt, dialogAt) << "the progress box under its dialog";
    EXPECT_GT(boxAt, progressAt) << "the message box under the progress box";
    const uikit::Picture shot = uikit::Picture::Load(first), shotLater = uikit::Picture::Load(later);
    ASSERT_FALSE(shot.IsEmpty());
    ASSERT_FALSE(shotLater.IsEmpty());
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const auto pixel = [](const uikit::Picture& p, int x, int y) {
        const size_t i = (static_cast<size_t>(y) * p.width + x) * 4;
        return std::array<int, 3>{p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
    };
    // The bar's block: the highlight's columns across the bar's middle line.
    const auto block = [&](const uikit::Picture& p) {
        std::pair<int, int> columns{-1, -1};
        for (int x = 0; x < p.width; ++x)
            if (pixel(p, x, 49) == std::array<int, 3>{highlight.Red(), highlight.Green(), highlight.Blue()}) {
                if (columns.first < 0) columns.first = x;
                columns.second = x;
            }
        return columns;
    };
    const auto now = block(shot), then = block(shotLater);
    EXPECT_GE(now.first, 16) << "no bar over the dialog as the caller goes on";
    EXPECT_NE(now, then) << "the block stood still";  // (for a step of the round it is out of the bar)
    // The text: its dark pixels between the bar's ends, centred in the box.
    int left = shot.width, right = -1;
    for (int y = 14; y < 34; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (const auto c = pixel(shot, x, y); c[0] + c[1] + c[2] < 240) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, left) << "no text";
    EXPECT_GE(left, 16);
    EXPECT_LE(right, 304);
    EXPECT_LE(std::abs((left + right) / 2 - 160), 4) << left << ".." << right;
}

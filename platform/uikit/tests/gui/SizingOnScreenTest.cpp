#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <glib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <wx/display.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "TestKit/LayoutFaults.h"
#include "TestKit/OwnProcess.h"
#include "TestKit/ScreenTestEnv.h"
#include "TestKit/XWindows.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Frame.h"
#include "uikit/ListCtrl.h"

using namespace uikit;

// The display comes up in FrameOnScreenTest.cpp's environment, shared by this program.

// What the toolkit logs as a critical or a warning fails the running test, like a wx assertion: the
// records of the old log call and the structured ones (most of GTK's own), of any domain.
TEST(SizingOnScreen, AToolkitCriticalFailsTheTest)
{
    using Log = void (*)(const gchar*, GLogLevelFlags, const gchar*, ...);
    using Structured =
        void (*)(const gchar*, GLogLevelFlags, const gchar*, const gchar*, const gchar*, const gchar*, ...);
    auto log = reinterpret_cast<Log>(dlsym(RTLD_DEFAULT, "g_log"));
    auto structured = reinterpret_cast<Structured>(dlsym(RTLD_DEFAULT, "g_log_structured_standard"));
    ASSERT_NE(log, nullptr);
    ASSERT_NE(structured, nullptr);
    EXPECT_NONFATAL_FAILURE(log("Gtk", G_LOG_LEVEL_CRITICAL, "%s", "gtk_widget_set_size_request: assertion failed"),
                            "Gtk-CRITICAL gtk_widget_set_size_request");
    EXPECT_NONFATAL_FAILURE(log("Gtk", G_LOG_LEVEL_WARNING, "%s", "a widget misused"), "Gtk-WARNING a widget misused");
    EXPECT_NONFATAL_FAILURE(
        log("GLib-GObject", G_LOG_LEVEL_CRITICAL, "%s", "g_object_unref: assertion 'G_IS_OBJECT (object)' failed"),
        "GLib-GObject-CRITICAL g_object_unref");
    EXPECT_NONFATAL_FAILURE(structured("Gtk", G_LOG_LEVEL_CRITICAL, __FILE__, "1", "gtk_box_gadget_distribute", "%s",
                                       "gtk_box_gadget_distribute: assertion 'size >= 0' failed in GtkSpinButton"),
                            "Gtk-CRITICAL gtk_box_gadget_distribute");
    EXPECT_NONFATAL_FAILURE(structured("Gtk", G_LOG_LEVEL_WARNING, __FILE__, "1", "gtk_css_gadget_allocate", "%s",
                                       "Negative content width -1 (allocation 1, extents 1x1)"),
                            "Gtk-WARNING Negative content width -1");
}

// Rectangles a program computed empty or upside down (a pane narrower than its margins, a frame asked
// for no size) place the smallest window: no complaint from the toolkit.
TEST(SizingOnScreen, WindowsSizedEmptyOrNegativeAreKeptAtOnePixel)
{
    Frame frame(L"尺寸测试");
    View view;
    frame.SetView(&view);
    ASSERT_TRUE(frame.CreateFrame(Size{300, 200}));
    StaticText label(1, L"标签");
    label.Create(&view);
    const Rect cases[] = {{10, 10, 5, 40}, {10, 10, 60, -20}, {10, 10, 10, 10}, {0, 0, -30, -30}};
    for (const Rect& r : cases) {
        label.MoveWindow(r);
        TestKit::Settle();
    }
    frame.SetFrameSize(Size{-40, 0});
    TestKit::Settle();
    frame.Close();
    PumpEvents();
}

// A frame with a smallest size keeps to it on the screen: asked smaller past the kit (as a drag asks), the
// window manager leaves it at that size.
TEST(SizingOnScreen, AFrameKeepsToItsSmallestSizeOnTheScreen)
{
    Frame frame(L"尺寸测试");
    View view;
    frame.SetView(&view);
    frame.SetMinTrackSize(Size{400, 300});
    ASSERT_TRUE(frame.CreateFrame(Size{600, 450}));
    wxWindow* peer = frame.GetPeer();
    WaitUntilPlaced(frame);
    EXPECT_EQ(peer->GetMinSize(), wxSize(400, 300));
    peer->SetSize(200, 150);
    TestKit::Settle();
    EXPECT_GE(peer->GetSize().x, 400);
    EXPECT_GE(peer->GetSize().y, 300);
    frame.Close();
    PumpEvents();
}

// A dialog laid out in rows (labels beside one-line text boxes, the buttons under them) keeps each box
// one line high once it is on screen and refitted to its contents, no taller than the buttons: a
// password box and a plain one, growing or not with the row (measured again after each refit, the
// boxes stood three lines tall, the third row under the buttons).
TEST(SizingOnScreen, OneLineTextBoxesOfARowDialogStayOneLineHigh)
{
    struct Rows : Dialog {
        Rows() : Dialog(162, L"修改密码")
        {
            const wchar_t* const labels[] = {L"原密码：", L"新密码：", L"确认新密码："};
            for (int row = 0; row < 3; ++row) {
                AddControl(std::make_unique<StaticText>(0, labels[row]), row)->SetWidthOf(labels[2]);
                boxes[row] = AddControl(std::make_unique<Edit>(1049 + row, false, row < 2), row, row == 2 ? 0 : 1);
            }
            AddControl(std::make_unique<Button>(IDOK, L"修改"), 3);
            AddControl(std::make_unique<Button>(IDCANCEL, L"取消"), 3);
        }
        Edit* boxes[3] = {};
    } dialog;
    dialog.ShowModeless(nullptr);
    ASSERT_TRUE(TestKit::PumpUntilShown(dialog));
    WaitUntilPlaced(dialog);
    // The refits of the first idle times after the showing.
    for (int round = 0; round < 3; ++round) TestKit::Settle();
    const wxWindow* ok = dialog.GetDlgItem(IDOK)->GetPeer();
    for (const Edit* box : dialog.boxes) {
        const wxWindow* peer = box->GetPeer();
        EXPECT_LE(peer->GetSize().y, ok->GetSize().y) << "a box beside a button " << ok->GetSize().y << " high";
        EXPECT_LE(peer->GetScreenRect().GetBottom(), ok->GetScreenRect().GetTop());
    }
    dialog.EndDialog(IDCANCEL);
    PumpEvents();
}

// A frame centred at its making comes up there at its own size, once: no size of a pixel, nor its smallest
// size told just after its making (the client's main frame tells it after its panes), on the way. The first
// captioned window of a process (its window manager's frame not yet known) went through both, placed for the
// pixel in the screen's corner, and drew its tab control at a pixel's size (the toolkit warned).
TEST(SizingOnScreen, AFrameCentredAtItsMakingComesUpThereAtItsSizeOnce)
{
    TestKit::ExpectPassesInAProcessOfItsOwn([] {
        Frame frame(L"居中");
        View view;
        frame.SetView(&view);
        TabWindow tabs;
        tabs.Create(&view);
        View first, second, pane;
        first.Create(&tabs);
        second.Create(&tabs);
        tabs.AddTab(&first, L"第一页");
        tabs.AddTab(&second, L"第二页");
        frame.CentreOnScreen();
        ASSERT_TRUE(frame.CreateFrame(Size{1024, 768}));
        wxWindow* peer = frame.GetPeer();
        std::string sizes;
        peer->Bind(wxEVT_SIZE, [&sizes, peer](wxSizeEvent& e) {
            e.Skip();
            const wxSize outer = peer->GetSize();
            if (outer != wxSize(1024, 768)) sizes += std::to_string(outer.x) + "x" + std::to_string(outer.y) + " ";
        });
        frame.AddPane(&pane, L"pane", L"", DockSide::Left, Size{310, 310});
        frame.SetMinTrackSize(Size{820, 700});
        ASSERT_TRUE(TestKit::PumpWhile([&] {
            return peer->IsShownOnScreen() && peer->GetSize() != peer->GetClientSize();
        })) << "never framed";
        WaitUntilPlaced(frame);
        TestKit::Settle();
        EXPECT_EQ(sizes, "") << "sizes on the way";
        EXPECT_EQ(peer->GetSize(), wxSize(1024, 768));
        const wxRect area = wxGetClientDisplayRect();
        const wxRect r = peer->GetScreenRect();
        EXPECT_NEAR(r.x, area.x + (area.width - r.width) / 2, 1);
        EXPECT_NEAR(r.y, area.y + (area.height - r.height) / 2, 1);
        const wxWeakRef<wxWindow> closing = peer;
        frame.Close();
        TestKit::PumpWhile([&] { return !closing; });
    });
}

// A window manager that tells a new frame's frame only after the toolkit stopped waiting for it (a second;
// a loaded machine's manager, held here): the frame was shown with the size asked for as its inside and grew
// by the frame (the cockpit's 1102 x 750 came up 1104 x 775). It takes the size asked for, centred still.
TEST(SizingOnScreen, AFrameWhoseFrameTheWindowManagerToldLateTakesItsSize)
{
    TestKit::ExpectPassesInAProcessOfItsOwn([] {
        Frame frame(L"迟到的边框");
        View view;
        frame.SetView(&view);
        frame.CentreOnScreen();
        ASSERT_TRUE(TestKit::xwindows::HoldWindowManager(1500));
        ASSERT_TRUE(frame.CreateFrame(Size{1102, 750}));
        wxWindow* peer = frame.GetPeer();
        const auto framedAtItsSize = [peer] {
            return peer->IsShownOnScreen() && peer->GetSize() != peer->GetClientSize() &&
                   peer->GetSize() == wxSize(1102, 750);
        };
        EXPECT_TRUE(TestKit::PumpWhile(framedAtItsSize, 300))
            << peer->GetSize().x << "x" << peer->GetSize().y << ", inside " << peer->GetClientSize().x << "x"
            << peer->GetClientSize().y;
        WaitUntilPlaced(frame);
        TestKit::Settle();
        EXPECT_EQ(peer->GetSize(), wxSize(1102, 750));
        EXPECT_TRUE(TestKit::PumpUntilCentredOnScreen(peer));
        const wxWeakRef<wxWindow> closing = peer;
        frame.Close();
        TestKit::PumpWhile([&] { return !closing; });
    });
}

// A dialog given more height than its rows need: the first row stays at the top and the last (the
// buttons) stands along the bottom edge, the spare height between them (it was all under the buttons);
// a growing row (lists side by side) takes the spare height itself, down to the last row.
TEST(SizingOnScreen, ARowDialogTallerThanItsRowsHasItsLastRowAtTheBottom)
{
    for (int growing : {-1, 0}) {
        SCOPED_TRACE(growing);
        struct Rows : Dialog {
            explicit Rows(int growing) : Dialog(17001, L"手动匹配进度计划")
            {
                SetInitialSize(DialogUnitsToPixels(172, 250));
                SetGrowingRow(growing);
                first = AddControl(std::make_unique<ListCtrl>(17004), 0, 1);
                AddControl(std::make_unique<ListCtrl>(17005), 0, 1);
                AddControl(std::make_unique<StaticText>(0, L"注:左边未匹配任务将会新增"), 1);
                ok = AddControl(std::make_unique<Button>(IDOK, L"确定"), 2);
                AddControl(std::make_unique<Button>(IDCANCEL, L"取消"), 2);
            }
            ListCtrl* first = nullptr;
            Button* ok = nullptr;
        } dialog(growing);
        dialog.ShowModeless(nullptr);
        ASSERT_TRUE(TestKit::PumpUntilShown(dialog));
        WaitUntilPlaced(dialog);
        const int inside = dialog.GetPeer()->GetClientSize().y;
        EXPECT_GE(inside, DialogUnitsToPixels(172, 250).cy);
        const wxRect list = dialog.first->GetPeer()->GetRect(), ok = dialog.ok->GetPeer()->GetRect();
        EXPECT_LE(list.GetTop(), 20);
        EXPECT_GE(ok.GetBottom(), inside - 20)
            << "the buttons stand " << inside - ok.GetBottom() << " px above the bottom";
        // The lists reach down to the note above the buttons when their row grows.
        if (growing == 0) {
            EXPECT_GE(list.GetBottom(), ok.GetTop() - 60);
        } else {
            EXPECT_LT(list.GetBottom(), ok.GetTop() - 60);
        }
        dialog.EndDialog(IDCANCEL);
        PumpEvents();
    }
}

namespace {

// What the X server shows of a top-level window while it runs: each state it passes through (mapped or
// not, size and place of its inside), watched from a thread of its own with a connection of its own.
class XStates {
public:
    explicit XStates(std::string title) : m_watch([this, title = std::move(title)] { Watch(title); }) {}
    ~XStates() { Stop(); }
    void Stop()
    {
        m_stop = true;
        if (m_watch.joinable()) m_watch.join();
    }
    struct State {
        bool mapped;
        int width, height, x, y;
        bool operator==(const State& o) const
        {
            return mapped == o.mapped && width == o.width && height == o.height && x == o.x && y == o.y;
        }
    };
    bool Mapped() const { return m_mapped; }
    // The states from the first mapped one until it is unmapped again.
    std::vector<State> Shown() const
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        std::vector<State> shown;
        for (const State& s : m_states) {
            if (!s.mapped && !shown.empty()) break;
            if (s.mapped) shown.push_back(s);
        }
        return shown;
    }
    std::string Text() const
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        std::string text;
        for (const State& s : m_states)
            text += std::string(s.mapped ? "" : "(unmapped) ") + std::to_string(s.width) + "x" +
                    std::to_string(s.height) + " at " + std::to_string(s.x) + "," + std::to_string(s.y) + "; ";
        return text;
    }

private:
    void Watch(const std::string& title)
    {
        namespace xw = TestKit::xwindows;
        std::optional<unsigned long> window;
        // Each look-up goes through a connection of its own: a window the window manager frames between
        // them (it maps the window in its frame, below the title bar) read at its place before and mapped
        // after, in a state it never had. A state is taken when two readings in a row agree.
        const auto read = [&]() -> std::optional<State> {
            const auto size = xw::SizeOf(*window);
            const auto place = xw::PositionOf(*window);
            const bool mapped = xw::IsMapped(*window);
            if (!size || !place) return std::nullopt;
            return State{mapped, size->first, size->second, place->first, place->second};
        };
        while (!m_stop) {
            if (!window) window = xw::FindTopLevel(title);
            const std::optional<State> now = window ? read() : std::nullopt;
            const std::optional<State> again = now ? read() : std::nullopt;
            if (now && now == again) {
                m_mapped = now->mapped;
                const std::lock_guard<std::mutex> lock(m_lock);
                if (m_states.empty() || !(m_states.back() == *now)) m_states.push_back(*now);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_mapped{false};
    mutable std::mutex m_lock;
    std::vector<State> m_states;
    std::thread m_watch;
};

}  // namespace

// A dialog shown first in its process (the launcher's sign-in without a title bar, a stand-in's fixed one,
// the uploader's and the feedback program's resizable ones, run modally; the client's notice in the work
// area's corner, shown modeless as soon as it is made) comes up at its size where it stays, centred or in
// the corner: mapped at its inside's size and not sized again, its first place the one it keeps (within the
// 4 px by which the bottom edge of a dialog the user cannot size differs from the one the window manager
// first tells). Shown before its layout, the notice was mapped in the screen's top-left corner and stayed.
// Sized by their inside, captioned dialogs were mapped placed without the title bar, 13 px lower, and moved
// once framed. A window manager that tells the frame late (held here past the toolkit's second of waiting)
// has the dialog mapped before its frame is known: it keeps its size and is centred once framed. A modeless
// dialog shown by ShowWindow (as the form builder shows its dialogs), made at a pixel's allocation once its
// showing waited for the frame, was mapped in the screen's top-left corner (a resizable one at its smallest
// size) and moved there once framed; its controls were laid out in the pixel.
TEST(SizingOnScreen, ADialogShownFirstInItsProcessComesUpCentredAtItsSizeOnce)
{
    enum class Shown { Modal, Notice, Modeless };
    const struct {
        const wchar_t* title;
        bool caption, resizable, lateFrame;
        Shown how;
    } cases[] = {
        {L"上传下载", true, true, false, Shown::Modal},    {L"在线升级", true, false, false, Shown::Modal},
        {L"登录", false, false, false, Shown::Modal},      {L"意见反馈", true, true, true, Shown::Modal},
        {L"提醒您", true, false, false, Shown::Notice},    {L"构件树", true, false, false, Shown::Modeless},
        {L"表单示例", true, true, false, Shown::Modeless},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.title));
        TestKit::ExpectPassesInAProcessOfItsOwn([&c] {
            Dialog dialog(0, c.title);
            dialog.SetCaption(c.caption);
            dialog.SetResizable(c.resizable);
            dialog.SetCentreOnScreen(true);
            dialog.SetInitialSize(Size{360, 160});
            dialog.AddControl(std::make_unique<StaticText>(0, L"地址："), 0);
            dialog.AddControl(std::make_unique<Edit>(1001), 0, 1);
            dialog.AddControl(std::make_unique<Button>(IDOK, L"确定"), 1);
            dialog.AddControl(std::make_unique<Button>(IDCANCEL, L"取消"), 1);
            XStates states(os::text::ToUtf8(c.title));
            // Ended once it has stood still on the screen for a second.
            int still = 0;
            wxRect last;
            dialog.SetTimer(1, 50, [&] {
                const wxWindow* peer = dialog.GetPeer();
                const wxRect r = peer ? peer->GetScreenRect() : wxRect();
                still = peer && states.Mapped() && r == last ? still + 1 : 0;
                last = r;
                if (still >= 20) dialog.EndDialog(IDOK);
            });
            if (c.lateFrame) {
                ASSERT_TRUE(TestKit::xwindows::HoldWindowManager(1500));
            }
            if (c.how == Shown::Modal) {
                EXPECT_EQ(dialog.RunOnScreen(), IDOK);
            } else {
                // A notice in the work area's corner is shown as soon as it is made, before its first layout.
                if (c.how == Shown::Notice) dialog.SetInWorkAreaCorner(true);
                dialog.CreateModeless(nullptr);
                if (c.how == Shown::Notice) dialog.ShowWithoutActivating();
                else dialog.ShowWindow(true);
                TestKit::PumpWhile([&] { return dialog.IsEnded(); }, 400);
            }
            dialog.KillTimer(1);
            states.Stop();
            const std::vector<XStates::State> shown = states.Shown();
            ASSERT_FALSE(shown.empty()) << "never mapped: " << states.Text();
            const XStates::State& first = shown.front();
            const XStates::State& kept = shown.back();
            for (const XStates::State& s : shown) {
                EXPECT_EQ(s.width, 360) << states.Text();
                EXPECT_EQ(s.height, 160) << states.Text();
            }
            if (!c.lateFrame) {
                EXPECT_NEAR(first.x, kept.x, 4) << states.Text();
                EXPECT_NEAR(first.y, kept.y, 4) << states.Text();
            }
            const wxRect area = wxGetClientDisplayRect();
            if (c.how == Shown::Notice) {
                // The frame's outer rectangle in the work area's bottom-right corner.
                EXPECT_EQ(last.GetRight(), area.GetRight()) << states.Text();
                EXPECT_EQ(last.GetBottom(), area.GetBottom()) << states.Text();
                return;
            }
            // Its frame's outer rectangle centred on the work area.
            EXPECT_NEAR(last.x, area.x + (area.width - last.width) / 2, 1) << states.Text();
            EXPECT_NEAR(last.y, area.y + (area.height - last.height) / 2, 1) << states.Text();
        });
    }
}

// A dialog the kit centred whose size changes on its first showing without the user (a window manager
// answering late for the size the dialog had before the kit fitted it, which the kit then fits again; a
// frame told taller after the first) is centred again for its new size, resizable or fixed. Placed for its
// earlier size, the client's update notice stood 14 px left of the centre, or 2 px above it. One the user
// moved (the frame dragged with the pointer's button held) stays where the user put it.
TEST(SizingOnScreen, ADialogTheKitCentredIsCentredAgainForALateSizeUntilTheUserMovesIt)
{
    enum class Late { Size, Frame };
    const struct {
        const char* name;
        bool resizable;
        Late late;
        bool movedByUser;
    } cases[] = {
        {"resizable, its earlier size told late", true, Late::Size, false},
        {"resizable, a taller frame told late", true, Late::Frame, false},
        {"fixed, a taller frame told late", false, Late::Frame, false},
        {"moved by the user, then its earlier size told late", true, Late::Size, true},
    };
    const wxRect area = wxGetClientDisplayRect();
    const auto centred = [&area](wxWindow* peer) {
        return TestKit::PumpWhile(
            [&] {
                const wxRect r = peer->GetScreenRect();
                return std::abs(r.x - (area.x + (area.width - r.width) / 2)) <= 1 &&
                       std::abs(r.y - (area.y + (area.height - r.height) / 2)) <= 1;
            },
            300);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto owned = std::make_unique<Dialog>(0, L"有新版本");
        Dialog& dialog = *owned;
        dialog.SetResizable(c.resizable);
        dialog.SetCentreOnScreen(true);
        dialog.AddControl(std::make_unique<StaticText>(0, L"有新版本可以下载，地址："), 0);
        dialog.AddControl(std::make_unique<Button>(IDOK, L"确定"), 1);
        dialog.ShowModeless(nullptr);
        wxWindow* peer = dialog.GetPeer();
        ASSERT_NE(peer, nullptr);
        ASSERT_TRUE(
            TestKit::PumpWhile([&] { return peer->IsShownOnScreen() && peer->GetSize() != peer->GetClientSize(); }));
        WaitUntilPlaced(dialog);
        TestKit::Settle();
        const wxRect first = peer->GetScreenRect();
        EXPECT_TRUE(centred(peer)) << first.x << "," << first.y << " " << first.width << "x" << first.height;
        const std::optional<unsigned long> window = TestKit::xwindows::FindTopLevel("有新版本");
        ASSERT_TRUE(window);
        wxPoint usersPlace;
        if (c.movedByUser) {
            // The button held down away from the dialog (the desktop's corner) while the frame moves.
            wxUIActionSimulator pointer;
            pointer.MouseMove(area.x + 2, area.GetBottom() - 2);
            pointer.MouseDown();
            TestKit::Settle();
            ASSERT_TRUE(TestKit::xwindows::Move(*window, first.x - 100, first.y - 60));
            const bool moved = TestKit::PumpWhile([&] { return peer->GetPosition() != first.GetPosition(); });
            TestKit::Settle();
            pointer.MouseUp();
            TestKit::Settle();
            ASSERT_TRUE(moved);
            usersPlace = peer->GetPosition();
        }
        if (c.late == Late::Size) {
            // 30 px wider and 4 px shorter than the contents: the kit fits its height again.
            ASSERT_TRUE(TestKit::xwindows::Resize(*window, first.width + 30, first.height - 4));
        } else {
            // The manager's own frame stays as it was drawn, so the inside shows where the kit asked the
            // frame to go: 2 px higher, centred for a frame 4 px taller.
            const auto inside = TestKit::xwindows::PositionOf(*window);
            ASSERT_TRUE(inside);
            ASSERT_TRUE(TestKit::xwindows::TellFrameTopGrown(*window, 4));
            ASSERT_TRUE(TestKit::PumpWhile([&] { return peer->GetSize() != first.GetSize(); }));
            const auto placedAgain = [&] {
                return TestKit::xwindows::PositionOf(*window) == std::make_pair(inside->first, inside->second - 2);
            };
            EXPECT_TRUE(TestKit::PumpWhile(placedAgain, 100));
            const auto now = TestKit::xwindows::PositionOf(*window);
            EXPECT_EQ(now, std::make_pair(inside->first, inside->second - 2)) << "before " << inside->second;
            const wxWeakRef<wxWindow> closing = dialog.GetPeer();
            owned.reset();
            TestKit::PumpWhile([&] { return !closing; });
            continue;
        }
        ASSERT_TRUE(TestKit::PumpWhile([&] { return peer->GetSize() != first.GetSize(); }));
        TestKit::Settle();
        const wxRect r = peer->GetScreenRect();
        if (c.movedByUser) {
            EXPECT_EQ(peer->GetPosition(), usersPlace) << r.x << "," << r.y << " " << r.width << "x" << r.height;
        } else {
            EXPECT_TRUE(centred(peer)) << r.x << "," << r.y << " " << r.width << "x" << r.height << ", first "
                                       << first.width << "x" << first.height;
        }
        EXPECT_EQ(TestKit::LayoutFaults(peer), "");
        const wxWeakRef<wxWindow> closing = peer;
        owned.reset();
        TestKit::PumpWhile([&] { return !closing; });
    }
}

/*
 * Checks window behaviour that needs no display: the chain of message hooks, mouse capture,
 * cursor, drag rectangle, packing of mouse points and stacking of children. The hook tests send
 * kProbe to a window and read a shared log, in which each NamedHook writes its name and the
 * window's own handler writes "own", so the log shows both who saw a message and in which order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "uikit/WindowInput.h"

using namespace uikit;

namespace {

// Who answered shows in the result: the window's own handler returns 7, a swallowing hook 99.
constexpr unsigned kProbe = 0x0400 + 7;

// A hook that writes its name into the window's log and passes the message on, or swallows it.
struct NamedHook : WindowHook {
    NamedHook(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
    std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        // Logged before the swallow test, so a hook that stops the message still appears in the
        // log.
        log.push_back(name);
        if (swallow) return 99;
        // The base class carries the message on to the next older hook, or to the window's own
        // handler after the last one.
        return WindowHook::HandleMessage(message, wParam, lParam);
    }
    std::string name;
    // Shared with the other hooks and the window's handler, which is what makes their order
    // comparable. The vector must outlive the hook.
    std::vector<std::string>& log;
    bool swallow = false;
};

// The handler captures this, so an instance has to stay where it was built. The log is declared
// before the window and therefore outlives it.
struct HookedWindow {
    std::vector<std::string> log;
    Window window;
    HookedWindow()
    {
        window.SetMessageHandler(kProbe, [this](std::uintptr_t, std::intptr_t) -> std::intptr_t {
            log.push_back("own");
            return 7;
        });
    }
};

}  // namespace

TEST(WindowHooks, MessagesMeetTheNewestHookFirstAndEndInTheWindowsOwnHandling)
{
    HookedWindow w;
    NamedHook a("a", w.log), b("b", w.log);
    a.Hook(&w.window);
    b.Hook(&w.window);
    EXPECT_EQ(CountWindowHooks(w.window), 2);
    EXPECT_EQ(w.window.SendMessage(kProbe), 7);
    EXPECT_EQ(w.log, (std::vector<std::string>{"b", "a", "own"}));

    // A hook that answers without passing the message on swallows it, also for the input delivery.
    w.log.clear();
    a.swallow = true;
    EXPECT_EQ(w.window.SendMessage(kProbe), 99);
    EXPECT_FALSE(DeliverInput(w.window, kProbe, 0, 0));
    // Both sends are in the log, and "own" is in neither: the message stopped at a, the older
    // hook, after b had passed it on.
    EXPECT_EQ(w.log, (std::vector<std::string>{"b", "a", "b", "a"}));
    a.swallow = false;
    EXPECT_TRUE(DeliverInput(w.window, kProbe, 0, 0));
}

TEST(WindowHooks, ThreeHooksUnhookedInAnyOrderLeaveTheWindowsOwnHandling)
{
    // All 3! = 6 orders, so the newest, the middle and the oldest hook each get removed first,
    // second and last.
    const std::array<std::array<int, 3>, 6> orders{{{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}}};
    for (const auto& order : orders) {
        HookedWindow w;
        // Held by pointer, so a hook already in the window's chain keeps its address while the
        // vector grows.
        std::vector<std::unique_ptr<NamedHook>> hooks;
        for (const char* n : {"a", "b", "c"}) {
            hooks.push_back(std::make_unique<NamedHook>(n, w.log));
            hooks.back()->Hook(&w.window);
        }
        // Newest first, the order in which messages meet the hooks. For the order 1, 0, 2 the log
        // goes from "c", "a", "own" to "c", "own" and then "own".
        std::vector<std::string> left{"c", "b", "a"};
        for (int i : order) {
            hooks[i]->Unhook();
            EXPECT_FALSE(hooks[i]->IsHooked());
            left.erase(std::remove(left.begin(), left.end(), hooks[i]->name), left.end());
            w.log.clear();
            EXPECT_EQ(w.window.SendMessage(kProbe), 7);
            std::vector<std::string> expected = left;
            expected.push_back("own");
            EXPECT_EQ(w.log, expected) << order[0] << order[1] << order[2];
        }
        EXPECT_EQ(CountWindowHooks(w.window), 0);
    }
}

TEST(WindowHooks, AGoingWindowOrAGoingHookLeavesNothingBehind)
{
    std::vector<std::string> log;
    // Declared outside the block so that it is still alive when both windows are destroyed.
    NamedHook outliving("x", log);
    {
        Window window;
        outliving.Hook(&window);
        auto shortLived = std::make_unique<NamedHook>("y", log);
        shortLived->Hook(&window);
        shortLived.reset();  // its destruction unhooks it
        EXPECT_EQ(CountWindowHooks(window), 1);
        // Hooking anew moves a hook to the front of another chain.
        Window other;
        outliving.Hook(&other);
        EXPECT_EQ(CountWindowHooks(window), 0);
        EXPECT_EQ(outliving.GetHookedWindow(), &other);
    }
    // The window went first: the hook knows it is no longer hooked.
    EXPECT_FALSE(outliving.IsHooked());
    // Unhooking once more, with no window left, must do nothing.
    outliving.Unhook();
}

TEST(WindowInput, CaptureCursorAndDragRectangleArePlainStateWithoutADisplay)
{
    Window bar, other;
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(SetCapture(bar), nullptr);
    // There is one capture for all windows, and setting it answers the previous holder.
    EXPECT_EQ(SetCapture(other), &bar);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    {
        Window gone;
        // The holder is destroyed without releasing, and its destruction has to clear the capture,
        // or GetCapture would answer a dangling pointer.
        SetCapture(gone);
    }
    EXPECT_EQ(GetCapture(), nullptr);

    EXPECT_EQ(GetWindowCursor(bar), Cursor::Arrow);
    SetWindowCursor(bar, Cursor::SplitVertical);
    EXPECT_EQ(GetWindowCursor(bar), Cursor::SplitVertical);

    DragRectangle drag;
    drag.Show(other, Rect{10, 0, 14, 80});
    // Shown again without hiding: the new rectangle replaces the old one.
    drag.Show(other, Rect{20, 0, 24, 80});
    EXPECT_TRUE(drag.IsShown());
    EXPECT_EQ(drag.GetRect().left, 20);
    drag.Hide();
    EXPECT_FALSE(drag.IsShown());
}

TEST(WindowInput, MousePointsPackAsSignedWords)
{
    // Negative coordinates occur when the pointer is left of or above the window. In a 16-bit word
    // -3 is 0xFFFD, which would come back as 65533 if read unsigned.
    const Point points[] = {{0, 0}, {250, 5}, {-3, 40}, {1200, -1}};
    for (Point p : points) {
        const Point back = PointOfParam(MakePointParam(p));
        EXPECT_EQ(back.x, p.x);
        EXPECT_EQ(back.y, p.y);
    }
}

TEST(WindowStacking, ChildrenStandInTheOrderMadeUntilOneIsBroughtToTheTop)
{
    Window parent;
    Window a, b, c;
    for (Window* child : {&a, &b, &c}) child->Create(&parent);
    b.MoveWindow(Rect{1, 2, 30, 40});
    EXPECT_EQ(parent.GetChildren(), (std::vector<Window*>{&a, &b, &c}));
    b.BringToTop();
    // The last child in the list is the topmost, and the others keep their order among themselves.
    EXPECT_EQ(parent.GetChildren(), (std::vector<Window*>{&a, &c, &b}));
    const Rect rect = b.GetWindowRect();
    EXPECT_TRUE(rect.left == 1 && rect.top == 2 && rect.right == 30 && rect.bottom == 40) << "neither moved nor sized";
    b.BringToTop();
    EXPECT_EQ(parent.GetChildren(), (std::vector<Window*>{&a, &c, &b})) << "already at the top";
    Window alone;
    alone.BringToTop();  // no parent: nothing to stand above
    EXPECT_TRUE(alone.GetChildren().empty());
}

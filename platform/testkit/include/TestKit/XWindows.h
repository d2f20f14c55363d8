#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Top-level windows of the X display ($DISPLAY) as another program sees them, for process tests
// under Xvfb: found by title, resized and asked to close as a window manager would.
namespace TestKit::xwindows {

// The first top-level window whose title (_NET_WM_NAME, else WM_NAME) is exactly `title`.
std::optional<unsigned long> FindTopLevel(const std::string& title);
// The window's title (_NET_WM_NAME, else WM_NAME); empty when it has none.
std::string TitleOf(unsigned long window);
// The top-level windows as the window manager stacks them, the bottom one first
// (_NET_CLIENT_LIST_STACKING); empty without a manager that tells.
std::vector<unsigned long> StackingOrder();
// The window the window manager names active (_NET_ACTIVE_WINDOW); none without a manager that tells.
std::optional<unsigned long> ActiveWindow();
// The window's size as the X server has it.
std::optional<std::pair<int, int>> SizeOf(unsigned long window);
// The window's size with the frame a window manager put round it (_NET_FRAME_EXTENTS), as a program
// sizes its top-level window; the plain size where no manager tells of a frame.
std::optional<std::pair<int, int>> FramedSizeOf(unsigned long window);
// The window's top-left corner on the screen (root coordinates), for grabbing what it shows.
std::optional<std::pair<int, int>> PositionOf(unsigned long window);
// Sizes the window as a user does: under a window manager a maximised window is restored first, and the
// size is the framed one (FramedSizeOf), by the frame the manager puts round the restored window; returns
// once the framed size is the one asked (or after a few seconds); false without a display.
bool Resize(unsigned long window, int width, int height);
// Moves the window's top-left corner to a screen point, as a user drags it (the window manager moves its
// frame); returns once the server has the request, not once the window is there; false without a display.
bool Move(unsigned long window, int x, int y);
// Tells the window's frame (_NET_FRAME_EXTENTS) `pixels` taller at the top than the window manager told
// it, as a manager does whose title bar grew after it first told the frame; the frame round the window
// stays as the manager drew it. False without a display or a told frame.
bool TellFrameTopGrown(unsigned long window, int pixels);
// Tells the window it is no longer maximised (its _NET_WM_STATE without the two maximised states), as a
// window manager restoring it tells first, before it gives it its place and size: the manager, which was not
// asked, keeps it where it stood maximised. False without a display or when it was not maximised.
bool TellRestoreBegun(unsigned long window);
// Sends WM_DELETE_WINDOW, as the close box of a window manager does; false without a display.
bool AskToClose(unsigned long window);
// What the window manager lets the user do with the window (_NET_WM_ALLOWED_ACTIONS, e.g.
// "_NET_WM_ACTION_MINIMIZE"); empty without a window manager that tells.
std::vector<std::string> AllowedActions(unsigned long window);
// The names of the atoms a property of the window lists (_NET_WM_WINDOW_TYPE, _NET_WM_STATE, ...); empty
// when it has none or without a display.
std::vector<std::string> AtomsOf(unsigned long window, const std::string& property);
// The window the window is transient for (WM_TRANSIENT_FOR), none when it stands on its own.
std::optional<unsigned long> TransientFor(unsigned long window);
// The sizes of the icons the window gives the desktop (_NET_WM_ICON), as width and height, smallest first;
// empty when it gives none, for window 0 (FindTopLevel(...).value_or(0): none found) or without a display. kBigAndSmallIcon: a window's icon and its small one.
std::vector<std::pair<int, int>> IconSizesOf(unsigned long window);
inline const std::vector<std::pair<int, int>> kBigAndSmallIcon{{16, 16}, {32, 32}};
inline std::vector<std::pair<int, int>> IconSizesOf(const std::string& title)
{
    return IconSizesOf(FindTopLevel(title).value_or(0));
}
// True while the window is mapped and shown (its map state is viewable).
bool IsMapped(unsigned long window);
// Iconifies the window as a window manager without _NET_WM_STATE_HIDDEN does: WM_STATE iconic, then
// unmapped (the toolkit takes that for the user's minimise); false without a display.
bool Iconify(unsigned long window);

// Waits up to `seconds` until what the screen shows over the window (its area, with whatever lies on it;
// window 0: the whole screen) stays the same for `quietMs`: the window mapped, placed and drawn, done with
// what it was showing. With `act` (a click, a key the window answers), the picture from before it is
// taken first and must have changed before the window counts as still. False when the time ran out.
bool WaitUntilStill(unsigned long window, int seconds, const std::function<void()>& act = {}, int quietMs = 400);

// True when a window manager runs on the display (it owns the screen's WM_S<n> selection).
bool WindowManagerRuns();
// Holds the display's window manager (the one EnsureWindowManager starts) still for `milliseconds`, as a
// manager busy on a loaded machine answers late: stopped now and continued then by a process of its own,
// whatever becomes of the caller. False when no manager runs or it does not tell its process.
bool HoldWindowManager(int milliseconds);
// Makes the windows of $DISPLAY framed, placed and stacked as on a desktop: when no window manager runs
// there, starts openbox and waits until it has taken the screen. The manager stays for the display's
// life (it leaves when the X server ends), so programs run one after another share it. Empty when one
// runs afterwards, else why not.
std::string EnsureWindowManager();

// An X display of the test's own (Xvfb on a number it finds free itself, local connections only), for what
// must not reach the other tests that share the display: while the object lives, Use() points
// $DISPLAY at it (so programs started then, and the functions here, meet it) and the destructor puts
// $DISPLAY back and ends the server. Ok() is false when no server came up within 10 s.
class PrivateDisplay {
public:
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    bool Ok() const { return !name_.empty(); }
    void Use();

private:
    int pid_ = -1;
    std::string name_;
    std::string previous_;
    bool hadPrevious_ = false;
    bool used_ = false;
};

// A notification area as the toolkits look for one: while the object lives, a window of its own owns
// the screen's "_NET_SYSTEM_TRAY_S<n>" selection (docking requests are left unanswered), so a program
// that minimises into the tray does so. Owns() is false without a display.
class TrayOwner {
public:
    TrayOwner();
    ~TrayOwner();
    TrayOwner(const TrayOwner&) = delete;
    TrayOwner& operator=(const TrayOwner&) = delete;
    bool Owns() const { return owns_; }

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
    bool owns_ = false;
};

}  // namespace TestKit::xwindows

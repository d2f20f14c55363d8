#pragma once

#include <optional>
#include <string>
#include <utility>

// Top-level windows of the X display ($DISPLAY) as another program sees them, for process tests
// under Xvfb: found by title, resized and asked to close as a window manager would.
namespace TestKit::xwindows {

// The first top-level window whose title (_NET_WM_NAME, else WM_NAME) is exactly `title`.
std::optional<unsigned long> FindTopLevel(const std::string& title);
// The window's size as the X server has it.
std::optional<std::pair<int, int>> SizeOf(unsigned long window);
// The window's top-left corner on the screen (root coordinates), for grabbing what it shows.
std::optional<std::pair<int, int>> PositionOf(unsigned long window);
// Asks the X server for the new size; false without a display.
bool Resize(unsigned long window, int width, int height);
// Sends WM_DELETE_WINDOW, as the close box of a window manager does; false without a display.
bool AskToClose(unsigned long window);

}  // namespace TestKit::xwindows

#pragma once

#include <vector>

namespace uikit {

// The pixels of the screen area (x, y, width, height) as RGB bytes, row by row, read from the X
// display (the toolkit's, as a void* so that this header pulls in no X names). False without one,
// or for an area not wholly on the screen.
bool GrabScreenRgb(void* x11Display, int x, int y, int width, int height, std::vector<unsigned char>& rgb);

// Moves the pointer to the screen point as a user's move does (the X server sends the motion). False
// without a display.
bool MovePointer(void* x11Display, int x, int y);

// The frame (x, y, width, height on the screen, the window manager's frame included) of the window the
// window manager names active (_NET_ACTIVE_WINDOW), when another program than this one shows it
// (_NET_WM_PID). False without a display, a manager that says, or such a window.
bool ActiveFrameOfAnotherProgram(void* x11Display, int& x, int& y, int& width, int& height);

}  // namespace uikit

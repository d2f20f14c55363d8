#pragma once

#include <optional>

#include "os/CString.h"
#include "os/Export.h"
#include "uikit/Types.h"

namespace uikit {

// Brings the kit up with a display (GTK through wx), on the calling thread, which becomes the UI
// thread. False when there is no display; the kit then keeps working as plain state.
KVX_API bool InitUi(int argc, char** argv);
// Runs the event loop until the last frame closes.
KVX_API int RunMessageLoop();
// Handles pending events without waiting (tests, between steps).
KVX_API void PumpEvents();
// Drops the mouse input still queued for the window and its children (clicks made while the UI
// thread was busy), handling the other queued events; nothing is queued without a UI.
class Window;
KVX_API void DropQueuedMouseInput(Window& window);

// Real input through the display (GUI tests): a left click (or double click) at a point of the
// window's client area, and typed keys (ASCII text; "\r" is Enter, "\x1b" Esc). Each waits until the
// events were handled. False without a UI or when the window is not on screen.
KVX_API bool SimulateClick(Window& window, Point client, bool doubleClick = false);
// A window manager frames and places a top-level window when it comes to the request: pumps until the
// window's top-level window stands still (it has not moved over 100 ms, at most 3 s), once for each place
// it takes. The simulated input aimed at a window does it first; a test that reads screen points
// itself calls it.
KVX_API void WaitUntilPlaced(Window& window);
// A top-level program window held inside the screen's work area, the window manager's frame included:
// centred on the area and made smaller where it would not fit, once now and once more when the window
// manager has framed it (as dialogs and message boxes are placed). A maximised window is left as it is.
KVX_API void HoldInWorkArea(Window& window);
KVX_API bool SimulateTyping(const CString& text);
// A left-button drag from one point of the window's client area to another, moving in steps.
KVX_API bool SimulateDrag(Window& window, Point from, Point to);
// Wheel notches at a point of the window's client area (up for a positive count), with Ctrl and/or
// Shift held (MK_CONTROL, MK_SHIFT), through the X test extension.
KVX_API bool SimulateWheel(Window& window, Point client, int notches, unsigned keys = 0);

// Sets the process's message language to Simplified Chinese, so the stock texts of the toolkit's own
// windows (file choosers, colour boxes, standard button labels) are Chinese: the messages category of
// the zh_CN UTF-8 locale and wx's standard catalogue. Numbers, character types and collation keep what
// they were. Call it after InitUi (GTK resets the locale while it starts). False when the system lacks
// that locale or the catalogue; what is missing then stays English.
KVX_API bool UseChineseLanguage();

// Takes the kit down again.
KVX_API void ShutdownUi();

// The part of the screen windows may cover, in screen pixels; empty without a UI.
KVX_API Rect GetDisplayRect();
// The frame (screen pixels, the window manager's frame included) of the window the user works in when
// another program shows it: the window manager's active window, grown over the windows it is transient
// for below that program's main window (a question box over a dialog stands for the dialog). None without
// a UI, a window manager that says, or while one of this program's windows (or none) is active.
KVX_API std::optional<Rect> GetActiveWindowOfAnotherProgram();
// Where a top-level window of `outer` size (its frame included) stands clear of `keepClear` inside
// `area`: beside it on the side with the most room (below, above, right, left on a tie), centred along
// it and held inside the area, as tall as that room allows down to `leastHeight`. None when no side
// has room for `outer.cx` by `leastHeight`.
KVX_API std::optional<Rect> PlaceClearOf(const Rect& keepClear, Size outer, int leastHeight, const Rect& area);
// Whether two rectangles share a pixel.
KVX_API bool Overlap(const Rect& a, const Rect& b);

// Writes what the screen shows in the area (screen pixels) to a PNG file; false without a UI.
KVX_API bool SaveScreenArea(const Rect& area, const CString& pngPath);

// Moves the pointer to a screen point, and clicks the left button there, as a user would (GUI tests;
// through the X test extension). False without a UI.
KVX_API bool SimulateMouseMove(Point screen);
KVX_API bool SimulateMouseClick(Point screen);

// The installed font that stands in for a font the design names (宋体, 微软雅黑, Tahoma, ...):
// Chinese text needs a CJK face.
KVX_API CString MapFontName(const CString& designFont);
// Makes a font file usable by this process's windows and PaintKit drawings (the rebar symbol font
// <program folder>/common/QVIIFONT.TTF); nothing goes to font folders or the registry. False when
// the file cannot be read as a font.
KVX_API bool AddPrivateFont(const CString& path);
// The face the kit uses for all windows.
KVX_API CString DefaultFontFace();

// The folder of the kit's own pictures: <program folder>/resources/.
KVX_API CString ResourceDir();

}  // namespace uikit

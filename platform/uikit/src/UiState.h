#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <wx/colour.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/font.h>
#include <wx/string.h>
#include <wx/window.h>

#include "os/CString.h"
#include "uikit/Types.h"
#include "uikit/Window.h"

namespace uikit {

struct UiState {
    std::atomic<bool> hasUi{false};
    std::mutex lock;
    std::thread::id uiThread;
    bool uiThreadSet = false;
};

UiState& State();

// The toolkit refuses a window sized below one pixel (a Gtk critical each time); a rectangle the program
// computed empty or negative is placed as the smallest window instead.
constexpr int kSmallestPeerSide = 1;
inline int PeerSide(int side) { return side < kSmallestPeerSide ? kSmallestPeerSide : side; }

// The inside, in pixels at most, of a top-level window the toolkit is still mapping (at a pixel's size
// first, on its way to its own).
constexpr int kMappingSide = 4;
inline bool IsBeingMapped(const wxSize& inside) { return inside.x <= kMappingSide || inside.y <= kMappingSide; }

// Serves the bus messages handed to the UI thread so far (none before a window joined the bus).
int RunPendingBusMessages();

// The top-level window the user works in: the active one, else the window of the innermost modal run, else
// the focus's or the program's main window, while it is on screen; null before any is. Boxes, choosers and
// modal dialogs belong to it.
wxWindow* WorkingWindow();

// Gives a top-level window not yet shown the toolbar kind: openbox draws its iconify button on any other
// window whatever its function and decoration hints (_MOTIF_WM_HINTS) say, and leaves both that and the
// maximise button off only a window of the toolbar or menu kind. A task bar leaves such a window out, and
// so does the window manager's window switcher: for owned windows (their owner stands for them) and notices.
void MarkAsToolbarKind(wxWindow* top);
// A modal run's input grab holds the toolkit's window group it is in, so a window shown beside it would take
// no click and no key while it runs: the top-level window goes into a group of its own, as an owned popup
// (or a window owned by the desktop) takes input beside a modal dialog on the design's system.
void TakeInputBesideModalRuns(wxWindow* top);
// A dialog the modal runs leave usable (Dialog::SetTakesInputBesideModalRuns): the toolkit's modal run
// disables every other top-level window as it starts, and this one lets that pass. It owns no modal run
// (WorkingWindow passes it by): a dialog made transient for it would join its window group, and the run's
// grab would hold the notice again.
class BesideModalRunsDialog : public wxDialog {
public:
    using wxDialog::wxDialog;
    bool Enable(bool enable) override { return enable && wxDialog::Enable(true); }
};
// Has the window manager keep the top-level window above the owner's (transient for it), also where wx does
// not say so to the toolkit (a frame, a window made before its owner was known).
void StandAbove(wxWindow* modal, wxWindow* owner);

// A window run modally over its owner (both top-level) for the scope: the window manager stacks it above the
// owner (transient for it), and while the run lasts the owner's activation brings it back on top, as the
// design's system keeps an owned modal window over its owner whatever the user clicks.
// Without an owner (none on screen) it only counts as a modal run for WorkingWindow.
class ModalRunOver {
public:
    ModalRunOver(wxWindow* owner, wxWindow* modal);
    ~ModalRunOver();
    ModalRunOver(const ModalRunOver&) = delete;
    ModalRunOver& operator=(const ModalRunOver&) = delete;

private:
    struct Watch;
    std::unique_ptr<Watch> m_watch;
    wxWindow* m_modal;
};

inline wxString ToWx(const CString& s) { return wxString(s.c_str()); }
inline CString FromWx(const wxString& s) { return CString(s.ToStdWstring()); }
inline wxColour ToWx(Colour c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The kit's font at the given point size (the CJK face).
wxFont KitFont(int pointSize = 9, bool bold = false);
// A font set by Window::SetFont, its face mapped through PaintKit's font table.
wxFont ToWxFont(const WindowFont& font);
// The design's character height in pixels (at 96 dots per inch, as the kit's measurer takes it) as the
// point size wx draws it at: the toolkit's own pixel size is the whole line's height, which drew the
// design's 12-pixel texts with 9-pixel characters (7 points) while the kit measured them at 12.
inline double PointsOfPixels(int pixelHeight) { return pixelHeight * 72.0 / 96.0; }

// A window the kit draws itself, as large at best as its drawing needs (a plain toolkit window's best size
// is the one it was made at, so a line that lays it out by its contents gave it none).
class KitDrawnWindow : public wxWindow {
public:
    KitDrawnWindow(wxWindow* parent, std::function<wxSize(const wxWindow&)> best)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_best(std::move(best))
    {}

protected:
    wxSize DoGetBestSize() const override { return m_best(*this); }

private:
    std::function<wxSize(const wxWindow&)> m_best;
};

// While one lives (on the UI thread), the grids, lists and trees tell their least size as their best: the
// smallest a user may make a resizable dialog, which they then scroll in.
class ScrolledAtLeast {
public:
    ScrolledAtLeast() { ++Depth(); }
    ~ScrolledAtLeast() { --Depth(); }
    ScrolledAtLeast(const ScrolledAtLeast&) = delete;
    ScrolledAtLeast& operator=(const ScrolledAtLeast&) = delete;
    static bool Now() { return Depth() > 0; }
    // A scrolled control's least: a few characters across, a line or two down.
    static constexpr int kWidth = 80;
    static constexpr int kHeight = 48;

private:
    static int& Depth()
    {
        static int depth = 0;
        return depth;
    }
};

// Each window inside is measured again (a grid on a tab page that took its rows kept the best size it had).
void ForgetBestSizes(wxWindow& window);

// The control's contents need more than its view: the kit's dialog it stands in is fitted to them again
// (Dialog::FitToGrownContents; nothing in a frame or a dialog placed by code).
void ContentsGrewPast(wxWindow* control);

// The pointer's entering and leaving the peer as the window's MouseEnter / MouseLeave (the toolkit
// keeps its own handling too).
template <typename W>
void BindHover(wxWindow* peer, W* window)
{
    peer->Bind(wxEVT_ENTER_WINDOW, [window](wxMouseEvent& e) {
        e.Skip();
        window->MouseEnter();
    });
    peer->Bind(wxEVT_LEAVE_WINDOW, [window](wxMouseEvent& e) {
        e.Skip();
        window->MouseLeave();
    });
}

// Counts the paints of a window's peer while it has that peer. Bound after the peer's own painters,
// so it meets the paint event before them (they end it).
class PaintCounter : public wxEvtHandler {
public:
    explicit PaintCounter(Window& window) : m_window(window), m_peer(window.GetPeer())
    {
        m_peer->Bind(wxEVT_PAINT, &PaintCounter::OnPaint, this);
    }
    ~PaintCounter() override
    {
        if (m_window.GetPeer() == m_peer) m_peer->Unbind(wxEVT_PAINT, &PaintCounter::OnPaint, this);
    }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;
    unsigned Count() const { return m_count; }

private:
    void OnPaint(wxPaintEvent& e)
    {
        ++m_count;
        e.Skip();
    }
    Window& m_window;
    wxWindow* m_peer;
    unsigned m_count = 0;
};

}  // namespace uikit

// The layout check: what a user would find wrong with a window as it stands on the screen, and a watch
// that checks each window the program shows (the screen tests', and the programs they start).
#include "uikit/LayoutCheck.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/string.h>
#include <wx/tglbtn.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "uikit/TextFit.h"

namespace uikit {

namespace {

std::string Name(wxWindow* w)
{
    return "\"" + w->GetLabel().utf8_string() + "\" (" + wxString(w->GetClassInfo()->GetClassName()).utf8_string() +
           ")";
}

// The bars a frame places around its client area itself.
bool IsFrameBar(wxWindow* w)
{
    auto* frame = dynamic_cast<wxFrame*>(w->GetParent());
    return frame && (w == frame->GetStatusBar() || w == frame->GetToolBar() || w == frame->GetMenuBar());
}

// The widest line of the label as the control's font draws it, 0 for controls whose label is not drawn
// whole by design (ellipsized static texts) or that draw none.
int LabelWidth(wxWindow* w)
{
    const bool labelled = dynamic_cast<wxButton*>(w) || dynamic_cast<wxStaticText*>(w) ||
                          dynamic_cast<wxCheckBox*>(w) || dynamic_cast<wxRadioButton*>(w) ||
                          dynamic_cast<wxToggleButton*>(w);
    if (!labelled) return 0;
    if (dynamic_cast<wxStaticText*>(w) && w->HasFlag(wxST_ELLIPSIZE_START | wxST_ELLIPSIZE_MIDDLE | wxST_ELLIPSIZE_END))
        return 0;
    const wxString text = wxControl::RemoveMnemonics(w->GetLabel());
    if (text.empty()) return 0;
    wxCoord width = 0;
    wxCoord height = 0;
    wxClientDC dc(w);
    dc.SetFont(w->GetFont());
    dc.GetMultiLineTextExtent(text, &width, &height);
    return width;
}

// A static text in a box of two lines or more breaks its lines at the box's width (the kit's texts do):
// it fits when the lines the text needs there stand in the box.
bool FitsInItsLines(wxWindow* w, int textWidth)
{
    const wxRect r = w->GetRect();
    const int line = w->GetCharHeight();
    if (!dynamic_cast<wxStaticText*>(w) || r.width <= 0 || line <= 0 || r.height < 2 * line) return false;
    return (textWidth + r.width - 1) / r.width * line <= r.height;
}

void Collect(wxWindow* parent, std::string& faults)
{
    const wxSize client = parent->GetClientSize();
    const bool scrolls = dynamic_cast<wxScrollHelperBase*>(parent) != nullptr;
    std::vector<wxWindow*> shown;
    for (wxWindow* child : parent->GetChildren())
        if (child->IsShown() && !child->IsTopLevel() && !IsFrameBar(child)) shown.push_back(child);
    for (size_t i = 0; i < shown.size(); ++i) {
        wxWindow* w = shown[i];
        const wxRect r = w->GetRect();
        if (r.IsEmpty()) continue;
        if (!scrolls && (r.x < 0 || r.y < 0 || r.GetRight() >= client.x || r.GetBottom() >= client.y))
            faults += Name(w) + " reaches outside " + Name(parent) + "\n";
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const wxRect other = shown[j]->GetRect();
            // A window wholly inside another is placed there on purpose (a group frame around its controls,
            // buttons on a tab strip, a ground picture behind them); two that partly cover each other cut one.
            const bool inside = r.Contains(other) || other.Contains(r);
            if (!inside && !other.IsEmpty() && r.Intersects(other))
                faults += Name(w) + " overlaps " + Name(shown[j]) + "\n";
        }
        if (const int text = LabelWidth(w); text > r.width && !FitsInItsLines(w, text))
            faults += Name(w) + " cuts its text (" + std::to_string(text) + " px in " + std::to_string(r.width) + ")\n";
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(w)) {
            if (wxWindow* page = book->GetCurrentPage()) Collect(page, faults);
        } else if (dynamic_cast<wxPanel*>(w) || dynamic_cast<wxStaticBox*>(w)) {
            Collect(w, faults);
        }
    }
}

}  // namespace

namespace {

// The faults of the window as its last paint drew it.
std::string FaultsAsPainted(wxWindow* window)
{
    std::string faults;
    Collect(window, faults);
    faults += uikit::CutTexts(window);
    // A maximised window fills the work area, its border pushed out past the edges by the window manager.
    auto* top = dynamic_cast<wxTopLevelWindow*>(window);
    if (top && !top->IsMaximized() && !top->IsFullScreen()) {
        const int index = wxDisplay::GetFromWindow(window);
        const wxRect work = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
        const wxRect outer = window->GetScreenRect();
        if (!work.Contains(outer))
            faults += Name(window) + " at " + std::to_string(outer.x) + "," + std::to_string(outer.y) + " " +
                      std::to_string(outer.width) + "x" + std::to_string(outer.height) +
                      " lies outside the work area " + std::to_string(work.width) + "x" + std::to_string(work.height) +
                      "\n";
    }
    return faults;
}

}  // namespace

std::string LayoutFaults(wxWindow* window)
{
    if (!window) return "no window";
    // The texts drawn are read as the window's last paint drew them: it is painted whole now.
    window->Refresh();
    window->Update();
    return FaultsAsPainted(window);
}

namespace {

// Checks every top-level window the program shows, once each time it is shown: when it has been up for
// a moment with the window manager's frame round it and kept its size since the idle time before, or when
// it is hidden again (once an idle time saw it framed: one hidden before goes unchecked), whichever comes first. A
// window with a title bar counts as framed once the toolkit knows the frame's size (its size is then more than its inside) and its inside is more than the pixel the
// toolkit maps it at first: before, its inside is not yet the one it keeps, and on a busy machine that
// takes longer than the moment (a dialog's buttons were found outside it). Nor is it checked while work
// that events queued waits to run: a window sized just now may not have laid its contents out at the new
// size yet (a frame's ribbon, drawn again for its new width by a queued call, was once found with its
// buttons cut, which the frame at each of its sizes never shows), nor while the window manager is restoring
// it from maximised (Restoring). It is checked a few seconds after the show at the latest. When it is due,
// it is painted whole again through the main loop, and checked at the idle time after that paint: a paint
// forced there and then could come before the toolkit had given the window's controls their sizes (on a
// busy machine a frame's tab control was drawn at a negative size), and the toolkit complains of that. Each
// window's faults go to the handler.
class LayoutWatch : public wxEventFilter {
public:
    explicit LayoutWatch(LayoutFaultHandler onFault) : m_onFault(std::move(onFault)) { wxEvtHandler::AddFilter(this); }
    ~LayoutWatch() override { wxEvtHandler::RemoveFilter(this); }
    LayoutWatch(const LayoutWatch&) = delete;
    LayoutWatch& operator=(const LayoutWatch&) = delete;

    // Checks every window shown and not yet checked at once, as it stands: a test that then changes a
    // window on purpose (narrows a list to see it scroll sideways) has it checked as it opened.
    void CheckShownNow()
    {
        CheckPending([](const Pending&) { return true; }, true);
        CheckPainted([](const Pending&) { return true; });
    }

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_PAINT) {
            if (auto* w = wxDynamicCast(event.GetEventObject(), wxWindow))
                for (Pending& p : m_painting)
                    if (p.window && wxGetTopLevelParent(w) == p.window.get()) p.painted = true;
        } else if (type == wxEVT_SHOW) {
            auto* window = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject());
            if (!window) return Event_Skip;
            if (static_cast<wxShowEvent&>(event).IsShown())
                m_pending.push_back({window, std::chrono::steady_clock::now(), window->GetSize()});
            else {
                // One hidden before an idle time saw it framed was never the window the user meets.
                m_pending.erase(
                    std::remove_if(m_pending.begin(), m_pending.end(),
                                   [window](const Pending& p) { return p.window.get() == window && !p.framed; }),
                    m_pending.end());
                // A window going away is checked as its last paint drew it.
                CheckPending([window](const Pending& p) { return p.window.get() == window; }, false);
                CheckPainted([window](const Pending& p) { return p.window.get() == window; });
            }
        } else if (type == wxEVT_IDLE && !(m_pending.empty() && m_painting.empty()) && !wxTheApp->HasPendingEvents()) {
            const auto now = std::chrono::steady_clock::now();
            CheckPainted([longest = now - kPaintLongest](Pending& p) {
                const wxTopLevelWindow* w = p.window.get();
                if (Restoring(p)) return false;
                // Grown or shrunk since it was asked to paint: the paint that counts is the one at the new size.
                if (w->GetSize() != p.size) {
                    p.size = w->GetSize();
                    p.painted = false;
                    p.asked = std::chrono::steady_clock::now();
                    p.window->Refresh();
                    return false;
                }
                return p.painted || p.asked < longest;
            });
            PaintDue([settled = now - kSettle, longest = now - kLongest](Pending& p) {
                const wxTopLevelWindow* w = p.window.get();
                const bool framed = Framed(*w);
                p.framed = p.framed || framed;
                const bool restoring = Restoring(p);
                const bool kept = w->GetSize() == p.size && !restoring;
                p.size = w->GetSize();
                return (p.shown < settled && framed && kept) || p.shown < longest;
            });
        }
        return Event_Skip;
    }

private:
    static constexpr std::chrono::milliseconds kSettle{300};
    static constexpr std::chrono::seconds kLongest{5};
    // How long a window asked to paint again may take before it is checked as it last painted.
    static constexpr std::chrono::seconds kPaintLongest{2};
    // The inside, in pixels at most, of a window the toolkit is still mapping (at a pixel's size first).
    static constexpr int kMappingSide = 4;
    struct Pending {
        wxWeakRef<wxTopLevelWindow> window;
        std::chrono::steady_clock::time_point shown;
        wxSize size;          // at the idle time before (at the show; once due, when asked to paint)
        bool framed = false;  // an idle time saw it framed
        std::chrono::steady_clock::time_point asked{};  // asked to paint again
        bool painted = false;                           // painted since
        wxSize maximizedSize = wxSize();  // its size when an idle time last saw it maximised, until it has another
    };

    // The window manager is restoring the window: the window system no longer says it is maximised, but the
    // window has not yet left the size and place it had maximised (the manager tells the state first, then
    // gives the place and size; in between the window stands where it stood maximised, its border past the
    // screen's edges, and is read as a window of its own reaching out of the work area). Called at every idle
    // time, it follows the window's state.
    static bool Restoring(Pending& p)
    {
        const wxTopLevelWindow* w = p.window.get();
        if (w->IsMaximized()) p.maximizedSize = w->GetSize();
        else if (w->GetSize() != p.maximizedSize) p.maximizedSize = wxSize();
        return !w->IsMaximized() && p.maximizedSize != wxSize();
    }

    static bool Framed(const wxTopLevelWindow& w)
    {
        const wxSize inside = w.GetClientSize();
        return (!w.HasFlag(wxCAPTION) || w.GetSize() != inside) && inside.x > kMappingSide && inside.y > kMappingSide;
    }

    // Takes out of `list` the entries that are due (and those whose window is gone), in their order.
    template <typename Due>
    static std::vector<Pending> TakeDue(std::vector<Pending>& list, Due due)
    {
        std::vector<Pending> taken;
        for (auto it = list.begin(); it != list.end();) {
            if (!it->window) {
                it = list.erase(it);
            } else if (due(*it)) {
                taken.push_back(*it);
                it = list.erase(it);
            } else {
                ++it;
            }
        }
        return taken;
    }

    // The windows due are asked to paint whole again, to be checked after that paint (CheckPainted).
    template <typename Due>
    void PaintDue(Due due)
    {
        for (Pending& p : TakeDue(m_pending, due)) {
            p.asked = std::chrono::steady_clock::now();
            p.painted = false;
            p.size = p.window->GetSize();
            p.window->Refresh();
            m_painting.push_back(p);
        }
    }

    // The windows asked to paint that are due now, checked as they painted.
    template <typename Due>
    void CheckPainted(Due due)
    {
        for (const Pending& p : TakeDue(m_painting, due)) Report(p.window.get(), FaultsAsPainted(p.window.get()));
    }

    void Report(wxTopLevelWindow* window, const std::string& faults)
    {
        if (!faults.empty()) m_onFault(window->GetTitle().utf8_string(), faults);
    }

    // The windows due are checked at once: painted whole first (a test's own call, on windows it waited
    // for), or as they last painted (a window going away).
    template <typename Due>
    void CheckPending(Due due, bool paintFirst)
    {
        for (const Pending& p : TakeDue(m_pending, due)) {
            wxTopLevelWindow* window = p.window.get();
            Report(window, paintFirst ? LayoutFaults(window) : FaultsAsPainted(window));
        }
    }

    LayoutFaultHandler m_onFault;
    std::vector<Pending> m_pending;   // shown, not yet due
    std::vector<Pending> m_painting;  // due, asked to paint again
};

}  // namespace

namespace {

std::unique_ptr<LayoutWatch>& Watch()
{
    static auto* watch = new std::unique_ptr<LayoutWatch>;  // leaked, as the kit's registries
    return *watch;
}

}  // namespace

void WatchLayouts(LayoutFaultHandler onFault)
{
    Watch().reset();
    WatchDrawnTexts(static_cast<bool>(onFault));
    if (onFault) Watch() = std::make_unique<LayoutWatch>(std::move(onFault));
}

void CheckShownLayoutsNow()
{
    if (Watch()) Watch()->CheckShownNow();
}

}  // namespace uikit

#include "uikit/Popup.h"

#include <memory>

#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "ToolkitCall.h"
#include "UiState.h"
#include "uikit/Application.h"
#include "uikit/Controls.h"
#include "uikit/UiThread.h"

namespace uikit {

namespace {

ScreenMetrics& HeadlessMetrics()
{
    static ScreenMetrics metrics;
    return metrics;
}

}  // namespace

ScreenMetrics GetScreenMetrics()
{
    if (!HasUi()) return HeadlessMetrics();
    ScreenMetrics m;
    m.width = wxSystemSettings::GetMetric(wxSYS_SCREEN_X);
    m.height = wxSystemSettings::GetMetric(wxSYS_SCREEN_Y);
    int drag = wxSystemSettings::GetMetric(wxSYS_DRAG_X);
    if (drag > 0) m.dragWidth = drag;
    int scroll = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X);
    if (scroll > 0) m.vScrollWidth = scroll;
    int edge = wxSystemSettings::GetMetric(wxSYS_EDGE_X);
    if (edge > 0) m.edgeWidth = edge;
    wxSize ppi = wxScreenDC().GetPPI();
    if (ppi.y > 0) m.dpi = ppi.y;
    return m;
}

int ScaleByDPI(int n)
{
    int dpi = GetScreenMetrics().dpi;
    long long scaled = static_cast<long long>(n) * dpi;
    return static_cast<int>(scaled >= 0 ? (scaled + 48) / 96 : -((-scaled + 48) / 96));
}

void SetScreenMetrics(const ScreenMetrics& metrics) { HeadlessMetrics() = metrics; }

Point PlaceBesidePoint(Point point, Size size, const ScreenMetrics& screen)
{
    Point at = point;
    if (screen.width - at.x < size.cx) at.x = screen.width - size.cx;
    if (screen.height * 5 / 6 - at.y < size.cy) at.y -= size.cy;  // opens above the point instead
    return at;
}

Popup::Popup(int templateId, const CString& title) : Dialog(templateId, title)
{
    SetCaption(false);
    SetPopupFrame(true);
    SetMessageHandler(WM_CLOSE, [this](uintptr_t, intptr_t) {
        OnCommand(IDCANCEL);
        return intptr_t{0};
    });
}

Popup::~Popup() = default;

void Popup::OpenAt(Window* owner, Point screenPoint)
{
    CreateModeless(owner);
    PlaceAt(screenPoint);
    ShowWindow(true);
}

void Popup::PlaceAt(Point screenPoint)
{
    Rect now = GetWindowRect();
    int w = now.Width() > 0 ? now.Width() : GetInitialSize().cx;
    int h = now.Height() > 0 ? now.Height() : GetInitialSize().cy;
    const Point at = PlaceBesidePoint(screenPoint, Size{w, h}, GetScreenMetrics());
    MoveWindow(Rect{at.x, at.y, at.x + w, at.y + h}, true);
}

void Popup::Deactivate()
{
    if (m_autoClose) PostMessage(WM_CLOSE);
}

void Popup::DestroyWindow()
{
    if (wxWindow* peer = GetPeer()) {
        DetachPeer();
        // The window goes only at the next idle time; what it is told until then (the loss of
        // activation as it hides, too) must not reach handlers of an object PostNcDestroy may delete.
        peer->SetEvtHandlerEnabled(false);
        peer->Hide();
        peer->Destroy();
    }
    PostNcDestroy();
}

wxWindow* Popup::BuildPeer(wxWindow* parentPeer)
{
    wxWindow* w = Dialog::BuildPeer(parentPeer);
    TakeInputBesideModalRuns(w);
    w->Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
        e.Skip();
        if (!e.GetActive()) Deactivate();
    });
    // Any point of the client area drags the popup, as its caption would.
    auto grip = std::make_shared<wxPoint>(-1, -1);
    w->Bind(wxEVT_LEFT_DOWN, [w, grip](wxMouseEvent& e) {
        *grip = e.GetPosition();
        if (!w->HasCapture()) w->CaptureMouse();
    });
    w->Bind(wxEVT_MOTION, [w, grip](wxMouseEvent& e) {
        if (grip->x < 0 || !e.LeftIsDown()) return;
        w->Move(w->ClientToScreen(e.GetPosition()) - *grip);
    });
    w->Bind(wxEVT_LEFT_UP, [w, grip](wxMouseEvent&) {
        *grip = wxPoint(-1, -1);
        if (w->HasCapture()) w->ReleaseMouse();
    });
    w->Bind(wxEVT_MOUSE_CAPTURE_LOST, [grip](wxMouseCaptureLostEvent&) { *grip = wxPoint(-1, -1); });
    return w;
}

namespace {

// The progress box: a caption-less popup, one line of text centred above an endless bar that runs while
// the box is shown. It stands above the window the user works in (the caller's modal dialog), leaving it
// the focus, while a box asked meanwhile comes over it; as a notice of the program's own it is of the
// toolbar kind: no task-bar entry, no window-manager buttons.
constexpr Size kProgressClient{320, 72};
constexpr int kProgressMargin = 16;
constexpr Rect kProgressTextRect{kProgressMargin, 14, kProgressClient.cx - kProgressMargin, 34};
constexpr Rect kProgressBarRect{kProgressMargin, 42, kProgressClient.cx - kProgressMargin, 56};

class ProgressPopup : public Popup {
protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override
    {
        wxWindow* w = Popup::BuildPeer(parentPeer);
        MarkAsToolbarKind(w);
        return w;
    }
};

struct ProgressBox {
    ProgressPopup box;
    StaticText text{0};
    ProgressBar bar{0};
    bool shown = false;
    ProgressBox()
    {
        box.SetAutoClose(false);
        box.SetInitialSize(kProgressClient);
        text.SetCentred(true);
        text.Create(&box);
        text.MoveWindow(kProgressTextRect);
        bar.Create(&box);
        bar.MoveWindow(kProgressBarRect);
    }
};

ProgressBox& Progress()
{
    // Never destroyed: its window must not outlive the UI at exit.
    static ProgressBox* progress = new ProgressBox;
    return *progress;
}

}  // namespace

namespace {

// Shows the box with the text, its centre on the given rectangle's (the screen's when none).
void ShowProgressOver(const CString& text, const Rect* over)
{
    ProgressBox& p = Progress();
    p.text.SetWindowText(text);
    const bool showing = !p.shown;
    Rect place;
    if (showing) {
        p.box.CreateModeless(nullptr);
        ScreenMetrics screen = GetScreenMetrics();
        Rect r = p.box.GetWindowRect();
        int w = r.Width() > 0 ? r.Width() : kProgressClient.cx, h = r.Height() > 0 ? r.Height() : kProgressClient.cy;
        const int cx = over ? (over->left + over->right) / 2 : screen.width / 2;
        const int cy = over ? (over->top + over->bottom) / 2 : screen.height / 2;
        place = Rect{cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h};
        p.box.MoveWindow(place);
        p.bar.SetMarquee(true);
    }
    if (showing) {
        // (The working window may be the focus's window inside a top-level one.)
        if (wxWindow* owner = HasUi() ? WorkingWindow() : nullptr; owner && p.box.GetPeer())
            if (wxWindow* top = wxGetTopLevelParent(owner)) StandAbove(p.box.GetPeer(), top);
        p.box.ShowWithoutActivating();
    }
    p.shown = true;
    if (!HasUi()) return;
    if (showing && p.bar.GetPeer()) {
        // The caller blocks next, and a box mapped meanwhile stays undrawn until the block ends: the box
        // is on screen with its bar drawn before this returns (each wait bounded). The window manager
        // places a caption-less box by its own rule as it maps it: once it stands there, it goes back to
        // its place.
        const PaintCounter paints(p.bar);
        WaitUntilPlaced(p.box);
        p.box.MoveWindow(place);
        for (int i = 0; i < 100 && paints.Count() == 0; ++i) {
            PumpEvents();
            if (paints.Count() == 0) wxMilliSleep(10);
        }
    }
    // The caller blocks next: draw the text and the bar now.
    p.box.UpdateWindow();
    PumpEvents();
}

}  // namespace

void ShowProgressBar(const CString& text, int) { ShowProgressOver(text, nullptr); }

void ShowProgressBar(const CString& text, Window* parent)
{
    auto show = [text, parent] {
        const Rect over = parent ? parent->GetWindowRect() : Rect{};
        ShowProgressOver(text, parent && over.Width() > 0 ? &over : nullptr);
    };
    if (HasUi() && !IsUiThread()) RunOnUiThread(show);
    else show();
}

void CloseProgressBar()
{
    if (HasUi() && !IsUiThread()) {
        RunOnUiThread([] { CloseProgressBar(); });
        return;
    }
    ProgressBox& p = Progress();
    if (!p.shown) return;
    p.box.ShowWindow(false);
    p.bar.SetMarquee(false);
    p.shown = false;
}

bool IsProgressBarShown() { return Progress().shown; }

CString GetProgressBarText() { return Progress().shown ? Progress().text.GetWindowText() : CString(); }

}  // namespace uikit

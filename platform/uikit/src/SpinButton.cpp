#include "uikit/SpinButton.h"

#include <algorithm>
#include <functional>

#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "UiState.h"

namespace uikit {

SpinButton::SpinButton(int id) : Window(id) {}

void SpinButton::SetRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    SetPos(m_pos);
}

void SpinButton::SetPos(int pos)
{
    m_pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    if (GetPeer()) SyncPeer();
}

void SpinButton::Step(bool up)
{
    if (!m_enabled) return;
    // The up arrow moves towards the upper end, whichever way the range runs.
    int towardsUpper = m_upper >= m_lower ? 1 : -1;
    SpinNotify notify{m_pos, up ? towardsUpper : -towardsUpper, up};
    if (m_onDelta && m_onDelta(notify)) return;
    SetPos(m_pos + notify.delta);
}

namespace {

// The arrows drawn by the kit: the toolkit's own spin needs more room than the design's up-down controls
// are given (9 dialog units wide), and complains when it gets less. The upper half is the up arrow.
class KitSpinPeer : public wxWindow {
public:
    KitSpinPeer(wxWindow* parent, std::function<void(bool up)> step)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(16, 24), wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS),
          m_step(std::move(step))
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { Press(e.GetY() < GetClientSize().y / 2); });
        Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { Press(e.GetY() < GetClientSize().y / 2); });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { Release(); });
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { Release(); });
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
            if (e.GetKeyCode() == WXK_UP || e.GetKeyCode() == WXK_DOWN) m_step(e.GetKeyCode() == WXK_UP);
            else e.Skip();
        });
        // Held down, the arrow repeats after a pause, as the design's control does.
        m_repeat.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (m_pressed == 0) return;
            m_step(m_pressed > 0);
            m_repeat.Start(kRepeatMs);
        });
    }

private:
    static constexpr int kFirstRepeatMs = 400;
    static constexpr int kRepeatMs = 60;

    void Press(bool up)
    {
        if (!IsEnabled()) return;
        m_pressed = up ? 1 : -1;
        if (!HasCapture()) CaptureMouse();
        Refresh();
        m_step(up);
        m_repeat.StartOnce(kFirstRepeatMs);
    }
    void Release()
    {
        m_repeat.Stop();
        if (HasCapture()) ReleaseMouse();
        if (m_pressed != 0) Refresh();
        m_pressed = 0;
    }
    void Paint()
    {
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        const wxSize size = GetClientSize();
        const int half = size.y / 2;
        const wxRect halves[] = {wxRect(0, 0, size.x, half), wxRect(0, half, size.x, size.y - half)};
        for (int i = 0; i < 2; ++i) {
            const wxRect& r = halves[i];
            const bool pressed = m_pressed == (i == 0 ? 1 : -1);
            wxRendererNative::Get().DrawPushButton(
                this, dc, r, (pressed ? int{wxCONTROL_PRESSED} : 0) | (IsEnabled() ? 0 : int{wxCONTROL_DISABLED}));
            // The arrow: a triangle as wide as the half allows, pointing up in the upper half.
            const int w = std::max(3, std::min(r.width - 6, 2 * (r.height - 4)) | 1);
            const int h = (w + 1) / 2;
            const int x = r.x + (r.width - w) / 2;
            const int y = r.y + (r.height - h) / 2;
            const wxPoint up[] = {wxPoint(x, y + h), wxPoint(x + w / 2, y), wxPoint(x + w - 1, y + h)};
            const wxPoint down[] = {wxPoint(x, y), wxPoint(x + w / 2, y + h), wxPoint(x + w - 1, y)};
            const wxColour ink =
                wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT);
            dc.SetPen(wxPen(ink));
            dc.SetBrush(wxBrush(ink));
            dc.DrawPolygon(3, i == 0 ? up : down);
        }
    }

    std::function<void(bool)> m_step;
    wxTimer m_repeat;
    int m_pressed = 0;  // 1 up, -1 down, 0 none
};

}  // namespace

wxWindow* SpinButton::BuildPeer(wxWindow* parentPeer)
{
    return new KitSpinPeer(parentPeer, [this](bool up) { Step(up); });
}

void SpinButton::SyncPeer()
{
    Window::SyncPeer();
    if (GetPeer()) GetPeer()->Refresh();
}

}  // namespace uikit

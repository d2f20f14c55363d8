#include "uikit/SpinButton.h"

#include <algorithm>

#include <wx/spinbutt.h>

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

wxWindow* SpinButton::BuildPeer(wxWindow* parentPeer)
{
    auto* spin = new wxSpinButton(parentPeer, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    // The kit keeps the position: the native control's own step is refused and the state shown.
    spin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& e) {
        e.Veto();
        ClickUp();
    });
    spin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& e) {
        e.Veto();
        ClickDown();
    });
    return spin;
}

void SpinButton::SyncPeer()
{
    Window::SyncPeer();
    auto* spin = static_cast<wxSpinButton*>(GetPeer());
    if (!spin) return;
    // The native range runs upwards; positions show as they are.
    spin->SetRange(std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    spin->SetValue(m_pos);
}

}  // namespace uikit

#include "uikit/Slider.h"

#include <algorithm>

#include <wx/slider.h>

#include "UiState.h"

namespace uikit {

Slider::Slider(int id) : Window(id) {}

void Slider::SetRange(int minimum, int maximum)
{
    m_min = std::min(minimum, maximum);
    m_max = std::max(minimum, maximum);
    SetPos(m_pos);
}

void Slider::SetPos(int pos)
{
    m_pos = std::clamp(pos, m_min, m_max);
    if (GetPeer()) SyncPeer();
}

void Slider::MoveThumb(int pos)
{
    if (!m_enabled) return;
    const int before = m_pos;
    SetPos(pos);
    if (m_pos != before && m_onMoved) m_onMoved(m_pos);
}

wxWindow* Slider::BuildPeer(wxWindow* parentPeer)
{
    // The toolkit's slider refuses an empty range: one of a single position shows one step more.
    auto* slider = new wxSlider(parentPeer, wxID_ANY, m_pos, m_min, std::max(m_max, m_min + 1), wxDefaultPosition,
                                wxDefaultSize, wxSL_HORIZONTAL);
    // Every move of the user's (drag, track click, keys) ends in the kit's position.
    slider->Bind(wxEVT_SLIDER, [this, slider](wxCommandEvent&) {
        MoveThumb(slider->GetValue());
        if (slider->GetValue() != m_pos) slider->SetValue(m_pos);
    });
    return slider;
}

void Slider::SyncPeer()
{
    Window::SyncPeer();
    auto* slider = static_cast<wxSlider*>(GetPeer());
    if (!slider) return;
    slider->SetRange(m_min, std::max(m_max, m_min + 1));
    slider->SetValue(m_pos);
}

}  // namespace uikit

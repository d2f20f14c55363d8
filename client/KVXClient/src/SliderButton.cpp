#include "KVXClient/SliderButton.h"

#include <algorithm>

#include "uikit/Bitmaps.h"
#include "uikit/Frame.h"

namespace {

bool g_collapsed = false;

}  // namespace

CSliderButton::CSliderButton() : uikit::BitmapButton(IDC)
{
    SetHandCursor(true);
    LoadBitmap(IDB_OPEN);
}

void CSliderButton::SetTarget(uikit::Frame* frame, uikit::Window* pane)
{
    m_frame = frame;
    m_pane = pane;
}

bool CSliderButton::IsCollapsed() { return g_collapsed; }

uikit::Rect CSliderButton::PlaceOnSlider(const uikit::Rect& slider)
{
    const int top = slider.top + slider.Height() / 2;
    return uikit::Rect{slider.left, top, slider.left + 7, top + 43};
}

void CSliderButton::Click()
{
    if (!m_frame || !m_pane || !IsWindowEnabled()) return;
    if (!m_pane->IsWindowVisible()) {
        // A pane closed by its close box comes back as it was; a collapsed one opens below.
        m_pane->ShowWindow(true);
        m_frame->RecalcLayout();
        if (!g_collapsed) return;
    }
    const int width = m_frame->GetPaneWidth(m_pane);
    if (g_collapsed) {
        if (width < 2) {
            // The remembered width itself (a move by it from the one pixel left would give one more),
            // as far as the main window leaves room beside the slider.
            const int room = m_frame->GetFrameSize().cx - m_frame->GetSliderWidth() - 1;
            m_frame->SetPaneWidth(m_pane, std::min(m_rememberedWidth, room));
        } else {
            m_frame->SetPaneWidth(m_pane, m_rememberedWidth);
        }
        LoadBitmap(IDB_OPEN);
    } else {
        m_rememberedWidth = width;
        m_frame->SetPaneWidth(m_pane, 1);
        LoadBitmap(IDB_COLLAPSED);
    }
    g_collapsed = !g_collapsed;
}

void CSliderButton::LoadBitmap(int id)
{
    m_bitmap = id;
    SetPicture(uikit::LoadBitmapPicture(id, uikit::Rgb(255, 255, 255)));
}

void CMyBCGPSlider::Attach(uikit::Frame& frame, uikit::Window* pane) { frame.SetPaneDragLimit(pane, kMinPaneWidth); }

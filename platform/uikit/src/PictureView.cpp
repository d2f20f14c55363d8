/*
 * Shows one picture in a wx panel, at the rectangle a placement callback works out from the
 * panel's size and the picture's. Changing the picture, placement or background repaints the
 * panel; resizing it repaints too and sends the view WM_SIZE.
 */
#include "uikit/PictureView.h"

#include <wx/dcbuffer.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "PictureWx.h"
#include "UiState.h"
#include "uikit/Dialog.h"

namespace uikit {

PictureView::PictureView(int id) : View(id) {}

// The panel's handlers share this flag and may run after the view is gone; they test it before
// they touch the view.
PictureView::~PictureView() { *m_alive = false; }

void PictureView::SetPicture(const Picture& picture)
{
    m_picture = picture;
    Invalidate();
}

void PictureView::SetPlacement(Placement placement)
{
    m_placement = std::move(placement);
    Invalidate();
}

void PictureView::SetBackground(Colour colour)
{
    m_background = colour;
    Invalidate();
}

Rect PictureView::GetPictureRect(Size area) const
{
    if (m_picture.IsEmpty() || !m_placement) return Rect{};
    return m_placement(area, Size{m_picture.width, m_picture.height});
}

Size PictureView::GetClientSize() const
{
    if (wxWindow* w = GetPeer()) return Size{w->GetClientSize().x, w->GetClientSize().y};
    const Rect r = GetWindowRect();
    return Size{r.Width(), r.Height()};
}

void PictureView::Invalidate()
{
    if (wxWindow* w = GetPeer()) w->Refresh();
}

wxWindow* PictureView::BuildPeer(wxWindow* parentPeer)
{
    auto* panel = new wxPanel(parentPeer, wxID_ANY);
    panel->SetFont(KitFont());
    panel->SetSizer(new wxBoxSizer(wxVERTICAL));
    panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
    panel->Bind(wxEVT_SIZE, [this, panel, alive = m_alive](wxSizeEvent& e) {
        e.Skip();
        panel->Refresh();
        // The owner fits what it placed over the picture (the design's WM_SIZE of a view).
        if (!*alive) return;
        const wxSize client = panel->GetClientSize();
        // Width goes in the low 16 bits and height in the next 16: 300 by 200 gives 200 * 65536 +
        // 300 = 13107500.
        SendMessage(WM_SIZE, 0, static_cast<intptr_t>((client.x & 0xFFFF) | ((client.y & 0xFFFF) << 16)));
    });
    panel->Bind(wxEVT_PAINT, [this, panel, alive = m_alive](wxPaintEvent&) {
        // Made before the flag is tested: a paint handler has to create its DC even when it draws
        // nothing.
        wxAutoBufferedPaintDC dc(panel);
        if (!*alive) return;
        const wxSize size = panel->GetClientSize();
        dc.SetBackground(wxBrush(m_background == CLR_DEFAULT ? panel->GetBackgroundColour() : ToWx(m_background)));
        dc.Clear();
        const Rect r = GetPictureRect(Size{size.x, size.y});
        // No picture, no placement or an empty rectangle leaves the bare background; Rescale needs
        // sizes above zero.
        if (r.Width() <= 0 || r.Height() <= 0) return;
        wxImage image = ToWxImage(m_picture);
        image.Rescale(r.Width(), r.Height(), wxIMAGE_QUALITY_HIGH);
        dc.DrawBitmap(wxBitmap(image), r.left, r.top, true);
    });
    return panel;
}

}  // namespace uikit

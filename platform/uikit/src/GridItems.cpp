#include "uikit/GridItems.h"

#include "uikit/Look.h"

namespace uikit {

void CBorderGridItem::OnDrawBorders(ItemPainter& painter, Rect rect)
{
    if (!GetOwnerList()) return;
    GridBorders b;
    OnGetBorders(b);
    if (b.bottom && thinBottom) painter.FillRect(Rect{rect.left, rect.bottom, rect.right + 1, rect.bottom + 1}, kBorderGridLine);
    if (b.right) painter.FillRect(Rect{rect.right, rect.top, rect.right + 1, rect.bottom}, kBorderGridLine);
    // A 2-pixel pen covers the edge pixel and the one before it.
    if (thickBottom) painter.FillRect(Rect{rect.left, rect.bottom - 1, rect.right, rect.bottom + 1}, kBorderGridLine);
    if (thickRight) painter.FillRect(Rect{rect.right - 1, rect.top, rect.right + 1, rect.bottom}, kBorderGridLine);
}

GridIconItem::GridIconItem(const ImageList& images, int index) : m_images(images.GetImageSize()), m_index(index)
{
    for (int i = 0; i < images.GetCount(); ++i) {
        Picture p = *images.Get(i);
        for (size_t px = 0; px + 3 < p.rgba.size(); px += 4) {
            if (Rgb(p.rgba[px], p.rgba[px + 1], p.rgba[px + 2]) == kButtonFace) p.rgba[px + 3] = 0;
        }
        m_images.Add(p);
    }
    AllowEdit(false);
}

void GridIconItem::OnDrawValue(ItemPainter& painter, Rect rect)
{
    const Picture* p = m_images.Get(m_index);
    if (!p) return;
    painter.DrawPicture(*p, Point{rect.left + (rect.Width() - p->width) / 2, rect.top + (rect.Height() - p->height) / 2});
}

CString GridProgressItem::GetLabel() const
{
    int v = GetValue().GetInt();
    return CString::Formatted(L"%d%%", m_max != 0 ? v * 100 / m_max : 0);
}

void GridProgressItem::OnDrawValue(ItemPainter& painter, Rect rect)
{
    Rect inner{rect.left + 2, rect.top, rect.right - 2, rect.bottom};
    if (m_infinite) {
        Rect bar{inner.left + 2, inner.top + 4, inner.right - 2, inner.bottom - 4};
        if (bar.Width() >= 11) GetLook().DrawProgressBar(painter, bar, 0, true);
        return;
    }
    CString text = GetLabel();
    painter.DrawText(inner, text, painter.GetTextColour(), false);
    Rect bar{inner.left + painter.GetTextWidth(text) + 2, inner.top + 4, inner.right - 2, inner.bottom - 4};
    if (bar.Width() > 10) {
        double fraction = m_max != 0 ? static_cast<double>(GetValue().GetInt()) / m_max : 0;
        GetLook().DrawProgressBar(painter, bar, fraction, false);
    }
}

void HeaderSelGridCtrl::UpdateCheckState()
{
    if (m_checkColumn < 0) return;
    int counted = 0;
    int ticked = 0;
    for (int r = 0; r < GetRowCount(); ++r) {
        GridItem* item = GetRow(r)->GetItem(m_checkColumn);
        if (!item) continue;
        GridValue::Type t = item->GetValue().GetType();
        if (t == GridValue::Empty || t == GridValue::Text) continue;
        ++counted;
        if (item->GetValue().GetBool()) ++ticked;
    }
    int image = 1;
    if (GetRowCount() == 0) image = 0;
    else if (ticked == counted) image = 2;
    else if (ticked == 0) image = 0;
    SetHeaderImage(m_checkColumn, image);
}

void HeaderSelGridCtrl::OnLButtonUp(unsigned keys, Point point)
{
    GridCtrl::OnLButtonUp(keys, point);
    Hit hit = HitTest(point);
    if (hit.header && hit.column == m_checkColumn && m_checkColumn >= 0) {
        if (GetHeaderImage(m_checkColumn) == 0) {
            SetHeaderImage(m_checkColumn, 2);
            if (m_owner) m_owner->SelectAll();
        } else {
            SetHeaderImage(m_checkColumn, 0);
            if (m_owner) m_owner->UnSelectAll();
        }
    } else {
        UpdateCheckState();
    }
    AdjustLayout();
}

}  // namespace uikit

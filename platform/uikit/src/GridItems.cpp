#include "uikit/GridItems.h"

#include <cwchar>

#include "uikit/Look.h"

namespace uikit {

void CBorderGridItem::OnDrawBorders(ItemPainter& painter, Rect rect)
{
    if (!GetOwnerList()) return;
    GridBorders b;
    OnGetBorders(b);
    if (b.bottom && thinBottom)
        painter.FillRect(Rect{rect.left, rect.bottom, rect.right + 1, rect.bottom + 1}, kBorderGridLine);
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
    painter.DrawPicture(*p,
                        Point{rect.left + (rect.Width() - p->width) / 2, rect.top + (rect.Height() - p->height) / 2});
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

CString GridPasswordItem::GetLabel() const { return CString(GetValue().GetText().size(), L'*'); }

InPlaceEdit GridPasswordItem::OnCreateInPlaceEdit()
{
    InPlaceEdit edit;
    edit.kind = InPlaceEdit::Password;
    edit.text = GetValue().GetText();
    edit.readOnly = !IsAllowEdit();
    return edit;
}

InPlaceEdit GridHiddenEditItem::OnCreateInPlaceEdit()
{
    InPlaceEdit edit = GridItem::OnCreateInPlaceEdit();
    edit.hidden = edit.kind != InPlaceEdit::None;
    return edit;
}

bool GridLinkedEditItem::OnClickValue(unsigned message, Point point)
{
    GridItem::OnClickValue(message, point);
    if (auto* linked = reinterpret_cast<GridItem*>(GetData())) linked->OnClickValue(message, point);
    return true;
}

namespace {
// A decimal number at the start of the text, as "%d" reads it; false when there is none.
bool ReadInt(const CString& text, int& value)
{
    wchar_t* end = nullptr;
    long v = std::wcstol(text.c_str(), &end, 10);
    if (end == text.c_str()) return false;
    value = static_cast<int>(v);
    return true;
}
}  // namespace

GridIconListItem::GridIconListItem(const ImageList& images, std::vector<CString> texts, int index)
    : GridItem(GridValue(index)), m_images(images), m_texts(std::move(texts))
{}

void GridIconListItem::OnDrawValue(ItemPainter& painter, Rect rect)
{
    int n = -1;
    if (m_images.GetCount() == 0 || !ReadInt(GetLabel(), n) || n < 0) return;
    Rect box{rect.left, rect.top, rect.left + rect.Height() + 4, rect.bottom};
    if (const Picture* p = m_images.Get(n))
        painter.DrawPicture(*p,
                            Point{box.left + (box.Width() - p->width) / 2, box.top + (box.Height() - p->height) / 2});
    if (n < static_cast<int>(m_texts.size()))
        painter.DrawText(Rect{box.right, rect.top, rect.right, rect.bottom}, m_texts[static_cast<size_t>(n)],
                         painter.GetTextColour(), false);
}

InPlaceEdit GridIconListItem::OnCreateInPlaceEdit()
{
    InPlaceEdit edit;
    edit.kind = InPlaceEdit::IconCombo;
    edit.text = GetLabel();
    edit.images = &m_images;
    edit.items = m_texts;
    return edit;
}

bool GridIconListItem::OnUpdateValue(const CString& text)
{
    int n = 0;
    if (!ReadInt(text, n)) return false;
    if (GetValue() != GridValue(n)) SetValue(GridValue(n));
    return true;
}

InPlaceEdit GridSliderItem::OnCreateInPlaceEdit()
{
    InPlaceEdit edit;
    edit.kind = InPlaceEdit::Slider;
    edit.text = CString::Formatted(L"%d", GetValue().GetInt());
    edit.minimum = m_min;
    edit.maximum = m_max;
    GridCtrl* grid = GetOwnerList();
    edit.indent = (grid ? grid->GetRowHeight() : 0) + 5;
    return edit;
}

bool GridSliderItem::OnUpdateValue(const CString& text)
{
    int position = 0;
    if (!ReadInt(text, position)) return false;
    const GridValue::Type type = GetValue().GetType();
    if (GetValue().GetInt() == position && type == GridValue::Int) return true;
    if (type != GridValue::Empty && type != GridValue::Int) return false;
    SetValue(GridValue(position));
    return true;
}

GridFontItem::GridFontItem(const FontChoice& font) : m_font(font) { SetValue(GridValue(GetLabel()), false); }

CString GridFontItem::GetLabel() const
{
    if (m_font.pointSize <= 0) return m_font.face;
    return CString::Formatted(L"%s(%i)", m_font.face, m_font.pointSize);
}

InPlaceEdit GridFontItem::OnCreateInPlaceEdit()
{
    InPlaceEdit edit;
    edit.kind = InPlaceEdit::Text;
    edit.text = GetLabel();
    edit.readOnly = true;  // the font changes through the button
    return edit;
}

void GridFontItem::OnClickButton()
{
    FontChoice chosen = m_font;
    if (!ChooseFont(chosen)) return;
    m_font = chosen;
    SetValue(GridValue(GetLabel()));
    if (GridCtrl* grid = GetOwnerList(); grid && grid->IsEditingItem(this)) grid->TypeInPlace(GetLabel());
}

void GridFileItem::OnClickButton()
{
    OpenFileRequest request;
    request.defaultExt = GetValue().GetText();
    CString path = ChooseOpenFile(request);
    if (path.empty()) return;
    SetValue(GridValue(path));
    if (GridCtrl* grid = GetOwnerList(); grid && grid->IsEditingItem(this)) grid->TypeInPlace(path);
}

void HeaderSelGridCtrl::UpdateCheckState()
{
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
    AdjustLayout();
}

void HeaderSelGridCtrl::OnLButtonUp(unsigned keys, Point point)
{
    GridCtrl::OnLButtonUp(keys, point);
    Hit hit = HitTest(point);
    if (!hit.header || hit.column != m_checkColumn) {
        UpdateCheckState();
        return;
    }
    switch (GetHeaderImage(m_checkColumn)) {
    case 0:
        SetHeaderImage(m_checkColumn, 2);
        if (m_owner) m_owner->SelectAll();
        break;
    case 1:
    case 2:
        SetHeaderImage(m_checkColumn, 0);
        if (m_owner) m_owner->UnSelectAll();
        break;
    default: return;  // an image the owner set itself
    }
    AdjustLayout();
}

}  // namespace uikit

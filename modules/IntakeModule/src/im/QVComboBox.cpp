/*
 * Draws the items from its own copy of their strings, which AddItem and ResetItems keep in step
 * with the control's list. The draw callback set in the constructor looks text up by index, cuts
 * it to the row and places the mark after what was really drawn.
 */
#include "QVComboBox.h"

#include <algorithm>

#include "uikit/ItemPaint.h"

using namespace uikit;

namespace IntakeModule {

namespace {

constexpr int kTextIndent = 5;
constexpr int kMarkGap = 10;
constexpr Colour kWindowBack = Rgb(255, 255, 255);

// The text cut with "..." to the width.
CString Ellipsised(const ItemPainter& painter, const CString& text, int width)
{
    if (painter.GetTextWidth(text) <= width) return text;
    CString cut = text;
    while (!cut.IsEmpty() && painter.GetTextWidth(cut + L"...") > width) cut.pop_back();
    // When not even the dots fit, the loop empties the text and the bare "..." comes back, wider
    // than asked.
    return cut + L"...";
}

}  // namespace

CQVComboBox::CQVComboBox(int id) : ComboBox(id)
{
    SetItemDraw([this](ItemPainter& painter, int index, const Rect& rect, bool selected) {
        Draw(painter, index, rect, selected);
    });
}

void CQVComboBox::AddItem(const CString& text)
{
    m_items.push_back(text);
    AddString(text);
}

void CQVComboBox::ResetItems()
{
    m_items.clear();
    ResetContent();
}

bool CQVComboBox::IsMarked(const CString& text) const
{
    return std::find(m_marked.begin(), m_marked.end(), text) != m_marked.end();
}

CString CQVComboBox::GetText() const
{
    const int selection = GetCurSel();
    return selection < 0 ? CString() : GetLBText(selection);
}

void CQVComboBox::Draw(ItemPainter& painter, int index, const Rect& rect, bool selected) const
{
    // Without this check an index of -1 would turn into a huge one in the size_t cast below.
    if (index < 0 || index >= static_cast<int>(m_items.size())) return;
    painter.FillRect(rect, selected ? kSelectedBack : kWindowBack);
    const CString& text = m_items[static_cast<size_t>(index)];
    Rect textRect = rect;
    textRect.left += kTextIndent;
    const CString shown = Ellipsised(painter, text, textRect.Width());
    painter.DrawText(textRect, shown, selected ? Rgb(255, 255, 255) : Rgb(0, 0, 0), false);
    if (!IsMarked(text)) return;
    Rect mark = textRect;
    // Text drawn 24 pixels wide puts the mark at 5 + 24 + 10 = 39.
    mark.left += painter.GetTextWidth(shown) + kMarkGap;
    painter.DrawText(mark, kProcessing, kMarkColour, false);
}

}  // namespace IntakeModule

#include "DeskItems.h"

#include <algorithm>

using namespace uikit;

void CButtonItem::OnDrawValue(ItemPainter& painter, Rect r)
{
    const CString text = GetValue().GetText();
    // The design's face (L + 5, T + 5, R - 5, B - 3) in a row of its font; the kit's font sets lower lines,
    // so its rows are lower: the face then takes the room its text's line needs, from the middle of the
    // cell, and the frame stays a pixel inside it.
    int top = 5;
    int bottom = 3;
    if (const int spare = r.Height() - painter.GetTextHeight(text); spare < top + bottom) {
        top = std::max(1, spare / 2 + 1);
        bottom = std::max(0, spare - top);
    }
    const Rect face{r.left + 5, r.top + top, r.right - 5, r.bottom - bottom};
    painter.FillRect(face, kButtonFace);
    // A 1-pixel frame from (L + 6, T + top - 1) to (R - 6, B - bottom - 1).
    const Rect frame{r.left + 6, face.top - 1, r.right - 6, face.bottom - 1};
    painter.FillRect(Rect{frame.left, frame.top, frame.right, frame.top + 1}, kBorderGridLine);
    painter.FillRect(Rect{frame.left, frame.bottom - 1, frame.right, frame.bottom}, kBorderGridLine);
    painter.FillRect(Rect{frame.left, frame.top, frame.left + 1, frame.bottom}, kBorderGridLine);
    painter.FillRect(Rect{frame.right - 1, frame.top, frame.right, frame.bottom}, kBorderGridLine);
    const int width = painter.GetTextWidth(text);
    Rect at = face;
    at.left = face.left + (face.right - face.left - width) / 2;
    painter.DrawText(at, text, Rgb(0, 0, 0), false);
}

bool CButtonItem::OnClickValue(unsigned message, Point point)
{
    if (message == WM_LBUTTONUP) {
        if (GridCtrl* grid = GetOwnerList()) grid->OnCommand(m_command);
        return true;
    }
    return CBorderGridItem::OnClickValue(message, point);
}

void CQXGridCheckItem::OnDrawBorders(ItemPainter& painter, Rect rect)
{
    GridCtrl* grid = GetOwnerList();
    if (!grid) return;
    if (grid->HasHorizontalLines() && thinBottom)
        painter.FillRect(Rect{rect.left, rect.bottom, rect.right + 1, rect.bottom + 1}, kBorderGridLine);
    if (grid->HasVerticalLines())
        painter.FillRect(Rect{rect.right, rect.top, rect.right + 1, rect.bottom}, kBorderGridLine);
    if (thickBottom) painter.FillRect(Rect{rect.left, rect.bottom - 1, rect.right, rect.bottom + 1}, kBorderGridLine);
    if (thickRight) painter.FillRect(Rect{rect.right - 1, rect.top, rect.right + 1, rect.bottom}, kBorderGridLine);
}

bool CCustomCheckItem::OnClickValue(unsigned message, Point point)
{
    if (message != WM_LBUTTONDOWN) return GridCheckItem::OnClickValue(message, point);
    GridCheckItem::OnClickValue(message, point);
    GridCtrl* grid = GetOwnerList();
    if (!grid) return true;
    const int column = 2 * m_link.column;
    const int first = m_link.twoHeaders ? 2 : 1;
    const int rows = std::min(m_link.rowCount, grid->GetRowCount());
    auto cell = [&](int row) { return grid->GetRow(row) ? grid->GetRow(row)->GetItem(column) : nullptr; };
    if (m_link.selectAll) {
        for (int row = first; row < rows; ++row)
            if (GridItem* item = cell(row)) item->SetValue(GetValue());
        return true;
    }
    bool all = true;
    for (int row = first; row < rows; ++row)
        if (GridItem* item = cell(row); item && !item->GetValue().GetBool()) all = false;
    if (GridItem* head = cell(first - 1)) head->SetValue(GridValue(all));
    return true;
}

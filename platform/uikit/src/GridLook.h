#pragma once

#include "uikit/Grid.h"

// The grid's own colours and sizes, shared by its parts and its cells.
namespace uikit {

inline constexpr Colour kGridHeaderBack = Rgb(240, 240, 240);
inline constexpr Colour kGridWhite = Rgb(255, 255, 255);
inline constexpr Colour kGridBlack = Rgb(0, 0, 0);
inline constexpr Colour kGridSortMark = Rgb(96, 96, 96);
// The text and check box of a disabled cell or row.
inline constexpr Colour kGridDisabledText = Rgb(128, 128, 128);
// A selected row's ground.
inline constexpr Colour kGridSelectedBack = Rgb(204, 232, 255);
// Sub-rows: each depth indents the first column shown by this much; the first step holds a group
// row's expand box.
inline constexpr int kTreeIndent = 16;
inline constexpr int kExpandBox = 9;

// A 1-pixel frame inside the rectangle.
inline void FrameCell(ItemPainter& painter, const Rect& r, Colour colour)
{
    painter.FillRect(Rect{r.left, r.top, r.right, r.top + 1}, colour);
    painter.FillRect(Rect{r.left, r.bottom - 1, r.right, r.bottom}, colour);
    painter.FillRect(Rect{r.left, r.top, r.left + 1, r.bottom}, colour);
    painter.FillRect(Rect{r.right - 1, r.top, r.right, r.bottom}, colour);
}

}  // namespace uikit

/*
 * The tests measure a balloon-shaped tip window and place it on the screen without a display. Its
 * region is worked out from the text in the current font, a body with a tail below it, and showing
 * the tip moves the window so that the tail ends at the given point.
 */
#include <gtest/gtest.h>

#include "uikit/TipWindow.h"

using namespace uikit;

TEST(TipWindow, BalloonRegionFitsTheMeasuredText)
{
    TipWindow tip;
    tip.SetFont(L"宋体", 12);
    tip.SetTipText(L"一号楼 合价：1234.50");
    Size text = tip.GetTextExtent(L"一号楼 合价：1234.50");
    // A copy of the one-line size, still needed after the text changes at the end.
    Rect box = tip.GetWindowRgn().GetBox();
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, text.cx + 2 * TipWindow::kPadding);
    EXPECT_EQ(box.bottom, text.cy + 2 * TipWindow::kPadding + TipWindow::kTailHeight);

    const Region& r = tip.GetWindowRgn();
    int bodyBottom = text.cy + 2 * TipWindow::kPadding;
    // Right and bottom lie just outside the box, hence the - 1 for the last pixel. The corners are
    // inside the box but outside the region, which shows that the body is rounded.
    struct Case {
        const char* name;
        Point p;
        bool inside;
    } cases[] = {
        {"the middle", {box.right / 2, bodyBottom / 2}, true},
        {"the rounded top left corner", {0, 0}, false},
        {"the rounded bottom right corner", {box.right - 1, bodyBottom - 1}, false},
        {"the top edge's middle", {box.right / 2, 1}, true},
        {"the tail near its point", {TipWindow::kTailLeft + 1, box.bottom - 3}, true},
        {"beside the tail", {TipWindow::kTailLeft + TipWindow::kTailWidth + 4, bodyBottom + 4}, false},
        {"outside", {box.right + 3, 5}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(r.Contains(c.p), c.inside) << c.name;

    // Two lines make a taller body.
    tip.SetTipText(L"一号楼\n合价：1234.50");
    // Half a line is asked for as the least growth, not an exact line height.
    EXPECT_GT(tip.GetWindowRgn().GetBox().bottom, box.bottom + text.cy / 2);
}

TEST(TipWindow, ShownWithItsTailAtThePointWithoutADisplay)
{
    SetCursorPos(Point{400, 300});
    EXPECT_EQ(GetCursorPos().x, 400);
    EXPECT_EQ(GetCursorPos().y, 300);
    TipWindow tip;
    tip.SetTipText(L"合价");
    EXPECT_FALSE(tip.IsWindowVisible());
    tip.ShowAt(GetCursorPos());
    EXPECT_TRUE(tip.IsWindowVisible());
    Rect at = tip.GetWindowRect();
    // The window starts kTailLeft to the left of the point and ends at its height, so the tip
    // stands above it.
    EXPECT_EQ(at.left + TipWindow::kTailLeft, 400);
    EXPECT_EQ(at.bottom, 300);
    EXPECT_EQ(at.Width(), tip.GetWindowRgn().GetBox().right);
    tip.Hide();
    EXPECT_FALSE(tip.IsWindowVisible());

    Region own;
    own.AddPolygon({{0, 0}, {10, 0}, {0, 10}});
    own.AddPolygon({{0, 0}, {1, 1}});  // not a shape: ignored
    tip.SetWindowRgn(own);
    EXPECT_EQ(tip.GetWindowRgn().Parts().size(), 1u);
    EXPECT_TRUE(own.Contains(Point{2, 2}));
    // The triangle holds points with x + y below 10. (8, 8) is inside its bounding box but not in
    // the shape, so a test of the box alone would fail here.
    EXPECT_FALSE(own.Contains(Point{8, 8}));
}

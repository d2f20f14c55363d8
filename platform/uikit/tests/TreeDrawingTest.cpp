/*
 * Paints tree items and moves the mouse over them without a screen, then checks the recorded paint
 * operations, rectangles, hit flags and cursor. HookTree overrides the two virtual hooks:
 * PaintItem reaches OnItemPostPaint, whose painter calls come back as a list of PaintOp in call
 * order, and MouseMove reaches OnMouseMove, which picks a cursor by hit testing. The remaining
 * tests use a plain TreeCtrl to tie the label position to the state image width and the row
 * positions to the row height.
 */
#include <gtest/gtest.h>

#include "uikit/Bitmaps.h"
#include "uikit/TreeCtrl.h"

using namespace uikit;

namespace {

// A tree that draws a grey tail after each label and a hand over labels starting with "链".
class HookTree : public TreeCtrl {
public:
    HookTree() : TreeCtrl(1, TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES) {}
    Picture icon = [] {
        Picture p;
        p.width = 16;
        p.height = 16;
        p.rgba.assign(16 * 16 * 4, 255);
        return p;
    }();

protected:
    void OnItemPostPaint(HTREEITEM item, ItemPainter& painter) override
    {
        Rect text = painter.GetTextRect();
        // Filled first, since the label and tail drawn afterwards would otherwise be covered.
        painter.FillRect(text, painter.GetBackground());
        CString label = GetItemText(item);
        painter.DrawText(text, label, painter.GetTextColour(), false);
        Rect tail = text;
        // For "ABC" the plain metric gives 6 + 3 * 7 = 27, so the tail starts 28 pixels right of
        // the label's left edge.
        tail.left += painter.GetTextWidth(label) + 1;
        painter.DrawText(tail, L"(&1)", Rgb(128, 128, 128), true);
        painter.DrawPicture(icon, Point{text.right, text.top + 4});
    }
    void OnMouseMove(unsigned, Point point) override
    {
        unsigned flags = 0;
        HTREEITEM item = HitTest(point, &flags);
        // The null test comes first so that a miss never asks for a text. rfind with position 0
        // can match only at the start, which makes it a prefix test.
        if (item && (flags & TVHT_ONITEMLABEL) && GetItemText(item).rfind(L"链", 0) == 0) SetCursor(Cursor::Hand);
    }
};

}  // namespace

TEST(TreeDrawing, TheAfterPaintHookDrawsOverTheItemsTextRectangle)
{
    HookTree tree;
    HTREEITEM root = tree.InsertItem(L"ABC");
    HTREEITEM child = tree.InsertItem(L"下级", root);
    Rect text;
    ASSERT_TRUE(tree.GetItemRect(root, text, true));
    auto ops = tree.PaintItem(root);
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(ops[0].kind, PaintOp::Fill);
    EXPECT_EQ(ops[0].colour, 0xFFFFFFu);
    EXPECT_EQ(ops[0].rect.left, text.left);
    EXPECT_EQ(ops[1].kind, PaintOp::Text);
    EXPECT_EQ(ops[1].text, CString(L"ABC"));
    EXPECT_EQ(ops[1].colour, 0x000000u);
    EXPECT_FALSE(ops[1].prefix);
    EXPECT_EQ(ops[2].rect.left, text.left + 6 + 3 * 7 + 1);  // the plain metric: 6 + 7 per letter
    EXPECT_EQ(ops[2].colour, Rgb(128, 128, 128));
    EXPECT_TRUE(ops[2].prefix);
    EXPECT_EQ(ops[3].kind, PaintOp::Image);
    EXPECT_EQ(ops[3].rect.left, text.right);
    EXPECT_EQ(ops[3].rect.top, text.top + 4);
    EXPECT_EQ(ops[3].rect.Width(), 16);
    EXPECT_TRUE(tree.PaintItem(child).empty());  // collapsed under its parent: not painted
    tree.Expand(root, TVE_EXPAND);
    EXPECT_EQ(tree.PaintItem(child).size(), 4u);
}

TEST(TreeDrawing, EachMouseMoveStartsFromTheArrowAndTheHandlerMaySetTheHand)
{
    HookTree tree;
    HTREEITEM link = tree.InsertItem(L"链接");
    HTREEITEM plain = tree.InsertItem(L"普通");
    Rect r;
    ASSERT_TRUE(tree.GetItemRect(link, r, true));
    tree.MouseMove(Point{r.left + 2, r.top + 2});
    EXPECT_EQ(tree.GetCursor(), TreeCtrl::Cursor::Hand);
    ASSERT_TRUE(tree.GetItemRect(plain, r, true));
    tree.MouseMove(Point{r.left + 2, r.top + 2});
    // The handler sets no cursor for this item, so the hand from the previous move goes away only
    // because MouseMove itself resets it.
    EXPECT_EQ(tree.GetCursor(), TreeCtrl::Cursor::Arrow);
}

TEST(TreeDrawing, AStateListOf14PixelImagesPlacesTheLabelAfterA14PixelBox)
{
    TreeCtrl tree(1, TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES);
    ImageList boxes(Size{14, 16});
    ASSERT_TRUE(LoadBitmap(boxes, 40070, 0xFFFFFF));
    ASSERT_EQ(boxes.GetCount(), 4);
    tree.SetImageList(&boxes, TVSIL_STATE);
    HTREEITEM item = tree.InsertItem(L"工程");
    Rect text;
    ASSERT_TRUE(tree.GetItemRect(item, text, true));
    // A root item's label follows one indent and then the 14 pixel wide box.
    EXPECT_EQ(text.left, tree.GetIndent() + 14);
    unsigned flags = 0;
    // One pixel left of the label is still the box's last column, so the hit must name the state
    // icon and nothing else.
    EXPECT_EQ(tree.HitTest(Point{text.left - 1, text.top + 2}, &flags), item);
    EXPECT_EQ(flags, TVHT_ONITEMSTATEICON);
    tree.SetStateImageIndex(item, 2);  // partly checked: the third image
    EXPECT_EQ(tree.GetStateImageIndex(item), 2);
}

TEST(TreeDrawing, RowHeightChangesMoveTheRowsAndAnswerThePreviousHeight)
{
    TreeCtrl tree;
    tree.InsertItem(L"一");
    HTREEITEM second = tree.InsertItem(L"二");
    int before = tree.GetItemHeight();
    EXPECT_EQ(tree.SetItemHeight(before + 4), before);
    EXPECT_EQ(tree.SetItemHeight(tree.GetItemHeight() + 4), before + 4);
    Rect r;
    ASSERT_TRUE(tree.GetItemRect(second, r, false));
    // The first row fills the space above, so the second starts one full row down: from 20, two
    // steps of 4 give a height and a top of 28.
    EXPECT_EQ(r.top, before + 8);
    EXPECT_EQ(r.Height(), before + 8);
    EXPECT_EQ(tree.HitTest(Point{30, before + 8 + 1}), second);
    EXPECT_EQ(tree.SetItemHeight(0), before + 8);  // not a height: nothing changes
    EXPECT_EQ(tree.GetItemHeight(), before + 8);
}

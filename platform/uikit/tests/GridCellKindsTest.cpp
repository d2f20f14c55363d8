// The cell kinds that bring their own in-place editors: password, hidden editor, linked clicks, icon
// list, slider, and the font and file cells with their button.
#include <gtest/gtest.h>

#include "uikit/GridItems.h"
#include "uikit/Prompter.h"

using namespace uikit;

namespace {

ImageList Strip(int count)
{
    ImageList list(Size{12, 12});
    for (int i = 0; i < count; ++i) {
        Picture p;
        p.width = p.height = 12;
        p.rgba.assign(12 * 12 * 4, static_cast<std::uint8_t>(10 + i * 50));
        list.Add(p);
    }
    return list;
}

// A one-row grid whose column 0 holds the item.
struct OneCell {
    GridCtrl grid;
    GridItem* item = nullptr;
    explicit OneCell(std::unique_ptr<GridItem> cell, int width = 120)
    {
        grid.InsertColumn(0, L"值", width);
        grid.InsertColumn(1, L"", 40);
        GridRow* row = grid.AddRow();
        item = cell.get();
        row->ReplaceItem(0, std::move(cell));
    }
};

}  // namespace

TEST(GridCellKinds, EditorsTheCellsOpen)
{
    ImageList strip = Strip(3);
    struct Case {
        const char* name;
        std::unique_ptr<GridItem> item;
        bool allowEdit;
        InPlaceEdit::Kind kind;
        CString text;
        bool readOnly;
        bool hidden;
        bool button;
    };
    Case cases[] = {
        {"password", std::make_unique<GridPasswordItem>(GridValue(L"abc")), true, InPlaceEdit::Password, L"abc", false,
         false, false},
        {"hidden editor", std::make_unique<GridHiddenEditItem>(GridValue(L"x")), true, InPlaceEdit::Text, L"x", false,
         true, false},
        {"icon list", std::make_unique<GridIconListItem>(strip, std::vector<CString>{L"甲", L"乙", L"丙"}, 1), true,
         InPlaceEdit::IconCombo, L"1", false, false, false},
        {"slider", std::make_unique<GridSliderItem>(30, 0, 50), true, InPlaceEdit::Slider, L"30", false, false, false},
        {"font", std::make_unique<GridFontItem>(FontChoice{L"宋体", 12}), true, InPlaceEdit::Text, L"宋体(12)", true,
         false, true},
        {"file", std::make_unique<GridFileItem>(GridValue(L"kvx")), true, InPlaceEdit::Text, L"kvx", false, false,
         true},
    };
    for (Case& c : cases) {
        OneCell cell(std::move(c.item));
        cell.item->AllowEdit(c.allowEdit);
        ASSERT_TRUE(cell.grid.EditItem(0, 0)) << c.name;
        const InPlaceEdit& edit = cell.grid.GetInPlaceEdit();
        EXPECT_EQ(edit.kind, c.kind) << c.name;
        EXPECT_EQ(edit.text, c.text) << c.name;
        EXPECT_EQ(edit.readOnly, c.readOnly) << c.name;
        EXPECT_EQ(edit.hidden, c.hidden) << c.name;
        Rect button = cell.grid.GetInPlaceButtonRect();
        EXPECT_EQ(button.Width() > 0, c.button) << c.name;
        if (c.button) {
            // Right of the cell, as wide as the grid's button width.
            EXPECT_EQ(button.right, cell.grid.GetItemRect(0, 0).right);
            EXPECT_EQ(button.Width(), cell.grid.GetButtonWidth());
        }
    }
    // A password cell the user may not edit opens its box read-only, and shows stars.
    OneCell locked(std::make_unique<GridPasswordItem>(GridValue(L"秘密12")));
    EXPECT_EQ(locked.item->GetLabel(), CString(L"****"));
    locked.item->AllowEdit(false);
    EXPECT_FALSE(locked.grid.EditItem(0, 0));  // the grid keeps a cell that may not be edited closed
    EXPECT_TRUE(locked.item->OnCreateInPlaceEdit().readOnly);
}

TEST(GridCellKinds, IconListDrawsItsImageAndTextAndTakesThePickAtOnce)
{
    ImageList strip = Strip(3);
    OneCell cell(std::make_unique<GridIconListItem>(strip, std::vector<CString>{L"甲", L"乙", L"丙"}, 2));
    Rect r = cell.grid.GetItemRect(0, 0);
    auto ops = cell.grid.PaintCell(0, 0);
    ASSERT_GE(ops.size(), 2u);
    // Image 2 centred in a square the row height plus 4 wide at the left, text 2 right of it.
    EXPECT_EQ(ops[0].kind, PaintOp::Image);
    EXPECT_EQ(ops[0].rect.left, r.left + (r.Height() + 4 - 12) / 2);
    EXPECT_EQ(ops[0].rect.top, r.top + (r.Height() - 12) / 2);
    EXPECT_EQ(ops[1].kind, PaintOp::Text);
    EXPECT_EQ(ops[1].text, CString(L"丙"));
    EXPECT_EQ(ops[1].rect.left, r.left + r.Height() + 4);
    auto* list = static_cast<GridIconListItem*>(cell.item);
    EXPECT_EQ(list->GetImages().Get(2)->rgba[0], 110);  // its own copy

    ASSERT_TRUE(cell.grid.EditItem(0, 0));
    EXPECT_EQ(cell.grid.GetInPlaceEdit().items.size(), 3u);
    ASSERT_NE(cell.grid.GetInPlaceEdit().images, nullptr);
    EXPECT_EQ(cell.grid.GetInPlaceEdit().images->GetCount(), 3);
    cell.grid.ChooseInPlace(0);
    EXPECT_EQ(cell.item->GetValue(), GridValue(0));  // before the edit ends
    cell.grid.EndEditItem(false);
    EXPECT_EQ(cell.item->GetValue(), GridValue(0));

    // Nothing drawn for an empty value, a negative index or a cell without images.
    struct Case {
        GridValue value;
        int images;
        size_t ops;
    } cases[] = {{GridValue(), 3, 0},
                 {GridValue(-1), 3, 0},
                 {GridValue(1), 0, 0},
                 {GridValue(L"1"), 3, 2},
                 {GridValue(5), 3, 0}};
    for (const Case& c : cases) {
        OneCell other(std::make_unique<GridIconListItem>(Strip(c.images), std::vector<CString>{L"甲", L"乙"}));
        other.item->SetValue(c.value);
        size_t drawn = 0;
        for (const PaintOp& op : other.grid.PaintCell(0, 0)) drawn += op.kind != PaintOp::Fill;
        EXPECT_EQ(drawn, c.ops) << c.value.GetInt() << " images " << c.images;
    }
}

TEST(GridCellKinds, SliderPositionReplacesOnlyEmptyOrIntegerValues)
{
    struct Case {
        GridValue before;
        int position;
        GridValue after;
    } cases[] = {
        {GridValue(30), 42, GridValue(42)},  {GridValue(30), 30, GridValue(30)},
        {GridValue(), 7, GridValue(7)},      {GridValue(L"三十"), 7, GridValue(L"三十")},
        {GridValue(2.5), 7, GridValue(2.5)},
    };
    for (const Case& c : cases) {
        OneCell cell(std::make_unique<GridSliderItem>());
        cell.item->SetValue(c.before);
        ASSERT_TRUE(cell.grid.EditItem(0, 0));
        // The slider starts the row height plus 5 pixels in, right of the shown number.
        EXPECT_EQ(cell.grid.GetInPlaceEdit().indent, cell.grid.GetRowHeight() + 5);
        cell.grid.ChooseInPlace(c.position);
        EXPECT_EQ(cell.item->GetValue(), c.before);  // taken when the edit ends
        cell.grid.EndEditItem(true);
        EXPECT_EQ(cell.item->GetValue(), c.after) << c.position;
    }
}

TEST(GridCellKinds, FontAndFileButtonsAskThroughThePrompter)
{
    ScriptedPrompter prompter;
    OneCell font(std::make_unique<GridFontItem>(FontChoice{L"宋体", 9}));
    EXPECT_EQ(font.item->GetLabel(), CString(L"宋体(9)"));
    FontChoice chosen{L"黑体", 14};
    chosen.colour = Rgb(255, 0, 0);
    prompter.ExpectFontCancel().ExpectFont(chosen);
    ASSERT_TRUE(font.grid.EditItem(0, 0));
    // The press on the button beside the editor is the button's click; a cancel keeps the font.
    Rect button = font.grid.GetInPlaceButtonRect();
    font.grid.LButtonDown(Point{button.left + 2, button.top + 2});
    EXPECT_TRUE(font.grid.IsEditing());
    EXPECT_EQ(font.item->GetLabel(), CString(L"宋体(9)"));
    EXPECT_TRUE(font.grid.ClickInPlaceButton());
    auto* item = static_cast<GridFontItem*>(font.item);
    EXPECT_EQ(item->GetFont(), chosen);
    EXPECT_EQ(font.item->GetValue(), GridValue(L"黑体(14)"));
    EXPECT_EQ(font.grid.GetInPlaceEdit().text, CString(L"黑体(14)"));  // the open editor shows it
    font.grid.EndEditItem(true);
    EXPECT_EQ(font.item->GetLabel(), CString(L"黑体(14)"));
    // Without a point size the face alone.
    EXPECT_EQ(GridFontItem(FontChoice{L"楷体", 0}).GetLabel(), CString(L"楷体"));

    OneCell file(std::make_unique<GridFileItem>(GridValue(L"*.kvx")));
    CString defaultExt = L"-";
    CString initialName = L"-";
    prompter.ExpectOpenFile(L"/data/一号楼.kvx", [&](const OpenFileRequest& r) {
        defaultExt = r.defaultExt;
        initialName = r.fileName;
    });
    prompter.ExpectOpenFile(L"");
    ASSERT_TRUE(file.grid.EditItem(0, 0));
    EXPECT_TRUE(file.grid.ClickInPlaceButton());
    EXPECT_EQ(defaultExt, CString(L"*.kvx"));  // the value goes as the default extension
    EXPECT_EQ(initialName, CString());
    EXPECT_EQ(file.item->GetValue(), GridValue(L"/data/一号楼.kvx"));
    EXPECT_EQ(file.grid.GetInPlaceEdit().text, CString(L"/data/一号楼.kvx"));
    EXPECT_TRUE(file.grid.ClickInPlaceButton());  // cancelled: the path stays
    EXPECT_TRUE(file.grid.EndEditItem(true));
    EXPECT_EQ(file.item->GetValue(), GridValue(L"/data/一号楼.kvx"));
    EXPECT_TRUE(prompter.Failures().empty());
    EXPECT_TRUE(prompter.AllAnswered());
    // Cells without a button have no button to click.
    OneCell plain(std::make_unique<GridItem>(GridValue(L"x")));
    ASSERT_TRUE(plain.grid.EditItem(0, 0));
    EXPECT_FALSE(plain.grid.ClickInPlaceButton());
}

TEST(GridCellKinds, LinkedCellPassesItsClicksOn)
{
    GridCtrl grid;
    grid.InsertColumn(0, L"", 60);
    grid.InsertColumn(1, L"", 60);
    GridRow* row = grid.AddRow();
    row->ReplaceItem(1, std::make_unique<GridCheckItem>(false));
    auto linked = std::make_unique<GridLinkedEditItem>(GridValue(L"名称"));
    linked->SetData(reinterpret_cast<uintptr_t>(row->GetItem(1)));
    row->ReplaceItem(0, std::move(linked));
    // A click on the linked cell ticks the check cell, and counts as handled: no editor opens.
    grid.ClickCell(0, 0);
    EXPECT_TRUE(row->GetItem(1)->GetValue().GetBool());
    EXPECT_FALSE(grid.IsEditing());
    grid.ClickCell(0, 0);
    EXPECT_FALSE(row->GetItem(1)->GetValue().GetBool());
    // Without a link the click is still handled.
    row->GetItem(0)->SetData(0);
    grid.ClickCell(0, 0);
    EXPECT_FALSE(grid.IsEditing());
}

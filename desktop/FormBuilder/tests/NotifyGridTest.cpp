#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "FormBuilder/DatePicker.h"
#include "FormBuilder/NotifyGrid.h"
#include "os/TextCodec.h"
#include "uikit/ItemPaint.h"

using namespace GUI;

namespace {

struct GridEvents : INotifyWidgetEvent {
    std::vector<std::string> heard;
    bool handleRightUp = false;
    void OnGridBtnClick(IControlBase*) override { heard.push_back("button"); }
    void OnGridCellChange(IControlBase*) override { heard.push_back("change"); }
    void OnGridCheckboxClick(IControlBase*) override { heard.push_back("check"); }
    void OnGridComboboxClick(IControlBase*) override { heard.push_back("drop"); }
    void OnGridCellSelChange(IControlBase*) override { heard.push_back("select"); }
    void OnGridColorCtrlClick(IControlBase*) override { heard.push_back("colour"); }
    bool OnRButtonUp(IControlBase*) override
    {
        heard.push_back("rup");
        return handleRightUp;
    }
};

struct Grid : ::testing::Test {
    CNotifyGrid grid;
    GridEvents events;
    void SetUp() override
    {
        for (int c = 0; c < 4; ++c) grid.InsertColumn(c, CString::Formatted(L"列%d", c), 60);
        for (int r = 0; r < 3; ++r) grid.InsertRow(-1);
        grid.AdjustLayout();
        grid.SetMsgListener(&events);
    }
};

}  // namespace

TEST_F(Grid, SetCellTypeTurnsATextCellIntoEachKind)
{
    struct Case {
        int type;
        const wchar_t* text;
        int answer;
        int typeAfter;
        int allowEdit;
    } cases[] = {
        {CELL_CHECK, L"7", 1, CELL_CHECK, 0},         {CELL_NONE, L"x", 1, CELL_TEXT, 1},
        {CELL_LISTCOMBO, L"x", 1, CELL_LISTCOMBO, 1}, {CELL_COMBOBUTTON, L"x", 1, CELL_COMBOBUTTON, 1},
        {CELL_COMBOTREE, L"x", 1, CELL_COMBOTREE, 0}, {CELL_EDITBUTTON, L"x", 1, CELL_EDITBUTTON, 1},
        {CELL_BUTTON, L"x", 1, CELL_BUTTON, 1},       {CELL_DATETIME, L"2024-05-06", 1, CELL_DATETIME, 1},
        {CELL_COLOR, L"255,128,0", 1, CELL_COLOR, 0}, {42, L"x", 1, CELL_TEXT, 1},
    };
    for (const Case& c : cases) {
        CNotifyGrid g;
        g.InsertColumn(0, L"a", 60);
        g.InsertRow(-1);
        g.SetItemText(0, 0, c.text);
        g.SetItemData(0, 0, 99);
        EXPECT_EQ(g.SetCellType(0, 0, c.type), c.answer) << c.type;
        EXPECT_EQ(g.GetCellType(0, 0), c.typeAfter) << c.type;
        EXPECT_EQ(g.GetItemData(0, 0), 99u) << c.type;
        EXPECT_EQ(g.IsCellAllowEdit(0, 0), c.allowEdit) << c.type;
        uikit::GridItem* const made = g.GetCell(0, 0);
        const CString text = g.GetItemText(0, 0);
        EXPECT_EQ(g.SetCellType(0, 0, c.typeAfter), 1) << "the same type again changes nothing";
        EXPECT_EQ(g.GetCell(0, 0), made) << c.type << ": the same cell";
        EXPECT_EQ(g.SetCellType(0, 0, CELL_NONE), 1) << "type 2 changes nothing";
        EXPECT_EQ(g.GetCell(0, 0), made) << c.type << ": the same cell";
        EXPECT_EQ(g.GetItemText(0, 0), text) << c.type;
    }
    EXPECT_EQ(grid.SetCellType(5, 0, CELL_CHECK), 0) << "an invalid address";
}

TEST_F(Grid, ColoursChecksAndEditPermissions)
{
    struct Case {
        const wchar_t* text;
        uikit::Colour colour;
        const wchar_t* textAgain;  // the text cell the colour cell turns back into holds
    } cases[] = {{L"255,128,0", uikit::Rgb(255, 128, 0), L"255,128,0"},
                 {L"12", uikit::Rgb(0, 0, 12), L"0,0,12"},
                 {L"1,2", uikit::Rgb(1, 2, 0), L"1,2,0"},
                 {L"256,-1,x", uikit::Rgb(0, 255, 0), L"0,255,0"}};
    for (const Case& c : cases) {
        grid.SetItemText(0, 1, c.text);
        grid.SetCellType(0, 1, CELL_TEXT);
        grid.SetCellType(0, 1, CELL_COLOR);
        EXPECT_EQ(grid.GetItemColor(0, 1), c.colour) << c.text;
        grid.SetCellType(0, 1, CELL_TEXT);
        EXPECT_EQ(grid.GetItemText(0, 1), CString(c.textAgain)) << c.text;
    }
    grid.SetItemText(1, 1, L"0");
    grid.SetCellType(1, 1, CELL_CHECK);
    EXPECT_EQ(grid.GetItemCheck(1, 1), 0);
    grid.SetItemText(1, 1, L"7");
    EXPECT_EQ(grid.GetItemCheck(1, 1), -1);
    grid.SetItemText(2, 1, L"7");
    grid.SetCellType(2, 1, CELL_CHECK);
    EXPECT_EQ(grid.GetItemCheck(2, 1), -1) << "a check cell made from 7 is checked";
    grid.SetCellAllowEdit(1, 1, true);
    EXPECT_EQ(grid.IsCellAllowEdit(1, 1), 0) << "a check cell stays non-editable";
    grid.SetItemReadOnly(1, 1, false);
    EXPECT_EQ(grid.IsCellAllowEdit(1, 1), 0);
    EXPECT_EQ(grid.GetItemCheck(2, 2), 0);
    EXPECT_EQ(grid.GetItemCheck(9, 9), 0);
}

// A cell's value as text: a number keeps its digits (up to 15 significant ones), a boolean true is -1.
TEST_F(Grid, ACellsTextIsItsValueAsTheVariantConversionWritesIt)
{
    const struct {
        uikit::GridValue value;
        const wchar_t* text;
    } cases[] = {{uikit::GridValue(42), L"42"},
                 {uikit::GridValue(true), L"-1"},
                 {uikit::GridValue(false), L"0"},
                 {uikit::GridValue(3.14159265), L"3.14159265"},
                 {uikit::GridValue(1234567.25), L"1234567.25"},
                 {uikit::GridValue(0.1), L"0.1"},
                 {uikit::GridValue(CString(L"C30")), L"C30"}};
    for (const auto& c : cases) {
        grid.GetCell(2, 3)->SetValue(c.value);
        EXPECT_EQ(grid.GetItemText(2, 3), CString(c.text)) << os::text::ToUtf8(c.text);
    }
    EXPECT_EQ(grid.GetItemText(9, 9), CString()) << "no cell";
}

TEST_F(Grid, ADateCellsTextIsItsDateWhichATextCellMadeFromItKeeps)
{
    const struct {
        const wchar_t* typed;
        const wchar_t* text;
    } cases[] = {
        {L"2024-05-06", L"2024/5/6"}, {L"2024-05-06 14:05:09", L"2024/5/6 14:05:09"}, {L"2015年3月15日", L"2015/3/15"}};
    for (const auto& c : cases) {
        grid.SetCellType(0, 2, CELL_TEXT);
        grid.SetItemText(0, 2, c.typed);
        ASSERT_EQ(grid.SetCellType(0, 2, CELL_DATETIME), 1);
        EXPECT_EQ(grid.GetItemText(0, 2), CString(c.text)) << os::text::ToUtf8(c.typed);
        grid.SetCellType(0, 2, CELL_TEXT);
        EXPECT_EQ(grid.GetItemText(0, 2), CString(c.text)) << "the text cell takes the date's text";
        ASSERT_EQ(grid.SetCellType(0, 2, CELL_DATETIME), 1);
        EXPECT_EQ(grid.GetItemText(0, 2), CString(c.text)) << "and reads back as the same date";
    }
}

// A date cell's drop button opens the library's own calendar (its day names, its placing on screen).
TEST_F(Grid, ADateCellDropsTheLibrarysCalendar)
{
    grid.SetItemText(0, 2, L"2024-05-06");
    ASSERT_EQ(grid.SetCellType(0, 2, CELL_DATETIME), 1);
    auto* cell = dynamic_cast<uikit::GridDateItem*>(grid.GetCell(0, 2));
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(dynamic_cast<GUIDateTimeCtrl*>(&cell->GetPicker()), nullptr);
    cell->OnClickButton();
    EXPECT_NE(dynamic_cast<GUICalendar*>(cell->GetPicker().GetCalendar()), nullptr);
}

TEST_F(Grid, TextOptionsGoToAnyCellPairsToAComboButtonCellOnly)
{
    const std::vector<CString> grades{L"C25", L"C30"};
    grid.SetCellOptions(0, 1, grades);
    EXPECT_EQ(grid.GetCell(0, 1)->GetOptions(), grades) << "a plain text cell";
    const uikit::InPlaceEdit edit = grid.GetCell(0, 1)->OnCreateInPlaceEdit();
    EXPECT_EQ(edit.kind, uikit::InPlaceEdit::DropDown) << "a cell with options edits through a drop-down of them";
    EXPECT_EQ(edit.items, grades);
    grid.SetCellType(0, 2, CELL_EDITBUTTON);
    grid.SetCellOptions(0, 2, grades);
    EXPECT_EQ(grid.GetCell(0, 2)->GetOptions(), grades) << "an edit button cell";
    grid.SetCellOptions(0, 1, std::vector<CString>{L"C35"});
    EXPECT_EQ(grid.GetCell(0, 1)->GetOptions(), std::vector<CString>{L"C35"}) << "the earlier options go";
    grid.SetCellOptions(0, 1, std::vector<CString>{});
    EXPECT_EQ(grid.GetCell(0, 1)->OnCreateInPlaceEdit().kind, uikit::InPlaceEdit::Text) << "none left: a text box";

    const std::vector<std::pair<CString, std::uint32_t>> pairs{{L"甲", 1}, {L"乙", 2}};
    grid.SetCellType(1, 1, CELL_LISTCOMBO);
    grid.SetCellOptions(1, 1, pairs);
    EXPECT_TRUE(grid.GetCell(1, 1)->GetOptions().empty()) << "pairs go to a combo button cell only";
    grid.SetCellType(1, 2, CELL_COMBOBUTTON);
    grid.SetCellOptions(1, 2, pairs);
    EXPECT_EQ(grid.GetCell(1, 2)->GetOptions(), (std::vector<CString>{L"甲", L"乙"}));
    grid.SetCellOptions(9, 9, grades);  // no cell: nothing
}

TEST_F(Grid, ButtonCellsAndTheirEvents)
{
    grid.SetCellType(0, 2, CELL_BUTTON);
    grid.ClickCell(0, 2);
    grid.SetCellType(1, 2, CELL_COMBOBUTTON);
    grid.SetCellOptions(1, 2, std::vector<std::pair<CString, std::uint32_t>>{{L"甲", 1}, {L"乙", 2}});
    grid.SetItemText(1, 2, L"乙");
    EXPECT_EQ(grid.GetComboItemSelInfo(1, 2), 0u) << "no list open";
    ASSERT_TRUE(grid.EditItem(1, 2));
    EXPECT_EQ(grid.GetComboItemSelInfo(1, 2), 2u) << "the open list's selection";
    grid.EndEditItem(false);

    grid.SetCellType(2, 3, CELL_COMBOTREE);
    auto* top = new TREE_ITEM{L"一层", L"F1", 0, 0, {}};
    top->children.push_back(new TREE_ITEM{L"墙", L"F1.W", 0, 0, {}});
    grid.SetCellTreeInfo(2, 3, {top});
    dynamic_cast<CNotifyGridComboTreeItem*>(grid.GetCell(2, 3))->ChooseNode(*top->children[0]);
    EXPECT_EQ(grid.GetCellTreeSelInfo(2, 3), L"F1.W");
    EXPECT_EQ(grid.GetItemText(2, 3), L"墙");
    EXPECT_NE(std::find(events.heard.begin(), events.heard.end(), "button"), events.heard.end());
    EXPECT_NE(std::find(events.heard.begin(), events.heard.end(), "change"), events.heard.end());

    CProgressItem none(5, 0), quarter(50, 200);
    EXPECT_EQ(none.GetLabel(), L"0%");
    EXPECT_EQ(quarter.GetLabel(), L"25%");
    // Drawn: the text 2 pixels in, then a bar 2 pixels further and 4 in from top and bottom, a quarter
    // of it filled; a cell too narrow for a bar of more than 10 pixels shows the text alone.
    const struct {
        int width;
        size_t ops;
        int filledRight;
    } cells[] = {{120, 3, 31 + 87 / 4}, {42, 1, 0}};
    for (const auto& c : cells) {
        uikit::RecordingPainter painter(uikit::Rect{0, 0, c.width, 20}, uikit::Rgb(255, 255, 255), 0,
                                        uikit::PlainTextWidth);
        quarter.OnDrawValue(painter, uikit::Rect{0, 0, c.width, 20});
        const std::vector<uikit::PaintOp>& ops = painter.GetOps();
        ASSERT_EQ(ops.size(), c.ops) << c.width;
        EXPECT_EQ(ops[0].text, L"25%");
        EXPECT_EQ(ops[0].rect.left, 2);
        if (c.ops < 3) continue;
        EXPECT_EQ(ops[1].rect.left, 31);
        EXPECT_EQ(ops[1].rect.top, 4);
        EXPECT_EQ(ops[1].rect.right, 118);
        EXPECT_EQ(ops[1].rect.bottom, 16);
        EXPECT_EQ(ops[2].rect.left, 31);
        EXPECT_EQ(ops[2].rect.right, c.filledRight);
    }
}

// A value change in a button cell raises the cell-change event when the cell may be edited, else the
// button event.
TEST_F(Grid, AButtonCellsValueChangeIsACellChangeWhenItMayBeEdited)
{
    for (const bool allow : {true, false}) {
        grid.SetCellType(1, 3, CELL_BUTTON);
        grid.SetCellAllowEdit(1, 3, allow);
        events.heard.clear();
        grid.ItemChanged(grid.GetCell(1, 3));
        EXPECT_EQ(events.heard, std::vector<std::string>{allow ? "change" : "button"}) << allow;
    }
}

// A colour cell's drop button, or a double click anywhere in it, opens the palette with "其它"; a
// colour picked there is the cell's and the listener hears of it. The colour is drawn left of the button.
TEST_F(Grid, AColourCellChoosesFromItsPalette)
{
    grid.SetItemText(0, 1, L"255,128,0");
    grid.SetCellType(0, 1, CELL_COLOR);
    auto* cell = dynamic_cast<CNotifyGridColorItem*>(grid.GetCell(0, 1));
    ASSERT_NE(cell, nullptr);
    const uikit::Rect r = cell->GetRect();
    ASSERT_GT(r.Width(), 0);
    grid.SetCurSel(0, 1);
    grid.LButtonDown(uikit::Point{r.left + 4, r.top + 4});
    grid.LButtonUp(uikit::Point{r.left + 4, r.top + 4});
    EXPECT_FALSE(cell->IsPaletteOpen()) << "the colour itself opens nothing";
    grid.LButtonDown(uikit::Point{r.right - 3, r.top + 4});
    grid.LButtonUp(uikit::Point{r.right - 3, r.top + 4});
    ASSERT_TRUE(cell->IsPaletteOpen());
    EXPECT_EQ(cell->GetPalette()->GetOtherLabel(), L"其它");
    EXPECT_EQ(cell->GetPalette()->GetColour(), uikit::Rgb(255, 128, 0));
    cell->GetPalette()->PickPaletteColour(20);
    EXPECT_FALSE(cell->IsPaletteOpen());
    EXPECT_EQ(grid.GetItemColor(0, 1), uikit::ColourButton::StandardColours()[20]);
    EXPECT_NE(std::find(events.heard.begin(), events.heard.end(), "colour"), events.heard.end());
    grid.DoubleClickCell(0, 1);
    EXPECT_TRUE(cell->IsPaletteOpen());

    uikit::RecordingPainter painter(uikit::Rect{0, 0, 60, 20}, uikit::Rgb(255, 255, 255), 0, uikit::PlainTextWidth);
    cell->OnDrawValue(painter, uikit::Rect{0, 0, 60, 20});
    const uikit::Rect button = CNotifyGridColorItem::ButtonRect(uikit::Rect{0, 0, 60, 20});
    EXPECT_EQ(button.left, 43);
    const auto swatch = std::find_if(painter.GetOps().begin(), painter.GetOps().end(), [&](const uikit::PaintOp& op) {
        return op.kind == uikit::PaintOp::Fill && op.colour == uikit::ColourButton::StandardColours()[20];
    });
    ASSERT_NE(swatch, painter.GetOps().end());
    EXPECT_EQ(swatch->rect.left, 2);
    EXPECT_EQ(swatch->rect.right, button.left - 1);
}

TEST_F(Grid, MoveToCursorWhileEditingAndTheSelection)
{
    grid.SetCurSel(1, 1);
    ASSERT_TRUE(grid.EditItem(1, 1));
    EXPECT_FALSE(grid.MoveToCursor(CNotifyGrid::kKeyLeft)) << "the edit ends";
    EXPECT_FALSE(grid.IsEditing());
    CCellID focus = grid.GetFocusCell();
    EXPECT_EQ(focus.row, 1);
    EXPECT_EQ(focus.col, 1) << "column 0 is never made current";
    EXPECT_TRUE(grid.MoveToCursor(CNotifyGrid::kKeyRight)) << "nothing is being edited";

    grid.ClearSelection();
    grid.SetFocusCell(2, 3);
    std::vector<CCellID> cells;
    grid.GetSelectCell(cells);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front().row, 2);
    // The current cell's row deselected: no selection, and the current cell is the answer.
    grid.SelectRow(2, false);
    ASSERT_TRUE(grid.GetSelectedRanges().empty());
    grid.GetSelectCell(cells);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].row, 2);
    EXPECT_EQ(cells[0].col, 3);

    events.heard.clear();
    events.handleRightUp = true;
    grid.RButtonUp(uikit::Point{5, 5});
    EXPECT_EQ(events.heard, std::vector<std::string>{"rup"});
    EXPECT_EQ(grid.GetFocusCell().row, 2) << "a handled right button leaves the selection";
    EXPECT_EQ(grid.InsertChildRow(7), -1);
    EXPECT_GE(grid.InsertChildRow(0), 0);
}

// A row inserted before another takes its place and moves it and every row after it down; -1 or an
// index past the end appends. Each new row has a plain text cell per column.
TEST_F(Grid, InsertRowInsertsBeforeTheRowAtTheIndex)
{
    for (int r = 0; r < 3; ++r) grid.SetItemText(r, 0, CString::Formatted(L"r%d", r));
    EXPECT_EQ(grid.InsertRow(1), 1);
    EXPECT_EQ(grid.InsertRow(-1), 4);
    EXPECT_EQ(grid.InsertRow(9), 5);
    EXPECT_EQ(grid.InsertRow(0), 0);
    grid.SetItemText(0, 0, L"top");
    grid.SetItemText(2, 0, L"new");
    std::vector<CString> texts;
    for (int r = 0; r < grid.GetRowCount(); ++r) texts.push_back(grid.GetItemText(r, 0));
    EXPECT_EQ(texts, (std::vector<CString>{L"top", L"r0", L"new", L"r1", L"r2", L"", L""}));
    EXPECT_EQ(grid.GetCellType(2, 3), CELL_TEXT);
}

// The split button of the combo-button and combo-tree cells is 2 x height - 6 wide: a press in its
// right half is the drop part (command 101, the list or the tree opens), in its left half "..."
// (command 100, an open tree closes); a press left of the button is the cell's own.
TEST_F(Grid, SplitButtonCellsDropOnTheRightHalfAndSendTheButtonOnTheLeft)
{
    grid.SetCellType(0, 1, CELL_COMBOBUTTON);
    grid.SetCellOptions(0, 1, std::vector<std::pair<CString, std::uint32_t>>{{L"甲", 1}, {L"乙", 2}});
    grid.SetCellType(1, 1, CELL_COMBOTREE);
    grid.SetCellTreeInfo(1, 1, {new TREE_ITEM{L"一层", L"F1", 0, 0, {}}});
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        uikit::GridItem* cell = grid.GetCell(row, 1);
        const uikit::Rect r = cell->GetRect();
        const uikit::Rect button = CNotifyGridComboButtonItemBase::SplitButtonRect(*cell);
        EXPECT_EQ(button.Width(), 2 * r.Height() - 6);
        EXPECT_EQ(button.right, r.right);
        const int y = (button.top + button.bottom) / 2;
        auto* tree = dynamic_cast<CNotifyGridComboTreeItem*>(cell);
        auto opened = [&] {
            return tree ? tree->GetInPlaceTree() && tree->GetInPlaceTree()->IsOpen() : grid.IsEditingItem(cell);
        };
        grid.SetCurSel(row, 1);
        events.heard.clear();
        grid.LButtonDown(uikit::Point{button.left + button.Width() / 2, y});
        EXPECT_EQ(events.heard, std::vector<std::string>{"drop"});
        EXPECT_TRUE(opened());
        events.heard.clear();
        grid.LButtonDown(uikit::Point{button.left + button.Width() / 2 - 1, y});
        EXPECT_NE(std::find(events.heard.begin(), events.heard.end(), "button"), events.heard.end());
        EXPECT_EQ(std::find(events.heard.begin(), events.heard.end(), "drop"), events.heard.end());
        if (tree) {
            EXPECT_FALSE(opened()) << "the ... part closes the tree";
        }
        grid.EndEditItem(false);
        events.heard.clear();
        grid.LButtonDown(uikit::Point{r.left + 3, y});
        EXPECT_TRUE(events.heard.empty() || events.heard == std::vector<std::string>{"select"});
    }
    grid.SetReadOnly(true);
    EXPECT_EQ(CNotifyGridComboButtonItemBase::SplitButtonRect(*grid.GetCell(0, 1)).Width(), 0);
}

// The edit-button cell's "..." button: a square as wide as the cell is high at its right end, from a pixel
// below the top, drawn while the cell is not edited too; a press on it sends command 100, also from the
// open editor, which leaves it free (the kit adds no button of its own). None in a read-only grid.
TEST_F(Grid, AnEditButtonCellsEllipsisIsACellHighSquareThatSendsTheButtonCommand)
{
    grid.SetCellType(0, 2, CELL_EDITBUTTON);
    uikit::GridItem* cell = grid.GetCell(0, 2);
    const uikit::Rect r = cell->GetRect();
    const uikit::Rect button = CNotifyEditButtonItem::EllipsisButtonRect(*cell);
    EXPECT_EQ(button.left, r.right - r.Height());
    EXPECT_EQ(button.top, r.top + 1);
    EXPECT_EQ(button.right, r.right);
    EXPECT_EQ(button.bottom, r.bottom);
    const auto dots = [&] {
        for (const uikit::PaintOp& op : grid.PaintCell(0, 2))
            if (op.kind == uikit::PaintOp::Text && op.text == L"...") return op.rect.left >= button.left;
        return false;
    };
    EXPECT_TRUE(dots());
    const uikit::Point press{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    grid.SetCurSel(0, 2);
    events.heard.clear();
    grid.LButtonDown(press);
    EXPECT_NE(std::find(events.heard.begin(), events.heard.end(), "button"), events.heard.end());

    ASSERT_TRUE(grid.EditItem(0, 2));
    EXPECT_EQ(grid.GetInPlaceEdit().rightInset, button.Width());
    EXPECT_EQ(grid.GetInPlaceButtonRect().Width(), 0);
    events.heard.clear();
    grid.LButtonDown(press);
    EXPECT_NE(std::find(events.heard.begin(), events.heard.end(), "button"), events.heard.end());
    EXPECT_FALSE(grid.IsEditing());

    grid.SetReadOnly(true);
    EXPECT_EQ(CNotifyEditButtonItem::EllipsisButtonRect(*cell).Width(), 0);
    EXPECT_FALSE(dots());
}

TEST(GridRows, AreTwoPixelsTallerThanTheKitsBetweenLightGreyLines)
{
    uikit::GridCtrl plain(0);
    CNotifyGrid grid;
    EXPECT_EQ(grid.GetRowHeight(), plain.GetRowHeight() + 2);
    grid.SetRowHeight();
    EXPECT_EQ(grid.GetRowHeight(), plain.GetRowHeight() + 2) << "recomputed: still 2 more";
    EXPECT_EQ(grid.GetButtonWidth(), grid.GetRowHeight());
    grid.InsertColumn(0, L"a", 60);
    grid.InsertRow(-1);
    grid.AdjustLayout();
    uikit::RecordingPainter painter(uikit::Rect{}, 0xFFFFFF, 0, uikit::PlainTextWidth);
    grid.PaintVisible(painter);
    int lines = 0;
    for (const uikit::PaintOp& op : painter.GetOps())
        if (op.kind == uikit::PaintOp::Fill && op.rect.top >= grid.GetHeaderRect().bottom &&
            (op.rect.Height() == 1 || op.rect.Width() == 1)) {
            EXPECT_EQ(op.colour, uikit::Rgb(216, 216, 216));
            ++lines;
        }
    EXPECT_GT(lines, 0);
}

// Left of the rows a margin as wide as the kit's font-based row height, in one colour; the first
// column begins after it, and a press on the margin falls on the row but on no cell.
TEST(GridRows, BeginAfterALeftMarginAsWideAsTheFontHeight)
{
    uikit::GridCtrl plain(0);
    CNotifyGrid grid;
    grid.SetClientSize(uikit::Size{300, 200});
    grid.InsertColumn(0, L"a", 60);
    grid.InsertRow(-1);
    grid.AdjustLayout();
    const int margin = plain.GetRowHeight();
    EXPECT_EQ(grid.GetLeftMarginWidth(), margin);
    EXPECT_EQ(grid.GetItemRect(0, 0).left, margin);
    EXPECT_EQ(grid.GetColumnCaptionRect(0).left, margin);
    const uikit::Rect cell = grid.GetItemRect(0, 0);
    const uikit::GridCtrl::Hit hit = grid.HitTest(uikit::Point{margin / 2, cell.top + 2});
    EXPECT_EQ(hit.row, 0);
    EXPECT_EQ(hit.column, -1);
    EXPECT_FALSE(hit.rowHeader);
    uikit::RecordingPainter painter(uikit::Rect{}, 0xFFFFFF, 0, uikit::PlainTextWidth);
    grid.PaintVisible(painter);
    const auto strip = std::find_if(painter.GetOps().begin(), painter.GetOps().end(), [&](const uikit::PaintOp& op) {
        return op.kind == uikit::PaintOp::Fill && op.rect.left == 0 && op.rect.right == margin &&
               op.rect.top == grid.GetHeaderHeight() && op.rect.bottom == 200;
    });
    ASSERT_NE(strip, painter.GetOps().end());
    EXPECT_EQ(strip->colour, CNotifyGrid::kLeftMarginColour);
}

// A double click on the current group row opens or closes it only on the first column; on another
// column nothing opens; the listener hears of every double click.
TEST_F(Grid, ADoubleClickOnTheCurrentGroupRowTogglesItOnlyOnTheFirstColumn)
{
    struct Clicks : GridEvents {
        int doubles = 0;
        void OnGridCellDbClick(IControlBase*) override { ++doubles; }
    } clicks;
    grid.SetMsgListener(&clicks);
    const int parent = grid.InsertRow(-1);
    grid.InsertChildRow(parent);
    grid.AdjustLayout();
    uikit::GridRow* group = grid.GetRow(parent);
    ASSERT_TRUE(group->IsGroup());
    const bool open = group->IsExpanded();
    grid.SetCurSel(parent, 1);
    grid.DoubleClickCell(parent, 1);
    EXPECT_EQ(group->IsExpanded(), open) << "another column";
    grid.DoubleClickCell(parent, 0);
    EXPECT_NE(group->IsExpanded(), open);
    EXPECT_EQ(clicks.doubles, 2);
}

// A cell's mean letter size is the window font's: the width of a Latin letter on average, the line
// height; without a window there is none.
TEST_F(Grid, ACellsAverageCharSizeIsTheWindowFontsMeanLetter)
{
    CNotifyGridCell cell(uikit::GridValue(CString(L"x")));
    int width = -1, height = -1;
    EXPECT_FALSE(cell.GetAverageCharSize(nullptr, width, height));
    EXPECT_EQ(width, -1);
    EXPECT_EQ(height, -1);
    for (int pixels : {12, 24}) {
        grid.SetFont(L"Sans", pixels);
        ASSERT_TRUE(cell.GetAverageCharSize(&grid, width, height));
        EXPECT_NEAR(width, grid.GetAverageCharWidth(), 1) << pixels;
        EXPECT_EQ(height, grid.GetTextExtent(L"Ag").cy) << pixels;
        EXPECT_GT(width, 0);
    }
}

// The date cell names its month as the user's short date format does.
TEST(NotifyGridDateCell, TheMonthAsTheUsersShortDateFormatShowsIt)
{
    const struct {
        const wchar_t* user;
        const wchar_t* cell;
        const wchar_t* shown;
    } cases[] = {{L"dd MMMM yyyy", L"yyyy-MMMM-dd", L"2024-May-06"},
                 {L"dd-MMM-yy", L"yyyy-MMM-dd", L"2024-May-06"},
                 {L"MM/dd/yy", L"yyyy-MM-dd", L"2024-05-06"}};
    const char* saved = std::getenv("LC_ALL");
    const std::string before = saved ? saved : "";
    setenv("LC_ALL", "C", 1);
    for (const auto& c : cases) {
        EXPECT_EQ(DateCellFormat(c.user), CString(c.cell)) << os::text::ToUtf8(c.user);
        CNotifyGridDateTimeItem cell(COleDateTime(2024, 5, 6, 0, 0, 0));
        cell.GetPicker().SetFormat(DateCellFormat(c.user));
        EXPECT_EQ(cell.GetLabel(), CString(c.shown));
    }
    if (saved) setenv("LC_ALL", before.c_str(), 1);
    else unsetenv("LC_ALL");
}

// A combo-tree cell owns its nodes: each replacement frees the former nodes down to their last
// descendant. Each tree's grandchild holds a 4 MB text (its own mapping), so what stays allocated
// after three replacements tells how many trees are still held.
TEST(NotifyGridComboTreeCell, ReplacedNodesGoWithAllTheirDescendants)
{
    const auto inUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return static_cast<long long>(m.uordblks + m.hblkhd);
    };
    const long long big = 4 << 20;
    CNotifyGridComboTreeItem cell(L"一层");
    const long long before = inUse();
    for (int round = 0; round < 3; ++round) {
        auto* top = new TREE_ITEM{L"一层", L"F1", 0, 0, {}};
        auto* wall = new TREE_ITEM{L"墙", L"F1.W", 0, 0, {}};
        wall->children.push_back(
            new TREE_ITEM{CString(std::wstring(big / sizeof(wchar_t), L'x')), L"F1.W.1", 0, 0, {}});
        top->children.push_back(wall);
        cell.SetNodes({top});
    }
    EXPECT_LT(inUse() - before, big * 3 / 2) << "only the last tree is held";
}

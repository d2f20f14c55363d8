#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "os/Registry.h"
#include "uikit/Grid.h"
#include "uikit/GridItems.h"

#include "PaintTexts.h"

using namespace uikit;

namespace {

// A grid of `rows` rows over columns "A", "B", "C" of width 50, 60, 70.
void Fill(GridCtrl& grid, int rows)
{
    grid.InsertColumn(0, L"A", 50);
    grid.InsertColumn(1, L"B", 60);
    grid.InsertColumn(2, L"C", 70);
    for (int r = 0; r < rows; ++r) {
        GridRow* row = grid.AddRow(false);
        for (int c = 0; c < 3; ++c) row->GetItem(c)->SetValue(GridValue(CString::Formatted(L"%d.%d", r, c)), false);
    }
    grid.AdjustLayout();
}

}  // namespace

TEST(Grid, ValuesShowAsText)
{
    struct Case {
        GridValue value;
        const wchar_t* format;
        const wchar_t* label;
    } cases[] = {
        {GridValue(), L"", L""},
        {GridValue(L"工程"), L"", L"工程"},
        {GridValue(42), L"", L"42"},
        {GridValue(true), L"", L"1"},
        {GridValue(false), L"", L"0"},
        {GridValue(0.1), L"", L"0.1"},
        {GridValue(1.0 / 3), L"", L"0.3333333333333333"},
        {GridValue(1234.5), L"%.2f", L"1234.50"},
        {GridValue(-2.0), L"", L"-2"},
    };
    for (const auto& c : cases) {
        GridItem item(c.value);
        item.SetFormat(c.format);
        EXPECT_EQ(item.GetLabel(), CString(c.label)) << std::string(CString(c.label).begin(), CString(c.label).end());
    }
    // The design's boolean: -1 is true.
    EXPECT_TRUE(GridValue(true).GetBool());
    EXPECT_EQ(GridValue(true).GetInt(), -1);
}

TEST(Grid, HeaderHeightIsTheSingleLineHeightTimesTheLineCount)
{
    GridCtrl grid;
    grid.InsertColumn(0, L"工程\n名称", 80);
    int single = grid.GetHeaderHeight();
    EXPECT_EQ(single, grid.GetRowHeight());
    // One line: the line feed reads as a blank.
    EXPECT_EQ(Texts(grid.PaintHeaderItem(0)), std::vector<CString>{L"工程 名称"});
    grid.GetColumnsInfo().SetHeaderLineCount(2);
    EXPECT_EQ(grid.GetHeaderHeight(), 2 * single);
    EXPECT_EQ(grid.GetHeaderItemRect(0).Height(), 2 * single);
    EXPECT_EQ(Texts(grid.PaintHeaderItem(0)), (std::vector<CString>{L"工程", L"名称"}));
}

TEST(Grid, RowHeightsFollowTheTextHeight)
{
    GridCtrl grid;
    EXPECT_EQ(grid.GetRowHeight(), grid.GetTextHeight() + 4);
    EXPECT_EQ(grid.GetLargeRowHeight(), grid.GetRowHeight() + 10);
    EXPECT_EQ(grid.GetButtonWidth(), grid.GetRowHeight());
    EXPECT_EQ(grid.GetPrintRowHeight(), grid.GetTextHeight() + 4);
}

namespace {
class FixedHeaderGrid : public GridCtrl {
protected:
    bool OnTrackHeader() override { return false; }
};
}  // namespace

TEST(Grid, HeaderDividerDragsOnlyWhileTrackingIsAllowed)
{
    GridCtrl plain;
    FixedHeaderGrid fixed;
    for (GridCtrl* g : {static_cast<GridCtrl*>(&plain), static_cast<GridCtrl*>(&fixed)}) {
        g->InsertColumn(0, L"A", 50);
        g->DragHeaderDivider(0, 20);
    }
    EXPECT_EQ(plain.GetColumnWidth(0), 70);
    EXPECT_EQ(fixed.GetColumnWidth(0), 50);
    // The same through the mouse: press on the divider, move, release; no header click comes of it.
    for (GridCtrl* g : {static_cast<GridCtrl*>(&plain), static_cast<GridCtrl*>(&fixed)}) {
        int clicks = 0;
        g->SetHeaderClickHandler([&](int) { ++clicks; });
        int edge = g->GetColumnWidth(0);
        EXPECT_EQ(g->GetHeaderDrag().DividerAt(Point{edge - 1, 5}), 0);
        EXPECT_EQ(g->GetHeaderDrag().DividerAt(Point{edge - 10, 5}), -1);
        g->LButtonDown(Point{edge - 1, 5});
        g->MouseMove(Point{edge + 9, 5});
        g->MouseMove(Point{edge + 14, 5});
        g->LButtonUp(Point{edge + 14, 5});
        EXPECT_FALSE(g->GetHeaderDrag().IsTracking());
        EXPECT_EQ(clicks, 0);
    }
    EXPECT_EQ(plain.GetColumnWidth(0), 85);
    EXPECT_EQ(fixed.GetColumnWidth(0), 50);
}

namespace {
// The header names of the grid's columns left to right.
std::vector<CString> ShownOrder(const GridCtrl& grid)
{
    std::vector<CString> out;
    for (int c : grid.GetColumnsInfo().GetColumnOrder()) out.push_back(grid.GetColumnName(c));
    return out;
}
}  // namespace

TEST(Grid, HeaderDragMovesColumnsOnlyWithTheMoveFlag)
{
    // Columns A 50, B 60, C 70 from x 0; a press at a column's middle, moves, a release at `to`.
    struct Case {
        unsigned flags;
        bool refuseTracking;
        int from;
        Point to;
        std::vector<CString> order;
        int clicks;
    } cases[] = {
        {0x205, false, 0, Point{150, 5}, {L"B", L"C", L"A"}, 0},  // right half of C: after it
        {5, false, 0, Point{115, 5}, {L"B", L"A", L"C"}, 0},      // left half of C: before it
        {5, true, 2, Point{10, 5}, {L"C", L"A", L"B"}, 0},        // moving is no header tracking
        {5, false, 1, Point{70, 5}, {L"A", L"B", L"C"}, 0},       // onto itself
        {5, false, 0, Point{150, 60}, {L"A", L"B", L"C"}, 0},     // released over the rows
        {5, false, 0, Point{27, 5}, {L"A", L"B", L"C"}, 1},       // 2 pixels: a click
        {0, false, 0, Point{150, 5}, {L"A", L"B", L"C"}, 0},      // no move flag: not even a click
        {0, false, 0, Point{25, 5}, {L"A", L"B", L"C"}, 1},
    };
    for (const Case& c : cases) {
        FixedHeaderGrid fixed;
        GridCtrl plain;
        GridCtrl& grid = c.refuseTracking ? fixed : plain;
        Fill(grid, 3);
        grid.EnableHeader(true, c.flags & ~GRID_HEADER_SORT);
        int clicks = 0;
        grid.SetHeaderClickHandler([&](int) { ++clicks; });
        Rect r = grid.GetHeaderItemRect(c.from);
        Point press{r.left + r.Width() / 2, 5};
        grid.LButtonDown(press);
        grid.MouseMove(Point{(press.x + c.to.x) / 2, 5});
        grid.MouseMove(c.to);
        grid.LButtonUp(c.to);
        EXPECT_EQ(ShownOrder(grid), c.order) << "flags " << c.flags << " to " << c.to.x;
        EXPECT_EQ(clicks, c.clicks) << "flags " << c.flags << " to " << c.to.x;
        EXPECT_FALSE(grid.GetHeaderDrag().IsDragging());
    }
    // A moved column keeps its index: its cells, hit-tests and rectangles follow it.
    GridCtrl grid;
    Fill(grid, 2);
    ASSERT_TRUE(grid.MoveColumn(0, 2));  // B C A
    EXPECT_EQ(grid.GetColumnLeft(1), 0);
    EXPECT_EQ(grid.GetColumnLeft(0), 130);
    EXPECT_EQ(grid.HitTest(Point{135, 30}).column, 0);
    EXPECT_EQ(Texts(grid.PaintCell(1, 0)), (std::vector<CString>{L"1.0"}));
    EXPECT_EQ(grid.GetItemRect(1, 0).left, 130);
    // Inserted and deleted columns keep the others' places.
    grid.InsertColumn(1, L"N", 10);  // before B, which is leftmost: A B C -> ids 0 A, 1 N, 2 B, 3 C
    EXPECT_EQ(ShownOrder(grid), (std::vector<CString>{L"N", L"B", L"C", L"A"}));
    grid.DeleteColumn(2);
    EXPECT_EQ(ShownOrder(grid), (std::vector<CString>{L"N", L"C", L"A"}));
    EXPECT_FALSE(grid.SetColumnOrder({0, 0, 1}));
    EXPECT_TRUE(grid.SetColumnOrder({0, 1, 2}));
    EXPECT_EQ(ShownOrder(grid), (std::vector<CString>{L"A", L"N", L"C"}));
}

TEST(Grid, HeaderClickSortsRowsWithTheSortFlag)
{
    GridCtrl grid;
    grid.InsertColumn(0, L"名称", 80);
    grid.InsertColumn(1, L"数量", 60);
    struct Row {
        GridValue name;
        GridValue count;
    } rows[] = {
        {GridValue(L"b"), GridValue(10)}, {GridValue(L"a"), GridValue(2.5)}, {GridValue(), GridValue(10)},
        {GridValue(L"c"), GridValue()},   {GridValue(L"a"), GridValue(-1)},
    };
    for (const Row& r : rows) {
        GridRow* row = grid.AddRow(false);
        row->GetItem(0)->SetValue(r.name, false);
        row->GetItem(1)->SetValue(r.count, false);
        row->SetData(reinterpret_cast<uintptr_t>(&r));
    }
    grid.AdjustLayout();
    grid.EnableHeader(true, 0x205);
    grid.SetCurSel(3);
    GridRow* current = grid.GetCurSel();
    auto order = [&] {
        std::vector<int> out;
        for (int i = 0; i < grid.GetRowCount(); ++i) {
            EXPECT_EQ(grid.GetRow(i)->GetRowId(), i);
            out.push_back(static_cast<int>(reinterpret_cast<const Row*>(grid.GetRow(i)->GetData()) - rows));
        }
        return out;
    };
    int clicks = 0;
    grid.SetHeaderClickHandler([&](int) { ++clicks; });
    struct Step {
        int column;
        GridSort direction;
        std::vector<int> rows;
    } steps[] = {
        // Empty first, numbers by value, equal ones in their earlier order.
        {1, GridSort::Ascending, {3, 4, 1, 0, 2}},
        {1, GridSort::Descending, {0, 2, 1, 4, 3}},
        {0, GridSort::Ascending, {2, 1, 4, 0, 3}},
    };
    for (const Step& s : steps) {
        grid.ClickHeader(s.column);
        EXPECT_EQ(grid.GetSortColumn(), s.column);
        EXPECT_EQ(grid.GetSortDirection(), s.direction);
        EXPECT_EQ(order(), s.rows);
    }
    EXPECT_EQ(clicks, 3);
    // The selection stays with its row.
    EXPECT_EQ(grid.GetCurSel(), current);
    EXPECT_TRUE(current->IsSelected());
    // The sorted column's header shows the mark; rows laid out later join the order.
    auto ops = grid.PaintHeaderItem(0);
    Rect header = grid.GetHeaderItemRect(0);
    EXPECT_TRUE(std::any_of(ops.begin(), ops.end(), [&](const PaintOp& op) {
        return op.kind == PaintOp::Fill && op.rect.left >= header.right - 12;
    }));
    GridRow* late = grid.AddRow(false);
    late->GetItem(0)->SetValue(GridValue(L"0"), false);
    EXPECT_EQ(grid.GetRow(5), late);
    grid.AdjustLayout();
    EXPECT_EQ(grid.GetRow(1), late);
    // Without the flag a header click sorts nothing.
    grid.RemoveSortColumn();
    grid.EnableHeader(true, GRID_HEADER_MOVE_ITEMS);
    grid.ClickHeader(1);
    EXPECT_EQ(grid.GetSortColumn(), -1);
    EXPECT_EQ(grid.GetRow(1), late);
    EXPECT_EQ(clicks, 4);
    // Marking the sort column from code sorts at once.
    grid.SetSortColumn(1, false, false);
    EXPECT_EQ(grid.GetSortDirection(), GridSort::Descending);
    EXPECT_EQ(grid.GetRow(0)->GetItem(1)->GetValue(), GridValue(10));
    // With the marking on, the sorted column's cells are tinted unless they have a colour of their own.
    auto ground = [&](int row, int column) {
        const Rect cell = grid.GetItemRect(row, column);
        for (const PaintOp& op : grid.PaintCell(row, column))
            if (op.kind == PaintOp::Fill && op.rect.left == cell.left && op.rect.top == cell.top &&
                op.rect.bottom == cell.bottom)
                return op.colour;
        return CLR_DEFAULT;
    };
    EXPECT_EQ(ground(0, 1), CLR_DEFAULT);
    grid.SetMarkSortedColumn(true, false);
    EXPECT_EQ(ground(0, 1), GridCtrl::kSortedColumnBack);
    EXPECT_EQ(ground(0, 0), CLR_DEFAULT);
    grid.GetRow(1)->GetItem(1)->SetBackgroundColour(Rgb(255, 0, 0), false);
    EXPECT_EQ(ground(1, 1), Rgb(255, 0, 0));
    grid.RemoveSortColumn();
    EXPECT_EQ(ground(0, 1), CLR_DEFAULT);
}

TEST(Grid, HiddenColumnsTakeNoSpaceAndAreNotHit)
{
    GridCtrl grid;
    Fill(grid, 2);
    grid.SetColumnVisible(1, false);
    EXPECT_EQ(grid.GetColumnLeft(0), 0);
    EXPECT_EQ(grid.GetColumnLeft(1), kGridColumnHidden);
    EXPECT_EQ(grid.GetColumnLeft(2), 50);
    EXPECT_TRUE(grid.PaintCell(0, 1).empty());
    GridCtrl::Hit hit = grid.HitTest(Point{55, grid.GetHeaderHeight() + 2});
    EXPECT_EQ(hit.column, 2);
    EXPECT_EQ(hit.row, 0);
}

TEST(Grid, LineNumbersAndTheRowMarker)
{
    struct Case {
        bool lineNumbers;
        bool marker;
        int row;
        std::vector<CString> texts;
        bool markerDrawn;
    } cases[] = {
        {true, true, 0, {L"1"}, true},
        {true, true, 1, {L"2"}, false},
        {true, false, 0, {L"1"}, false},
        {false, true, 0, {}, true},
    };
    for (const auto& c : cases) {
        GridCtrl grid;
        grid.EnableRowHeader(true, 8, 30);
        grid.EnableLineNumbers(c.lineNumbers);
        grid.SetRowMarkerOnRowHeader(c.marker);
        Fill(grid, 2);
        grid.SetCurSel(0);
        auto ops = grid.PaintRowHeader(c.row);
        EXPECT_EQ(Texts(ops), c.texts);
        bool black = false;
        for (const auto& op : ops) black |= op.kind == PaintOp::Fill && op.colour == Rgb(0, 0, 0);
        EXPECT_EQ(black, c.markerDrawn) << c.row;
        EXPECT_EQ(grid.GetColumnLeft(0), 30);
    }
    GridCtrl none;
    Fill(none, 1);
    EXPECT_TRUE(none.PaintRowHeader(0).empty());
}

TEST(Grid, ColumnAlignmentPlacesTheText)
{
    GridCtrl grid;
    Fill(grid, 1);
    Rect cell = grid.GetItemRect(0, 1);
    int w = PlainTextWidth(L"0.1");
    struct Case {
        int align;
        int left;
    } cases[] = {{HDF_LEFT, cell.left + 3},
                 {HDF_RIGHT, cell.right - 3 - w},
                 {HDF_CENTER, cell.left + 3 + (cell.Width() - 6 - w) / 2}};
    for (const auto& c : cases) {
        grid.SetColumnAlign(1, c.align);
        auto ops = grid.PaintCell(0, 1);
        ASSERT_FALSE(ops.empty());
        EXPECT_EQ(ops[0].rect.left, c.left) << c.align;
    }
}

namespace {
struct Tagged : GridItem {
    explicit Tagged(int t, bool ok = true) : tag(t), ok(ok) {}
    bool OnCreate(int row, int column) override { return ok && GridItem::OnCreate(row, column); }
    int tag;
    bool ok;
};
struct TaggedRow : GridRow {};
class FactoryGrid : public GridCtrl {
protected:
    std::unique_ptr<GridRow> CreateRow() override { return std::make_unique<TaggedRow>(); }
};
}  // namespace

TEST(Grid, ItemsComeFromTheColumnsClassElseTheDefaultElseTheKits)
{
    FactoryGrid grid;
    for (int c = 0; c < 4; ++c) grid.InsertColumn(c, L"", 40);
    grid.SetColumnItemFactory(0, [] { return std::make_unique<Tagged>(1); });
    grid.SetColumnItemFactory(3, [] { return std::make_unique<Tagged>(3, false); });
    GridRow* row = grid.AddRow();
    EXPECT_NE(dynamic_cast<TaggedRow*>(row), nullptr);
    ASSERT_NE(dynamic_cast<Tagged*>(row->GetItem(0)), nullptr);
    EXPECT_EQ(dynamic_cast<Tagged*>(row->GetItem(0))->tag, 1);
    EXPECT_EQ(dynamic_cast<Tagged*>(row->GetItem(1)), nullptr);  // the kit's item
    EXPECT_NE(row->GetItem(1), nullptr);
    EXPECT_EQ(row->GetItem(3), nullptr);  // OnCreate failed: dropped, its column stays empty
    grid.SetDefaultItemFactory([] { return std::make_unique<Tagged>(2); });
    row = grid.AddRow();
    EXPECT_EQ(dynamic_cast<Tagged*>(row->GetItem(0))->tag, 1);
    EXPECT_EQ(dynamic_cast<Tagged*>(row->GetItem(1))->tag, 2);
    EXPECT_EQ(row->GetItem(2)->GetColumnId(), 2);
    // ReplaceItem fills the empty column too.
    EXPECT_TRUE(row->ReplaceItem(3, std::make_unique<CBorderGridItem>(GridValue(L"x"))));
    EXPECT_EQ(row->GetItem(3)->GetOwnerList(), &grid);
    EXPECT_EQ(row->GetItem(3)->GetColumnId(), 3);
    EXPECT_FALSE(row->ReplaceItem(4, std::make_unique<GridItem>()));
}

TEST(Grid, RowsAddedWithoutLayoutWaitForAdjustLayout)
{
    GridCtrl grid;
    grid.InsertColumn(0, L"A", 50);
    grid.AddRow(false);
    EXPECT_TRUE(grid.IsLayoutPending());
    EXPECT_EQ(grid.GetItemRect(0, 0).Width(), 0);
    EXPECT_EQ(grid.HitTest(Point{5, grid.GetHeaderHeight() + 2}).row, -1);
    grid.AdjustLayout();
    EXPECT_FALSE(grid.IsLayoutPending());
    EXPECT_EQ(grid.GetItemRect(0, 0).Width(), 49);
    grid.AddRow(true);
    grid.AddRow(true);
    grid.GetRow(2)->SetData(7);
    EXPECT_TRUE(grid.RemoveRow(1));
    EXPECT_EQ(grid.GetRow(1)->GetData(), 7u);
    EXPECT_EQ(grid.GetRow(1)->GetRowId(), 1);
    // Removing a row not yet laid out leaves the laid-out ones as they are.
    grid.AddRow(false);
    EXPECT_TRUE(grid.RemoveRow(2, false));
    EXPECT_FALSE(grid.IsLayoutPending());
    EXPECT_EQ(grid.GetItemRect(1, 0).Width(), 49);
    grid.RemoveAll();
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_EQ(grid.GetCurSel(), nullptr);
}

TEST(Grid, SelectionWholeRowsAndMultiRowInGridOrder)
{
    GridCtrl grid;
    grid.SetWholeRowSel();
    grid.SetSingleSel(false);
    Fill(grid, 6);
    std::vector<std::pair<int, int>> changes;
    grid.SetSelChangedHandler([&](GridRow* row, GridRow* old) {
        changes.push_back({row ? row->GetRowId() : -1, old ? old->GetRowId() : -1});
    });
    grid.ClickCell(4, 0);
    grid.ClickCell(1, 1, MK_CONTROL);
    grid.ClickCell(2, 2, MK_CONTROL);
    auto ids = [&] {
        std::vector<int> out;
        for (GridRow* r : grid.GetSelectedRows()) out.push_back(r->GetRowId());
        return out;
    };
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{4, -1}, {1, 4}, {2, 1}}));
    grid.ClickCell(4, 0, MK_SHIFT);
    EXPECT_EQ(ids(), (std::vector<int>{2, 3, 4}));
    grid.ClickCell(0, 0);
    EXPECT_EQ(ids(), (std::vector<int>{0}));
    grid.SetSingleSel(true);
    grid.ClickCell(3, 0, MK_CONTROL);
    EXPECT_EQ(ids(), (std::vector<int>{3}));
}

TEST(Grid, EditingInPlace)
{
    struct Case {
        bool readOnlyGrid;
        bool readOnlyItem;
        bool enabled;
        bool firstClick;
        int clicks;
        GridValue value;
        const wchar_t* typed;
        bool edits;
        GridValue after;
    } cases[] = {
        {false, false, true, true, 1, GridValue(L"a"), L"b", true, GridValue(L"b")},
        {false, false, true, false, 1, GridValue(L"a"), L"b", false, GridValue(L"a")},
        {false, false, true, false, 2, GridValue(L"a"), L"b", true, GridValue(L"b")},
        {true, false, true, true, 1, GridValue(L"a"), L"b", false, GridValue(L"a")},
        {false, true, true, true, 1, GridValue(L"a"), L"b", false, GridValue(L"a")},
        {false, false, false, true, 1, GridValue(L"a"), L"b", false, GridValue(L"a")},
        {false, false, true, true, 1, GridValue(5), L"12", true, GridValue(12)},
        {false, false, true, true, 1, GridValue(5), L"x", true, GridValue(5)},
        {false, false, true, true, 1, GridValue(1.5), L"2.25", true, GridValue(2.25)},
    };
    for (const auto& c : cases) {
        GridCtrl grid;
        grid.InsertColumn(0, L"A", 80);
        grid.SetReadOnly(c.readOnlyGrid);
        grid.SetEditFirstClick(c.firstClick);
        GridItem* item = grid.AddRow()->GetItem(0);
        item->SetValue(c.value);
        item->SetReadOnly(c.readOnlyItem);
        item->Enable(c.enabled);
        for (int i = 0; i < c.clicks; ++i) grid.ClickCell(0, 0);
        EXPECT_EQ(grid.IsEditing(), c.edits);
        if (grid.IsEditing()) {
            EXPECT_EQ(grid.GetInPlaceEdit().text, item->GetLabel());
            grid.TypeInPlace(c.typed);
            grid.EndEditItem(true);
        }
        EXPECT_TRUE(item->GetValue() == c.after) << item->GetLabel().size();
    }
}

// A grid that edits on the second click: a double click (whose second press the display sends as the
// double click) opens the editor too, and a character typed over the current cell opens it with that
// character in place of the text; a cell that may not change opens nothing either way.
TEST(Grid, ADoubleClickOrTypingOpensTheEditor)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only cell" : "editable cell");
        GridCtrl grid;
        grid.InsertColumn(0, L"A", 80);
        grid.SetEditFirstClick(false);
        GridItem* item = grid.AddRow()->GetItem(0);
        item->SetValue(GridValue(L"4.28"));
        item->SetReadOnly(readOnly);
        grid.AddRow()->GetItem(0)->SetValue(GridValue(L"x"));

        grid.DoubleClickCell(0, 0);
        EXPECT_EQ(grid.IsEditing(), !readOnly);
        if (grid.IsEditing()) {
            EXPECT_EQ(grid.GetInPlaceEdit().text, L"4.28");
        }
        grid.EndEditItem(false);

        EXPECT_FALSE(grid.TypeToEdit(L'\t'));
        EXPECT_EQ(grid.TypeToEdit(L'5'), !readOnly);
        EXPECT_EQ(grid.IsEditing(), !readOnly);
        if (!grid.IsEditing()) continue;
        EXPECT_EQ(grid.GetInPlaceEdit().text, L"5");
        EXPECT_FALSE(grid.TypeToEdit(L'6'));  // the open editor takes the keys itself
        grid.EndEditItem(true);
        EXPECT_TRUE(item->GetValue() == GridValue(L"5"));
    }
}

TEST(Grid, CheckCellsToggleOnClickWhenTheyMayChange)
{
    GridCtrl grid;
    grid.InsertColumn(0, L"", 40);
    grid.SetColumnItemFactory(0, [] { return std::make_unique<GridCheckItem>(); });
    GridItem* a = grid.AddRow()->GetItem(0);
    GridItem* b = grid.AddRow()->GetItem(0);
    b->SetReadOnly();
    grid.ClickCell(0, 0);
    grid.ClickCell(1, 0);
    EXPECT_TRUE(a->GetValue().GetBool());
    EXPECT_FALSE(b->GetValue().GetBool());
    EXPECT_FALSE(grid.IsEditing());
    grid.ClickCell(0, 0);
    EXPECT_FALSE(a->GetValue().GetBool());
}

namespace {
// Records which clicks reach the value and sends a command on release.
struct ButtonLike : GridItem {
    std::vector<unsigned> clicks;
    bool OnClickValue(unsigned message, Point) override
    {
        clicks.push_back(message);
        if (message == WM_LBUTTONUP) SendCommandToOwner(8027);
        return true;
    }
    GridCursor OnSetCursor() const override { return GridCursor::Hand; }
};
}  // namespace

TEST(Grid, InputReachesItemsOwnerAndHandlers)
{
    Window owner(1);
    GridCtrl grid(2);
    grid.Create(&owner);
    std::vector<int> commands;
    owner.SetCommandHandler(8027, [&](int id) { commands.push_back(id); });
    grid.InsertColumn(0, L"A", 50);
    grid.InsertColumn(1, L"B", 50);
    grid.SetColumnItemFactory(1, [] { return std::make_unique<ButtonLike>(); });
    grid.AddRow();
    grid.AddRow();
    auto* button = dynamic_cast<ButtonLike*>(grid.GetRow(1)->GetItem(1));
    grid.ClickCell(1, 1);
    EXPECT_EQ(button->clicks, (std::vector<unsigned>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(commands, std::vector<int>{8027});

    Rect cell = grid.GetItemRect(1, 1);
    grid.MouseMove(Point{cell.left + 2, cell.top + 2});
    EXPECT_EQ(grid.GetCursor(), GridCursor::Hand);
    grid.MouseMove(Point{2, cell.top + 2});
    EXPECT_EQ(grid.GetCursor(), GridCursor::Arrow);

    std::vector<std::pair<int, int>> doubles, rights;
    std::vector<int> headers;
    int selectedAtRight = -1;
    grid.SetDblClickHandler([&](int r, int c) { doubles.push_back({r, c}); });
    grid.SetRightClickHandler([&](int r, int c, Point) {
        rights.push_back({r, c});
        selectedAtRight = grid.GetCurSel() ? grid.GetCurSel()->GetRowId() : -1;
    });
    grid.SetHeaderClickHandler([&](int c) { headers.push_back(c); });
    grid.DoubleClickCell(0, 0);
    grid.RightClickCell(1, 0);
    grid.ClickHeader(1);
    EXPECT_EQ(doubles, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(rights, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_EQ(selectedAtRight, 1);  // selected before the owner's handler ran
    EXPECT_EQ(headers, std::vector<int>{1});
}

TEST(Grid, OnlyTheRowsOnViewArePainted)
{
    GridCtrl grid;
    grid.SetClientSize(Size{300, 200});
    Fill(grid, 100000);
    RecordingPainter painter(Rect{}, 0xFFFFFF, 0, PlainTextWidth);
    int drawn = grid.PaintVisible(painter);
    EXPECT_EQ(drawn, grid.GetVisibleRowCount());
    EXPECT_LT(drawn, 20);
    EXPECT_TRUE(grid.EnsureVisible(99999));
    EXPECT_EQ(grid.GetScrollRow() + (200 - grid.GetHeaderHeight()) / grid.GetRowHeight(), 100000);
    EXPECT_EQ(Texts(grid.PaintCell(99999, 2)), std::vector<CString>{L"99999.2"});
    EXPECT_TRUE(grid.PaintCell(0, 0).empty());  // scrolled away
}

TEST(Grid, KeysMoveTheCurrentRowIntoView)
{
    GridCtrl grid;
    grid.SetClientSize(Size{300, 20 + 5 * 20});  // header and five rows
    Fill(grid, 50);
    grid.KeyDown(VK_DOWN);  // nothing current yet: the first row
    struct Case {
        unsigned key;
        int row;
    } cases[] = {{VK_UP, 0}, {VK_DOWN, 1}, {VK_NEXT, 5}, {VK_END, 49}, {VK_DOWN, 49}, {VK_PRIOR, 45}, {VK_HOME, 0}};
    EXPECT_EQ(grid.GetCurSel()->GetRowId(), 0);
    grid.ClickCell(0, 2);
    for (const auto& c : cases) {
        grid.KeyDown(c.key);
        ASSERT_NE(grid.GetCurSel(), nullptr);
        EXPECT_EQ(grid.GetCurSel()->GetRowId(), c.row) << c.key;
        EXPECT_GE(c.row, grid.GetScrollRow());
        EXPECT_LT(c.row, grid.GetScrollRow() + 5);
        EXPECT_EQ(grid.GetCurSelItem()->GetColumnId(), 2);
    }
}

TEST(Grid, HorizontalScrollingKeepsTheRowHeaderInPlace)
{
    GridCtrl grid;
    grid.EnableRowHeader(true, 0, 30);
    grid.SetClientSize(Size{130, 200});
    Fill(grid, 3);  // 50 + 60 + 70 = 180 wide, 100 on view
    grid.SetScrollX(500);
    EXPECT_EQ(grid.GetScrollX(), 80);
    EXPECT_EQ(grid.GetColumnLeft(0), 30 - 80);
    EXPECT_EQ(grid.GetColumnLeft(2), 30 - 80 + 110);
    int y = grid.GetHeaderHeight() + 2;
    EXPECT_EQ(grid.HitTest(Point{35, y}).column, 1);  // 35 + 80 - 30 = 85: column B
    EXPECT_TRUE(grid.HitTest(Point{10, y}).rowHeader);
    grid.SetColumnVisible(2, false);
    EXPECT_EQ(grid.GetScrollX(), 10);  // what is left to scroll
    grid.SetScrollX(-5);
    EXPECT_EQ(grid.GetScrollX(), 0);
}

namespace {
// Draws the kit's empty cell, then the name and a red mark (a column being processed).
struct MarkInfo : GridColumnsInfo {
    void DrawColumn(ItemPainter& painter, int column, Rect rect) override
    {
        CString name = Columns()[static_cast<size_t>(column)].name;
        Columns()[static_cast<size_t>(column)].name.clear();
        GridColumnsInfo::DrawColumn(painter, column, rect);
        Columns()[static_cast<size_t>(column)].name = name;
        painter.DrawText(rect, name, painter.GetTextColour(), false);
        Rect mark = rect;
        mark.left += painter.GetTextWidth(name);
        painter.DrawText(mark, L"(正在处理)", Rgb(255, 0, 0), false);
    }
};
}  // namespace

TEST(Grid, TheColumnInformationDrawsTheHeader)
{
    GridCtrl grid;
    grid.InsertColumn(0, L"工程A", 120);
    grid.SetColumnsInfo(std::make_unique<MarkInfo>());
    EXPECT_EQ(grid.GetColumnName(0), CString(L"工程A"));  // the columns moved over
    auto ops = grid.PaintHeaderItem(0);
    ASSERT_EQ(Texts(ops), (std::vector<CString>{L"工程A", L"(正在处理)"}));
    EXPECT_EQ(ops.back().colour, Rgb(255, 0, 0));
    EXPECT_EQ(ops.back().rect.left, PlainTextWidth(L"工程A"));
}

// Header items spanning columns: placed over the shown columns they cover, following widths and
// moves; the columns' own captions take the lines below them; each is drawn by the hook.
static std::vector<int> Box(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

TEST(Grid, HeaderItemsSpanTheirColumnsOnTheirLine)
{
    GridCtrl grid;
    grid.EnableRowHeader(true, 0, 30);
    grid.SetClientSize(Size{400, 200});
    Fill(grid, 1);  // A 50, B 60, C 70
    grid.GetColumnsInfo().SetHeaderLineCount(2);
    const int item = grid.GetColumnsInfo().AddHeaderItem(0, 1, 2, L"预算-模型");
    const int height = grid.GetHeaderHeight();
    EXPECT_EQ(Box(grid.GetSpanningItemRect(item)), Box(Rect{80, 0, 210, height / 2}));
    EXPECT_EQ(Box(grid.GetColumnCaptionRect(1)), Box(Rect{80, height / 2, 140, height}));
    EXPECT_EQ(Box(grid.GetColumnCaptionRect(0)), Box(Rect{30, 0, 80, height}));  // no item over A
    EXPECT_EQ(grid.GetColumnsInfo().FindHeaderItem(0, 2), item);
    EXPECT_EQ(grid.GetColumnsInfo().FindHeaderItem(1, 2), -1);

    const auto ops = grid.PaintSpanningItem(item);
    EXPECT_EQ(Texts(ops), std::vector<CString>{L"预算-模型"});
    EXPECT_EQ(Texts(grid.PaintHeaderItem(1)), std::vector<CString>{L"B"});

    // Repositioned: a wider column, a hidden one, and everything scrolled.
    struct Case {
        const char* what;
        std::function<void()> change;
        Rect expected;
    };
    const Case cases[] = {
        {"wider C", [&] { grid.SetColumnWidth(2, 90); }, Rect{80, 0, 230, height / 2}},
        {"B hidden", [&] { grid.SetColumnVisible(1, false); }, Rect{80, 0, 170, height / 2}},
        {"scrolled",
         [&] {
             grid.SetClientSize(Size{100, 200});
             grid.SetScrollX(20);
         },
         Rect{60, 0, 150, height / 2}},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(Box(grid.GetSpanningItemRect(item)), Box(c.expected)) << c.what;
    }
    grid.SetColumnVisible(2, false);
    EXPECT_EQ(grid.GetSpanningItemRect(item).Width(), 0);  // none of its columns shown

    // Everything on view draws the item once, over its columns.
    grid.SetColumnVisible(1, true);
    grid.SetColumnVisible(2, true);
    RecordingPainter painter(Rect{}, 0xFFFFFF, 0, PlainTextWidth);
    grid.PaintVisible(painter);
    EXPECT_EQ(std::count_if(painter.GetOps().begin(), painter.GetOps().end(),
                            [](const PaintOp& op) { return op.kind == PaintOp::Text && op.text == L"预算-模型"; }),
              1);
}

// A header item's text of several lines (broken by LF CR, as the import's caption is): each line is
// drawn as a line of its own inside the item, stacked when they fit its header line, else side by side.
TEST(Grid, HeaderItemLinesStayInsideTheirHeaderLine)
{
    struct Case {
        const char* what;
        int rowHeight;
        std::vector<CString> texts;
    } cases[] = {
        {"a 25-pixel line holds one", 25, {L"1号楼 预算-成本"}},
        {"a 40-pixel line holds two", 40, {L"1号楼", L"预算-成本"}},
    };
    struct Sized : GridCtrl {
        void Metrics(int rowHeight)
        {
            SetTextHeight(16);
            SetRowMetrics(rowHeight, rowHeight);
        }
    };
    for (const Case& c : cases) {
        Sized grid;
        grid.SetClientSize(Size{400, 200});
        Fill(grid, 1);
        grid.Metrics(c.rowHeight);
        grid.GetColumnsInfo().SetHeaderLineCount(2);
        const int item = grid.GetColumnsInfo().AddHeaderItem(0, 1, 2, L"1号楼\n\r预算-成本");
        const Rect rect = grid.GetSpanningItemRect(item);
        const auto ops = grid.PaintSpanningItem(item);
        EXPECT_EQ(Texts(ops), c.texts) << c.what;
        for (const PaintOp& op : ops) {
            if (op.kind != PaintOp::Text) continue;
            EXPECT_GE(op.rect.top, rect.top) << c.what;
            EXPECT_LE(op.rect.bottom, rect.bottom) << c.what;
            EXPECT_EQ(op.rect.Height(), 16) << c.what;
        }
    }
}

// The column widths kept under a name in the registry file come back on another grid.
TEST(Grid, StateSavedUnderANameRestoresTheColumnWidths)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kvx-grid-state-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    os::registry::SetRegistryFolder(dir.wstring());
    GridCtrl saved;
    Fill(saved, 0);
    saved.SetColumnWidth(1, 144);
    EXPECT_FALSE(saved.SaveState(L""));
    EXPECT_TRUE(saved.SaveState(L"MultiLineHeaderGrid"));

    GridCtrl restored;
    Fill(restored, 0);
    EXPECT_FALSE(restored.LoadState(L"OtherGrid"));
    EXPECT_EQ(restored.GetColumnWidth(1), 60);
    EXPECT_TRUE(restored.LoadState(L"MultiLineHeaderGrid"));
    EXPECT_EQ(restored.GetColumnWidth(0), 50);
    EXPECT_EQ(restored.GetColumnWidth(1), 144);
    os::registry::SetRegistryFolder(L"");
    fs::remove_all(dir);
}

// Frozen columns stay in place when the grid scrolls sideways; the others scroll under them, and a
// point over the frozen band hits the frozen column.
TEST(Grid, FrozenColumnsStayWhileTheOthersScrollUnderThem)
{
    GridCtrl grid;
    grid.EnableRowHeader(true, 0, 30);
    grid.SetClientSize(Size{130, 200});
    Fill(grid, 2);  // A 50, B 60, C 70: 180 wide, 100 on view
    grid.SetFrozenColumns(1);
    EXPECT_TRUE(grid.IsColumnFrozen(0));
    EXPECT_FALSE(grid.IsColumnFrozen(1));
    EXPECT_EQ(grid.GetFrozenRight(), 80);
    grid.SetScrollX(40);
    EXPECT_EQ(grid.GetColumnLeft(0), 30);
    EXPECT_EQ(grid.GetColumnLeft(1), 80 - 40);
    const int y = grid.GetHeaderHeight() + 2;
    EXPECT_EQ(grid.HitTest(Point{60, y}).column, 0);  // over A, with B scrolled under it
    EXPECT_EQ(grid.HitTest(Point{85, y}).column, 1);  // B's visible part
    EXPECT_EQ(grid.HitTest(Point{125, y}).column, 2);
    // Drawn: B's text only right of A, A's text once, at its place.
    RecordingPainter painter(Rect{}, 0xFFFFFF, 0, PlainTextWidth);
    grid.PaintVisible(painter);
    for (const PaintOp& op : painter.GetOps()) {
        if (op.kind != PaintOp::Text || op.text != L"0.0") continue;
        EXPECT_GE(op.rect.left, 30);
        EXPECT_LT(op.rect.left, 80);
    }
    // Moving B first freezes B instead.
    grid.SetColumnOrder({1, 0, 2});
    EXPECT_TRUE(grid.IsColumnFrozen(1));
    EXPECT_EQ(grid.GetColumnLeft(1), 30);
    grid.SetFrozenColumns(0);
    EXPECT_EQ(grid.GetColumnLeft(1), 30 - grid.GetScrollX());
}

// On screen the kit's font draws wider than the widths a design chose: a column is widened to its header's
// caption (each line of a header of several lines) and to the widest label of the rows shown, its given width
// a floor; the last column shown reaches the grid's edge and gives that back when the grid narrows; a column
// the user sized keeps the user's width.
TEST(Grid, ColumnsFitTheirTextsAndTheLastFillsTheGrid)
{
    GridCtrl grid;
    grid.SetClientSize(Size{400, 200});
    grid.InsertColumn(0, L"工期(天)", 35);
    grid.InsertColumn(1, L"名称", 120);
    grid.InsertColumn(2, L"滞后\n工期", 30);
    grid.SetHeaderMultiLine(2);
    grid.AddRow()->GetItem(1)->SetValue(GridValue(CString(L"万科城市花园1号楼（土建）")));
    EXPECT_TRUE(grid.FitColumnsToTexts(PlainTextWidth));
    EXPECT_EQ(grid.GetColumnWidth(0), PlainTextWidth(L"工期(天)") + 6);
    EXPECT_EQ(grid.GetColumnWidth(1), PlainTextWidth(L"万科城市花园1号楼（土建）") + 6);
    EXPECT_EQ(grid.GetColumnsWidth(), 400 - grid.GetRowHeaderWidth());  // the last one fills
    EXPECT_GE(grid.GetColumnWidth(2), PlainTextWidth(L"滞后") + 6);
    EXPECT_FALSE(grid.FitColumnsToTexts(PlainTextWidth));  // settled: nothing to redraw for

    grid.SetClientSize(Size{250, 200});
    grid.FitColumnsToTexts(PlainTextWidth);
    EXPECT_EQ(grid.GetColumnWidth(2), PlainTextWidth(L"滞后") + 6);  // narrower than the columns: no fill

    grid.DragHeaderDivider(1, -100);
    grid.FitColumnsToTexts(PlainTextWidth);
    EXPECT_LT(grid.GetColumnWidth(1), PlainTextWidth(L"万科城市花园1号楼（土建）"));
}

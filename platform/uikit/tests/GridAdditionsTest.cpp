// Sub-rows, the drop-down cell, cell colours and bold, disabled rows, selection queries, the edit and
// key hooks and the double-click message of the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "uikit/Grid.h"
#include "uikit/UiThread.h"

using namespace uikit;

namespace {

// Columns "A", "B" of width 80; a row's first cell holds its name.
void Columns(GridCtrl& grid)
{
    grid.InsertColumn(0, L"A", 80);
    grid.InsertColumn(1, L"B", 80);
    grid.SetClientSize(Size{400, 400});
}

GridRow* Group(GridCtrl& grid, GridRow* parent, const wchar_t* name)
{
    auto row = grid.MakeRow(grid.GetColumnCount());
    row->GetItem(0)->SetValue(GridValue(name), false);
    row->AllowSubItems();
    GridRow* raw = row.get();
    EXPECT_GE(grid.AddSubRow(parent, std::move(row), false), 0);
    return raw;
}

GridRow* Leaf(GridCtrl& grid, GridRow* parent, const wchar_t* name)
{
    auto row = grid.MakeRow(grid.GetColumnCount());
    row->GetItem(0)->SetValue(GridValue(name), false);
    GridRow* raw = row.get();
    EXPECT_GE(grid.AddSubRow(parent, std::move(row), false), 0);
    return raw;
}

std::vector<CString> RowNames(const GridCtrl& grid)
{
    std::vector<CString> out;
    for (int i = 0; i < grid.GetRowCount(); ++i) out.push_back(grid.GetRow(i)->GetItem(0)->GetLabel());
    return out;
}

std::vector<CString> ShownNames(const GridCtrl& grid)
{
    std::vector<CString> out;
    for (int line = 0; line < grid.GetShownRowCount(); ++line)
        out.push_back(grid.GetRow(grid.GetRowOfLine(line))->GetItem(0)->GetLabel());
    return out;
}

// A tree: A1 { B1 { x, y }, z }, A2 { w }, then a top-level leaf t. Rows are added out of order to
// show that a sub-row goes after every row already below its parent.
struct Tree {
    GridCtrl grid;
    GridRow *a1, *b1, *a2;
    Tree()
    {
        Columns(grid);
        a1 = Group(grid, nullptr, L"A1");
        a2 = Group(grid, nullptr, L"A2");
        b1 = Group(grid, a1, L"B1");
        Leaf(grid, b1, L"x");
        Leaf(grid, a1, L"z");
        Leaf(grid, b1, L"y");
        Leaf(grid, a2, L"w");
        Leaf(grid, nullptr, L"t");
        grid.AdjustLayout();
    }
};

}  // namespace

TEST(GridSubRows, RowsFollowTheirParentsAtEveryDepth)
{
    Tree t;
    EXPECT_EQ(RowNames(t.grid), (std::vector<CString>{L"A1", L"B1", L"x", L"y", L"z", L"A2", L"w", L"t"}));
    EXPECT_EQ(t.b1->GetParent(), t.a1);
    EXPECT_EQ(t.grid.GetRow(2)->GetParent(), t.b1);
    EXPECT_EQ(t.grid.GetRow(2)->GetDepth(), 2);
    EXPECT_EQ(t.a1->GetDepth(), 0);
    EXPECT_TRUE(t.a1->IsGroup());
    EXPECT_TRUE(t.a1->HasSubItems());
    EXPECT_FALSE(t.grid.GetRow(7)->HasSubItems());
    EXPECT_EQ(t.a1->GetSubItems().size(), 2u);  // B1 and z
    std::vector<CString> below;
    for (GridRow* r : t.a1->GetSubItems(true)) below.push_back(r->GetItem(0)->GetLabel());
    EXPECT_EQ(below, (std::vector<CString>{L"B1", L"x", L"y", L"z"}));
    // A row that is not allowed sub-rows takes none.
    EXPECT_FALSE(t.grid.GetRow(7)->AddSubItem(t.grid.MakeRow(2)));
    EXPECT_EQ(t.grid.GetRowCount(), 8);
}

TEST(GridSubRows, CollapsedRowsHideEveryRowBelowAndTakeNoLine)
{
    Tree t;
    EXPECT_EQ(t.grid.GetShownRowCount(), 8);
    t.b1->Expand(false);
    EXPECT_EQ(ShownNames(t.grid), (std::vector<CString>{L"A1", L"B1", L"z", L"A2", L"w", L"t"}));
    t.a1->Expand(false);
    EXPECT_EQ(ShownNames(t.grid), (std::vector<CString>{L"A1", L"A2", L"w", L"t"}));
    EXPECT_FALSE(t.grid.GetRow(2)->IsShown());
    EXPECT_EQ(t.grid.GetItemRect(2, 0).Width(), 0);  // x: hidden
    // A2 takes the second line, right under A1.
    EXPECT_EQ(t.grid.GetItemRect(5, 0).top, t.grid.GetItemRect(0, 0).top + t.grid.GetRowHeight());
    Rect a2 = t.grid.GetItemRect(5, 1);
    EXPECT_EQ(t.grid.HitTest(Point{a2.left + 2, a2.top + 2}).row, 5);
    // Expanding A1 brings back B1 still collapsed.
    t.a1->Expand(true);
    EXPECT_EQ(ShownNames(t.grid), (std::vector<CString>{L"A1", L"B1", L"z", L"A2", L"w", L"t"}));
    // Down moves by shown rows: from B1 to z.
    t.grid.SetCurSel(1, 0);
    t.grid.KeyDown(VK_DOWN);
    ASSERT_NE(t.grid.GetCurSel(), nullptr);
    EXPECT_EQ(t.grid.GetCurSel()->GetItem(0)->GetLabel(), L"z");
}

TEST(GridSubRows, ADoubleClickTogglesAGroupUnlessTheOwnerTakesIt)
{
    struct Taking : GridCtrl {
        bool take = false;
        std::vector<int> seen;
        bool PreTranslateDblClk(int row, int column) override
        {
            (void)column;
            seen.push_back(row);
            return take;
        }
    };
    Window owner(1);
    Taking grid;
    grid.Create(&owner);
    Columns(grid);
    GridRow* g = Group(grid, nullptr, L"G");
    Leaf(grid, g, L"a");
    grid.AdjustLayout();
    int posted = 0;
    owner.SetMessageHandler(WM_GRID_ITEM_DBLCLICK, [&](uintptr_t w, intptr_t l) {
        EXPECT_EQ(w, 0u);
        EXPECT_EQ(l, 0);
        ++posted;
        return intptr_t{0};
    });
    grid.DoubleClickCell(0, 1);
    RunPendingUiTasks();
    EXPECT_FALSE(g->IsExpanded());
    EXPECT_EQ(posted, 1);
    grid.take = true;
    grid.DoubleClickCell(0, 1);
    RunPendingUiTasks();
    EXPECT_FALSE(g->IsExpanded());
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(grid.seen, (std::vector<int>{0, 0}));
    // The expand box in the first column toggles on a press.
    grid.take = false;
    Rect box = grid.GetExpandBoxRect(0);
    ASSERT_GT(box.Width(), 0);
    grid.LButtonDown(Point{box.left + 4, box.top + 4});
    EXPECT_TRUE(g->IsExpanded());
}

TEST(GridSubRows, RemovingARowTakesEveryRowBelowIt)
{
    Tree t;
    t.grid.SetCurSel(3, 0);            // y
    EXPECT_TRUE(t.grid.RemoveRow(1));  // B1 with x and y
    EXPECT_EQ(RowNames(t.grid), (std::vector<CString>{L"A1", L"z", L"A2", L"w", L"t"}));
    EXPECT_EQ(t.grid.GetCurSel(), nullptr);
    EXPECT_EQ(t.a1->GetSubItems().size(), 1u);
    EXPECT_EQ(t.grid.GetShownRowCount(), 5);
    // The leaf goes; the group stays without rows below.
    EXPECT_TRUE(t.grid.RemoveRow(1));
    EXPECT_FALSE(t.a1->HasSubItems());
    EXPECT_TRUE(t.a1->IsGroup());
}

TEST(GridSubRows, SortingKeepsSubRowsUnderTheirRows)
{
    GridCtrl grid;
    Columns(grid);
    GridRow* b = Group(grid, nullptr, L"b");
    Leaf(grid, b, L"b2");
    Leaf(grid, b, L"b1");
    GridRow* a = Group(grid, nullptr, L"a");
    Leaf(grid, a, L"a9");
    Leaf(grid, a, L"a1");
    grid.AdjustLayout();
    grid.SetSortColumn(0);
    EXPECT_EQ(RowNames(grid), (std::vector<CString>{L"a", L"a1", L"a9", L"b", L"b1", L"b2"}));
    grid.SetSortColumn(0, false);
    EXPECT_EQ(RowNames(grid), (std::vector<CString>{L"b", L"b2", L"b1", L"a", L"a9", L"a1"}));
}

TEST(GridSubRows, GroupAndDisabledRowsAreNeverEdited)
{
    Tree t;
    GridRow* x = t.grid.GetRow(2);
    EXPECT_FALSE(t.grid.EditItem(0, 1));  // A1 is a group row
    EXPECT_TRUE(t.grid.EditItem(2, 1));
    t.grid.EndEditItem(false);
    x->Enable(false);
    EXPECT_FALSE(x->GetItem(1)->IsEditable());
    EXPECT_FALSE(t.grid.EditItem(2, 1));
    // A disabled row draws grey.
    x->GetItem(1)->SetValue(GridValue(L"v"));
    auto ops = t.grid.PaintCell(2, 1);
    auto text = std::find_if(ops.begin(), ops.end(), [](const PaintOp& op) { return op.kind == PaintOp::Text; });
    ASSERT_NE(text, ops.end());
    EXPECT_EQ(text->colour, Rgb(128, 128, 128));
}

TEST(GridCells, OwnColoursAndBoldAreDrawn)
{
    GridCtrl grid;
    Columns(grid);
    grid.AddRow();
    GridItem* item = grid.GetRow(0)->GetItem(0);
    item->SetValue(GridValue(L"12.34"));
    item->SetBackgroundColour(Rgb(192, 192, 192));
    item->SetTextColour(Rgb(255, 0, 0));
    item->SetBold();
    auto ops = grid.PaintCell(0, 0);
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, PaintOp::Fill);
    EXPECT_EQ(ops[0].colour, Rgb(192, 192, 192));
    auto text = std::find_if(ops.begin(), ops.end(), [](const PaintOp& op) { return op.kind == PaintOp::Text; });
    ASSERT_NE(text, ops.end());
    EXPECT_EQ(text->colour, Rgb(255, 0, 0));
    EXPECT_TRUE(text->bold);
    // The other cell keeps the grid's.
    grid.GetRow(0)->GetItem(1)->SetValue(GridValue(L"n"));
    auto plain = grid.PaintCell(0, 1);
    EXPECT_EQ(plain[0].kind, PaintOp::Text);
    EXPECT_FALSE(plain[0].bold);
    EXPECT_EQ(plain[0].colour, Rgb(0, 0, 0));
}

TEST(GridCells, DropDownOffersItsOptionsListOnlyOrTyped)
{
    struct Case {
        bool listOnly;
        const wchar_t* typed;
        bool taken;
        const wchar_t* value;
    } cases[] = {
        {true, L"计划开始时间", true, L"计划开始时间"},
        {true, L"别的", false, L"任务名称"},
        {true, L"", true, L""},  // the empty option
        {false, L"别的", true, L"别的"},
    };
    for (const auto& c : cases) {
        GridCtrl grid;
        Columns(grid);
        grid.SetColumnItemFactory(1, [] { return std::make_unique<GridDropDownItem>(); });
        grid.AddRow();
        auto* drop = dynamic_cast<GridDropDownItem*>(grid.GetRow(0)->GetItem(1));
        ASSERT_NE(drop, nullptr);
        drop->AddOption(L"");
        drop->AddOption(L"任务名称");
        drop->AddOption(L"计划开始时间");
        drop->SetListOnly(c.listOnly);
        drop->SetValue(GridValue(L"任务名称"));
        ASSERT_TRUE(grid.EditItem(0, 1));
        EXPECT_EQ(grid.GetInPlaceEdit().kind, InPlaceEdit::DropDown);
        EXPECT_EQ(grid.GetInPlaceEdit().items.size(), 3u);
        EXPECT_EQ(grid.GetInPlaceEdit().listOnly, c.listOnly);
        grid.TypeInPlace(c.typed);
        EXPECT_EQ(grid.EndEditItem(true), c.taken) << c.typed;
        EXPECT_EQ(drop->GetLabel(), c.value) << c.typed;
    }
    // A pick from the list ends the edit with the option.
    GridCtrl grid;
    Columns(grid);
    grid.SetColumnItemFactory(0, [] { return std::make_unique<GridDropDownItem>(); });
    grid.AddRow();
    auto* drop = dynamic_cast<GridDropDownItem*>(grid.GetRow(0)->GetItem(0));
    drop->AddOption(L"甲");
    drop->AddOption(L"乙");
    std::vector<CString> changed;
    grid.SetItemChangedHandler([&](GridItem* item, int row, int column) {
        EXPECT_EQ(row, 0);
        EXPECT_EQ(column, 0);
        changed.push_back(item->GetLabel());
    });
    ASSERT_TRUE(grid.EditItem(0, 0));
    grid.ChooseInPlace(1);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(changed, std::vector<CString>{L"乙"});
}

TEST(GridSelection, HighlightedRowsRangesAndClearing)
{
    GridCtrl grid;
    Columns(grid);
    for (int i = 0; i < 6; ++i) grid.AddRow();
    grid.SetSingleSel(false);
    grid.SetWholeRowSel();
    grid.SetCurSel(4, 0);
    grid.SetCurSel(1, 0, true);
    grid.SetCurSel(2, 0, true);
    std::vector<int> rows;
    for (GridRow* r : grid.GetSelectedRows()) rows.push_back(r->GetRowId());
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 4}));  // row order, not the order chosen
    EXPECT_EQ(grid.GetSelectedRanges(), (std::vector<GridRange>{{1, 0, 2, 1}, {4, 0, 4, 1}}));
    grid.SelectRow(2, false);
    EXPECT_EQ(grid.GetSelectedRanges(), (std::vector<GridRange>{{1, 0, 1, 1}, {4, 0, 4, 1}}));
    // Without whole-row selection a range covers the current cell's column.
    grid.SetWholeRowSel(false);
    grid.SetCurSel(3, 1);
    EXPECT_EQ(grid.GetSelectedRanges(), (std::vector<GridRange>{{3, 1, 3, 1}}));
    grid.SetCurSel(-1, -1);
    EXPECT_TRUE(grid.GetSelectedRows().empty());
    EXPECT_TRUE(grid.GetSelectedRanges().empty());
    EXPECT_EQ(grid.GetCurSel(), nullptr);
}

namespace {
// Records the hooks; swallows the keys in `swallow`.
struct HookGrid : GridCtrl {
    std::vector<unsigned> keys, swallow, ends;
    std::vector<std::pair<int, int>> changed;
    bool PreTranslateKey(unsigned key, unsigned state) override
    {
        keys.push_back(key | (state & MK_CONTROL ? 0x10000 : 0));
        return std::find(swallow.begin(), swallow.end(), key) != swallow.end();
    }
    void OnItemChanged(GridItem* item, int row, int column) override
    {
        changed.push_back({row, column});
        GridCtrl::OnItemChanged(item, row, column);
    }
    void OnEndInPlaceEdit(unsigned reason) override { ends.push_back(reason); }
};
}  // namespace

TEST(GridKeys, TheHookSeesKeysFirstThenTheKitActs)
{
    HookGrid grid;
    Columns(grid);
    grid.AddRow();
    grid.AddRow();
    grid.GetRow(0)->GetItem(1)->SetValue(GridValue(L"old"));
    grid.SetCurSel(0, 1);

    // Enter opens the current cell, typing and Enter again take it: changed, with the Enter reason.
    grid.KeyDown(VK_RETURN);
    ASSERT_TRUE(grid.IsEditing());
    grid.TypeInPlace(L"new");
    grid.KeyDown(VK_RETURN);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetRow(0)->GetItem(1)->GetLabel(), L"new");
    EXPECT_EQ(grid.changed, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(grid.ends, std::vector<unsigned>{GRID_ENDEDIT_RETURN});

    // Escape drops an edit: no change.
    grid.KeyDown(VK_RETURN);
    grid.TypeInPlace(L"dropped");
    grid.KeyDown(VK_ESCAPE);
    EXPECT_EQ(grid.GetRow(0)->GetItem(1)->GetLabel(), L"new");
    EXPECT_EQ(grid.changed.size(), 1u);
    EXPECT_EQ(grid.ends.back(), GRID_ENDEDIT_ESCAPE);

    // Taking the same text again changes nothing.
    grid.KeyDown(VK_RETURN);
    grid.KeyDown(VK_RETURN);
    EXPECT_EQ(grid.changed.size(), 1u);

    // Delete empties the cell; Backspace opens it empty.
    grid.KeyDown(VK_DELETE);
    EXPECT_EQ(grid.GetRow(0)->GetItem(1)->GetLabel(), L"");
    EXPECT_EQ(grid.changed.size(), 2u);
    grid.GetRow(0)->GetItem(1)->SetValue(GridValue(L"kept"));
    grid.KeyDown(VK_BACK);
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetInPlaceEdit().text, L"");
    grid.EndEditItem(false);

    // A swallowed key never reaches the kit.
    grid.swallow = {VK_BACK, VK_DELETE};
    grid.KeyDown(VK_BACK);
    EXPECT_FALSE(grid.IsEditing());
    grid.KeyDown(VK_DELETE);
    EXPECT_EQ(grid.GetRow(0)->GetItem(1)->GetLabel(), L"kept");
    grid.KeyDown('C', MK_CONTROL);
    EXPECT_EQ(grid.keys.back(), static_cast<unsigned>('C') | 0x10000);
}

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "TestKit/ScreenTestEnv.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Bitmaps.h"
#include "uikit/Dialog.h"
#include "uikit/Frame.h"
#include "uikit/Grid.h"
#include "uikit/GridItems.h"
#include "uikit/Layout.h"
#include "uikit/Prompter.h"

using namespace uikit;

namespace {

// The display comes up in FrameOnScreenTest.cpp's environment, shared by this program.

// A header whose marked columns show their name and a red "(正在处理)" on one line.
struct ProcessingInfo : GridColumnsInfo {
    int marked = -1;
    void DrawColumn(ItemPainter& painter, int column, Rect rect) override
    {
        if (column != marked) return GridColumnsInfo::DrawColumn(painter, column, rect);
        GridColumn& col = Columns()[static_cast<size_t>(column)];
        CString name = col.name;
        col.name.clear();
        GridColumnsInfo::DrawColumn(painter, column, rect);
        col.name = name;
        CString shown = name;
        for (auto& c : shown)
            if (c == L'\n') c = L' ';
        Rect text{rect.left + 3, rect.top, rect.right - 3, rect.bottom};
        painter.DrawText(text, shown, painter.GetTextColour(), false);
        text.left += painter.GetTextWidth(shown);
        painter.DrawText(text, L"(正在处理)", Rgb(255, 0, 0), false);
    }
};

// A grid whose header dividers cannot be dragged.
struct FixedHeaderGrid : GridCtrl {
    using GridCtrl::GridCtrl;

protected:
    bool OnTrackHeader() override { return false; }
};

Point Centre(const Rect& r) { return Point{r.left + r.Width() / 2, r.top + r.Height() / 2}; }

CString BuildFile(const wchar_t* name) { return CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../" + name; }

// Swallows Escape while asked to; records the changes it is told of.
struct HookedGrid : GridCtrl {
    using GridCtrl::GridCtrl;
    bool swallowEscape = false;
    std::vector<unsigned> ends;
    std::vector<CString> changes;
    bool PreTranslateKey(unsigned key, unsigned keys) override
    {
        (void)keys;
        return swallowEscape && key == VK_ESCAPE;
    }
    void OnItemChanged(GridItem* item, int row, int column) override
    {
        (void)row;
        (void)column;
        changes.push_back(item->GetLabel());
    }
    void OnEndInPlaceEdit(unsigned reason) override { ends.push_back(reason); }
};

GridRow* AddUnder(GridCtrl& grid, GridRow* parent, const wchar_t* name, bool group)
{
    auto row = grid.MakeRow(grid.GetColumnCount());
    row->GetItem(0)->SetValue(GridValue(name), false);
    row->AllowSubItems(group);
    GridRow* raw = row.get();
    grid.AddSubRow(parent, std::move(row), false);
    return raw;
}

}  // namespace

TEST(GridOnScreen, EveryCellKindClickedAndTypedInto)
{
    Frame frame(L"表格");
    View view;
    frame.SetView(&view);
    GridCtrl grid(2);
    auto info = std::make_unique<ProcessingInfo>();
    ProcessingInfo* marks = info.get();
    grid.SetColumnsInfo(std::move(info));
    grid.GetColumnsInfo().SetHeaderLineCount(2);
    grid.EnableRowHeader(true, 8, 30);
    grid.EnableLineNumbers();
    ImageList icons(Size{14, 16});
    ASSERT_TRUE(LoadBitmap(icons, 40070, 0xFFFFFF));
    const wchar_t* names[] = {L"名称",         L"数量\n(个)", L"单价",     L"选中", L"状态", L"进度",
                              L"一号楼\n土建", L"密码",       L"图标列表", L"滑块", L"字体", L"文件"};
    int widths[] = {90, 60, 70, 45, 45, 110, 180, 70, 100, 80, 100, 150};
    for (int c = 0; c < 12; ++c) {
        grid.InsertColumn(c, names[c], widths[c]);
        grid.SetHeaderAlign(c, HDF_CENTER);
    }
    marks->marked = 6;
    grid.SetColumnAlign(1, HDF_RIGHT);
    grid.SetColumnAlign(2, HDF_RIGHT);
    const std::vector<CString> kinds{L"已下载", L"未下载", L"三维"};
    ImageList states(Size{16, 16});
    ASSERT_TRUE(LoadBitmap(states, 11004, Rgb(192, 192, 192)));
    for (int r = 0; r < 40; ++r) {
        GridRow* row = grid.AddRow(false);
        auto text = std::make_unique<CBorderGridItem>(GridValue(CString::Formatted(L"构件%d", r + 1)));
        text->thickBottom = r == 5;
        row->ReplaceItem(0, std::move(text));
        row->ReplaceItem(1, std::make_unique<CBorderGridItem>(GridValue(r * 3)));
        auto price = std::make_unique<CBorderGridItem>(GridValue(12.5 + r));
        price->SetFormat(L"%.2f");
        row->ReplaceItem(2, std::move(price));
        row->ReplaceItem(3, std::make_unique<GridCheckItem>(r % 2 == 0));
        row->ReplaceItem(4, std::make_unique<GridIconItem>(icons, r % 3));
        auto progress = std::make_unique<GridProgressItem>(r * 7 % 101, 100);
        progress->SetInfinite(r == 4);
        row->ReplaceItem(5, std::move(progress));
        auto border = std::make_unique<CBorderGridItem>(GridValue(0.25 * r));
        border->thickRight = true;
        row->ReplaceItem(6, std::move(border));
        row->ReplaceItem(7, std::make_unique<GridPasswordItem>(GridValue(L"abc")));
        row->ReplaceItem(8, std::make_unique<GridIconListItem>(states, kinds, r % 3));
        row->ReplaceItem(9, std::make_unique<GridSliderItem>(r * 5 % 100));
        row->ReplaceItem(10, std::make_unique<GridFontItem>(FontChoice{r % 2 ? L"宋体" : L"黑体", 9 + r % 4}));
        row->ReplaceItem(11, std::make_unique<GridFileItem>(GridValue(CString::Formatted(L"/工程/%d号楼.kvx", r + 1))));
    }
    grid.AdjustLayout();
    grid.Create(&view);
    ASSERT_TRUE(frame.CreateFrame(Size{1250, 520}));
    grid.MoveWindow(Rect{0, 0, 1230, 460});
    ASSERT_NE(grid.GetPeer(), nullptr);
    // The frame is mapped and sized by the window manager a little after it shows.
    TestKit::PumpWhile([&] { return grid.GetClientSize().cy > 300; });
    EXPECT_GT(grid.GetClientSize().cy, 300);

    // A click into a text cell opens the editor (edit on first click); typing and Enter take the text.
    Rect cell = grid.GetItemRect(1, 0);
    ASSERT_TRUE(SimulateClick(grid, Point{cell.left + 10, cell.top + cell.Height() / 2}));
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetCurSel(), grid.GetRow(1));
    grid.TypeInPlace(L"");
    grid.EndEditItem(false);
    ASSERT_TRUE(SimulateClick(grid, Point{cell.left + 10, cell.top + cell.Height() / 2}));
    ASSERT_TRUE(grid.IsEditing());
    ASSERT_TRUE(SimulateTyping(L"X9\r"));
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetRow(1)->GetItem(0)->GetLabel(), CString(L"构件2X9"));

    // The check cell toggles under a real click.
    Rect check = grid.GetItemRect(1, 3);
    bool before = grid.GetRow(1)->GetItem(3)->GetValue().GetBool();
    ASSERT_TRUE(SimulateClick(grid, Point{check.left + check.Width() / 2, check.top + check.Height() / 2}));
    EXPECT_NE(grid.GetRow(1)->GetItem(3)->GetValue().GetBool(), before);

    // The password cell edits with a password editor.
    Rect secret = grid.GetItemRect(3, 7);
    ASSERT_TRUE(SimulateClick(grid, Point{secret.left + 10, secret.top + secret.Height() / 2}));
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetInPlaceEdit().kind, InPlaceEdit::Password);
    ASSERT_TRUE(SimulateTyping(L"d\r"));
    EXPECT_EQ(grid.GetRow(3)->GetItem(7)->GetValue().GetText(), CString(L"abcd"));

    // The font cell's button opens the font dialog (scripted here) beside its editor.
    {
        ScriptedPrompter prompter;
        prompter.ExpectFont(FontChoice{L"楷体", 16});
        Rect font = grid.GetItemRect(5, 10);
        ASSERT_TRUE(SimulateClick(grid, Point{font.left + 10, font.top + font.Height() / 2}));
        ASSERT_TRUE(grid.IsEditing());
        Rect button = grid.GetInPlaceButtonRect();
        ASSERT_GT(button.Width(), 0);
        ASSERT_TRUE(SimulateClick(grid, Centre(button)));
        EXPECT_TRUE(prompter.AllAnswered());
        EXPECT_EQ(grid.GetRow(5)->GetItem(10)->GetLabel(), CString(L"楷体(16)"));
        ASSERT_TRUE(SimulateTyping(L"\r"));
        EXPECT_FALSE(grid.IsEditing());
    }

    grid.SetCurSel(2);
    grid.UpdateWindow();
    EXPECT_TRUE(frame.SaveScreenshot(BuildFile(L"UiKitGrid.png")));
    frame.Close();
    PumpEvents();
}

TEST(GridOnScreen, HeaderDragsSortsAndEditorsUnderRealInput)
{
    Frame frame(L"表格");
    View view;
    frame.SetView(&view);
    GridCtrl grid(2);
    FixedHeaderGrid fixed(3);
    ImageList icons(Size{14, 16});
    ASSERT_TRUE(LoadBitmap(icons, 40070, 0xFFFFFF));
    for (GridCtrl* g : {&grid, static_cast<GridCtrl*>(&fixed)}) {
        g->InsertColumn(0, L"名称", 100);
        g->InsertColumn(1, L"数量", 80);
        g->InsertColumn(2, L"图标列表", 120);
        g->InsertColumn(3, L"滑块", 160);
        g->EnableHeader(true, 0x205);
        const int counts[] = {3, 1, 2};
        for (int r = 0; r < 3; ++r) {
            GridRow* row = g->AddRow(false);
            row->GetItem(0)->SetValue(GridValue(CString::Formatted(L"构件%d", r + 1)), false);
            row->GetItem(1)->SetValue(GridValue(counts[r]), false);
            row->ReplaceItem(
                2, std::make_unique<GridIconListItem>(icons, std::vector<CString>{L"土建", L"钢筋", L"安装"}, 0));
            row->ReplaceItem(3, std::make_unique<GridSliderItem>(10));
        }
        g->AdjustLayout();
        g->Create(&view);
    }
    ASSERT_TRUE(frame.CreateFrame(Size{900, 520}));
    grid.MoveWindow(Rect{0, 0, 880, 200});
    fixed.MoveWindow(Rect{0, 220, 880, 420});
    PumpEvents();
    // As drawn, the last column reaches the grid's right edge.
    for (GridCtrl* g : {&grid, static_cast<GridCtrl*>(&fixed)})
        EXPECT_TRUE(TestKit::PumpWhile([g] {
            return g->GetColumnLeft(3) + g->GetColumnWidth(3) == g->GetClientSize().cx;
        })) << g->GetColumnLeft(3) + g->GetColumnWidth(3)
            << " of " << g->GetClientSize().cx;

    // A header dragged onto the right half of another column goes after it.
    Rect name = grid.GetHeaderItemRect(0);
    Rect count = grid.GetHeaderItemRect(1);
    ASSERT_TRUE(SimulateDrag(grid, Centre(name), Point{count.right - 10, count.top + 5}));
    EXPECT_EQ(grid.GetColumnsInfo().GetColumnOrder(), (std::vector<int>{1, 0, 2, 3}));
    EXPECT_EQ(grid.GetColumnLeft(1), 0);
    // A click on a header sorts by it, a second click the other way.
    ASSERT_TRUE(SimulateClick(grid, Centre(grid.GetHeaderItemRect(1))));
    EXPECT_EQ(grid.GetRow(0)->GetItem(1)->GetValue(), GridValue(1));
    ASSERT_TRUE(SimulateClick(grid, Centre(grid.GetHeaderItemRect(1))));
    EXPECT_EQ(grid.GetSortDirection(), GridSort::Descending);
    EXPECT_EQ(grid.GetRow(0)->GetItem(1)->GetValue(), GridValue(3));

    // Dividers: dragged in the plain grid, refused in the fixed one (the icon column's: the last column
    // reaches the grid's edge).
    const int widths[] = {grid.GetColumnWidth(2), fixed.GetColumnWidth(2)};
    for (GridCtrl* g : {&grid, static_cast<GridCtrl*>(&fixed)}) {
        Rect r = g->GetHeaderItemRect(2);
        ASSERT_TRUE(SimulateDrag(*g, Point{r.right - 1, r.top + 5}, Point{r.right + 39, r.top + 5}));
    }
    EXPECT_EQ(grid.GetColumnWidth(2), widths[0] + 40);
    EXPECT_EQ(fixed.GetColumnWidth(2), widths[1]);

    // The icon combo: a click opens it over the cell, a second opens its list, a click picks an entry.
    Rect combo = fixed.GetItemRect(0, 2);
    ASSERT_TRUE(SimulateClick(fixed, Point{combo.left + 20, combo.top + combo.Height() / 2}));
    ASSERT_TRUE(fixed.IsEditing());
    ASSERT_EQ(fixed.GetInPlaceEdit().kind, InPlaceEdit::IconCombo);
    ASSERT_TRUE(SimulateClick(fixed, Point{combo.left + 20, combo.top + combo.Height() / 2}));
    const int entry = std::max(fixed.GetTextHeight(), 16 + 4);
    ASSERT_TRUE(SimulateClick(fixed, Point{combo.left + 20, combo.bottom + 2 + entry * 2 + entry / 2}));
    EXPECT_EQ(fixed.GetRow(0)->GetItem(2)->GetValue(), GridValue(2));

    // The slider: a press at its right end moves it there; a click elsewhere takes the position.
    Rect slider = fixed.GetItemRect(1, 3);
    ASSERT_TRUE(SimulateClick(fixed, Point{slider.left + 5, slider.top + slider.Height() / 2}));
    ASSERT_TRUE(fixed.IsEditing());
    ASSERT_EQ(fixed.GetInPlaceEdit().kind, InPlaceEdit::Slider);
    // Its knob (position 10 of 0-100) dragged to the right end.
    const int trackLeft = slider.left + fixed.GetInPlaceEdit().indent;
    const int knob = trackLeft + 10 + (slider.right - trackLeft - 20) / 10;
    ASSERT_TRUE(SimulateDrag(fixed, Point{knob, slider.top + slider.Height() / 2},
                             Point{slider.right + 30, slider.top + slider.Height() / 2}));
    ASSERT_TRUE(SimulateClick(fixed, Centre(fixed.GetItemRect(2, 0))));
    EXPECT_GT(fixed.GetRow(1)->GetItem(3)->GetValue().GetInt(), 50);
    fixed.EndEditItem(false);
    frame.Close();
    PumpEvents();
}

TEST(GridOnScreen, PaintTimeOfManyRowsAgainstFew)
{
    // Prints figures only: painting draws the rows on view, so 100,000 rows should cost about what 100 do.
    for (int rows : {100, 100000}) {
        Frame frame(L"表格");
        View view;
        frame.SetView(&view);
        GridCtrl grid;
        for (int c = 0; c < 10; ++c) grid.InsertColumn(c, CString::Formatted(L"列%d", c), 70);
        for (int r = 0; r < rows; ++r) {
            GridRow* row = grid.AddRow(false);
            for (int c = 0; c < 10; ++c)
                row->GetItem(c)->SetValue(GridValue(CString::Formatted(L"%d-%d", r, c)), false);
        }
        grid.AdjustLayout();
        grid.Create(&view);
        ASSERT_TRUE(frame.CreateFrame(Size{800, 500}));
        grid.MoveWindow(Rect{0, 0, 780, 440});
        // Under a window manager the frame is mapped and sized a little later: the grid shows rows then.
        ASSERT_TRUE(TestKit::PumpWhile([&grid] { return grid.GetVisibleRowCount() > 1; }));
        auto start = std::chrono::steady_clock::now();
        constexpr int steps = 50;
        for (int i = 0; i < steps; ++i) {
            grid.SetScrollRow(grid.GetScrollRow() + rows / steps);
            grid.UpdateWindow();
        }
        grid.SetScrollRow(rows);
        grid.UpdateWindow();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("grid paint: %d rows, %d scroll steps to the end: %.1f ms (%.2f ms a paint)\n", rows, steps + 1, ms,
                    ms / (steps + 1));
        EXPECT_EQ(grid.GetScrollRow() + grid.GetVisibleRowCount() >= rows, true);
        frame.Close();
        PumpEvents();
    }
}

TEST(GridAdditionsOnScreen, GroupsDropDownsAndHooksUnderRealInput)
{
    Frame frame(L"表格");
    View view;
    frame.SetView(&view);
    HookedGrid grid(2);
    grid.InsertColumn(0, L"名称", 200);
    grid.InsertColumn(1, L"绑定", 150);
    grid.InsertColumn(2, L"单价", 90);
    grid.SetColumnItemFactory(1, [] {
        auto drop = std::make_unique<GridDropDownItem>();
        for (const wchar_t* option : {L"", L"任务名称", L"计划开始时间", L"计划结束时间"}) drop->AddOption(option);
        drop->SetListOnly();
        return drop;
    });
    GridRow* a1 = AddUnder(grid, nullptr, L"A1 土建", true);
    GridRow* b1 = AddUnder(grid, a1, L"B1 基础", true);
    AddUnder(grid, b1, L"挖土方", false);
    AddUnder(grid, b1, L"垫层", false);
    GridRow* a2 = AddUnder(grid, nullptr, L"A2 安装", true);
    AddUnder(grid, a2, L"配管", false);
    GridRow* off = AddUnder(grid, nullptr, L"停用的行", false);
    off->GetItem(2)->SetValue(GridValue(L"9.00"), false);
    off->Enable(false);
    GridRow* first = grid.GetRow(2);
    first->GetItem(2)->SetValue(GridValue(L"12.50"), false);
    first->GetItem(2)->SetTextColour(Rgb(255, 0, 0), false);
    first->GetItem(0)->SetBold(true, false);
    a1->GetItem(0)->SetBackgroundColour(Rgb(192, 192, 192), false);
    grid.AdjustLayout();
    grid.Create(&view);
    ASSERT_TRUE(frame.CreateFrame(Size{600, 360}));
    grid.MoveWindow(Rect{0, 0, 580, 300});
    ASSERT_NE(grid.GetPeer(), nullptr);
    // The frame is mapped and sized by the window manager a little after it shows; until then the grid
    // has no size, nor its cells a place to click (a busy machine clicked the screen's corner).
    ASSERT_TRUE(TestKit::PumpWhile([&grid] { return grid.GetVisibleRowCount() > 1; }));

    // A real double click on a group row collapses it; a click on its box opens it again.
    ASSERT_TRUE(SimulateClick(grid, Centre(grid.GetItemRect(1, 2)), true));
    TestKit::PumpWhile([&] { return !b1->IsExpanded(); });
    EXPECT_FALSE(b1->IsExpanded());
    EXPECT_EQ(grid.GetShownRowCount(), 5);
    ASSERT_TRUE(SimulateClick(grid, Centre(grid.GetExpandBoxRect(1))));
    TestKit::PumpWhile([&] { return b1->IsExpanded(); });
    EXPECT_TRUE(b1->IsExpanded());
    EXPECT_EQ(grid.GetShownRowCount(), 7);

    // The drop-down opens on a click; a typed option and Enter take it, told as a change with the
    // Enter reason.
    Rect drop = grid.GetItemRect(2, 1);
    const Point onDrop{drop.left + 10, drop.top + drop.Height() / 2};
    ASSERT_TRUE(SimulateClick(grid, onDrop));
    TestKit::PumpWhile([&] { return grid.IsEditing(); });
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetInPlaceEdit().kind, InPlaceEdit::DropDown);
    grid.EndEditItem(false);
    grid.ends.clear();
    // A list-only drop-down is not typed into: the pick is made from code, as the list's own choice.
    ASSERT_TRUE(SimulateClick(grid, TestKit::Beside(onDrop)));
    TestKit::PumpWhile([&] { return grid.IsEditing(); });
    ASSERT_TRUE(grid.IsEditing());
    grid.ChooseInPlace(2);
    TestKit::PumpWhile([&] { return !grid.IsEditing(); });
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetRow(2)->GetItem(1)->GetLabel(), CString(L"计划开始时间"));
    EXPECT_EQ(grid.changes, std::vector<CString>{L"计划开始时间"});

    // Escape typed into a text editor meets the hook first: swallowed, the edit stays open; let
    // through, it drops the edit.
    Rect price = grid.GetItemRect(3, 2);
    const Point onPrice{price.left + 10, price.top + price.Height() / 2};
    ASSERT_TRUE(SimulateClick(grid, onPrice));
    TestKit::PumpWhile([&] { return grid.IsEditing(); });
    ASSERT_TRUE(grid.IsEditing());
    grid.swallowEscape = true;
    ASSERT_TRUE(SimulateTyping(L"\x1b"));
    // That the edit stays open: nothing marks it.
    TestKit::Settle();
    EXPECT_TRUE(grid.IsEditing());
    grid.swallowEscape = false;
    ASSERT_TRUE(SimulateTyping(L"\x1b"));
    TestKit::PumpWhile([&] { return !grid.IsEditing(); });
    EXPECT_FALSE(grid.IsEditing());
    ASSERT_FALSE(grid.ends.empty());
    EXPECT_EQ(grid.ends.back(), GRID_ENDEDIT_ESCAPE);
    // Typed text and Enter: a change with the Enter reason.
    ASSERT_TRUE(SimulateClick(grid, TestKit::Beside(onPrice)));
    TestKit::PumpWhile([&] { return grid.IsEditing(); });
    ASSERT_TRUE(grid.IsEditing());
    ASSERT_TRUE(SimulateTyping(L"7\r"));
    TestKit::PumpWhile(
        [&] { return !grid.IsEditing() && !grid.changes.empty() && grid.changes.back() == CString(L"7"); });
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.ends.back(), GRID_ENDEDIT_RETURN);
    EXPECT_EQ(grid.changes.back(), CString(L"7"));

    // The disabled row opens no editor.
    Rect disabled = grid.GetItemRect(6, 2);
    ASSERT_TRUE(SimulateClick(grid, Point{disabled.left + 10, disabled.top + disabled.Height() / 2}));
    // No editor: nothing marks it.
    TestKit::Settle();
    EXPECT_FALSE(grid.IsEditing());

    grid.SetCurSel(-1, -1);
    grid.UpdateWindow();
    EXPECT_TRUE(frame.SaveScreenshot(BuildFile(L"UiKitGridTree.png")));
    frame.Close();
    PumpEvents();
}

// A value of several lines in a row of one line (a bill item's features as the import window lists them)
// shows on that line whole, its column grown to it: before, its second line was drawn under the row, cut
// at the row's height, and the layout check failed the window.
TEST(GridOnScreen, AValueOfSeveralLinesInARowOfOneShowsOnItsLineWhole)
{
    Dialog dialog(0, L"项目特征");
    GridCtrl grid(1);
    grid.Create(&dialog);
    grid.InsertColumn(0, L"项目名称", 80);
    grid.InsertColumn(1, L"项目特征", 60);
    const struct {
        const wchar_t* name;
        const wchar_t* features;
    } rows[] = {
        {L"墙身", L"材质:砼\n部位:墙身"},
        {L"脚手架", L"1.搭设方式:落地式\r\n2.搭设高度:20m"},
    };
    for (const auto& r : rows) {
        GridRow* row = grid.AddRow(false);
        row->GetItem(0)->SetValue(GridValue(CString(r.name)), false);
        row->GetItem(1)->SetValue(GridValue(CString(r.features)), false);
    }
    grid.AdjustLayout();
    dialog.SetLayout(Line::Down().Add(grid, {1, true, Size{200, 120}}));
    dialog.ShowModeless(nullptr);
    ASSERT_TRUE(TestKit::PumpUntilShown(dialog));
    WaitUntilPlaced(dialog);
    TestKit::PumpUntilPainted(dialog.GetPeer());
    EXPECT_EQ(TestKit::LayoutFaults(dialog.GetPeer()), "");
    EXPECT_TRUE(dialog.SaveScreenshot(BuildFile(L"UiKitGridLines.png")));
    dialog.ShowWindow(false);
    PumpEvents();
}

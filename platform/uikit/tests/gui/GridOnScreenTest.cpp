#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Bitmaps.h"
#include "uikit/Frame.h"
#include "uikit/Grid.h"
#include "uikit/GridItems.h"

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

struct PasswordItem : CBorderGridItem {
    using CBorderGridItem::CBorderGridItem;
    CString GetLabel() const override { return CString(GetValue().GetText().size(), L'*'); }
    InPlaceEdit OnCreateInPlaceEdit() override { return InPlaceEdit{InPlaceEdit::Password, GetValue().GetText()}; }
};

CString BuildFile(const wchar_t* name)
{
    return CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../" + name;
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
    const wchar_t* names[] = {L"名称", L"数量\n(个)", L"单价", L"选中", L"状态", L"进度", L"一号楼\n土建", L"密码"};
    int widths[] = {110, 70, 80, 50, 50, 120, 190, 80};
    for (int c = 0; c < 8; ++c) {
        grid.InsertColumn(c, names[c], widths[c]);
        grid.SetHeaderAlign(c, HDF_CENTER);
    }
    marks->marked = 6;
    grid.SetColumnAlign(1, HDF_RIGHT);
    grid.SetColumnAlign(2, HDF_RIGHT);
    for (int r = 0; r < 40; ++r) {
        GridRow* row = grid.AddRow(false);
        auto text = std::make_unique<CBorderGridItem>(GridValue(CString::Formatted(L"构件%d", r + 1)));
        text->thickBottom = r == 2;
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
        auto border = std::make_unique<CBorderGridItem>(GridValue(0.1 * r));
        border->thickRight = true;
        row->ReplaceItem(6, std::move(border));
        row->ReplaceItem(7, std::make_unique<PasswordItem>(GridValue(L"abc")));
    }
    grid.AdjustLayout();
    grid.Create(&view);
    ASSERT_TRUE(frame.CreateFrame(Size{900, 520}));
    grid.MoveWindow(Rect{0, 0, 880, 460});
    PumpEvents();
    ASSERT_NE(grid.GetPeer(), nullptr);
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

    grid.SetCurSel(2);
    // Let the display settle before the capture.
    for (int i = 0; i < 10; ++i) {
        PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    grid.UpdateWindow();
    EXPECT_TRUE(frame.SaveScreenshot(BuildFile(L"UiKitGrid.png")));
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
            for (int c = 0; c < 10; ++c) row->GetItem(c)->SetValue(GridValue(CString::Formatted(L"%d-%d", r, c)), false);
        }
        grid.AdjustLayout();
        grid.Create(&view);
        ASSERT_TRUE(frame.CreateFrame(Size{800, 500}));
        grid.MoveWindow(Rect{0, 0, 780, 440});
        PumpEvents();
        auto start = std::chrono::steady_clock::now();
        constexpr int steps = 50;
        for (int i = 0; i < steps; ++i) {
            grid.SetScrollRow(grid.GetScrollRow() + rows / steps);
            grid.UpdateWindow();
        }
        grid.SetScrollRow(rows);
        grid.UpdateWindow();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("grid paint: %d rows, %d scroll steps to the end: %.1f ms (%.2f ms a paint)\n", rows, steps + 1, ms, ms / (steps + 1));
        EXPECT_EQ(grid.GetScrollRow() + grid.GetVisibleRowCount() >= rows, true);
        frame.Close();
        PumpEvents();
    }
}

// The kit's family of grid cells (GridItems.h): the bordered, icon and progress cells and the grid
// whose check column's header follows its cells.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "uikit/Grid.h"
#include "uikit/GridItems.h"

#include "PaintTexts.h"

using namespace uikit;

TEST(BorderGridItem, DrawsItsGreyLinesWhereAsked)
{
    struct Case {
        bool horz, vert, thin, thickBottom, thickRight;
        std::vector<Rect> lines;  // relative to the cell: l, t, r, b of each fill
    } cases[] = {
        // Default switches: a 1-pixel bottom line only where the border query asks for it.
        {true, false, true, false, false, {{0, 19, 50, 20}}},
        {false, false, true, false, false, {}},
        {true, true, true, false, false, {{0, 19, 50, 20}, {49, 0, 50, 19}}},
        // Thin bottom off still draws the right line.
        {true, true, false, false, false, {{49, 0, 50, 19}}},
        {false, false, true, true, true, {{0, 18, 49, 20}, {48, 0, 50, 19}}},
    };
    for (const auto& c : cases) {
        GridCtrl grid;
        grid.InsertColumn(0, L"", 50);
        grid.SetGridLines(c.horz, c.vert);
        GridRow* row = grid.AddRow();
        auto item = std::make_unique<CBorderGridItem>();
        item->thinBottom = c.thin;
        item->thickBottom = c.thickBottom;
        item->thickRight = c.thickRight;
        row->ReplaceItem(0, std::move(item));
        Rect cell = grid.GetItemRect(0, 0);
        ASSERT_EQ(cell.Height(), 19);
        std::vector<Rect> got;
        for (const auto& op : grid.PaintCell(0, 0)) {
            ASSERT_EQ(op.kind, PaintOp::Fill);
            EXPECT_EQ(op.colour, Rgb(192, 192, 192));
            got.push_back(Rect{op.rect.left - cell.left, op.rect.top - cell.top, op.rect.right - cell.left,
                               op.rect.bottom - cell.top});
        }
        ASSERT_EQ(got.size(), c.lines.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].left, c.lines[i].left);
            EXPECT_EQ(got[i].top, c.lines[i].top);
            EXPECT_EQ(got[i].right, c.lines[i].right);
            EXPECT_EQ(got[i].bottom, c.lines[i].bottom);
        }
    }
    // Without a grid nothing is drawn.
    CBorderGridItem loose;
    RecordingPainter painter(Rect{}, 0, 0, PlainTextWidth);
    loose.OnDrawBorders(painter, Rect{0, 0, 10, 10});
    EXPECT_TRUE(painter.GetOps().empty());
}

TEST(GridIconItem, DrawsItsImageCentred)
{
    ImageList list(Size{16, 16});
    for (int i = 0; i < 3; ++i) {
        Picture p;
        p.width = p.height = 16;
        p.rgba.assign(16 * 16 * 4, static_cast<std::uint8_t>(i * 50));
        for (size_t px = 3; px < p.rgba.size(); px += 4) p.rgba[px] = 255;
        list.Add(p);
    }
    GridCtrl grid;
    grid.InsertColumn(0, L"", 40);
    GridRow* row = grid.AddRow();
    row->ReplaceItem(0, std::make_unique<GridIconItem>(list, 1));
    Rect cell = grid.GetItemRect(0, 0);
    auto ops = grid.PaintCell(0, 0);
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops[0].kind, PaintOp::Image);
    EXPECT_EQ(ops[0].rect.left, cell.left + (cell.Width() - 16) / 2);
    EXPECT_EQ(ops[0].rect.top, cell.top + (cell.Height() - 16) / 2);
    auto* icon = static_cast<GridIconItem*>(row->GetItem(0));
    EXPECT_EQ(icon->GetImages().Get(1)->rgba[0], 50);
    EXPECT_FALSE(grid.EditItem(0, 0));
    // The item keeps a copy of its own: the list it was made from may go at once.
    {
        auto gone = std::make_unique<ImageList>(list);
        row->ReplaceItem(0, std::make_unique<GridIconItem>(*gone, 1));
    }
    ops = grid.PaintCell(0, 0);
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops[0].kind, PaintOp::Image);
    EXPECT_EQ(static_cast<GridIconItem*>(row->GetItem(0))->GetImages().Get(1)->rgba[0], 50);
    // Button-face pixels become transparent in the copy.
    Picture face;
    face.width = face.height = 1;
    face.rgba = {240, 240, 240, 255};
    ImageList faces(Size{1, 1});
    faces.Add(face);
    GridIconItem faceItem(faces, 0);
    EXPECT_EQ(faceItem.GetImages().Get(0)->rgba[3], 0);
}

TEST(GridProgressItem, TextAndBar)
{
    struct Case {
        int value, max, width;
        bool infinite;
        const wchar_t* text;
        int bars;  // fills drawn by the look (track and bar)
    } cases[] = {
        {37, 100, 120, false, L"37%", 2}, {1, 3, 120, false, L"33%", 2},
        {37, 100, 40, false, L"37%", 0},  // no room for the bar beside the text
        {0, 100, 120, false, L"0%", 1},   {0, 0, 120, false, L"0%", 1},
        {5, 100, 19, true, nullptr, 2},  // 19 - 4 - 4 = 11: endless bar
        {5, 100, 18, true, nullptr, 0},
    };
    for (const auto& c : cases) {
        GridCtrl grid;
        grid.InsertColumn(0, L"", c.width + 1);
        GridRow* row = grid.AddRow();
        auto item = std::make_unique<GridProgressItem>(c.value, c.max);
        item->SetInfinite(c.infinite);
        row->ReplaceItem(0, std::move(item));
        grid.SetGridLines(false, false);
        Rect cell = grid.GetItemRect(0, 0);
        auto ops = grid.PaintCell(0, 0);
        auto texts = Texts(ops);
        if (c.text) {
            ASSERT_EQ(texts, std::vector<CString>{c.text});
            EXPECT_EQ(ops[0].rect.left, cell.left + 2);
        } else {
            EXPECT_TRUE(texts.empty());
        }
        int fills = 0;
        for (const auto& op : ops) fills += op.kind == PaintOp::Fill;
        EXPECT_EQ(fills, c.bars) << c.value << "/" << c.max << " " << c.width;
        if (c.value == 37 && c.bars == 2) {
            const Rect& track = ops[1].rect;
            const Rect& bar = ops[2].rect;
            EXPECT_EQ(track.left, cell.left + 2 + PlainTextWidth(L"37%") + 2);
            EXPECT_EQ(track.right, cell.right - 4);
            EXPECT_EQ(track.top, cell.top + 4);
            EXPECT_EQ(bar.Width(), static_cast<int>(track.Width() * 0.37));
        }
    }
}

namespace {
struct Owner : ISelAll {
    HeaderSelGridCtrl* grid = nullptr;
    std::vector<const char*> calls;
    int SelectAll() override
    {
        calls.push_back("all");
        Set(true);
        return 0;
    }
    int UnSelectAll() override
    {
        calls.push_back("none");
        Set(false);
        return 0;
    }
    void Set(bool on)
    {
        for (int r = 0; r < grid->GetRowCount(); ++r) {
            GridItem* item = grid->GetRow(r)->GetItem(1);
            if (item->GetValue().GetType() == GridValue::Bool) item->SetValue(GridValue(on));
        }
    }
};
}  // namespace

TEST(HeaderSelGridCtrl, HeaderImageFollowsTheCheckCells)
{
    HeaderSelGridCtrl grid;
    Owner owner;
    owner.grid = &grid;
    grid.Attach(1, &owner);
    grid.InsertColumn(0, L"用户名", 80);
    grid.InsertColumn(1, L"", 45, 0);
    grid.SetColumnItemFactory(1, [] { return std::make_unique<GridCheckItem>(); });
    // With no rows the header shows 0.
    grid.UpdateCheckState();
    EXPECT_EQ(grid.GetHeaderImage(1), 0);
    for (int i = 0; i < 3; ++i) grid.AddRow();
    grid.GetRow(2)->GetItem(1)->SetValue(GridValue(L"上传者"));  // text: not counted
    grid.ClickCell(0, 1);
    EXPECT_EQ(grid.GetHeaderImage(1), 1);
    grid.ClickCell(1, 1);
    EXPECT_EQ(grid.GetHeaderImage(1), 2);
    grid.ClickHeader(1);  // 2 -> 0, owner clears
    EXPECT_EQ(grid.GetHeaderImage(1), 0);
    EXPECT_FALSE(grid.GetRow(0)->GetItem(1)->GetValue().GetBool());
    grid.ClickHeader(1);  // 0 -> 2, owner ticks
    EXPECT_EQ(grid.GetHeaderImage(1), 2);
    EXPECT_TRUE(grid.GetRow(1)->GetItem(1)->GetValue().GetBool());
    grid.ClickCell(1, 1);
    EXPECT_EQ(grid.GetHeaderImage(1), 1);
    grid.ClickHeader(1);  // 1 -> 0
    EXPECT_EQ(grid.GetHeaderImage(1), 0);
    EXPECT_EQ(owner.calls, (std::vector<const char*>{"none", "all", "none"}));
    // A release over another column only counts the check cells again.
    grid.GetRow(0)->GetItem(1)->SetValue(GridValue(true));
    EXPECT_EQ(grid.GetHeaderImage(1), 0);
    grid.ClickCell(1, 0);
    EXPECT_EQ(grid.GetHeaderImage(1), 1);
    EXPECT_EQ(owner.calls.size(), 3u);
    // Only text cells: every counted cell (none) is ticked.
    grid.GetRow(0)->GetItem(1)->SetValue(GridValue());
    grid.GetRow(1)->GetItem(1)->SetValue(GridValue(L"上传者"));
    grid.UpdateCheckState();
    EXPECT_EQ(grid.GetHeaderImage(1), 2);
}

// Until its owner names another, the check column is the first; a release on a check header that
// shows an image the owner set (none of the three) changes nothing.
TEST(HeaderSelGridCtrl, TheFirstColumnChecksUntilAttachedAndAnOwnImageStays)
{
    HeaderSelGridCtrl grid;
    grid.InsertColumn(0, L"", 45, 0);
    grid.InsertColumn(1, L"名称", 80);
    grid.SetColumnItemFactory(0, [] { return std::make_unique<GridCheckItem>(); });
    grid.AddRow();
    grid.GetRow(0)->GetItem(0)->SetValue(GridValue(true));
    grid.UpdateCheckState();
    EXPECT_EQ(grid.GetCheckColumn(), 0);
    EXPECT_EQ(grid.GetHeaderImage(0), 2);

    Owner owner;
    owner.grid = &grid;
    grid.Attach(0, &owner);
    grid.SetHeaderImage(0, 5);
    grid.ClickHeader(0);
    EXPECT_EQ(grid.GetHeaderImage(0), 5);
    EXPECT_TRUE(owner.calls.empty());
}

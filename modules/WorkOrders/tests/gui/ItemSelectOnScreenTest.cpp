// The item selection as the user drives it, without a server: typing into the search box brings up its
// clear button, a real click on the button shows every candidate again, a drag over the chosen list
// selects its rows and "<" takes them back; the task popup stands framed in its blue border.
#include <gtest/gtest.h>

#include <algorithm>

#include "../MemoryCondition.h"
#include "NewBillDlgs.h"
#include "TestKit/ScreenTestEnv.h"
#include "uikit/Application.h"
#include "uikit/Popup.h"

using namespace WorkOrders;

namespace {

// The item selection over the chapter example, shown on screen without an owner, nothing chosen.
struct ShownSelection {
    MemoryCondition condition;
    StDimFilter filter;
    CDispatchQDDlg dialog{&condition, filter};
    explicit ShownSelection(std::vector<MemoryCondition::Entry> entries = MemoryCondition::ChapterExample())
    {
        CDispatchQDDlg::ForgetRememberedChoice();
        condition.entries = std::move(entries);
        dialog.ShowModeless(nullptr);
    }
    bool OnScreen()
    {
        const bool shown = TestKit::PumpWhile([&] { return dialog.GetPeer() && dialog.GetPeer()->IsShownOnScreen(); });
        TestKit::Settle();
        return shown;
    }
};

}  // namespace

TEST(ItemSelectOnScreen, SearchClearButtonAndDragSelectionUnderRealInput)
{
    ShownSelection shown;
    CDispatchQDDlg& items = shown.dialog;
    ASSERT_TRUE(shown.OnScreen());
    CMySearchBox& search = items.Search();
    uikit::BitmapButton& clear = search.GetClearButton();
    EXPECT_FALSE(clear.IsWindowVisible());
    ASSERT_TRUE(uikit::SimulateClick(search, uikit::Point{20, 10}));
    ASSERT_TRUE(uikit::SimulateTyping(L"02"));
    // Typing alone searches nothing; Enter in the box does, and leaves the dialog open.
    TestKit::Settle();
    EXPECT_EQ(items.Shown().size(), 4u);
    ASSERT_TRUE(uikit::SimulateTyping(L"\r"));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return items.Shown().size() == 1u; }));
    EXPECT_FALSE(items.IsEnded());
    EXPECT_TRUE(search.IsSearchShown());
    EXPECT_TRUE(TestKit::PumpWhile([&] { return clear.IsWindowVisible() && clear.GetWindowRect().Width() > 0; }));
    // The button stands inside the box's right end.
    const uikit::Rect box = search.GetWindowRect(), button = clear.GetWindowRect();
    EXPECT_LE(button.right, box.right);
    EXPECT_GE(button.left, box.right - box.Height());
    TestKit::Settle();
    EXPECT_TRUE(items.SaveScreenshot(TestKit::ShotPath(L"DispatchItemSearch.png")));
    ASSERT_TRUE(uikit::SimulateClick(clear, uikit::Point{10, 10}));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return items.Shown().size() == 4u; }));
    EXPECT_TRUE(search.GetWindowText().IsEmpty());
    EXPECT_FALSE(clear.IsWindowVisible());

    // All four chosen, then a drag down the chosen list selects its first three rows; "<" takes them
    // back.
    items.OnCommand(CDispatchQDDlg::IDC_ADDALL);
    uikit::ListCtrl& list = items.List();
    ASSERT_EQ(list.GetItemCount(), 4);
    TestKit::Settle();
    std::vector<int> selected;
    const int rowHeight = 22;
    const int firstRow = 30 + rowHeight / 2;  // below the header
    EXPECT_TRUE(uikit::SimulateDrag(list, uikit::Point{30, firstRow}, uikit::Point{30, firstRow + 2 * rowHeight}));
    TestKit::PumpWhile([&] {
        selected.clear();
        list.GetSelectedIndexes(selected);
        return selected.size() >= 3u;
    });
    EXPECT_EQ(selected, (std::vector<int>{0, 1, 2}));
    TestKit::Settle();
    EXPECT_TRUE(items.SaveScreenshot(TestKit::ShotPath(L"DispatchItemDrag.png")));
    items.OnCommand(CDispatchQDDlg::IDC_REMOVE);
    EXPECT_EQ(list.GetItemCount(), 1);
    items.EndDialog(uikit::IDCANCEL);
    uikit::PumpEvents();
    CDispatchQDDlg::ForgetRememberedChoice();
}

// The dialog's parts as the user meets them: the two group boxes, "搜索" (15013) searching the typed
// text, the chosen list under an empty header, and Enter pressed elsewhere than in the search box
// searching nothing and closing nothing.
TEST(ItemSelectOnScreen, TheSearchButtonTheGroupBoxesAndEnterOutsideTheSearchBox)
{
    ShownSelection shown;
    CDispatchQDDlg& items = shown.dialog;
    ASSERT_TRUE(shown.OnScreen());
    std::vector<CString> boxes;
    for (uikit::Window* child : items.GetChildren())
        if (dynamic_cast<uikit::GroupBox*>(child)) boxes.push_back(child->GetWindowText());
    EXPECT_EQ(boxes, (std::vector<CString>{L"选择列表", L"已选列表"}));
    auto* find = dynamic_cast<uikit::Button*>(items.GetDlgItem(CDispatchQDDlg::IDC_FIND));
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->GetWindowText(), CString(L"搜索"));
    EXPECT_EQ(items.List().GetColumnText(0), CString());

    ASSERT_TRUE(uikit::SimulateClick(items.Search(), uikit::Point{20, 10}));
    ASSERT_TRUE(uikit::SimulateTyping(L"02"));
    ASSERT_TRUE(uikit::SimulateClick(*find, uikit::Point{10, 10}));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return items.Shown().size() == 1u; }));
    // The text changed ("029"), then Enter with the focus in the grid: the shown candidates stay.
    ASSERT_TRUE(uikit::SimulateClick(items.Search(), uikit::Point{20, 10}));
    ASSERT_TRUE(uikit::SimulateTyping(L"9"));
    ASSERT_TRUE(uikit::SimulateClick(items.Grid(), uikit::Point{30, 40}));
    ASSERT_TRUE(uikit::SimulateTyping(L"\r"));
    TestKit::Settle();
    EXPECT_EQ(items.Shown().size(), 1u);
    EXPECT_FALSE(items.IsEnded());
    EXPECT_TRUE(items.SaveScreenshot(TestKit::ShotPath(L"DispatchItemParts.png")));
    items.EndDialog(uikit::IDCANCEL);
    uikit::PumpEvents();
}

// Two candidates of one code: the chosen list has an entry for each; "<" on one entry gives back that
// candidate only (its grid row white again, the other's silver); OK takes the code once.
TEST(ItemSelectOnScreen, EachChosenCandidateHasItsOwnEntry)
{
    ShownSelection shown(
        {{L"X", L"x1", L"01", L"柱一"}, {L"X", L"x2", L"01", L"柱一 二层"}, {L"Y", L"y1", L"02", L"梁"}});
    CDispatchQDDlg& items = shown.dialog;
    ASSERT_TRUE(shown.OnScreen());
    ASSERT_TRUE(uikit::SimulateClick(*items.GetDlgItem(CDispatchQDDlg::IDC_ADDALL), uikit::Point{10, 10}));
    uikit::ListCtrl& list = items.List();
    EXPECT_TRUE(TestKit::PumpWhile([&] { return list.GetItemCount() == 3; }));
    std::vector<CString> entries;
    for (int i = 0; i < list.GetItemCount(); ++i) entries.push_back(list.GetItemText(i, 0));
    EXPECT_EQ(entries, (std::vector<CString>{L"01", L"01", L"02"}));
    TestKit::Settle();
    const int rowHeight = 22;
    ASSERT_TRUE(uikit::SimulateClick(list, uikit::Point{30, 30 + rowHeight / 2}));
    std::vector<int> selected;
    TestKit::PumpWhile([&] {
        selected.clear();
        list.GetSelectedIndexes(selected);
        return !selected.empty();
    });
    EXPECT_EQ(selected, (std::vector<int>{0}));
    ASSERT_TRUE(uikit::SimulateClick(*items.GetDlgItem(CDispatchQDDlg::IDC_REMOVE), uikit::Point{10, 10}));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return list.GetItemCount() == 2; }));
    entries.clear();
    for (int i = 0; i < list.GetItemCount(); ++i) entries.push_back(list.GetItemText(i, 0));
    EXPECT_EQ(entries, (std::vector<CString>{L"01", L"02"}));
    EXPECT_EQ(items.Shown()[0]->mark, 0);
    EXPECT_EQ(items.Shown()[1]->mark, 1);
    TestKit::Settle();
    EXPECT_TRUE(items.SaveScreenshot(TestKit::ShotPath(L"DispatchItemEntries.png")));
    // Both of code 01 chosen again: OK gives 01 once.
    items.OnCommand(CDispatchQDDlg::IDC_ADDALL);
    ASSERT_TRUE(uikit::SimulateClick(*items.GetDlgItem(15018), uikit::Point{10, 10}));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return items.IsEnded(); }));
    EXPECT_EQ(items.Codes(), (std::vector<CString>{L"01", L"02"}));
    uikit::PumpEvents();
    CDispatchQDDlg::ForgetRememberedChoice();
}

// The task popup: no caption, its edge drawn in RGB(185, 208, 237) as wide as the drag width.
TEST(ItemSelectOnScreen, TheTaskPopupIsFramedInBlue)
{
    CTreeSelDlg popup(7, uikit::Point{100, 100}, {});
    popup.Fill(nullptr);
    popup.ShowModeless(nullptr);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return popup.GetPeer() && popup.GetPeer()->IsShownOnScreen(); }));
    TestKit::Settle();
    const CString shot = TestKit::ShotPath(L"DispatchTaskPopupFrame.png");
    ASSERT_TRUE(popup.SaveScreenshot(shot));
    const uikit::Picture picture = uikit::Picture::Load(shot);
    ASSERT_FALSE(picture.IsEmpty());
    auto at = [&](int x, int y) {
        const std::uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
        return uikit::Rgb(p[0], p[1], p[2]);
    };
    // The frame is as wide as the drag width; the controls start 6 pixels in.
    const int pen = std::min(uikit::GetScreenMetrics().dragWidth, 6);
    ASSERT_GT(pen, 0);
    for (int i = 0; i < pen; ++i) {
        EXPECT_EQ(at(i, picture.height / 2), uikit::Rgb(185, 208, 237)) << i;
        EXPECT_EQ(at(picture.width / 2, picture.height - 1 - i), uikit::Rgb(185, 208, 237)) << i;
    }
    popup.EndDialog(uikit::IDCANCEL);
    uikit::PumpEvents();
}

// The candidates' grid as the user meets it: a column dragged over the header stays where it was (no
// moving through the header), and an item row's cells are ruled in light grey RGB(192, 192, 192), the
// kit's bordered cells, not in the grid's paler default line; white until chosen, then silver.
TEST(ItemSelectOnScreen, TheHeaderMovesNoColumnAndItemCellsAreRuledInLightGrey)
{
    ShownSelection shown;
    CDispatchQDDlg& items = shown.dialog;
    ASSERT_TRUE(shown.OnScreen());
    uikit::GridCtrl& grid = items.Grid();
    auto centre = [](const uikit::Rect& r) { return uikit::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    ASSERT_TRUE(uikit::SimulateDrag(grid, centre(grid.GetHeaderItemRect(1)), centre(grid.GetHeaderItemRect(3))));
    TestKit::Settle();
    for (int column = 0; column < 5; ++column) EXPECT_EQ(grid.GetColumnPosition(column), column);

    const CString shot = TestKit::ShotPath(L"DispatchItemGrid.png");
    const uikit::Rect onScreen = grid.GetWindowRect();
    ASSERT_TRUE(uikit::SaveScreenArea(onScreen, shot));
    uikit::Picture picture = uikit::Picture::Load(shot);
    ASSERT_FALSE(picture.IsEmpty());
    // Client points of the grid in the picture of its window.
    const uikit::Point origin = grid.ScreenToClient(uikit::Point{onScreen.left, onScreen.top});
    auto at = [&](int x, int y) {
        const int px = x - origin.x, py = y - origin.y;
        if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) return uikit::Rgb(0, 0, 0);
        const std::uint8_t* p = &picture.rgba[(static_cast<size_t>(py) * picture.width + px) * 4];
        return uikit::Rgb(p[0], p[1], p[2]);
    };
    ASSERT_GE(grid.GetRowCount(), 2);
    for (int column = 1; column < 4; ++column) {
        const uikit::Rect cell = grid.GetItemRect(1, column);  // the second item row: neither chosen nor current
        EXPECT_EQ(at((cell.left + cell.right) / 2, cell.bottom), uikit::Rgb(192, 192, 192)) << column;
        EXPECT_EQ(at(cell.right, (cell.top + cell.bottom) / 2), uikit::Rgb(192, 192, 192)) << column;
    }
    // The unit column holds no text here: white while the row is not chosen, silver after ">>".
    const uikit::Rect unit = grid.GetItemRect(1, 3);
    const uikit::Point inside{(unit.left + unit.right) / 2, (unit.top + unit.bottom) / 2};
    EXPECT_EQ(at(inside.x, inside.y), uikit::Rgb(255, 255, 255));
    ASSERT_TRUE(uikit::SimulateClick(*items.GetDlgItem(CDispatchQDDlg::IDC_ADDALL), uikit::Point{10, 10}));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return items.List().GetItemCount() == 4; }));
    TestKit::Settle();
    ASSERT_TRUE(uikit::SaveScreenArea(grid.GetWindowRect(), shot));
    picture = uikit::Picture::Load(shot);
    EXPECT_EQ(at(inside.x, inside.y), uikit::Rgb(192, 192, 192));
    items.EndDialog(uikit::IDCANCEL);
    uikit::PumpEvents();
}

// With "显示分部" the chapter rows are group rows: a click on a chapter's expand box folds its sections
// and items away and opens them again, a double click on a chapter row chooses its items without
// folding it, and a double click on an item leaves the folded chapters folded.
TEST(ItemSelectOnScreen, ChapterRowsFoldTheirItemsAndADoubleClickChoosesWithoutFolding)
{
    ShownSelection shown;
    CDispatchQDDlg& items = shown.dialog;
    ASSERT_TRUE(shown.OnScreen());
    ASSERT_TRUE(uikit::SimulateClick(items.ChaptersBox(), uikit::Point{6, 8}));
    uikit::GridCtrl& grid = items.Grid();
    ASSERT_TRUE(TestKit::PumpWhile([&] { return grid.GetRowCount() == 9; }));
    TestKit::Settle();
    // A1 X holds B1 x1 (items 1, 2) and B2 x2 (item 3); A2 Y holds B3 y1 (item 4).
    uikit::GridRow* a1 = grid.GetRow(0);
    ASSERT_TRUE(a1->HasSubItems());
    EXPECT_EQ(a1->GetSubItems(true).size(), 5u);
    EXPECT_EQ(grid.GetRow(8)->GetParent(), grid.GetRow(7));
    EXPECT_EQ(grid.GetRow(7)->GetParent(), grid.GetRow(6));
    const auto clickFirstExpandBox = [&] {
        const uikit::Rect box = grid.GetExpandBoxRect(0);
        return uikit::SimulateClick(grid, uikit::Point{box.left + 4, (box.top + box.bottom) / 2});
    };

    ASSERT_TRUE(clickFirstExpandBox());
    EXPECT_TRUE(TestKit::PumpWhile([&] { return !grid.GetRow(1)->IsShown(); }));
    EXPECT_FALSE(grid.GetRow(5)->IsShown());
    EXPECT_TRUE(grid.GetRow(6)->IsShown());
    ASSERT_TRUE(clickFirstExpandBox());
    EXPECT_TRUE(TestKit::PumpWhile([&] { return grid.GetRow(1)->IsShown(); }));

    // The second section's row, double-clicked where its text stands: its item is chosen, it stays open.
    const uikit::Rect b2 = grid.GetItemRect(4, 2);
    ASSERT_TRUE(uikit::SimulateClick(grid, uikit::Point{b2.left + 10, (b2.top + b2.bottom) / 2}, true));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return items.List().GetItemCount() == 1; }));
    EXPECT_EQ(items.List().GetItemText(0, 0), CString(L"03"));
    EXPECT_TRUE(grid.GetRow(4)->IsExpanded());
    EXPECT_TRUE(grid.GetRow(5)->IsShown());

    // A1 folded, item 4 double-clicked where its name stands: it is chosen where the grid stands (A1 stays
    // folded, the item's row silver, no row selected).
    ASSERT_TRUE(clickFirstExpandBox());
    ASSERT_TRUE(TestKit::PumpWhile([&] { return !grid.GetRow(1)->IsShown(); }));
    TestKit::Settle();
    const uikit::Rect item4 = grid.GetItemRect(8, 2);
    ASSERT_TRUE(uikit::SimulateClick(grid, uikit::Point{item4.left + 10, (item4.top + item4.bottom) / 2}, true));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return items.List().GetItemCount() == 2; }));
    EXPECT_EQ(items.List().GetItemText(1, 0), CString(L"04"));
    EXPECT_FALSE(grid.GetRow(0)->IsExpanded());
    EXPECT_FALSE(grid.GetRow(1)->IsShown());
    EXPECT_EQ(grid.GetRow(8)->GetItem(2)->GetBackgroundColour(), CQDGridCtrl::kChosen);
    EXPECT_EQ(grid.GetCurSel(), nullptr);
    items.EndDialog(uikit::IDCANCEL);
    uikit::PumpEvents();
    CDispatchQDDlg::ForgetRememberedChoice();
}

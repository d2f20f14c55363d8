/*
 * Builds a menu bar and a set of toolbars from XML test data, using one table that turns command
 * names into ids, and inspects the uikit objects that result. The menu test follows items, tips
 * and picture paths; the toolbar test follows buttons and docking, then clicks buttons to see
 * which ids reach the frame.
 */
#include <gtest/gtest.h>

#include <climits>

#include "RibbonTestSupport.h"
#include "UiParts/GUIMenu.h"
#include "UiParts/GUIToolBar.h"

using namespace GUI;

namespace {

// Names are looked up here for both builders. The menu also yields the ids 123 and -1, which no
// entry of this table supplies.
const std::map<CString, unsigned> kIds{{L"Open", 10000},  {L"Hidden1", 10001}, {L"Shown1", 10002}, {L"Save", 10003},
                                       {L"Floor", 10004}, {L"Zoom", 20000},    {L"Pan", 20001}};

}  // namespace

TEST(GUIMenu, GroupsFlattenHiddenElementsVanishAndIdsResolve)
{
    uikit::Frame frame;
    CGUIMenu menu;
    CString folder = TestData(L"");
    ASSERT_TRUE(menu.CreateMenu(&frame, TestData(L"Menu.xml"), folder, kIds));
    uikit::MenuBar* bar = menu.GetBCGMenu();
    ASSERT_EQ(bar->GetCount(), 2);
    EXPECT_EQ(bar->GetButton(1).caption, L"隐藏菜单");
    EXPECT_EQ(bar->GetButton(1).menu.GetMenuItemCount(), 0);  // hidden: its button stays, empty
    const uikit::Menu& file = bar->GetButton(0).menu;
    std::vector<std::pair<int, CString>> entries;
    // Separators are recorded as -2 because -1 is already the id of a real entry, 退出.
    for (const auto& item : file.Items()) entries.emplace_back(item.separator ? -2 : item.id, item.text);
    std::vector<std::pair<int, CString>> expected{
        {10000, L"打开"}, {-2, L""}, {10002, L"显示一"}, {123, L"编号"}, {-1, L"退出"}};
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(menu.GetCmdTip(10000), L"打开工程");
    EXPECT_EQ(menu.GetCmdTip(10002), L"");
    CString n, h, d;
    // The picture's file name is joined straight onto the folder, with no separator added. The
    // third path comes back equal to the first.
    ASSERT_TRUE(menu.GetCmdPic(L"Shown1", n, h, d));
    EXPECT_EQ(n, folder + L"upload16.png");
    EXPECT_EQ(h, folder + L"upload32.png");
    EXPECT_EQ(d, n);
    // A hidden element leaves no picture behind, even though its name is in the id table.
    EXPECT_FALSE(menu.GetCmdPic(L"Hidden1", n, h, d));
    EXPECT_FALSE(menu.CreateMenu(&frame, TestData(L"NoSuchMenu.xml"), folder, kIds));
}

TEST(GUIToolBar, ButtonsSeparatorsCombosAndDocking)
{
    uikit::Frame frame;
    std::vector<int> clicks;
    // The range spans the ids in the table, so a click that sends one of them is recorded.
    frame.SetCommandHandler(1, 30000, [&](int id) { clicks.push_back(id); });
    CGUIToolBar builder(true);
    builder.CreateToolBar(&frame, TestData(L"Toolbar.xml"), kIds, TestData(L""));
    const auto& bars = builder.GetToolBars();
    ASSERT_EQ(bars.size(), 3u);  // the toolbar without buttons is left out
    CBCGPToolBarEx* standard = bars[0].first;
    EXPECT_EQ(standard->GetWindowText(), L"标准");
    EXPECT_EQ(bars[0].second, uikit::CBRS_ALIGN_LEFT);
    EXPECT_EQ(bars[2].second, uikit::CBRS_ALIGN_ANY);  // "top" is not a side name
    EXPECT_TRUE(standard->HasLockedImages());
    EXPECT_EQ(standard->GetButtonSize().cx, 23);

    // The first "0" has no pictures and adds nothing; the second carries the pictures over and
    // becomes a separator; "Save" carries them too.
    ASSERT_EQ(standard->GetCount(), 4);
    EXPECT_EQ(standard->GetButton(0).id, 10000);
    EXPECT_TRUE(standard->GetButton(1).separator);
    EXPECT_EQ(standard->GetButton(2).id, 10003);
    EXPECT_EQ(standard->GetToolTipText(2), L"保存");
    const auto& combo = standard->GetButton(3);
    EXPECT_TRUE(combo.combo);
    // An empty piece in the item list is kept as an item of its own, so 三层 sits at index 3. The
    // selection counts from 0, which makes 1 the second item.
    EXPECT_EQ(combo.items, (std::vector<CString>{L"一层", L"二层", L"", L"三层"}));
    EXPECT_EQ(combo.selected, 1);
    EXPECT_EQ(combo.width, 90);
    EXPECT_EQ(standard->GetToolTipText(3), L"");  // no text, no tooltip

    // Two toolbars on the left: the second sits left of the first.
    EXPECT_EQ(bars[1].first->GetDockedLeftOf(), standard);
    EXPECT_EQ(standard->GetDockedLeftOf(), nullptr);
    EXPECT_EQ(frame.GetBarSide(bars[1].first), uikit::DockSide::Left);

    // The second click lands on the separator and must send nothing, so three clicks leave two
    // ids.
    standard->Click(0);
    standard->Click(1);
    bars[1].first->Click(0);
    EXPECT_EQ(clicks, (std::vector<int>{10000, 20000}));
}

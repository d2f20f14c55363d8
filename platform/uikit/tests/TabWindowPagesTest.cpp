/*
 * The tests hide, show, detach and dock tabs and check which page is active after each step. A tab
 * stands in the strip only while it is both visible and docked; the active tab is chosen from
 * those, and -1 means the strip is empty. Tab indexes stay fixed, whereas strip indexes count only
 * the tabs now in the strip.
 */
#include <gtest/gtest.h>

#include <vector>

#include "uikit/ListCtrl.h"

using namespace uikit;

namespace {

// Tabs 0 and 1 can be detached, tab 2 cannot. The change handler is set after the tabs are added,
// so making the first one active is not recorded.
struct ThreePages {
    TabWindow tabs;
    Window a, b, c;
    std::vector<int> changes;
    ThreePages()
    {
        tabs.AddTab(&a, L"分析概况", 0, true);
        tabs.AddTab(&b, L"分析明细", 1, true);
        tabs.AddTab(&c, L"其他", 2);
        tabs.SetActiveTabChangedHandler([this](int index) { changes.push_back(index); });
    }
};

}  // namespace

TEST(TabWindowPages, HidingTheActiveTabMovesIt)
{
    // The tabs are hidden one by one, so the order matters: with {1, 0} tab 1 is already gone when
    // the active tab 0 is hidden, and the choice falls on 2.
    struct Case {
        const char* name;
        std::vector<int> hide;  // in order
        int activeBefore;
        int activeAfter;
    } cases[] = {
        {"the first moves to the next", {0}, 0, 1},
        {"the last moves to the one before", {2}, 2, 1},
        {"hidden neighbours are skipped", {1, 0}, 0, 2},
        {"a hidden other tab leaves it", {2}, 0, 0},
        {"none left", {1, 2, 0}, 0, -1},
    };
    for (const Case& c : cases) {
        ThreePages p;
        p.tabs.SetActiveTab(c.activeBefore);
        for (int i : c.hide) p.tabs.ShowTab(i, false);
        EXPECT_EQ(p.tabs.GetActiveTab(), c.activeAfter) << c.name;
        for (int i : c.hide) EXPECT_FALSE(p.tabs.IsTabVisible(i)) << c.name;
    }

    ThreePages p;
    p.tabs.ShowTab(0, false);
    EXPECT_FALSE(p.tabs.SetActiveTab(0));  // a hidden tab cannot be chosen
    EXPECT_EQ(p.tabs.GetActiveTab(), 1);
    p.tabs.ShowTab(0, true);
    EXPECT_EQ(p.tabs.GetActiveTab(), 1);  // showing does not take the active place
    EXPECT_TRUE(p.tabs.SetActiveTab(0));
    // Only real changes are reported: hiding tab 0 gave 1 and choosing it again gave 0. The
    // refused choice and the showing added nothing.
    EXPECT_EQ(p.changes, (std::vector<int>{1, 0}));
    EXPECT_EQ(p.tabs.TabFromStripIndex(0), 0);

    for (int i = 0; i < 3; ++i) p.tabs.ShowTab(i, false);
    EXPECT_EQ(p.tabs.GetActiveTab(), -1);
    p.tabs.ShowTab(2, true);
    EXPECT_EQ(p.tabs.GetActiveTab(), 2);  // the first tab back in an empty strip is active
    EXPECT_EQ(p.tabs.TabFromStripIndex(0), 2);
    EXPECT_EQ(p.tabs.TabFromStripIndex(1), -1);
}

TEST(TabWindowPages, DetachableTabsFloatOnDoubleClickAndDockBack)
{
    ThreePages p;
    EXPECT_TRUE(p.tabs.IsTabDetachable(0));
    EXPECT_FALSE(p.tabs.IsTabDetachable(2));
    p.tabs.DoubleClickTab(2);  // not detachable
    EXPECT_FALSE(p.tabs.IsTabDetached(2));

    p.tabs.DoubleClickTab(0);
    EXPECT_TRUE(p.tabs.IsTabDetached(0));
    // Visible and detached are separate states: a floating page still counts as visible though it
    // has left the strip, where strip index 0 is now tab 1.
    EXPECT_TRUE(p.tabs.IsTabVisible(0));
    EXPECT_EQ(p.tabs.GetActiveTab(), 1);
    EXPECT_EQ(p.tabs.TabFromStripIndex(0), 1);
    EXPECT_FALSE(p.tabs.SetActiveTab(0));
    EXPECT_FALSE(p.tabs.DetachTab(0));  // already floating

    EXPECT_TRUE(p.tabs.DockTab(0));
    EXPECT_FALSE(p.tabs.IsTabDetached(0));
    EXPECT_EQ(p.tabs.GetActiveTab(), 0);  // the docked page comes back active, at its place
    EXPECT_EQ(p.tabs.TabFromStripIndex(0), 0);
    EXPECT_FALSE(p.tabs.DockTab(0));

    p.tabs.SetTabDetachable(2, true);
    EXPECT_TRUE(p.tabs.DetachTab(2));
    p.tabs.ShowTab(1, false);
    p.tabs.ShowTab(0, false);
    // Tab 2 is still floating and visible, but a floating page cannot be the active one, so the
    // strip has none.
    EXPECT_EQ(p.tabs.GetActiveTab(), -1);
    p.tabs.ShowTab(2, false);
    EXPECT_TRUE(p.tabs.DockTab(2));  // docks hidden: stays out of the strip
    EXPECT_EQ(p.tabs.GetActiveTab(), -1);
}

TEST(TabWindowPages, StripFontIsTheWindowFont)
{
    ThreePages p;
    p.tabs.SetFont(L"微软雅黑", 13, 400, false, 134);
    EXPECT_EQ(p.tabs.GetFont().face, L"微软雅黑");
    EXPECT_EQ(p.tabs.GetFont().pixelHeight, 13);
    p.tabs.RedrawWindow();  // nothing to paint headless
}

/*
 * A tab window subclass puts its own buttons on the tab strip, and the tests check where they land
 * and what they send. Placement is repeated after each layout and each change of tab, so the
 * buttons follow both the window's width and the active page. A second test reads back the strip's
 * settings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "uikit/Bitmaps.h"
#include "uikit/Controls.h"
#include "uikit/Frame.h"
#include "uikit/ListCtrl.h"
#include "uikit/TabButton.h"

using namespace uikit;

namespace {

// A tab window that keeps two tool buttons at the right end of its strip, 20 pixels each.
class ToolTabs : public TabWindow {
public:
    // Owned here, so they are destroyed before the TabWindow base they were created on.
    std::unique_ptr<TabButton> refresh, extra;
    bool showExtra = true;
    int layouts = 0;

    bool SetActiveTab(int index) override
    {
        // The base goes first, because Place reads the active tab to decide whether the second
        // button is wanted.
        bool done = TabWindow::SetActiveTab(index);
        Place();
        return done;
    }

protected:
    void AdjustTabs() override
    {
        ++layouts;
        Place();
    }

private:
    // Creates a button the first time it is wanted and afterwards only shows, hides and moves it.
    // Buttons are laid from the right edge inwards, refresh first: with a width of 300 they start
    // at 280 and 260.
    void Place()
    {
        Rect client = GetClientRect();
        int x = client.right - 20;
        for (auto* slot : {&refresh, &extra}) {
            bool wanted = slot == &refresh || (showExtra && GetActiveTab() == 0);
            if (!*slot && !wanted) continue;
            if (!*slot) {
                *slot = std::make_unique<TabButton>(slot == &refresh ? 9101 : 9102);
                (*slot)->Create(this);
                (*slot)->MoveWindow(Rect{0, 0, 20, 20});
                (*slot)->SetPicture(LoadBitmapPicture(slot == &refresh ? 40063 : 40069, 0xFFFFFF));
                (*slot)->SetTooltip(slot == &refresh ? L"刷新" : L"编辑项目结构");
                (*slot)->SetHandCursor(true);
            }
            (*slot)->ShowWindow(wanted);
            // A hidden button takes no room, since x moves on only for those shown.
            if (!wanted) continue;
            (*slot)->MoveWindow(Rect{x, client.top, x + 20, client.top + 20});
            x -= 20;
        }
    }
};

}  // namespace

TEST(TabButtons, ToolButtonsArePlacedAgainAfterEveryLayoutAndSendTheirCommands)
{
    ToolTabs tabs;
    tabs.MoveWindow(Rect{0, 0, 300, 400});
    View quantity, cost;
    tabs.AddTab(&quantity, L"工程量");
    tabs.AddTab(&cost, L"造价");
    // Adding the tabs is enough to make both buttons; the checks below dereference them, so the
    // test stops here if one is missing.
    ASSERT_TRUE(tabs.refresh && tabs.extra);
    EXPECT_EQ(tabs.refresh->GetWindowRect().left, 280);
    EXPECT_EQ(tabs.extra->GetWindowRect().left, 260);
    EXPECT_EQ(tabs.refresh->GetTooltip(), CString(L"刷新"));
    EXPECT_TRUE(tabs.refresh->HasHandCursor());
    EXPECT_EQ(tabs.refresh->GetPicture().width, 16);

    tabs.SetActiveTab(1);
    EXPECT_FALSE(tabs.extra->IsWindowVisible());
    tabs.SetActiveTab(0);
    EXPECT_TRUE(tabs.extra->IsWindowVisible());

    tabs.MoveWindow(Rect{0, 0, 200, 400});
    // Read after the resize, so the check counts only the layout asked for next.
    int before = tabs.layouts;
    tabs.RecalcLayout();
    EXPECT_EQ(tabs.layouts, before + 1);
    EXPECT_EQ(tabs.refresh->GetWindowRect().left, 180);
    EXPECT_EQ(tabs.extra->GetWindowRect().left, 160);

    std::vector<int> commands;
    // The range takes in both button ids, 9101 and 9102.
    tabs.SetCommandHandler(9101, 9104, [&](int id) { commands.push_back(id); });
    tabs.refresh->Click();
    tabs.extra->Click();
    tabs.extra->EnableWindow(false);
    tabs.extra->Click();
    // The second click on extra is missing because the button was disabled by then.
    EXPECT_EQ(commands, (std::vector<int>{9101, 9102}));
}

// The two switches start on, so turning them off shows that the setters work and not just the
// defaults.
TEST(TabButtons, TheStripsLookIsPlainState)
{
    TabWindow tabs;
    EXPECT_TRUE(tabs.HasScrollButtons());
    EXPECT_TRUE(tabs.IsTabSwapEnabled());
    tabs.SetTabStyle(2);
    tabs.SetTabBorderSize(2);
    tabs.EnableScrollButtons(false);
    tabs.EnableTabSwap(false);
    EXPECT_EQ(tabs.GetTabStyle(), 2);
    EXPECT_EQ(tabs.GetTabBorderSize(), 2);
    EXPECT_FALSE(tabs.HasScrollButtons());
    EXPECT_FALSE(tabs.IsTabSwapEnabled());
}

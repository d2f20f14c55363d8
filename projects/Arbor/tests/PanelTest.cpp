// The panel's tab window and its state: the tab-change message, the tool buttons, refresh and rebuild.
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "RefreshSubject.h"
#include "os/TextCodec.h"

using namespace uikit;

// The steps run in order on one panel, each starting from the tab the step before left active.
TEST_F(PanelTest, TheMainWindowHearsOnlyOfRealTabChanges)
{
    panel->Create(&parent);
    CTreeTab& tab = *panel->GetTab();
    EXPECT_TRUE(posts.empty());  // the saved tab 0 was active already
    struct Step {
        int tab;
        bool posted;
        int active;
    };
    // Choosing the active tab again posts nothing. Tabs 5 and -1 do not exist, so tab 0 stays
    // active and nothing is posted; the last step shows that a real change still works after them.
    const Step steps[] = {{1, true, 1},  {1, false, 1},  {0, true, 0}, {0, false, 0},
                          {5, false, 0}, {-1, false, 0}, {1, true, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tab);
        posts.clear();
        tab.SetActiveTab(s.tab);
        EXPECT_EQ(posts, s.posted ? std::vector<unsigned>{2227} : std::vector<unsigned>{});
        EXPECT_EQ(tab.GetActiveTab(), s.active);
        EXPECT_EQ(data.mode, s.active);  // the tree mode names the active tab
        // Tab 0 gives kind 2 and tab 1 gives kind 1, the same numbers that select the quantity and
        // cost trees in GetOrgTree.
        EXPECT_EQ(panel->GetActiveTreeKind(), s.active == 0 ? 2 : 1);
        EXPECT_EQ(panel->IsCostTabActive(), s.active == 1);
    }
}

TEST_F(PanelTest, ToolButtonsSitAtTheRightEndAndEditShowsOnlyOnTheQuantityTabWithTheRight)
{
    for (bool right : {true, false}) {
        SCOPED_TRACE(right);
        // The edit right is fixed at construction, so each round replaces the panel built by
        // SetUp.
        panel = std::make_unique<CProjTreeShow>(&data, right);
        // Create opens the tab named by the tree mode, and the checks on the edit button begin on
        // the quantity tab.
        data.mode = 0;
        panel->Create(&parent);
        CTreeTab& tab = *panel->GetTab();
        const int rightEdge = tab.GetClientRect().right;
        EXPECT_EQ(rightEdge, 300);
        struct Button {
            int command;
            int offset;
            const wchar_t* tooltip;
        };
        // The offsets are measured from the right edge, with the buttons 20 wide and side by side.
        // At a width of 300 they start at 280, 260 and 240, and the edit button follows at 220.
        for (const Button& b : {Button{9104, 20, L"收缩树"}, Button{9103, 40, L"展开树"}, Button{9101, 60, L"刷新"}}) {
            CMyTabButton* button = tab.GetButton(b.command);
            ASSERT_NE(button, nullptr) << b.command;
            EXPECT_EQ(button->GetWindowRect().left, rightEdge - b.offset) << b.command;
            EXPECT_EQ(button->GetWindowRect().Width(), 20) << b.command;
            EXPECT_EQ(button->GetTooltip(), b.tooltip);
            EXPECT_TRUE(button->HasHandCursor());
            EXPECT_TRUE(button->IsWindowVisible());
            EXPECT_GT(button->GetPicture().width, 0) << b.command;
        }
        CMyTabButton* edit = tab.GetButton(9102);
        if (!right) {
            EXPECT_EQ(edit, nullptr);
            tab.SetActiveTab(1);
            EXPECT_EQ(tab.GetButton(9102), nullptr);
            // Without the right the button is never made, so there is nothing to show, hide or
            // move.
            continue;
        }
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->GetWindowRect().left, rightEdge - 80);
        EXPECT_EQ(edit->GetTooltip(), L"编辑项目结构");
        EXPECT_TRUE(edit->IsWindowVisible());
        // The button is hidden and not destroyed on the cost tab, so the same pointer can be
        // checked again after switching back.
        tab.SetActiveTab(1);
        EXPECT_FALSE(edit->IsWindowVisible());
        tab.SetActiveTab(0);
        EXPECT_TRUE(edit->IsWindowVisible());
        // A wider parent: the buttons follow the right edge.
        parent.MoveWindow(Rect{0, 0, 400, 500});
        panel->Resize();
        // The edge is now at 400, which puts the 20 wide button at 380.
        EXPECT_EQ(tab.GetButton(9104)->GetWindowRect().left, 380);
        // Puts the width back, as the next round expects the right edge at 300 again.
        parent.MoveWindow(Rect{0, 0, 300, 500});
    }
}

TEST_F(PanelTest, ExpandAndCollapseWorkOnTheTreeOfTheTreeMode)
{
    panel->Create(&parent);
    CTreeTab& tab = *panel->GetTab();
    auto depthShown = [](CQXTreeBase& tree) { return tree.Tree().GetMaxVisibleDepth(); };
    // The depth is taken relative to the start, so the test does not depend on how far the trees
    // are open at first.
    const int quantityStart = depthShown(panel->QuantityTree());
    tab.OnCommand(9103);
    // One command opens one further level, and the collapse command below takes one level back.
    EXPECT_EQ(depthShown(panel->QuantityTree()), quantityStart + 1);
    tab.OnCommand(9104);
    EXPECT_EQ(depthShown(panel->QuantityTree()), quantityStart);
    tab.SetActiveTab(1);
    const int costStart = depthShown(panel->CostTree());
    tab.OnCommand(9103);
    tab.OnCommand(9103);
    EXPECT_EQ(depthShown(panel->CostTree()), costStart + 2);
    // The commands given on the cost tab must not have touched the quantity tree.
    EXPECT_EQ(depthShown(panel->QuantityTree()), quantityStart);
}

TEST_F(PanelTest, ARefreshKeepsChecksAndExpansionsOverFreshData)
{
    panel->Create(&parent);
    Arbor::CRefreshSubject subject;
    subject.Attach(panel.get());
    CQXSLTree& quantity = panel->QuantityTree();
    SetCheck(quantity, L"模型一", 3);
    quantity.Tree().Expand(Find(quantity, L"一号项目"), TVE_EXPAND);
    SetCheck(panel->CostTree(), L"安装", 3);
    panel->GetTab()->SetActiveTab(1);
    // Taken after the panel has filled, so that later differences come from the refresh alone.
    const int fetched = data.fetches;

    panel->GetTab()->OnCommand(9101);  // through the refresh button: the process's subject has no observer
    EXPECT_EQ(data.fetches, fetched);
    subject.NotifyAll();
    EXPECT_EQ(data.cleared, 1);
    // One fetch for each of the two trees.
    EXPECT_EQ(data.fetches, fetched + 2);
    EXPECT_EQ(Check(quantity, L"模型一"), 3);
    // One of its two models is checked, so the parent is partial, and the other model must stay
    // unchecked.
    EXPECT_EQ(Check(quantity, L"土建"), 2);
    EXPECT_EQ(Check(quantity, L"模型二"), 1);
    EXPECT_TRUE(Expanded(quantity, L"一号项目"));
    // Left collapsed before the refresh, so this would catch a restore that simply opens every
    // project.
    EXPECT_FALSE(Expanded(quantity, L"二号项目"));
    EXPECT_EQ(Check(panel->CostTree(), L"安装"), 3);
    // One of the five parts is checked, which leaves the unit partial.
    EXPECT_EQ(Check(panel->CostTree(), L"造价一"), 2);
    EXPECT_TRUE(panel->IsCostTabActive());
    EXPECT_FALSE(IsProgressBarShown());
}

TEST_F(PanelTest, ARebuildPutsBackTheLastSavedStateNotTheLaterChanges)
{
    panel->Create(&parent);
    CQXSLTree& quantity = panel->QuantityTree();
    SetCheck(quantity, L"模型三", 3);
    panel->GetTab()->SetActiveTab(1);
    // Saved with 模型三 checked and the cost tab active; this is the state the rebuild must bring
    // back.
    panel->SaveOrgTreeState();
    SetCheck(quantity, L"模型四", 3);  // after the save: lost
    // Also comes after the save, so the rebuild has to return to the cost tab and not stay here.
    panel->GetTab()->SetActiveTab(0);

    panel->Rebuild();
    // The rebuild makes a new tab window, so the pointer is asked for again and not kept from
    // before.
    ASSERT_NE(panel->GetTab(), nullptr);
    EXPECT_EQ(data.cleared, 1);
    EXPECT_EQ(Check(panel->QuantityTree(), L"模型三"), 3);
    EXPECT_EQ(Check(panel->QuantityTree(), L"模型四"), 1);
    EXPECT_TRUE(panel->IsCostTabActive());  // the saved tab
    EXPECT_EQ(panel->GetTab()->GetTabsNum(), 2);
    // The new tab window writes its captions in the cost tree's face again.
    const WindowFont& font = panel->GetTab()->GetFont();
    EXPECT_EQ(font.face, CString(L"微软雅黑"));
    EXPECT_EQ(font.pixelHeight, 13);
    EXPECT_EQ(font.weight, 400);
}

// Each frame of a process shows the panel in its own pane (a test program makes many): the trees in the
// second list their nodes once and keep their row height.
TEST_F(PanelTest, ShownInASecondWindowTheTreesListTheirNodesOnceAtTheirRowHeight)
{
    panel->Create(&parent);
    // For each tree, its item count and row height in the first window.
    std::vector<std::pair<int, int>> first;
    for (CQXTreeBase* tree :
         {static_cast<CQXTreeBase*>(&panel->QuantityTree()), static_cast<CQXTreeBase*>(&panel->CostTree())})
        first.emplace_back(tree->Tree().GetCount(), tree->Tree().GetItemHeight());
    uikit::Window second;
    second.MoveWindow(Rect{0, 0, 300, 500});
    // The same panel is created again under another parent, without being destroyed in between.
    panel->Create(&second);
    std::vector<std::pair<int, int>> again;
    for (CQXTreeBase* tree :
         {static_cast<CQXTreeBase*>(&panel->QuantityTree()), static_cast<CQXTreeBase*>(&panel->CostTree())})
        again.emplace_back(tree->Tree().GetCount(), tree->Tree().GetItemHeight());
    // Nodes added a second time would raise the counts, and a lost setting would change the
    // height.
    EXPECT_EQ(again, first);
    // Two empty trees would compare equal too, so the first count must show that there was
    // something to list.
    EXPECT_GT(first.front().first, 1);
    ASSERT_NE(panel->GetTab(), nullptr);
    EXPECT_EQ(panel->GetTab()->GetParent(), &second);
    EXPECT_EQ(panel->GetTab()->GetTabsNum(), 2);
}

TEST_F(PanelTest, NothingCheckedOrExpandedWritesNoNodesAndAFailedSaveSaysSo)
{
    panel->Create(&parent);
    // Expanded items are collected as well as checked ones, so both roots are closed to leave
    // nothing to write.
    panel->QuantityTree().Tree().Expand(panel->QuantityTree().Tree().GetRootItem(), TVE_COLLAPSE);
    panel->CostTree().Tree().Expand(panel->CostTree().Tree().GetRootItem(), TVE_COLLAPSE);
    std::vector<TavrelQX_Tree::NodeInfo> states;
    panel->QuantityTree().CollectStates(states);
    panel->CostTree().CollectStates(states);
    EXPECT_TRUE(states.empty());

    // The state file's folder cannot be written: a file stands where it would be.
    const CString folder = GetWaypoints()->GetUserDataDir();
    os::DeleteTree(folder);
    // The folder path ends with a separator; without that last character it names a plain file,
    // which then blocks the folder from being created.
    ASSERT_TRUE(os::WriteFile(folder.substr(0, folder.size() - 1), "x"));
    ScriptedPrompter prompter;
    // The answer has to be scripted before the save, which is what brings the message up.
    prompter.ExpectBox(L"组织树节点保存失败", IDOK);
    panel->SaveOrgTreeState();
    EXPECT_TRUE(prompter.AllAnswered());
    // Removes the blocking file so that the folder can be created again after this test.
    os::DeleteFile(folder.substr(0, folder.size() - 1));
}

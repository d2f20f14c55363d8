/*
 * Tests a tree whose check boxes have a third, partial state. States are read as indexes, 0 for an
 * item without a box, 1 unchecked, 2 partial and 3 checked, whereas the checking call takes 1 to
 * check and 0 to uncheck. A change spreads to the items below and is summed up in those above; the
 * summaries, leaf lists and restored selections build on these states. The remaining tests cover
 * deletion, expansion and the events of the notifying tree.
 */
#include <gtest/gtest.h>

#include "FormBuilder/ThreeStateTree.h"

using uikit::HTREEITEM;

namespace {

// 工程 ─ 土建 ─ 一层, 二层, 三层
//      └ 安装 ─ (no box) 管道 ─ 给水
struct Tree : ::testing::Test {
    CThreeStateTree tree{1};
    HTREEITEM root, civil, f1, f2, f3, install, pipes, water;
    void SetUp() override
    {
        root = tree.InsertItem(L"工程");
        civil = tree.InsertItem(L"土建", root);
        f1 = tree.InsertItem(L"一层", civil);
        f2 = tree.InsertItem(L"二层", civil);
        f3 = tree.InsertItem(L"三层", civil);
        install = tree.InsertItem(L"安装", root);
        pipes = tree.InsertItem(L"管道", install);
        water = tree.InsertItem(L"给水", pipes);
        // Boxes are given once the items exist; pipes stays without one, so a check has to pass
        // through it to reach water.
        for (HTREEITEM i : {root, civil, f1, f2, f3, install, water}) tree.SetStateImageIndex(i, 1);
        tree.SetStateImageIndex(pipes, 0);
    }
    std::vector<int> States(std::initializer_list<HTREEITEM> items)
    {
        std::vector<int> out;
        for (HTREEITEM i : items) out.push_back(tree.GetCheckIndex(i));
        return out;
    }
};

}  // namespace

TEST_F(Tree, CheckingSpreadsDownThroughBoxlessItemsAndUpWhileSiblingsAgree)
{
    tree.SetCheckStatue(install, 1);
    EXPECT_EQ(States({install, pipes, water, root}), (std::vector<int>{3, 0, 3, 2}));
    tree.SetCheckStatue(civil, 1);
    EXPECT_EQ(States({root, civil, f1, f2, f3}), (std::vector<int>{3, 3, 3, 3, 3}));
    tree.SetCheckStatue(f2, 0);
    EXPECT_EQ(States({f1, f2, f3, civil, root}), (std::vector<int>{3, 1, 3, 2, 2}));
    // The three children of civil agree again and install is still checked from the first step, so
    // both upper boxes return to 3.
    tree.SetCheckStatue(f2, 1);
    EXPECT_EQ(States({civil, root}), (std::vector<int>{3, 3}));
}

TEST_F(Tree, AClickOnAPartialBoxChecksTheSubtreeAndAClickOnTheTextChangesNothing)
{
    tree.SetCheckStatue(f1, 1);
    ASSERT_EQ(tree.GetCheckIndex(civil), 2);
    uikit::Rect label;
    tree.GetItemRect(civil, label, true);
    tree.LButtonDown(uikit::Point{label.left + 2, label.top + 2});
    EXPECT_EQ(States({civil, f1, f2, f3}), (std::vector<int>{2, 3, 1, 1}));
    tree.ClickStateIcon(civil);
    EXPECT_EQ(States({civil, f1, f2, f3}), (std::vector<int>{3, 3, 3, 3}));
    tree.SelectItem(f3);
    tree.KeyDown(uikit::VK_SPACE);
    EXPECT_EQ(States({f3, civil}), (std::vector<int>{1, 2}));
}

TEST_F(Tree, SummariesNameEachFullyCheckedBranchOnce)
{
    CString text;
    EXPECT_TRUE(tree.GetSelectInfo(text));
    EXPECT_EQ(text, L"");
    tree.SetCheckStatue(f1, 1);
    tree.SetCheckStatue(install, 1);
    EXPECT_TRUE(tree.GetSelectInfo(text));
    // Civil is partial, so its path runs on to the checked child; install is fully checked, so its
    // path ends there and water is not named.
    EXPECT_EQ(text, L"工程▲土建▲一层;工程▲安装");
    std::vector<CString> last;
    tree.GetSelectInfo(last);
    EXPECT_EQ(last, (std::vector<CString>{L"一层", L"安装"}));
    tree.GetUnSelectInfo(text);
    EXPECT_EQ(text, L"工程▲土建▲二层;工程▲土建▲三层");
    tree.SelectAllNode();
    tree.GetSelectInfo(text);
    EXPECT_EQ(text, L"工程");

    // A restored pattern reads back the same.
    tree.SetSelectInfo(L"工程▲土建▲一层;工程▲安装");
    tree.GetSelectInfo(text);
    EXPECT_EQ(text, L"工程▲土建▲一层;工程▲安装");
    CThreeStateTree empty;
    // A tree without items gives false, while one with nothing checked gives true and an empty
    // text.
    EXPECT_FALSE(empty.GetSelectInfo(text));
}

TEST_F(Tree, PathsLeavesAndSearches)
{
    struct Case {
        HTREEITEM item;
        const wchar_t* path;
    } cases[] = {{root, L"\\工程"}, {civil, L"\\土建"}, {f2, L"\\土建\\二层"}, {water, L"\\安装\\管道\\给水"}};
    // Paths leave out the top level unless the item is the top one itself: f2 gives \土建\二层,
    // without 工程.
    for (const Case& c : cases) EXPECT_EQ(tree.GetItemPath(c.item), c.path);

    EXPECT_EQ(tree.FindItemByText(L"随便▲安装"), install) << "the first part stands for the first top-level item";
    EXPECT_EQ(tree.FindItemByText(L"工程"), root);
    EXPECT_EQ(tree.FindItemByText(L"别的"), nullptr);
    EXPECT_EQ(tree.FindItem(L"给水", nullptr), water);

    // An item path's first level stands for the first top-level item: "\土建\二层" looks for 二层
    // among its children and finds nothing.
    tree.SetSelectItemByPath({L"\\土建\\二层", L"\\任意\\安装"}, true);
    std::vector<CString> leaves;
    // With true the leaves come as paths, without it as bare texts. Pipes has a child, so it is no
    // leaf.
    tree.GetSelectLeaf(leaves, true);
    EXPECT_EQ(leaves, (std::vector<CString>{L"\\安装\\管道\\给水"}));
    leaves.clear();
    tree.GetUnSelectLeaf(leaves);
    EXPECT_EQ(leaves, (std::vector<CString>{L"一层", L"二层", L"三层"}));

    std::vector<CString> rest;
    CThreeStateTree::GetUnSelectItem({L"b", L"a", L"c", L""}, {L"a"}, rest);
    // The result is sorted and keeps the empty text: taking a from b, a, c and an empty one gives
    // empty, b, c.
    EXPECT_EQ(rest, (std::vector<CString>{L"", L"b", L"c"}));
}

TEST_F(Tree, DeletingTheLastChildTakesEmptyParentsAlongAndExpandReachesBranches)
{
    // Water is the one child of pipes, and pipes of install, so both go too; root stays because
    // civil remains. The handles of the three are stale from here on, hence the lookups by text.
    tree.DeleteUnNeedShowItem(std::vector<CString>{L"给水"});
    EXPECT_EQ(tree.FindItem(L"管道", nullptr), nullptr);
    EXPECT_EQ(tree.FindItem(L"安装", nullptr), nullptr);
    EXPECT_NE(tree.FindItem(L"土建", nullptr), nullptr);

    tree.ExpandAllItem();
    EXPECT_TRUE(tree.GetItemState(civil, uikit::TVIS_EXPANDED));
    tree.ExpandItemOnlyRootExpand();
    EXPECT_TRUE(tree.GetItemState(root, uikit::TVIS_EXPANDED));
    EXPECT_FALSE(tree.GetItemState(civil, uikit::TVIS_EXPANDED));
}

// A press beside every item of the notifying tree: the selection stays and no event is raised.
TEST(NotifyThreeStateTree, AClickOnTheEmptyAreaChangesNothing)
{
    struct Heard : GUI::INotifyWidgetEvent {
        int selections = 0;
        int checks = 0;
        void OnTreeSelChanged(AutoUI::IControlBase*) override { ++selections; }
        void OnTreeSelCheckChange(AutoUI::IControlBase*) override { ++checks; }
    } heard;
    GUI::CNotifyThreeStateTree tree;
    HTREEITEM top = tree.InsertItem(L"工程");
    HTREEITEM child = tree.InsertItem(L"土建", top);
    for (HTREEITEM i : {top, child}) tree.SetStateImageIndex(i, 1);
    tree.Expand(top, uikit::TVE_EXPAND);
    tree.SelectItem(child);
    // Set after the selection above, so that selecting child is not counted.
    tree.SetMsgListener(&heard);
    uikit::Rect last;
    ASSERT_TRUE(tree.GetItemRect(child, last, false));
    // Child is the lowest item shown, so a point 40 pixels below its row lies outside every item.
    tree.LButtonDown(uikit::Point{last.left + 2, last.bottom + 40});
    EXPECT_EQ(tree.GetSelectedItem(), child);
    EXPECT_EQ(tree.GetCheckIndex(child), 1);
    EXPECT_EQ(heard.selections, 0);
    EXPECT_EQ(heard.checks, 0);
    // A press on the other item's text selects it and is heard.
    uikit::Rect first;
    ASSERT_TRUE(tree.GetItemRect(top, first, true));
    tree.LButtonDown(uikit::Point{first.left + 2, first.top + 2});
    EXPECT_EQ(tree.GetSelectedItem(), top);
    EXPECT_EQ(heard.selections, 1);
}

// A checked item whose node path holds an empty text is left out of the summary.
TEST_F(Tree, ASummaryLeavesOutAPathWithAnEmptyText)
{
    HTREEITEM blank = tree.InsertItem(L"", civil);
    tree.SetStateImageIndex(blank, 1);
    tree.SetCheckStatue(f1, 1);
    tree.SetCheckStatue(blank, 1);
    CString text;
    EXPECT_TRUE(tree.GetSelectInfo(text));
    // Civil is partial, so blank would get a path of its own ending in an empty text; that entry
    // is dropped whole, with no separator left behind.
    EXPECT_EQ(text, L"工程▲土建▲一层");
}

// One level more on a collapsed tree opens the top item only; one level less when only the top is
// shown leaves everything closed.
TEST_F(Tree, ExpandByLevelOpensOrClosesOneLevel)
{
    tree.ExpandByLevel(true);
    EXPECT_TRUE(tree.GetItemState(root, uikit::TVIS_EXPANDED));
    EXPECT_FALSE(tree.GetItemState(civil, uikit::TVIS_EXPANDED));
    EXPECT_FALSE(tree.GetItemState(install, uikit::TVIS_EXPANDED));
    tree.ExpandByLevel(true);
    EXPECT_TRUE(tree.GetItemState(civil, uikit::TVIS_EXPANDED));
    EXPECT_FALSE(tree.GetItemState(pipes, uikit::TVIS_EXPANDED));

    // The open items are closed one by one, so that no lower one keeps its expanded state under
    // the closed root.
    tree.Expand(root, uikit::TVE_COLLAPSE);
    tree.Expand(civil, uikit::TVE_COLLAPSE);
    tree.Expand(install, uikit::TVE_COLLAPSE);
    tree.ExpandByLevel(false);
    for (HTREEITEM i : {root, civil, install, pipes}) EXPECT_FALSE(tree.GetItemState(i, uikit::TVIS_EXPANDED));
}

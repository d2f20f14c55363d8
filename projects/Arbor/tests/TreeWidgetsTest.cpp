/*
 * Drives the tree widgets by calling their input and paint methods directly, with no frame
 * created, and compares the resulting tree state with fixed values. Tests on the Checks fixture
 * share one five-item tree, rebuilt for each test, and cover check marks, selection and focus. The
 * TreeWidgets tests build their own trees and cover link icons, cursor, row height, expansion and
 * painting. Where an item needs a type or flags, a NodeInfo is attached through the item data, and
 * callbacks to the owner are collected in Responses.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Arbor/TreeWidgets.h"
#include "CheckTreeStyle.h"

using namespace uikit;

namespace {

// Keeps the owner callbacks as text in the order they arrive, so one comparison checks which came,
// how often and in what sequence.
struct Responses : ITreeResponse {
    std::vector<std::string> log;
    void OnItemResponse(int code) override { log.push_back("item " + std::to_string(code)); }
    void OnDocLinkClick(HTREEITEM) override { log.push_back("doc"); }
    void OnVedivovLinkClick(HTREEITEM) override { log.push_back("cockpit"); }
};

// 工程 > (土建 > 一层, 二层), 安装; all expanded.
struct Checks : ::testing::Test {
    CMutiTreeCtrl tree{1, kCheckStyle};
    HTREEITEM root{}, civil{}, f1{}, f2{}, install{};
    void SetUp() override
    {
        root = tree.InsertItem(L"工程");
        civil = tree.InsertItem(L"土建", root);
        f1 = tree.InsertItem(L"一层", civil);
        f2 = tree.InsertItem(L"二层", civil);
        install = tree.InsertItem(L"安装", root);
        tree.Expand(root, TVE_EXPAND);
        tree.Expand(civil, TVE_EXPAND);
    }
    // The order is root, civil, f1, f2, install. The values are 0 for no box, 1 unchecked, 2
    // partly checked and 3 checked.
    std::vector<int> States()
    {
        return {tree.GetCheckIndex(root), tree.GetCheckIndex(civil), tree.GetCheckIndex(f1), tree.GetCheckIndex(f2),
                tree.GetCheckIndex(install)};
    }
};

}  // namespace

TEST_F(Checks, ClicksOnBoxesRunDownAndUp)
{
    // Only f1 becomes 3. Its sibling f2 is still 1, so civil turns 2, and root above it turns 2 as
    // well.
    tree.ClickStateIcon(f1);
    EXPECT_EQ(States(), (std::vector<int>{2, 2, 3, 1, 1}));
    tree.ClickStateIcon(f2);  // the last unchecked child of 土建
    EXPECT_EQ(States(), (std::vector<int>{2, 3, 3, 3, 1}));
    tree.ClickStateIcon(install);
    EXPECT_EQ(States(), (std::vector<int>{3, 3, 3, 3, 3}));
    // Civil goes from 3 to 1 and takes f1 and f2 with it. Install keeps its 3, which leaves root
    // at 2.
    tree.ClickStateIcon(civil);  // a checked box unchecks its subtree
    EXPECT_EQ(States(), (std::vector<int>{2, 1, 1, 1, 3}));
    tree.ClickStateIcon(root);  // partly checked becomes checked, whole subtree
    EXPECT_EQ(States(), (std::vector<int>{3, 3, 3, 3, 3}));
}

TEST_F(Checks, SpaceTogglesTheCaretItemAndNothingWithoutABox)
{
    tree.SelectItem(f1);
    tree.KeyDown(VK_SPACE);
    EXPECT_EQ(States(), (std::vector<int>{2, 2, 3, 1, 1}));
    // State image 0 removes the box from f2 alone; civil and root keep their 2, and the space key
    // must then change nothing.
    tree.SetItemState(f2, 0, TVIS_STATEIMAGEMASK);  // no box
    tree.SelectItem(f2);
    tree.KeyDown(VK_SPACE);
    EXPECT_EQ(States(), (std::vector<int>{2, 2, 3, 0, 1}));
}

TEST_F(Checks, AnItemWithoutABoxPassesTheStateToItsChildren)
{
    // Civil stays at 0 when root is set to 3, yet the new state still reaches f1 and f2 beneath
    // it.
    tree.SetItemState(civil, 0, TVIS_STATEIMAGEMASK);
    tree.SetCheckIndex(root, 3);
    EXPECT_EQ(States(), (std::vector<int>{3, 0, 3, 3, 3}));
}

TEST_F(Checks, AClickBelowTheLastItemDoesNothing)
{
    Responses responses;
    tree.SetTreeResponse(&responses);
    tree.SelectItem(f1);
    // The tree has five rows, so a point twenty row heights down lies under the last one. The log
    // staying empty also shows that SelectItem by itself reports nothing.
    tree.LButtonDown(Point{40, tree.GetItemHeight() * 20});
    EXPECT_EQ(tree.GetSelectedItem(), f1);
    EXPECT_TRUE(responses.log.empty());
    tree.ClickLabel(f2);
    EXPECT_EQ(tree.GetSelectedItem(), f2);
    EXPECT_EQ(responses.log, (std::vector<std::string>{"item 0"}));
}

TEST_F(Checks, TheClickedItemIsSelectedAgainWhenTheFocusLeaves)
{
    // The label click is what gets remembered: selecting f1 from code does not replace f2, so
    // losing the focus brings f2 back.
    tree.ClickLabel(f2);
    tree.SelectItem(f1);
    tree.KillFocus();
    EXPECT_EQ(tree.GetSelectedItem(), f2);
    // With the remembered item dropped, losing the focus leaves the selection on f1.
    tree.ForgetClickedItem();
    tree.SelectItem(f1);
    tree.KillFocus();
    EXPECT_EQ(tree.GetSelectedItem(), f1);
}

TEST(TreeWidgets, TheTwoLinkIconsAre16PixelsApart)
{
    CMutiTreeCtrl tree{1, kCheckStyle};
    TavrelQX_Tree::NodeInfo node;
    node.nType = 7;
    node.nFlags = 3;
    HTREEITEM item = tree.InsertItem(L"一号楼");
    // The item data is the address of the node, so the node must outlive its use by the tree, and
    // a later change to nFlags takes effect without setting the data again.
    tree.SetItemData(item, reinterpret_cast<uintptr_t>(&node));
    Responses responses;
    tree.SetTreeResponse(&responses);
    Rect text;
    ASSERT_TRUE(tree.GetItemRect(item, text, true));
    int y = text.top + 3;
    // dx counts from the label's right edge. Each icon covers 16 pixels with its end excluded: 0
    // to 15 gives bit 1, 16 to 31 gives bit 2, and 32 is past both.
    struct Case {
        int dx;
        unsigned bit;
    } cases[] = {{0, 1}, {15, 1}, {16, 2}, {31, 2}, {32, 0}};
    for (const auto& c : cases) EXPECT_EQ(tree.HitLinkIcon(Point{text.right + c.dx, y}), c.bit) << c.dx;
    tree.LButtonDown(Point{text.right + 3, y});
    tree.LButtonDown(Point{text.right + 20, y});
    // 40 pixels is beyond both icons, so this click adds no link entry to the log.
    tree.LButtonDown(Point{text.right + 40, y});
    EXPECT_EQ(responses.log, (std::vector<std::string>{"doc", "cockpit"}));
    node.nFlags = 2;  // the cockpit icon alone comes first
    EXPECT_EQ(tree.HitLinkIcon(Point{text.right + 3, y}), 2u);
    EXPECT_EQ(tree.HitLinkIcon(Point{text.right + 20, y}), 0u);
}

TEST(TreeWidgets, HoverShowsTheHandOverClickableItems)
{
    CMutiTreeCtrl tree{1, kCheckStyle};
    // The type alone does not decide: type 43 depends on the name, and type 3 gives the hand in
    // kind 1 but not in kind 2.
    struct Case {
        int type;
        const wchar_t* name;
        int kind;
        bool hand;
    } cases[] = {{4, L"a", 2, true},      {8, L"a", 2, true}, {9, L"a", 2, true},  {43, L"给排水", 1, true},
                 {43, L"其他", 1, false}, {3, L"a", 1, true}, {3, L"a", 2, false}, {7, L"a", 2, false}};
    for (const auto& c : cases) {
        tree.DeleteAllItems();
        tree.SetTreeKind(c.kind);
        TavrelQX_Tree::NodeInfo node;
        node.nType = c.type;
        node.strName = c.name;
        HTREEITEM item = tree.InsertItem(c.name);
        tree.SetItemData(item, reinterpret_cast<uintptr_t>(&node));
        Rect text;
        ASSERT_TRUE(tree.GetItemRect(item, text, true));
        tree.MouseMove(Point{text.left + 2, text.top + 2});
        EXPECT_EQ(tree.GetCursor() == TreeCtrl::Cursor::Hand, c.hand) << c.type;
    }
}

TEST(TreeWidgets, ApplyItemGapTwiceAddsEightPixels)
{
    CItemGapTree tree;
    int base = tree.GetItemHeight();
    tree.ApplyItemGap();
    tree.ApplyItemGap();
    // Only the total after both calls is checked, not how much each call adds.
    EXPECT_EQ(tree.GetItemHeight(), base + 8);
}

TEST(TreeWidgets, ExpandOneLevelBackAndForthAndDepths)
{
    CMutiTreeCtrl tree{1, kCheckStyle};
    HTREEITEM root = tree.InsertItem(L"根");
    HTREEITEM a = tree.InsertItem(L"甲", root);
    HTREEITEM a1 = tree.InsertItem(L"甲一", a);
    HTREEITEM second = tree.InsertItem(L"第二根");
    HTREEITEM b = tree.InsertItem(L"乙", second);
    EXPECT_EQ(tree.GetItemDepth(root), 0);
    EXPECT_EQ(tree.GetItemDepth(a), 1);
    EXPECT_EQ(tree.GetItemDepth(a1), 2);
    EXPECT_EQ(tree.GetItemDepth(b), 2);  // below another root item: one level more
    tree.Expand(root, TVE_EXPAND);
    EXPECT_EQ(tree.GetMaxVisibleDepth(), 1);
    tree.ExpandOneLevel(false);  // only the root's children shown: everything collapses
    EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), 0u);
    EXPECT_EQ(tree.GetMaxVisibleDepth(), 0);
    // Each call opens one further level: the first expands root and leaves a closed, the second
    // expands a and brings depth 2 into view.
    tree.ExpandOneLevel(true);
    EXPECT_NE(tree.GetItemState(root, TVIS_EXPANDED), 0u);
    EXPECT_EQ(tree.GetItemState(a, TVIS_EXPANDED), 0u);
    tree.ExpandOneLevel(true);
    EXPECT_NE(tree.GetItemState(a, TVIS_EXPANDED), 0u);
    EXPECT_EQ(tree.GetMaxVisibleDepth(), 2);
}

TEST(TreeWidgets, ATwoColourLabelIsAHeadAndAGreyTailUnlessSelected)
{
    CMutiTreeCtrl tree{1, kCheckStyle};
    tree.InsertItem(L"顶");  // keeps the item off the top row
    TavrelQX_Tree::NodeInfo node;
    node.nType = 5;
    HTREEITEM item = tree.InsertItem(L"ABC(12)");
    tree.SetItemData(item, reinterpret_cast<uintptr_t>(&node));
    auto ops = tree.PaintItem(item);
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[1].text, CString(L"ABC"));
    EXPECT_EQ(ops[1].colour, 0x000000u);
    EXPECT_FALSE(ops[1].prefix);
    EXPECT_EQ(ops[2].text, CString(L"(12)"));
    EXPECT_EQ(ops[2].colour, Rgb(128, 128, 128));
    EXPECT_TRUE(ops[2].prefix);
    // The tail begins 28 pixels right of where the head begins: 6 + 21 + 1.
    EXPECT_EQ(ops[2].rect.left, ops[1].rect.left + (6 + 3 * 7) + 1);
    tree.SelectItem(item);
    // Once selected, the item yields no two-colour text; the operations that appear after setting
    // nFlags are the icons alone.
    EXPECT_TRUE(tree.PaintItem(item).empty());
    node.nFlags = 3;
    ops = tree.PaintItem(item);
    ASSERT_EQ(ops.size(), 2u);  // the two link icons, one after the other
    EXPECT_EQ(ops[1].rect.left, ops[0].rect.right);
    CString head, tail;
    // Without a bracket the whole label goes to the head and the tail stays empty.
    checktree::SplitLabel(L"无括号", head, tail);
    EXPECT_EQ(head, CString(L"无括号"));
    EXPECT_TRUE(tail.empty());
}

/*
 * Takes snapshots of small trees with the treestates functions, restores them onto trees built
 * afresh and compares the check index of the items. PathTree is matched by the texts from below
 * the root down to the item, KeyTree by the key of the node its items point to. In these trees
 * index 1 is unchecked, 2 partly checked and 3 checked. The last test covers CTreeBuildAssist,
 * which looks up a handle by its path.
 */
#include <gtest/gtest.h>

#include "CheckTreeStyle.h"
#include "TreeStates.h"

using namespace uikit;

namespace {

// 全部 > 土建 > (一层, 二层), 安装: the popups' path trees.
struct PathTree {
    CMutiTreeCtrlBase tree{1, kCheckStyle};
    HTREEITEM all{}, civil{}, f1{}, f2{}, install{};
    // The second floor's label can be changed, which gives a tree where one recorded path no
    // longer matches.
    explicit PathTree(const wchar_t* secondFloor = L"二层")
    {
        all = tree.InsertItem(L"全部");
        civil = tree.InsertItem(L"土建", all);
        f1 = tree.InsertItem(L"一层", civil);
        f2 = tree.InsertItem(secondFloor, civil);
        install = tree.InsertItem(L"安装", all);
        // The root is expanded here, yet the first snapshot in the path test is empty: the root
        // gets no entry, and its text is not part of the paths.
        tree.Expand(all, TVE_EXPAND);
    }
};

// The same with nodes, by key.
struct KeyTree {
    CMutiTreeCtrl tree{1, kCheckStyle};
    // The tree items keep the addresses of these members as item data, so a KeyTree must stay
    // where it was built: in a copy, the items would still point into the first object.
    TavrelQX_Tree::TJTreeNode nCivil, nF1, nF2;
    HTREEITEM all{}, civil{}, f1{}, f2{};
    KeyTree()
    {
        // The type turns up in the snapshot as the text attribute "20", and strCode as "dimkey".
        for (auto* n : {&nCivil, &nF1, &nF2}) n->nType = 20;
        nCivil.strKey = L"C";
        nF1.strKey = L"F1";
        nF1.strCode = L"7&1";
        nF2.strKey = L"F2";
        all = tree.InsertItem(L"全部");
        civil = tree.InsertItem(L"土建", all);
        f1 = tree.InsertItem(L"一层", civil);
        f2 = tree.InsertItem(L"二层", civil);
        tree.SetItemData(civil, reinterpret_cast<uintptr_t>(&nCivil));
        tree.SetItemData(f1, reinterpret_cast<uintptr_t>(&nF1));
        tree.SetItemData(f2, reinterpret_cast<uintptr_t>(&nF2));
    }
};

}  // namespace

TEST(TreeStates, APathSnapshotComesBackOnAFreshTree)
{
    PathTree before;
    EXPECT_TRUE([&] {
        std::vector<TreePathState> none;
        treestates::CollectPathStates(none, before.tree);
        return none.empty();  // all unchecked and collapsed
    }());
    // Checking one of the two floors leaves 土建 at 2, so both the floor and its parent enter the
    // snapshot, parent first.
    before.tree.SetCheckState(before.f1, IndexToStateImageMask(3), TVIS_STATEIMAGEMASK, true);
    before.tree.Expand(before.civil, TVE_EXPAND);
    before.tree.SetItemData(before.f1, 42);
    std::vector<TreePathState> states;
    treestates::CollectPathStates(states, before.tree);
    ASSERT_EQ(states.size(), 2u);  // 土建 (partly, expanded), 一层 (checked)
    EXPECT_EQ(states[0].path, (std::vector<CString>{L"土建"}));
    EXPECT_EQ(states[0].state, 2);
    EXPECT_TRUE(states[0].expanded);
    EXPECT_EQ(states[1].path, (std::vector<CString>{L"土建", L"一层"}));
    EXPECT_EQ(states[1].itemData, 42u);

    // Handles are taken from the new tree, as nothing but the texts links it to the old one.
    PathTree after;
    treestates::RestorePathStates(states, after.tree);
    EXPECT_EQ(after.tree.GetCheckIndex(after.f1), 3);
    EXPECT_EQ(after.tree.GetCheckIndex(after.civil), 2);  // from its children, not stored
    EXPECT_EQ(after.tree.GetCheckIndex(after.all), 2);
    EXPECT_NE(after.tree.GetItemState(after.civil, TVIS_EXPANDED), 0u);
    EXPECT_EQ(after.tree.GetItemData(after.f1), 42u);

    PathTree renamed(L"二层改");  // texts changed: only whole matching paths come back
    states.push_back(TreePathState{{L"土建", L"二层"}, false, 3, 0});
    // The added path 土建, 二层 finds no item, since the label is now 二层改. The item stays at 1
    // although its text begins the same way, while 一层 is still restored.
    treestates::RestorePathStates(states, renamed.tree);
    EXPECT_EQ(renamed.tree.GetCheckIndex(renamed.f1), 3);
    EXPECT_EQ(renamed.tree.GetCheckIndex(renamed.f2), 1);
}

TEST(TreeStates, ACheckedLeafBelowAnUnrecordedParentIsLeftAlone)
{
    PathTree tree;
    // The list names the leaf but has no entry for 土建, so the restore does not reach the leaf. A
    // snapshot therefore has to include the ancestors below the root, as CollectPathStates does
    // for a checked leaf.
    std::vector<TreePathState> states{{{L"土建", L"一层"}, false, 3, 0}};
    treestates::RestorePathStates(states, tree.tree);
    EXPECT_EQ(tree.tree.GetCheckIndex(tree.f1), 1);
}

TEST(TreeStates, AKeySnapshotCarriesTypeAndDimKeyAndComesBack)
{
    KeyTree before;
    before.tree.SetCheckIndex(before.f1, 3);
    std::vector<TreeKeyState> states;
    treestates::CollectKeyStates(states, before.tree);
    // 土建 is partly checked and 一层 checked, which makes two. The unchecked 二层 is left out, and so
    // is the root, which has no node.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].key, CString(L"C"));
    EXPECT_EQ(states[0].state, 2);
    EXPECT_EQ(states[1].attributes.at(L"type"), CString(L"20"));
    EXPECT_EQ(states[1].attributes.at(L"dimkey"), CString(L"7&1"));

    KeyTree after;
    treestates::RestoreKeyStates(states, after.tree);
    EXPECT_EQ(after.tree.GetCheckIndex(after.f1), 3);
    EXPECT_EQ(after.tree.GetCheckIndex(after.f2), 1);
    EXPECT_EQ(after.tree.GetCheckIndex(after.civil), 2);

    CMutiTreeCtrl bare{1, kCheckStyle};  // items without nodes give nothing
    HTREEITEM root = bare.InsertItem(L"全部");
    HTREEITEM child = bare.InsertItem(L"甲", root);
    // The child is checked, so the empty result comes from the absent node and not from an
    // unchecked state.
    bare.SetCheckIndex(child, 3);
    std::vector<TreeKeyState> none;
    treestates::CollectKeyStates(none, bare);
    EXPECT_TRUE(none.empty());
}

TEST(TreeStates, TheBuildAssistFindsPathsExactly)
{
    CTreeBuildAssist assist;
    // The marker points to no real item; it is a non-null value to compare with what Find returns.
    HTREEITEM marker = reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(0x10));
    assist.Add({L"甲"}, marker);
    EXPECT_EQ(assist.Find({L"甲"}), marker);
    // An empty text still counts as a level, so a path of 甲 and an empty text is longer than the
    // one added and does not match.
    EXPECT_EQ(assist.Find({L"甲", L""}), nullptr);
    EXPECT_EQ(assist.Find({L"a"}), nullptr);
    assist.Clear();
    EXPECT_EQ(assist.Find({L"甲"}), nullptr);
}

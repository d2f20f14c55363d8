/*
 * Runs CTreeDataBuilder against a FakeTreeData filled by hand and compares the finished tree as a
 * flat list of lines. A line holds depth, text and item data, so one comparison covers nesting,
 * order, labels and stored ids together. The last test goes on to CollectPathStates and
 * RestorePathStates, and carries checks and expansion from one tree to a second one built from the
 * same records.
 */
#include <gtest/gtest.h>

#include <string>

#include "FakeTreeData.h"
#include "TreeDataBuilder.h"

using namespace uikit;

namespace {

// The tree as lines "depth text data", in order.
void Lines(TreeCtrl& tree, HTREEITEM item, int depth, std::vector<std::wstring>& out)
{
    // Siblings are walked in the loop and children by recursion, so a parent comes before its
    // subtree and several root items are all listed at depth 0. A null item ends the walk, which
    // also covers items without children and an empty tree.
    for (; item; item = tree.GetNextSiblingItem(item)) {
        out.push_back(std::to_wstring(depth) + L" " + std::wstring(tree.GetItemText(item)) + L" " +
                      std::to_wstring(tree.GetItemData(item)));
        Lines(tree, tree.GetChildItem(item), depth + 1, out);
    }
}
std::vector<std::wstring> Lines(TreeCtrl& tree)
{
    std::vector<std::wstring> out;
    Lines(tree, tree.GetRootItem(), 0, out);
    return out;
}

using Lv = std::vector<std::wstring>;

}  // namespace

// Shared first and second levels, unshared third levels, skipped and empty-labelled records.
TEST(TreeDataBuilder, ThreeLevelListsShareTheUpperLevels)
{
    FakeTreeData data;
    // The all-empty record and {土建, "", ""} add no item of their own. The two equal records share
    // 土建 and 一层 but give two 墙 items. {"", 二层, ""} needs a parent, so it gets a first-level item
    // with an empty label, while the last record puts its 二层 under the existing 土建.
    data.levels = {{L"", L"", L""},     {L"土建", L"一层", L"墙"}, {L"土建", L"一层", L"墙"},
                   {L"土建", L"", L""}, {L"", L"二层", L""},       {L"土建", L"二层", L""}};
    CTreeDataBuilder builder(&data);
    using Build = bool (CTreeDataBuilder::*)(const CString&, TreeCtrl&);
    for (Build build :
         {&CTreeDataBuilder::BuildTJTree, &CTreeDataBuilder::BuildGJTree, &CTreeDataBuilder::BuildAZProfTree}) {
        CMutiTreeCtrlBase tree;
        ASSERT_TRUE((builder.*build)(L"K", tree));
        // The line "1  0" has two spaces because the empty label stands between the two
        // separators.
        EXPECT_EQ(Lines(tree),
                  (Lv{L"0 全部 0", L"1 土建 0", L"2 一层 0", L"3 墙 0", L"3 墙 0", L"2 二层 0", L"1  0", L"2 二层 0"}));
    }
}

TEST(TreeDataBuilder, SystemIdsGoToTheDeepestItemTheLaterRecordWins)
{
    FakeTreeData data;
    // Ids 5 and 6 both end at 给水, so 6 replaces 5. Ids 7 and 8 end at deeper items and leave the 6
    // above them untouched. The record without texts adds nothing.
    data.systems = {{5, L"给水", L"", L""},
                    {6, L"给水", L"", L""},
                    {7, L"给水", L"冷水", L""},
                    {8, L"给水", L"冷水", L"J1"},
                    {0, L"", L"", L""}};
    CTreeDataBuilder builder(&data);
    CMutiTreeCtrlBase tree;
    ASSERT_TRUE(builder.BuildAZSysTree(L"K", tree));
    EXPECT_EQ(Lines(tree), (Lv{L"0 全部 0", L"1 给水 6", L"2 冷水 7", L"3 J1 8"}));
}

TEST(TreeDataBuilder, FloorsKeepOrderAndDuplicatesAndEachBuildAddsARoot)
{
    FakeTreeData data;
    data.floors = {L"二层", L"一层", L"二层"};
    CTreeDataBuilder builder(&data);
    CMutiTreeCtrlBase tree;
    ASSERT_TRUE(builder.BuildAZFloorTree(L"K", tree));
    // The second build does not clear the tree: its own 全部 root follows the first, with the floors
    // repeated below it.
    ASSERT_TRUE(builder.BuildAZFloorTree(L"K", tree));
    EXPECT_EQ(Lines(tree), (Lv{L"0 全部 0", L"1 二层 0", L"1 一层 0", L"1 二层 0", L"0 全部 0", L"1 二层 0",
                               L"1 一层 0", L"1 二层 0"}));
}

TEST(TreeDataBuilder, AFailedFetchLeavesTheTreeAlone)
{
    FakeTreeData data;
    data.ok = false;
    CTreeDataBuilder builder(&data);
    CMutiTreeCtrlBase tree;
    // With an item already present, the final comparison shows that the failed builds neither
    // cleared the tree nor added a root.
    builder.InsertRootItem(L"旧", tree);
    EXPECT_FALSE(builder.BuildTJTree(L"K", tree));
    EXPECT_FALSE(builder.BuildGJTree(L"K", tree));
    EXPECT_FALSE(builder.BuildAZProfTree(L"K", tree));
    EXPECT_FALSE(builder.BuildAZSysTree(L"K", tree));
    EXPECT_FALSE(builder.BuildAZFloorTree(L"K", tree));
    EXPECT_EQ(Lines(tree), (Lv{L"0 旧 0"}));
}

// Built, checked in part, snapshotted by path and restored onto a fresh build of the same list.
TEST(TreeDataBuilder, ABuiltTreeComesBackFromItsPathSnapshot)
{
    FakeTreeData data;
    data.systems = {{3, L"给水", L"冷水", L"J1"}, {4, L"给水", L"冷水", L"J2"}};
    CTreeDataBuilder builder(&data);
    constexpr unsigned style = TVS_HASBUTTONS | TVS_CHECKBOXES;
    CMutiTreeCtrlBase before{1, style};
    ASSERT_TRUE(builder.BuildAZSysTree(L"K", before));
    HTREEITEM water = before.GetChildItem(before.GetRootItem());
    HTREEITEM j1 = before.GetChildItem(before.GetChildItem(water));
    // One of the two leaves below 冷水 is checked, so the items above it become partly checked,
    // which is index 2.
    before.SetCheckState(j1, IndexToStateImageMask(3), TVIS_STATEIMAGEMASK, true);
    before.Expand(water, TVE_EXPAND);
    std::vector<TreePathState> saved;
    builder.CollectPathStates(saved, before);

    CMutiTreeCtrlBase after{1, style};
    ASSERT_TRUE(builder.BuildAZSysTree(L"K", after));
    builder.RestorePathStates(saved, after);
    // Handles from the first tree mean nothing in the second, so the items are looked up again by
    // position.
    HTREEITEM water2 = after.GetChildItem(after.GetRootItem());
    HTREEITEM cold2 = after.GetChildItem(water2);
    HTREEITEM j1b = after.GetChildItem(cold2);
    EXPECT_EQ(after.GetCheckIndex(j1b), 3);
    EXPECT_EQ(after.GetCheckIndex(after.GetNextSiblingItem(j1b)), 1);
    EXPECT_EQ(after.GetCheckIndex(water2), 2);
    EXPECT_NE(after.GetItemState(water2, TVIS_EXPANDED), 0u);
    EXPECT_EQ(after.GetItemData(j1b), 3u);
}

// The popups' trees built from the model trees of the demo data's cost unit projects, signed in as
// admin against PlatformServer, and their states kept through the state files.
#include <gtest/gtest.h>

#include "CheckTreeStyle.h"
#include "SignInFixture.h"
#include "TreeDataBuilder.h"
#include "TreeStateStore.h"

using namespace uikit;

namespace {

// Signs in before each test and deletes ZJTree.xml both before and after it, so states saved by an
// earlier run cannot be taken for those of the current one. The base SetUp runs first and the base
// TearDown last, which keeps the file handling inside the life of the base fixture.
class TreeServerScenarioTest : public SignInFixture {
protected:
    void SetUp() override
    {
        SignInFixture::SetUp();
        ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
        os::DeleteFile(GetWaypoints()->GetUserDataDir() + L"ZJTree.xml");
    }
    void TearDown() override
    {
        os::DeleteFile(GetWaypoints()->GetUserDataDir() + L"ZJTree.xml");
        SignInFixture::TearDown();
    }
};

// The deepest items of the tree, depth first.
void Leaves(TreeCtrl& tree, HTREEITEM item, std::vector<HTREEITEM>& out)
{
    // An item counts as deepest when it has no children, whatever its depth, so branches of
    // different length can be mixed. The callers start at the root's first child, so a root
    // without children yields an empty list rather than the root itself.
    for (; item; item = tree.GetNextSiblingItem(item)) {
        if (tree.ItemHasChildren(item)) Leaves(tree, tree.GetChildItem(item), out);
        else out.push_back(item);
    }
}

}  // namespace

TEST_F(TreeServerScenarioTest, ModelTreesFillAndTheirChecksComeBackFromZJTree)
{
    CTreeDataBuilder* builder = GetTreeDataBuilder();
    // Repeated calls must hand out the same builder object.
    ASSERT_EQ(builder, GetTreeDataBuilder());
    // The same text key selects the records to build from and the section in the state file, so
    // saving and loading have to use it alike.
    const CString unit = L"4294967408";
    for (auto build :
         {&CTreeDataBuilder::BuildAZSysTree, &CTreeDataBuilder::BuildAZProfTree, &CTreeDataBuilder::BuildAZFloorTree}) {
        CMutiTreeCtrlBase tree{1, kCheckStyle};
        ASSERT_TRUE((builder->*build)(unit, tree));
        HTREEITEM root = tree.GetRootItem();
        EXPECT_EQ(tree.GetItemText(root), L"全部");
        EXPECT_TRUE(tree.ItemHasChildren(root));
    }
    CMutiTreeCtrlBase civil{1, kCheckStyle};
    ASSERT_TRUE(builder->BuildTJTree(L"4294967407", civil));
    ASSERT_TRUE(civil.ItemHasChildren(civil.GetRootItem()));

    // Systems: every deepest item carries its system id; one checked, saved, and restored.
    CMutiTreeCtrlBase systems{1, kCheckStyle};
    ASSERT_TRUE(builder->BuildAZSysTree(unit, systems));
    std::vector<HTREEITEM> leaves;
    Leaves(systems, systems.GetChildItem(systems.GetRootItem()), leaves);
    ASSERT_FALSE(leaves.empty());
    for (HTREEITEM leaf : leaves)
        EXPECT_NE(systems.GetItemData(leaf), 0u) << os::text::ToUtf8(systems.GetItemText(leaf));
    systems.SetCheckState(leaves.front(), IndexToStateImageMask(3), TVIS_STATEIMAGEMASK, true);
    std::vector<TreePathState> states;
    builder->CollectPathStates(states, systems);
    ASSERT_FALSE(states.empty());
    // Saving and loading go through separate store objects, so the states cannot travel in a
    // member of one store.
    ASSERT_TRUE(CTreeStateStore().SaveZJAZSys(states, unit));

    std::vector<TreePathState> read;
    ASSERT_TRUE(CTreeStateStore().LoadZJAZSys(read, unit));
    CMutiTreeCtrlBase again{1, kCheckStyle};
    ASSERT_TRUE(builder->BuildAZSysTree(unit, again));
    builder->RestorePathStates(read, again);
    std::vector<HTREEITEM> restored;
    Leaves(again, again.GetChildItem(again.GetRootItem()), restored);
    // The sizes must agree before the loop, which indexes both lists by position. Both trees are
    // built from the same unit, so equal positions stand for the same leaf.
    ASSERT_EQ(restored.size(), leaves.size());
    for (size_t i = 0; i < leaves.size(); ++i) {
        EXPECT_EQ(again.GetCheckIndex(restored[i]), systems.GetCheckIndex(leaves[i])) << i;
        EXPECT_EQ(again.GetItemData(restored[i]), systems.GetItemData(leaves[i])) << i;
    }
}

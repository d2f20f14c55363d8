/*
 * Checks the node records and the tree built over them: a CNodeComponent keeps the address of a
 * record, and an iterator made from a component yields its children. The records are tested for
 * defaults, casts and copying, the components for order and for what an iterator sees after a
 * later insertion. Because components only point to their records, the tests declare the records
 * first, so that they outlive the components.
 */
#include <gtest/gtest.h>

#include "Reservoir/TreeNodes.h"

using namespace TavrelQX_Tree;

namespace {

std::vector<CString> Names(INodeComponent& parent)
{
    std::vector<CString> names;
    // The iterator is made once, in the loop's first clause, and only direct children are visited;
    // making it in the condition would begin again at the first child each time.
    for (auto it = parent.CreateIterator(); it->HasNext();) names.push_back(it->Next()->GetNode()->strName);
    return names;
}

TEST(TreeNodes, NodesStartAsTheModulesExpectAndCastToTheirKind)
{
    NodeInfo info;
    EXPECT_EQ(info.nState, 1);
    EXPECT_EQ(info.bFlag1, 0);
    EXPECT_EQ(info.bFlag2, 0);
    EXPECT_EQ(info.nType, 0);
    EXPECT_EQ(info.nFlags, 0u);
    EXPECT_TRUE(info.strId.IsEmpty() && info.strOwner.IsEmpty() && info.strExtra.IsEmpty());
    TJTreeNode tj;
    tj.strCode = L"12&A";
    const TJTreeNode copy = tj;
    EXPECT_EQ(copy.strCode, L"12&A");
    // The cast goes through the base pointer, so the run-time kind decides: a node of another kind
    // gives null.
    BaseNode* base = &tj;
    EXPECT_NE(dynamic_cast<TJTreeNode*>(base), nullptr);
    EXPECT_EQ(dynamic_cast<GJTreeNode*>(base), nullptr);
    EXPECT_EQ(dynamic_cast<NodeInfo*>(base), nullptr);
}

// Nodes are plain value records: a copy carries every field, the base's flags too.
TEST(TreeNodes, ACopiedOrganisationNodeCarriesAllElevenFields)
{
    NodeInfo node;
    node.nState = 7;
    node.bFlag1 = 1;
    node.bFlag2 = 2;
    node.nType = 18;
    node.strName = L"名称";
    node.strKey = L"18_5";
    node.strParentKey = L"3_2";
    // Together the two flags make 3, the number the copies are checked for.
    node.nFlags = BaseNode::kFlagHasPlan | BaseNode::kFlagHasCockpit;
    node.strId = L"5";
    node.strOwner = L"SLYS";
    node.strExtra = L"土建预算";
    // Built empty and assigned afterwards, so that copy assignment runs as well as the copy
    // constructor used in the loop.
    NodeInfo assigned;
    assigned = node;
    for (const NodeInfo& copy : {NodeInfo(node), assigned}) {
        EXPECT_EQ(copy.nState, 7);
        EXPECT_EQ(copy.bFlag1, 1);
        EXPECT_EQ(copy.bFlag2, 2);
        EXPECT_EQ(copy.nType, 18);
        EXPECT_EQ(copy.strName, L"名称");
        EXPECT_EQ(copy.strKey, L"18_5");
        EXPECT_EQ(copy.strParentKey, L"3_2");
        EXPECT_EQ(copy.nFlags, 3u);
        EXPECT_EQ(copy.strId, L"5");
        EXPECT_EQ(copy.strOwner, L"SLYS");
        EXPECT_EQ(copy.strExtra, L"土建预算");
    }
}

TEST(TreeNodes, IteratorsWalkASnapshotOfTheChildrenInInsertionOrderEachOnItsOwn)
{
    NodeInfo rootNode, a, b, c;
    a.strName = L"甲";
    b.strName = L"乙";
    c.strName = L"丙";
    auto root = std::make_shared<CNodeComponent>(&rootNode);
    auto leaf = std::make_shared<CNodeComponent>(&a);
    EXPECT_FALSE(leaf->CreateIterator()->HasNext());  // a leaf has no children
    root->AddChild(leaf);
    root->AddChild(std::make_shared<CNodeComponent>(&b));
    EXPECT_EQ(root->GetNode(), &rootNode);

    auto first = root->CreateIterator();
    auto second = root->CreateIterator();
    ASSERT_TRUE(first->HasNext());
    EXPECT_EQ(first->Next()->GetNode()->strName, L"甲");
    root->AddChild(std::make_shared<CNodeComponent>(&c));  // not seen by iterators made before
    EXPECT_EQ(second->Next()->GetNode()->strName, L"甲");
    EXPECT_EQ(first->Next()->GetNode()->strName, L"乙");
    EXPECT_FALSE(first->HasNext());
    // Both iterators began with two children; this one has taken only one, so the other reaching
    // its end did not move it.
    EXPECT_TRUE(second->HasNext());
    EXPECT_EQ(Names(*root), (std::vector<CString>{L"甲", L"乙", L"丙"}));
}

}  // namespace

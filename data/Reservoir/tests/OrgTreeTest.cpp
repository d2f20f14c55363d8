// The organisation trees as admin (1001, 工程部) on the demo data: both modes under the kind limits,
// a department's tree again with its items fetched anew, and the department proxy projects.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "Reservoir/IProjTreeData.h"
#include "Reservoir/ISLBDDXMng.h"
#include "SignInFixture.h"

namespace {

using TavrelQX_Tree::BaseNode;
using TavrelQX_Tree::NodeInfo;
using TavrelQX_Tree::NodeTree;

struct Shown {
    int depth;
    NodeInfo* node;
    int parent;  // index of the parent's entry, -1 for the root
};

void Walk(const NodeTree& tree, int depth, int parent, std::vector<Shown>& out)
{
    out.push_back({depth, dynamic_cast<NodeInfo*>(tree->GetNode()), parent});
    const int self = static_cast<int>(out.size()) - 1;
    for (auto it = tree->CreateIterator(); it->HasNext();) Walk(it->Next(), depth + 1, self, out);
}

std::vector<Shown> Walk(const NodeTree& tree)
{
    std::vector<Shown> out;
    if (tree) Walk(tree, 0, -1, out);
    return out;
}

std::set<int> Kinds(const std::vector<Shown>& nodes)
{
    std::set<int> kinds;
    for (const Shown& s : nodes) kinds.insert(s.node->nType);
    return kinds;
}

class OrgTreeTest : public SignInFixture {
protected:
    void SetUp() override
    {
        SignInFixture::SetUp();
        ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
        ASSERT_EQ(Oper()->LoadInitialData(), 1);
        m_trees = GetProjTreeDataObj();
        m_trees->ClearTrees();
    }

    TavrelQX_Tree::IProjTreeData* m_trees = nullptr;
};

TEST_F(OrgTreeTest, BothModesStopAtTheKindLimitButTheCostTreeBelowADepartmentIsWhole)
{
    const std::set<int> org = {1, 2, 3};
    const std::set<int> items = {1, 2, 3, 5, 6, 7, 8};
    const std::set<int> cost = {1, 2, 3, 16, 17, 18, 43};
    const struct {
        int mode, limit;
        std::set<int> kinds;
    } cases[] = {
        {2, 0, org}, {2, 2, {1, 2}}, {2, 3, org}, {2, 8, items}, {2, 9, items},
        {1, 0, cost}, {1, 2, {1, 2}}, {1, 3, org}, {1, 8, cost}, {1, 9, cost},
    };
    for (const auto& c : cases) {
        const auto nodes = Walk(m_trees->GetOrgTree(c.mode, c.limit));
        EXPECT_EQ(Kinds(nodes), c.kinds) << "mode " << c.mode << " limit " << c.limit;
        ASSERT_FALSE(nodes.empty());
        EXPECT_EQ(nodes[0].node->strName, L"演示建设集团有限公司");
        EXPECT_EQ(nodes[0].node->strKey, L"1_" + nodes[0].node->strId);
    }
    EXPECT_FALSE(m_trees->GetOrgTree(0, 9));
    EXPECT_FALSE(m_trees->GetOrgTree(3, 9));
}

TEST_F(OrgTreeTest, TheCostTreeShowsUnitProjectsWithTheirDisciplineParts)
{
    const auto nodes = Walk(m_trees->GetOrgTree(1, 9));
    // The model types below each model entry, by the entry's index.
    std::map<int, std::vector<CString>> parts;
    std::set<CString> all;
    for (const Shown& s : nodes) {
        const NodeInfo& n = *s.node;
        if (n.nType == 17 || n.nType == 18) {
            EXPECT_FALSE(n.strExtra.IsEmpty());
            EXPECT_EQ(n.strName.Right(n.strExtra.GetLength() + 2), L"--" + n.strExtra);
        }
        if (n.nType != 43) continue;
        const NodeInfo& entry = *nodes[s.parent].node;
        EXPECT_EQ(entry.nType, 18);
        EXPECT_EQ(n.strParentKey, entry.strKey);
        EXPECT_EQ(n.strOwner, entry.strId);
        EXPECT_EQ(n.strKey, n.strName + L"@" + entry.strId);
        parts[s.parent].push_back(n.strName);
        all.insert(n.strName);
    }
    EXPECT_EQ(all, (std::set<CString>{L"土建", L"钢筋", L"安装"}));
    const std::vector<CString> order = {L"土建", L"钢筋", L"安装", L"其他"};
    for (const auto& entry : parts)
        for (size_t i = 1; i < entry.second.size(); ++i)
            EXPECT_LT(std::find(order.begin(), order.end(), entry.second[i - 1]),
                      std::find(order.begin(), order.end(), entry.second[i]));
}

TEST_F(OrgTreeTest, ASecondCallGivesTheSameNodesAndADepartmentTreeIsRebuiltFromTheServer)
{
    const auto first = Walk(m_trees->GetOrgTree(2, 8));
    const auto second = Walk(m_trees->GetOrgTree(2, 8));
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].node, second[i].node) << i;

    const int dept = Department("工程部");
    EXPECT_FALSE(m_trees->GetOrgTreeById(2, 999999));
    EXPECT_FALSE(m_trees->GetOrgTreeById(1, dept));
    const auto again = Walk(m_trees->GetOrgTreeById(2, dept));
    const auto twice = Walk(m_trees->GetOrgTreeById(2, dept));
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again[0].node->strId, CString(std::to_wstring(dept)));
    ASSERT_EQ(again.size(), twice.size());
    EXPECT_EQ(again[0].node, twice[0].node);
    std::set<int> below;
    for (const Shown& s : again) below.insert(s.node->nType);
    EXPECT_EQ(below, (std::set<int>{3, 5, 6, 7, 8}));
    for (const Shown& s : again)
        EXPECT_TRUE(s.node->nType != 8 || !s.node->strName.IsEmpty()) << s.node->strOwner.GetString();
}

TEST_F(OrgTreeTest, ProxyProjectsHangBelowTheirUnitsInModelOrder)
{
    const int dept = Department("工程部");
    m_trees->GetOrgTree(2, 8);
    const auto nodes = Walk(m_trees->GetDeptProxyProjects(dept));
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes[0].node->nType, 3);
    int leaves = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].node->nType != 8) continue;
        ++leaves;
        const NodeInfo& prev = *nodes[i - 1].node;
        if (prev.nType == 8) {
            EXPECT_FALSE(TavrelQX_RESERVOIR::SLModelBefore(nodes[i].node->strOwner, prev.strOwner));
        }
    }
    EXPECT_GT(leaves, 0);
}

}  // namespace

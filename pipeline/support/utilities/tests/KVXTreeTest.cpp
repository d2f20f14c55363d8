#include <gtest/gtest.h>

#include "Utilities/KVXTree.h"

using namespace KVXTree;

namespace {

struct Node : CKVXTreeBaseNode {
    boost::shared_ptr<CKVXTreeBaseNode> Clone() override
    {
        return boost::shared_ptr<CKVXTreeBaseNode>(new Node(*this));
    }
};

boost::shared_ptr<CKVXTreeBaseNode> Make(const wchar_t* name, const wchar_t* key, int order = 0)
{
    auto n = boost::shared_ptr<Node>(new Node);
    n->m_strName = name;
    n->m_strKey = key;
    n->m_nOrder = order;
    return n;
}

std::vector<CString> Names(const boost::shared_ptr<ITreeNodeComponent>& c)
{
    std::vector<CString> names;
    for (auto it = c->CreateIterator(); it->HasNext();) names.push_back(it->Next()->GetNode()->m_strName);
    return names;
}

}  // namespace

TEST(KVXTree, DuplicateKeysAreRefused)
{
    auto root = GetITreeRoot(Make(L"root", L""));
    EXPECT_FALSE(root->CreateIterator()->HasNext());
    root->AddChildNode(Make(L"1", L"A"));
    root->AddChildNode(Make(L"2", L""));
    auto refused = root->AddChildNode(Make(L"3", L"A"));
    root->AddChildNode(Make(L"4", L""));
    EXPECT_EQ(Names(root), (std::vector<CString>{L"1", L"2", L"4"}));
    EXPECT_EQ(refused->GetNode()->m_strName, L"3");
    // The component keeps a clone, not the node it was given.
    auto given = Make(L"5", L"B");
    auto child = root->AddChildNode(given);
    EXPECT_NE(child->GetNode().get(), given.get());
}

TEST(KVXTree, SortsByOrderThenNaturalNameRecursively)
{
    auto root = GetITreeRoot(Make(L"root", L""));
    root->AddChildNode(Make(L"z", L"", 2));
    auto ten = root->AddChildNode(Make(L"10", L"", 1));
    root->AddChildNode(Make(L"9", L"", 1));
    ten->AddChildNode(Make(L"b12", L""));
    ten->AddChildNode(Make(L"b3", L""));
    auto before = root->CreateIterator();
    root->AddChildNode(Make(L"late", L"", 0));
    root->SortChildren();
    EXPECT_EQ(Names(root), (std::vector<CString>{L"late", L"9", L"10", L"z"}));
    EXPECT_EQ(Names(ten), (std::vector<CString>{L"b3", L"b12"}));
    int count = 0;
    while (before->HasNext()) before->Next(), ++count;
    EXPECT_EQ(count, 3);
}

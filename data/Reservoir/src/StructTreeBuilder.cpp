#include "StructTreeBuilder.h"

#include <algorithm>
#include <unordered_map>

#include "CommonKit/SortAssist.h"

using namespace TavrelQX_Tree;

CString CStructTreeBuilder::CNodeCollector::RootKey() const { return CString::Formatted(L"%d", m_nProxyId); }

CString CStructTreeBuilder::CNodeCollector::Code(std::initializer_list<CString> parts) const
{
    CString code = RootKey();
    for (const CString& part : parts) code += L'&' + part;
    return code;
}

CString CStructTreeBuilder::CNodeCollector::Add(int nKind, const CString& parentKey, const CString& level,
                                                const CString& name, const CString& code)
{
    return AddWithKey(nKind, parentKey, parentKey + L'$' + level, name, code);
}

CString CStructTreeBuilder::CNodeCollector::AddWithKey(int nKind, const CString& parentKey, const CString& key,
                                                       const CString& name, const CString& code)
{
    for (const NodePtr& node : m_list)
        if (node->nType == nKind && node->strKey == key) return key;
    NodePtr node = m_builder.NewNode();
    node->nType = nKind;
    node->strName = name;
    node->strKey = key;
    node->strParentKey = parentKey;
    SetCode(*node, code);
    m_list.push_back(std::move(node));
    return key;
}

void CStructTreeBuilder::SetCode(BaseNode& node, const CString& code)
{
    if (auto* tj = dynamic_cast<TJTreeNode*>(&node)) tj->strCode = code;
    else if (auto* gj = dynamic_cast<GJTreeNode*>(&node)) gj->strCode = code;
    else if (auto* az = dynamic_cast<AZTreeNode*>(&node)) az->strCode = code;
}

std::shared_ptr<INodeComponent> CStructTreeBuilder::GetStructTree(int nKind, int nProxyId)
{
    const TreeShape* shape = Shape(nKind);
    if (!shape) return {};
    KindCache& cache = m_kinds[nKind];
    auto it = cache.lists.find(nProxyId);
    if (it == cache.lists.end()) {
        NodeList list;
        CNodeCollector nodes(nProxyId, *this, list);
        if (!Collect(nKind, nProxyId, nodes)) return {};
        Sort(nKind, list);
        it = cache.lists.emplace(nProxyId, std::move(list)).first;
    }
    return Assemble(Root(nKind, nProxyId, *shape), it->second, *shape);
}

BaseNode* CStructTreeBuilder::Root(int nKind, int nProxyId, const TreeShape& shape)
{
    NodePtr& root = m_kinds[nKind].roots[nProxyId];
    if (!root) {
        root = NewNode();
        root->nType = shape.nRootKind;
        root->strName = shape.szRootName;
        root->strKey = CString::Formatted(L"%d", nProxyId);
        root->strParentKey = root->strKey;
    }
    return root.get();
}

// Children in list order, depth first. In a tree with a level chain a node takes only the nodes of
// the next level; the last level takes none.
std::shared_ptr<INodeComponent> CStructTreeBuilder::Assemble(BaseNode* root, const NodeList& list,
                                                             const TreeShape& shape)
{
    std::unordered_map<std::wstring, std::vector<BaseNode*>> children;
    for (const NodePtr& node : list) children[node->strParentKey].push_back(node.get());

    auto nextKind = [&](int nKind) {
        if (shape.chain.empty()) return 0;
        if (nKind == shape.nRootKind) return shape.chain.front();
        auto at = std::find(shape.chain.begin(), shape.chain.end(), nKind);
        return (at == shape.chain.end() || at + 1 == shape.chain.end()) ? -1 : *(at + 1);
    };
    auto expand = [&](auto& self, BaseNode* node) -> std::shared_ptr<INodeComponent> {
        auto component = std::make_shared<CNodeComponent>(node);
        const int nNext = nextKind(node->nType);
        auto found = children.find(node->strKey);
        if (nNext < 0 || found == children.end()) return component;
        for (BaseNode* child : found->second)
            if (child != node && (nNext == 0 || child->nType == nNext)) component->AddChild(self(self, child));
        return component;
    };
    return expand(expand, root);
}

void CStructTreeBuilder::Clear()
{
    m_kinds.clear();
    ClearRecords();
}

void CStructTreeBuilder::Forget(int nProxyId)
{
    for (auto& [nKind, cache] : m_kinds) {
        cache.roots.erase(nProxyId);
        cache.lists.erase(nProxyId);
    }
    ForgetRecords(nProxyId);
}

void CStructTreeBuilder::SortByNameUnzonedLast(NodeList& list)
{
    static const CString kUnzoned = L"未分区";
    std::stable_sort(list.begin(), list.end(), [](const NodePtr& a, const NodePtr& b) {
        if (a->strName != b->strName && (a->strName == kUnzoned || b->strName == kUnzoned))
            return b->strName == kUnzoned;
        return os::text::CompareUtf16(a->strName, b->strName) < 0;
    });
}

void CStructTreeBuilder::SortByName(NodeList& list)
{
    std::stable_sort(list.begin(), list.end(), [](const NodePtr& a, const NodePtr& b) {
        return os::text::CompareUtf16(a->strName, b->strName) < 0;
    });
}

int CStructTreeBuilder::FloorKey(const CString& name)
{
    static const CString kFloorSuffix = L"层";
    CString floor = name;
    if (floor.GetLength() >= kFloorSuffix.GetLength() && floor.Right(kFloorSuffix.GetLength()) == kFloorSuffix)
        floor = floor.Left(floor.GetLength() - kFloorSuffix.GetLength());
    return GetSortAssist()->GetFloorKey(floor);
}

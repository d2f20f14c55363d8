#include "OrgTreeData.h"

#include <algorithm>
#include <string>

#include "CompanyOrgData.h"
#include "ProjInfoMng.h"
#include "Reservoir/ServCall.h"
#include "SLBDDXMng.h"
#include "SvcPlan/PlanServices.h"
#include "SvcZJ/ZJServices.h"

using TavrelQX_Tree::CNodeComponent;
using TavrelQX_Tree::INodeComponent;
using TavrelQX_Tree::NodeInfo;
using TavrelQX_Tree::NodeTree;
namespace ns = NORQ_WSNS;
namespace pts = PLAN_TASK_SERV;

namespace {

const wchar_t* const kCostKind = L"造价工程";

CString Key(int nKind, int nId) { return CString::Formatted(L"%d_%d", nKind, nId); }
CString Decimal(int n) { return CString::Formatted(L"%d", n); }
int IdOf(const NodeInfo& node) { return std::wcstol(node.strId.GetString(), nullptr, 10); }

std::unique_ptr<NodeInfo> NewNode(int nKind, int nId, const CString& strName)
{
    auto node = std::make_unique<NodeInfo>();
    node->nType = nKind;
    node->strId = Decimal(nId);
    node->strKey = Key(nKind, nId);
    node->strName = strName;
    return node;
}

std::shared_ptr<CNodeComponent> AddChild(INodeComponent& parent, NodeInfo* node)
{
    auto child = std::make_shared<CNodeComponent>(node);
    parent.AddChild(child);
    return child;
}

}  // namespace

std::vector<ProjectRecord*> CostProjectsOf(int nDeptId)
{
    std::vector<ProjectRecord*> all, list;
    GetProjInfoMng()->GetCostProjects(all);
    for (ProjectRecord* record : all)
        if (record->DeptId == nDeptId && record->ProjType == kCostKind && record->ProcessStatus == kProcessedText)
            list.push_back(record);
    return list;
}

void CRetiredNodes::Retire(NodeList& list)
{
    if (!list.empty()) m_lists.push_back(std::move(list));
    list.clear();
}

// ---- cost mode ----

void CZJOrgTreeData::Expand(INodeComponent& dept, int nDeptId)
{
    for (ProjectRecord* project : CostProjectsOf(nDeptId)) {
        const NodeList* nodes = NodesOf(*project);
        if (!nodes) continue;
        // Below the department go the children of the project's top entry, which is not shown.
        const auto top = std::find_if(nodes->begin(), nodes->end(), [](const auto& n) { return n->nType == 10; });
        if (top == nodes->end()) continue;
        // Each level is added in list order and expanded depth first; the depth is bounded by the
        // list, so a reply whose entries name each other as parents cannot loop.
        const auto addBelow = [&](auto& self, INodeComponent& parent, const CString& strKey, size_t depth) -> void {
            if (depth > nodes->size()) return;
            for (const auto& node : *nodes)
                if (node->strParentKey == strKey && node->strKey != strKey)
                    self(self, *AddChild(parent, node.get()), node->strKey, depth + 1);
        };
        addBelow(addBelow, dept, (*top)->strKey, 0);
    }
}

const NodeList* CZJOrgTreeData::NodesOf(const ProjectRecord& project)
{
    const auto cached = m_nodes.find(project.ProjId);
    if (cached != m_nodes.end()) return &cached->second;
    std::vector<ZJStructNode*> entries;
    std::vector<ZJStructRel*> rels;
    const bool ok = CallServ<ns::IWSInGetZjProjStructInfo, ns::IWSOutGetZjProjStructInfo>(
        ns::zj::kServGetZJStruct, [&](auto* in) { in->SetProjid(project.ProjId); },
        [&](auto* out) { return out->GetResult(project.ProjId, entries, rels) != 0; });
    std::vector<std::unique_ptr<ZJStructNode>> ownedEntries(entries.begin(), entries.end());
    std::vector<std::unique_ptr<ZJStructRel>> ownedRels(rels.begin(), rels.end());
    if (!ok) return nullptr;

    static int s_nSeq = 0;
    const CString strPrefix = Decimal(project.ProjId) + L"_";
    NodeList nodes;
    for (const auto& entry : ownedEntries) {
        static const int kKinds[] = {10, 16, 17, 18};
        if (entry->prop < 1 || entry->prop > 4) continue;
        auto node = std::make_unique<NodeInfo>();
        node->nType = kKinds[entry->prop - 1];
        node->strId = entry->pk;
        node->strKey = strPrefix + entry->pk;
        for (const auto& rel : ownedRels)
            if (rel->key == entry->pk) {
                node->strParentKey = strPrefix + rel->parKey;
                break;
            }
        node->strName = entry->name;
        if (node->nType == 17 || node->nType == 18) {
            node->strName = entry->name + L"--" + project.ProjName;
            node->strExtra = project.ProjName;
        }
        const NodeInfo& added = *node;
        nodes.push_back(std::move(node));
        if (added.nType != 18) continue;
        ZjModelRefRecord ref;
        ref.nProxyId = project.ProxyId;
        ref.nSeq = ++s_nSeq;
        ref.nDeptId = project.DeptId;
        ref.strProjName = project.ProjName;
        ref.strNodeId = entry->pk;
        ref.strNodeName = entry->name;
        ref.strCaption = project.ProjName + L"(" + entry->name + L")";
        m_refs[entry->pk] = ref;
        AddModelTypes(added, nodes);
    }
    return &(m_nodes[project.ProjId] = std::move(nodes));
}

// One kind-43 node per model type of the model entry, "土建", "钢筋", "安装", then any other.
void CZJOrgTreeData::AddModelTypes(const NodeInfo& entry, NodeList& nodes)
{
    std::vector<int> types;
    CallServ<ns::IWSIn_getUnitProjModelType, ns::IWSOut_getUnitProjModelType>(
        ns::zj::kServGetUnitProjModelType, [&](auto* in) { in->SetUnitProjKey(entry.strId); },
        [&](auto* out) {
            out->GetResult(types);
            return true;
        });
    const auto rank = [](int nType) { return nType == 3 ? 0 : nType == 1 ? 1 : nType == 2 ? 2 : 3; };
    std::stable_sort(types.begin(), types.end(), [&](int a, int b) { return rank(a) < rank(b); });
    for (int nType : types) {
        static const wchar_t* const kNames[] = {L"土建", L"钢筋", L"安装", L"其他"};
        auto node = std::make_unique<NodeInfo>();
        node->nType = 43;
        node->strName = kNames[rank(nType)];
        node->strId = node->strName + L"@" + entry.strId;
        node->strKey = node->strId;
        node->strParentKey = entry.strKey;
        node->strOwner = entry.strId;
        nodes.push_back(std::move(node));
    }
}

bool CZJOrgTreeData::FindModelRef(const CString& strNodeId, ZjModelRefRecord& record) const
{
    const auto found = m_refs.find(strNodeId);
    if (found == m_refs.end()) return false;
    record = found->second;
    return true;
}

void CZJOrgTreeData::Clear()
{
    m_nodes.clear();
    m_refs.clear();
}

// ---- project-structure mode ----

NodeList& CSLOrgTreeData::Slot(int nKind, int nId, bool bRefresh, bool& bBuild)
{
    auto& byId = m_children[nKind];
    const auto found = byId.find(nId);
    bBuild = found == byId.end() || bRefresh;
    NodeList& list = byId[nId];
    if (bBuild) m_retired.Retire(list);
    return list;
}

const NodeList& CSLOrgTreeData::ItemNodes(int nKind, int nId, int nDeptId, bool bRefresh)
{
    bool bBuild = false;
    NodeList& list = Slot(nKind, nId, bRefresh, bBuild);
    if (!bBuild) return list;
    for (const ns::SLBDDXNode& item : GetSLBDDXMng()->ItemsBelow(nDeptId, nKind == 3 ? -1 : nId)) {
        if (item.nNodeType < 1 || item.nNodeType > 3 || (nKind != 3 && item.nNodeID == nId)) continue;
        auto node = NewNode(item.nNodeType + 4, item.nNodeID, item.strNodeName);
        node->strOwner = item.strNodeCode;
        node->strExtra = item.strProjType;
        list.push_back(std::move(node));
    }
    return list;
}

const NodeList& CSLOrgTreeData::ModelNodes(const NodeInfo& unit, int nDeptId, bool bRefresh)
{
    const int nUnitId = IdOf(unit);
    bool bBuild = false;
    NodeList& list = Slot(7, nUnitId, bRefresh, bBuild);
    if (!bBuild) return list;
    m_refs.erase(std::remove_if(m_refs.begin(), m_refs.end(), [&](const auto& r) { return r.nItemId == nUnitId; }),
                 m_refs.end());
    for (const ns::SLUnitModel& model : GetSLBDDXMng()->UnitModelsOf(nDeptId, nUnitId)) {
        if (!GetProjInfoMng()->FindProcessedUnitProj(model.nProxyID)) continue;
        auto node = NewNode(8, model.nProxyID, CSLBDDXMng::ModelTypeName(model.strModelCode));
        node->strOwner = model.strModelCode;
        node->strExtra = unit.strExtra;
        if (model.bHasPlan) node->nFlags |= NodeInfo::kFlagHasPlan;
        if (model.bHasVedivov) node->nFlags |= NodeInfo::kFlagHasCockpit;
        UnitModelRefRecord ref;
        ref.nModelId = model.nProxyID;
        ref.nItemId = nUnitId;
        ref.strItemName = unit.strName;
        ref.strItemExtra = unit.strExtra;
        ref.strModelType = model.strModelCode;
        ref.strModelName = node->strName;
        m_refs.push_back(ref);
        list.push_back(std::move(node));
    }
    return list;
}

void CSLOrgTreeData::Expand(INodeComponent& parent, int nDeptId, int nLimit, bool bRefresh)
{
    NodeInfo& node = static_cast<NodeInfo&>(*parent.GetNode());
    if (nLimit == 0 || node.nType >= nLimit) return;
    if (node.nType == 7) {
        for (const auto& model : ModelNodes(node, nDeptId, bRefresh))
            if (model->nType <= nLimit) AddChild(parent, model.get());
        return;
    }
    for (const auto& item : ItemNodes(node.nType, IdOf(node), nDeptId, bRefresh)) {
        if (item->nType > nLimit) continue;
        // A unit is shown only with a model to open.
        if (item->nType == 7 && ModelNodes(*item, nDeptId, bRefresh).empty()) continue;
        auto child = AddChild(parent, item.get());
        // A unit's models were built just now.
        Expand(*child, nDeptId, nLimit, bRefresh && item->nType != 7);
    }
}

bool CSLOrgTreeData::FindModelRef(int nModelId, UnitModelRefRecord& record) const
{
    for (const UnitModelRefRecord& ref : m_refs)
        if (ref.nModelId == nModelId) {
            record = ref;
            return true;
        }
    return false;
}

void CSLOrgTreeData::ForgetUnitProject(int nProxyId)
{
    const CString strId = Decimal(nProxyId);
    for (auto& unit : m_children[7]) {
        NodeList gone;
        auto& list = unit.second;
        for (auto it = list.begin(); it != list.end();) {
            if ((*it)->strId == strId) {
                gone.push_back(std::move(*it));
                it = list.erase(it);
            } else {
                ++it;
            }
        }
        m_retired.Retire(gone);
    }
    m_refs.erase(std::remove_if(m_refs.begin(), m_refs.end(), [&](const auto& r) { return r.nModelId == nProxyId; }),
                 m_refs.end());
}

void CSLOrgTreeData::Clear()
{
    m_children.clear();
    m_refs.clear();
}

// ---- department proxy projects ----

bool CProxyProjTreeData::Load(int nDeptId)
{
    for (auto& entry : m_byItem) m_retired.Retire(entry.second);
    m_byItem.clear();
    std::vector<pts::StProxyProjInfo> projects;
    const bool ok = CallServ<pts::IWSInGetDeptAllProxyProj, pts::IWSOutGetDeptAllProxyProj>(
        pts::kServGetDeptAllProxyProj, [&](auto* in) { in->SetDeptId(nDeptId); },
        [&](auto* out) { return out->GetResult(&projects); });
    if (!ok) return false;
    for (const pts::StProxyProjInfo& project : projects) {
        auto node = NewNode(8, project.proxyProjId, CSLBDDXMng::ModelTypeName(project.modelCode));
        node->strOwner = project.modelCode;
        m_byItem[project.unitProjId].push_back(std::move(node));
    }
    for (auto& entry : m_byItem)
        std::stable_sort(entry.second.begin(), entry.second.end(), [](const auto& a, const auto& b) {
            return TavrelQX_RESERVOIR::SLModelBefore(a->strOwner, b->strOwner);
        });
    m_loaded[nDeptId] = true;
    return true;
}

void CProxyProjTreeData::Expand(INodeComponent& parent, int nDeptId)
{
    NodeInfo& node = static_cast<NodeInfo&>(*parent.GetNode());
    for (const auto& item : m_sl.ItemNodes(node.nType, IdOf(node), nDeptId, false)) {
        if (item->nType != 7) {
            Expand(*AddChild(parent, item.get()), nDeptId);
            continue;
        }
        const auto found = m_byItem.find(IdOf(*item));
        if (found == m_byItem.end() || found->second.empty()) continue;
        auto unit = AddChild(parent, item.get());
        for (const auto& project : found->second) {
            project->strExtra = item->strExtra;
            AddChild(*unit, project.get());
        }
    }
}

// ---- the organisation levels ----

const NodeList& COrgDeptTreeData::ChildrenOf(int nOrgId)
{
    const auto cached = m_children.find(nOrgId);
    if (cached != m_children.end()) return cached->second;
    NodeList& list = m_children[nOrgId];
    CCompanyOrgData* org = GetCompanyOrgData();
    for (const StOrgRecord& child : org->ChildOrgs(nOrgId)) list.push_back(NewNode(2, child.nId, child.strName));
    for (const StDeptRecord& dept : org->DeptsOf(nOrgId)) {
        auto node = NewNode(3, dept.nId, dept.strName);
        if (dept.bFlag) node->nFlags |= NodeInfo::kFlagHasPlan;
        list.push_back(std::move(node));
    }
    return list;
}

void COrgDeptTreeData::Expand(INodeComponent& parent, int nMode, int nLimit)
{
    const NodeInfo& node = static_cast<const NodeInfo&>(*parent.GetNode());
    if (nLimit != 0 && node.nType >= nLimit) return;
    if (node.nType == 3) {
        if (nMode == 1) m_zj.Expand(parent, IdOf(node));
        else m_sl.Expand(parent, IdOf(node), nLimit, false);
        return;
    }
    for (const auto& child : ChildrenOf(IdOf(node))) Expand(*AddChild(parent, child.get()), nMode, nLimit);
}

NodeTree COrgDeptTreeData::GetOrgTree(int nMode, int nLimit)
{
    if (nMode != 1 && nMode != 2) return nullptr;
    if (!m_company) {
        const StOrgRecord* company = GetCompanyOrgData()->Company();
        if (!company) return nullptr;
        m_company = NewNode(1, company->nId, company->strName);
    }
    auto root = std::make_shared<CNodeComponent>(m_company.get());
    Expand(*root, nMode, nLimit);
    return root;
}

NodeInfo* COrgDeptTreeData::FindDept(int nDeptId) const
{
    const CString strId = Decimal(nDeptId);
    for (const auto& entry : m_children)
        for (const auto& node : entry.second)
            if (node->nType == 3 && node->strId == strId) return node.get();
    return nullptr;
}

NodeTree COrgDeptTreeData::GetOrgTreeById(int nMode, int nDeptId)
{
    if (nMode != 2) return nullptr;
    NodeInfo* dept = FindDept(nDeptId);
    if (!dept || !GetSLBDDXMng()->RefreshDept(nDeptId)) return nullptr;
    auto root = std::make_shared<CNodeComponent>(dept);
    m_sl.Expand(*root, nDeptId, 8, true);
    return root;
}

NodeTree COrgDeptTreeData::GetDeptProxyProjects(int nDeptId)
{
    if (!m_proxy.Load(nDeptId)) return nullptr;
    NodeInfo* dept = FindDept(nDeptId);
    if (!dept) return nullptr;
    auto root = std::make_shared<CNodeComponent>(dept);
    m_proxy.Expand(*root, nDeptId);
    return root;
}

void COrgDeptTreeData::Clear()
{
    m_zj.Clear();
    m_sl.Clear();
    m_company.reset();
    m_children.clear();
    m_retired.Clear();
}

#include "GJStructTreeData.h"

#include "CommonKit/SortAssist.h"
#include "Reservoir/ServCall.h"

using namespace TavrelQX_Tree;
namespace ns = NORQ_WSNS;

namespace {

enum : int {
    kGJTreeByFloor = 9,
    kGJTreeByRegion = 10,
    kGJRoot = 19,
    kGJFloor = 27,
    kGJCompType = 28,
    kGJComponent = 29,
    kGJRegionRoot = 30,
    kGJRegion = 31,
    kGJRegionType = 32,
};

// Level names: leading "∮" marks a floor that is named as it stands; other floors read "N层".
CString LevelName(const CString& text, bool bFloor)
{
    if (text.Find(L'∮') >= 0) {
        CString name = text;
        return name.TrimLeft(L'∮');
    }
    return bFloor ? text + L"层" : text;
}

// One record list of a unit project, fetched on a miss and kept.
template <class In, class Out, class Record>
const std::vector<Record>* Kept(std::map<int, std::vector<Record>>& kept, const wchar_t* szKey, int nProxyId)
{
    return KeepFetched(kept, nProxyId, [&](std::vector<Record>& records) {
        return CallServ<In, Out>(
            szKey, [&](auto* in) { in->SetPpid(nProxyId); }, [&](auto* out) { return out->GetResult(records); });
    });
}

}  // namespace

const CStructTreeBuilder::TreeShape* CGJStructTreeData::Shape(int nKind) const
{
    static const TreeShape kByFloor{kGJRoot, L"全部", {kGJFloor, kGJCompType, kGJComponent}};
    static const TreeShape kByRegion{kGJRegionRoot, L"全部", {}};
    if (nKind == kGJTreeByFloor) return &kByFloor;
    if (nKind == kGJTreeByRegion) return &kByRegion;
    return nullptr;
}

CStructTreeBuilder::NodePtr CGJStructTreeData::NewNode() const { return std::make_unique<GJTreeNode>(); }

const std::vector<GJStructRecord>* CGJStructTreeData::StructRecords(int nProxyId)
{
    return Kept<ns::IWSInGetGJStructList, ns::IWSOutGetGJStructList>(m_structs, ns::kServGetGJStructList, nProxyId);
}

const std::vector<GJRegionRecord>* CGJStructTreeData::RegionRecords(int nProxyId)
{
    return Kept<ns::IWSInGetGJRegionList, ns::IWSOutGetGJRegionList>(m_regions, ns::kServGetGJRegionList, nProxyId);
}

bool CGJStructTreeData::Collect(int nKind, int nProxyId, CNodeCollector& nodes)
{
    const CString root = nodes.RootKey();
    if (nKind == kGJTreeByRegion) {
        const std::vector<GJRegionRecord>* records = RegionRecords(nProxyId);
        if (!records) return false;
        for (const GJRegionRecord& record : *records) {
            const CString code = nodes.Code({record.regionKey});
            const bool bType = !record.regionType.IsEmpty();
            const CString region =
                nodes.Add(kGJRegion, root, record.regionName, record.regionName, bType ? CString() : code);
            if (bType) nodes.Add(kGJRegionType, region, record.regionType, record.regionType, code);
        }
        return true;
    }
    const std::vector<GJStructRecord>* records = StructRecords(nProxyId);
    if (!records) return false;
    for (const GJStructRecord& record : *records) {
        const CString code = nodes.Code({record.comptreeKey});
        const bool bComp = !record.threeLevel.IsEmpty();
        const bool bType = bComp || !record.secondLevel.IsEmpty();
        const CString floor =
            nodes.Add(kGJFloor, root, record.firstLevel, LevelName(record.firstLevel, true), bType ? CString() : code);
        if (!bType) continue;
        const CString type = nodes.Add(kGJCompType, floor, record.secondLevel, LevelName(record.secondLevel, false),
                                       bComp ? CString() : code);
        if (bComp) nodes.Add(kGJComponent, type, record.threeLevel, LevelName(record.threeLevel, false), code);
    }
    return true;
}

void CGJStructTreeData::Sort(int nKind, NodeList& list)
{
    if (nKind == kGJTreeByRegion) return SortByNameUnzonedLast(list);
    KVX_TOOLS::ISortAssist* sort = GetSortAssist();
    SortByKindAndKey(
        list,
        [&](const BaseNode& node) {
            switch (node.nType) {
            case kGJFloor: return FloorKey(node.strName);
            case kGJCompType: return sort->GetGJTypeKey(node.strName);
            default: return sort->GetGJSubKey(node.strName);
            }
        },
        [](int nType) { return nType != kGJFloor; });
}

void CGJStructTreeData::ForgetRecords(int nProxyId)
{
    m_structs.erase(nProxyId);
    m_regions.erase(nProxyId);
}

void CGJStructTreeData::ClearRecords()
{
    m_structs.clear();
    m_regions.clear();
}

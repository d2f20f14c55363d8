#include "TJStructTreeData.h"

#include "ComponentCatalogues.h"
#include "ServCall.h"
#include "Utilities/SortAssist.h"

using namespace TavrelQX_Tree;
namespace ns = NORQ_WSNS;

namespace {

enum : int {
    kTreeByClass = 3,
    kTreeByZone = 4,
    kRoot = 19,
    kFloor = 20,
    kMajorClass = 21,
    kMinorClass = 22,
    kThirdClass = 23,
    kZoneRoot = 24,
    kZone = 25,
    kRegionType = 26,
};

}  // namespace

const CStructTreeBuilder::TreeShape* CTJStructTreeData::Shape(int nKind) const
{
    static const TreeShape kByClass{kRoot, L"全部", {kFloor, kMajorClass, kMinorClass, kThirdClass}};
    static const TreeShape kByZone{kZoneRoot, L"全部", {}};
    if (nKind == kTreeByClass) return &kByClass;
    if (nKind == kTreeByZone) return &kByZone;
    return nullptr;
}

CStructTreeBuilder::NodePtr CTJStructTreeData::NewNode() const { return std::make_unique<TJTreeNode>(); }

const std::vector<StTJStruct>* CTJStructTreeData::Records(int nProxyId)
{
    return KeepFetched(m_records, nProxyId, [&](std::vector<StTJStruct>& records) {
        return CallServ<ns::IWSInGetTJStructList, ns::IWSOutGetTJStructList>(
            ns::kServGetTJStructList, [&](auto* in) { in->SetNProxyId(nProxyId); },
            [&](auto* out) {
                out->GetResult(records);
                return true;
            });
    });
}

bool CTJStructTreeData::Collect(int nKind, int nProxyId, CNodeCollector& nodes)
{
    // The classes come from the catalogue: without it the tree would file everything as unknown.
    if (nKind == kTreeByClass && !ComponentCatalogues::HaveTJCatalogue()) return false;
    const std::vector<StTJStruct>* records = Records(nProxyId);
    if (!records) return false;
    const CString root = nodes.RootKey();
    for (const StTJStruct& record : *records) {
        if (nKind == kTreeByZone) {
            const bool bRegion = !record.regionType.IsEmpty();
            const CString zoneCode = nodes.Code({record.zone});
            const CString zone = nodes.Add(kZone, root, record.zone, record.zone, bRegion ? CString() : zoneCode);
            if (bRegion) nodes.Add(kRegionType, zone, record.regionType, record.regionType, zoneCode);
            continue;
        }
        if (record.compKey.IsEmpty()) continue;
        StTJComponent comp;
        if (!ComponentCatalogues::FindTJComponent(record.compKey, comp)) {
            comp.bigComp = L"其他大类";
            comp.subComp = L"其他小类";
            comp.childComp.clear();
        }
        const CString floor = nodes.Add(kFloor, root, record.floor, record.floor + L"层", nodes.Code({record.floor}));
        const CString major = nodes.Add(kMajorClass, floor, comp.bigComp, comp.bigComp);
        const CString code = nodes.Code({record.floor, record.compKey});
        if (comp.childComp.IsEmpty()) {
            nodes.Add(kMinorClass, major, comp.subComp, comp.subComp, code);
        } else {
            const CString minor = nodes.Add(kMinorClass, major, comp.subComp, comp.subComp);
            nodes.Add(kThirdClass, minor, comp.childComp, comp.childComp, code);
        }
    }
    return true;
}

void CTJStructTreeData::Sort(int nKind, NodeList& list)
{
    if (nKind == kTreeByZone) return SortByNameUnzonedLast(list);
    KVX_TOOLS::ISortAssist* sort = GetSortAssist();
    SortByKindAndKey(
        list,
        [&](const BaseNode& node) {
            switch (node.nType) {
            case kFloor: return FloorKey(node.strName);
            case kMajorClass: return sort->GetTJTypeKey(node.strName);
            case kMinorClass: return sort->GetTJTypeKeyX100(node.strName);
            default: return sort->GetTJSubKey(node.strName);
            }
        },
        [](int nType) { return nType == kMajorClass || nType == kMinorClass; });
}

#include "TJStructTreeData.h"

#include "CommonKit/SortAssist.h"
#include "ComponentCatalogues.h"
#include "Reservoir/ServCall.h"

using namespace TavrelQX_Tree;
namespace ns = NORQ_WSNS;

namespace {

enum : int {
    kTJTreeByClass = 3,
    kTJTreeByZone = 4,
    kTJRoot = 19,
    kTJFloor = 20,
    kTJMajorClass = 21,
    kTJMinorClass = 22,
    kTJThirdClass = 23,
    kTJZoneRoot = 24,
    kTJZone = 25,
    kTJRegionType = 26,
};

}  // namespace

const CStructTreeBuilder::TreeShape* CTJStructTreeData::Shape(int nKind) const
{
    static const TreeShape kByClass{kTJRoot, L"全部", {kTJFloor, kTJMajorClass, kTJMinorClass, kTJThirdClass}};
    static const TreeShape kByZone{kTJZoneRoot, L"全部", {}};
    if (nKind == kTJTreeByClass) return &kByClass;
    if (nKind == kTJTreeByZone) return &kByZone;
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
    if (nKind == kTJTreeByClass && !ComponentCatalogues::HaveTJCatalogue()) return false;
    const std::vector<StTJStruct>* records = Records(nProxyId);
    if (!records) return false;
    const CString root = nodes.RootKey();
    for (const StTJStruct& record : *records) {
        if (nKind == kTJTreeByZone) {
            const bool bRegion = !record.regionType.IsEmpty();
            const CString zoneCode = nodes.Code({record.zone});
            const CString zone = nodes.Add(kTJZone, root, record.zone, record.zone, bRegion ? CString() : zoneCode);
            if (bRegion) nodes.Add(kTJRegionType, zone, record.regionType, record.regionType, zoneCode);
            continue;
        }
        if (record.compKey.IsEmpty()) continue;
        StTJComponent comp;
        if (!ComponentCatalogues::FindTJComponent(record.compKey, comp)) {
            comp.bigComp = L"其他大类";
            comp.subComp = L"其他小类";
            comp.childComp.clear();
        }
        const CString floor = nodes.Add(kTJFloor, root, record.floor, record.floor + L"层", nodes.Code({record.floor}));
        const CString major = nodes.Add(kTJMajorClass, floor, comp.bigComp, comp.bigComp);
        const CString code = nodes.Code({record.floor, record.compKey});
        if (comp.childComp.IsEmpty()) {
            nodes.Add(kTJMinorClass, major, comp.subComp, comp.subComp, code);
        } else {
            const CString minor = nodes.Add(kTJMinorClass, major, comp.subComp, comp.subComp);
            nodes.Add(kTJThirdClass, minor, comp.childComp, comp.childComp, code);
        }
    }
    return true;
}

void CTJStructTreeData::Sort(int nKind, NodeList& list)
{
    if (nKind == kTJTreeByZone) return SortByNameUnzonedLast(list);
    KVX_TOOLS::ISortAssist* sort = GetSortAssist();
    SortByKindAndKey(
        list,
        [&](const BaseNode& node) {
            switch (node.nType) {
            case kTJFloor: return FloorKey(node.strName);
            case kTJMajorClass: return sort->GetTJTypeKey(node.strName);
            case kTJMinorClass: return sort->GetTJTypeKeyX100(node.strName);
            default: return sort->GetTJSubKey(node.strName);
            }
        },
        [](int nType) { return nType == kTJMajorClass || nType == kTJMinorClass; });
}

#include "AZStructTreeData.h"

#include "ComponentCatalogues.h"

using namespace TavrelQX_Tree;

namespace {

enum : int {
    kAZTreeByFloor = 5,
    kAZTreeByClass = 6,
    kAZTreeBySystem = 7,
    kAZTreeByZone = 8,
    kAZRoot = 19,
    kAZZoneRoot = 33,
    kAZZone = 34,
    kAZZoneType = 35,
    kAZFloor = 36,
    kAZProfession = 37,
    kAZMajorClass = 38,
    kAZMinorClass = 39,
    kAZFirstSystem = 40,
    kAZSecondSystem = 41,
    kAZThirdSystem = 42,
};

}  // namespace

const CStructTreeBuilder::TreeShape* CAZStructTreeData::Shape(int nKind) const
{
    static const TreeShape kByFloor{kAZRoot, L"所有", {}};
    static const TreeShape kByClass{kAZRoot, L"所有", {kAZProfession, kAZMajorClass, kAZMinorClass}};
    static const TreeShape kBySystem{kAZRoot, L"所有", {kAZFirstSystem, kAZSecondSystem, kAZThirdSystem}};
    static const TreeShape kByZone{kAZZoneRoot, L"全部", {}};
    switch (nKind) {
    case kAZTreeByFloor: return &kByFloor;
    case kAZTreeByClass: return &kByClass;
    case kAZTreeBySystem: return &kBySystem;
    case kAZTreeByZone: return &kByZone;
    default: return nullptr;
    }
}

CStructTreeBuilder::NodePtr CAZStructTreeData::NewNode() const { return std::make_unique<AZTreeNode>(); }

bool CAZStructTreeData::Collect(int nKind, int nProxyId, CNodeCollector& nodes)
{
    const CString root = nodes.RootKey();
    if (nKind == kAZTreeBySystem) {
        std::vector<AZSystemRecord> systems;
        if (!ComponentCatalogues::GetAZSystems(nProxyId, systems)) return false;
        for (const AZSystemRecord& record : systems) {
            const CString code = nodes.Code({record.sSysKey});
            const bool bSecond = !record.sSecSys.IsEmpty(), bThird = !record.sThirdSys.IsEmpty();
            CString key = nodes.Add(kAZFirstSystem, root, record.sFirstSys, record.sFirstSys,
                                    bSecond || bThird ? CString() : code);
            if (bSecond)
                key = nodes.Add(kAZSecondSystem, key, record.sSecSys, record.sSecSys, bThird ? CString() : code);
            if (bThird) nodes.Add(kAZThirdSystem, key, record.sThirdSys, record.sThirdSys, code);
        }
        return true;
    }
    // The classes come from the catalogue: without it every component would be left out.
    if (nKind == kAZTreeByClass && !ComponentCatalogues::HaveAZCatalogue()) return false;
    std::vector<AZStructRecord> structs;
    if (!ComponentCatalogues::GetAZStructs(nProxyId, structs)) return false;
    for (const AZStructRecord& record : structs) {
        if (nKind == kAZTreeByFloor) {
            nodes.Add(kAZFloor, root, record.sFloor, record.sFloor + L"层", nodes.Code({record.sFloor}));
        } else if (nKind == kAZTreeByClass) {
            AZComponentRecord comp;
            if (!ComponentCatalogues::FindAZComponent(record.sCompKey, comp)) continue;
            const CString prof = nodes.Add(kAZProfession, root, comp.sProfName, comp.sProfName);
            const CString major = nodes.Add(kAZMajorClass, prof, comp.sBigComp, comp.sBigComp);
            nodes.Add(kAZMinorClass, major, comp.sSubComp, comp.sSubComp, nodes.Code({record.sCompKey}));
        } else {
            CString parent = root;
            if (!record.sZoneType.IsEmpty())
                parent = nodes.AddWithKey(kAZZoneType, root, root + L'$' + record.sZoneType, record.sZoneType);
            nodes.AddWithKey(kAZZone, parent, root + L'$' + record.sZone + L'$' + record.sZoneType, record.sZone,
                             nodes.Code({record.sZone, record.sZoneType}));
        }
    }
    return true;
}

void CAZStructTreeData::Sort(int nKind, NodeList& list)
{
    if (nKind == kAZTreeByZone) return SortByNameUnzonedLast(list);
    if (nKind == kAZTreeByFloor)
        return SortByKindAndKey(
            list, [](const BaseNode& node) { return FloorKey(node.strName); }, [](int) { return false; });
    SortByName(list);
}

void CAZStructTreeData::ForgetRecords(int nProxyId) { ComponentCatalogues::ForgetAZRecords(nProxyId); }

void CAZStructTreeData::ClearRecords() { ComponentCatalogues::ClearAZRecords(); }

#include "AZStructTreeData.h"

#include "ComponentCatalogues.h"

using namespace TavrelQX_Tree;

namespace {

enum : int {
    kTreeByFloor = 5,
    kTreeByClass = 6,
    kTreeBySystem = 7,
    kTreeByZone = 8,
    kRoot = 19,
    kZoneRoot = 33,
    kZone = 34,
    kZoneType = 35,
    kFloor = 36,
    kProfession = 37,
    kMajorClass = 38,
    kMinorClass = 39,
    kFirstSystem = 40,
    kSecondSystem = 41,
    kThirdSystem = 42,
};

}  // namespace

const CStructTreeBuilder::TreeShape* CAZStructTreeData::Shape(int nKind) const
{
    static const TreeShape kByFloor{kRoot, L"所有", {}};
    static const TreeShape kByClass{kRoot, L"所有", {kProfession, kMajorClass, kMinorClass}};
    static const TreeShape kBySystem{kRoot, L"所有", {kFirstSystem, kSecondSystem, kThirdSystem}};
    static const TreeShape kByZone{kZoneRoot, L"全部", {}};
    switch (nKind) {
    case kTreeByFloor: return &kByFloor;
    case kTreeByClass: return &kByClass;
    case kTreeBySystem: return &kBySystem;
    case kTreeByZone: return &kByZone;
    default: return nullptr;
    }
}

CStructTreeBuilder::NodePtr CAZStructTreeData::NewNode() const { return std::make_unique<AZTreeNode>(); }

bool CAZStructTreeData::Collect(int nKind, int nProxyId, CNodeCollector& nodes)
{
    const CString root = nodes.RootKey();
    if (nKind == kTreeBySystem) {
        std::vector<AZSystemRecord> systems;
        if (!ComponentCatalogues::GetAZSystems(nProxyId, systems)) return false;
        for (const AZSystemRecord& record : systems) {
            const CString code = nodes.Code({record.sSysKey});
            const bool bSecond = !record.sSecSys.IsEmpty(), bThird = !record.sThirdSys.IsEmpty();
            CString key = nodes.Add(kFirstSystem, root, record.sFirstSys, record.sFirstSys,
                                    bSecond || bThird ? CString() : code);
            if (bSecond) key = nodes.Add(kSecondSystem, key, record.sSecSys, record.sSecSys, bThird ? CString() : code);
            if (bThird) nodes.Add(kThirdSystem, key, record.sThirdSys, record.sThirdSys, code);
        }
        return true;
    }
    // The classes come from the catalogue: without it every component would be left out.
    if (nKind == kTreeByClass && !ComponentCatalogues::HaveAZCatalogue()) return false;
    std::vector<AZStructRecord> structs;
    if (!ComponentCatalogues::GetAZStructs(nProxyId, structs)) return false;
    for (const AZStructRecord& record : structs) {
        if (nKind == kTreeByFloor) {
            nodes.Add(kFloor, root, record.sFloor, record.sFloor + L"层", nodes.Code({record.sFloor}));
        } else if (nKind == kTreeByClass) {
            AZComponentRecord comp;
            if (!ComponentCatalogues::FindAZComponent(record.sCompKey, comp)) continue;
            const CString prof = nodes.Add(kProfession, root, comp.sProfName, comp.sProfName);
            const CString major = nodes.Add(kMajorClass, prof, comp.sBigComp, comp.sBigComp);
            nodes.Add(kMinorClass, major, comp.sSubComp, comp.sSubComp, nodes.Code({record.sCompKey}));
        } else {
            CString parent = root;
            if (!record.sZoneType.IsEmpty())
                parent = nodes.AddWithKey(kZoneType, root, root + L'$' + record.sZoneType, record.sZoneType);
            nodes.AddWithKey(kZone, parent, root + L'$' + record.sZone + L'$' + record.sZoneType, record.sZone,
                             nodes.Code({record.sZone, record.sZoneType}));
        }
    }
    return true;
}

void CAZStructTreeData::Sort(int nKind, NodeList& list)
{
    if (nKind == kTreeByZone) return SortByNameUnzonedLast(list);
    if (nKind == kTreeByFloor)
        return SortByKindAndKey(list, [](const BaseNode& node) { return FloorKey(node.strName); },
                                [](int) { return false; });
    SortByName(list);
}

void CAZStructTreeData::ForgetRecords(int nProxyId) { ComponentCatalogues::ForgetAZRecords(nProxyId); }

void CAZStructTreeData::ClearRecords() { ComponentCatalogues::ClearAZRecords(); }

#pragma once

#include <map>
#include <vector>

#include "StructTreeBuilder.h"
#include "SvcXKB/XKBServices.h"

// The rebar structure trees of a unit project: kind 9 by floor, component type and component
// ("GetGJStructList"), kind 10 by region and region type ("GetGJRegionList"). Both record lists
// are kept per unit project.
class KVX_API CGJStructTreeData : public CStructTreeBuilder {
protected:
    const TreeShape* Shape(int nKind) const override;
    NodePtr NewNode() const override;
    bool Collect(int nKind, int nProxyId, CNodeCollector& nodes) override;
    void Sort(int nKind, NodeList& list) override;
    void ForgetRecords(int nProxyId) override;
    void ClearRecords() override;

private:
    const std::vector<GJStructRecord>* StructRecords(int nProxyId);
    const std::vector<GJRegionRecord>* RegionRecords(int nProxyId);

    std::map<int, std::vector<GJStructRecord>> m_structs;
    std::map<int, std::vector<GJRegionRecord>> m_regions;
};

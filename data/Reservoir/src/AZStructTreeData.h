#pragma once

#include "StructTreeBuilder.h"

// The installation structure trees of a unit project: kind 5 by floor, kind 6 by component class
// (from the installation component catalogue), kind 7 by system, kind 8 by zone type and zone. The
// records come from the process-wide installation service cache (ComponentCatalogues.h); forgetting
// a unit project drops its entries there too.
class KVX_API CAZStructTreeData : public CStructTreeBuilder {
protected:
    const TreeShape* Shape(int nKind) const override;
    NodePtr NewNode() const override;
    bool Collect(int nKind, int nProxyId, CNodeCollector& nodes) override;
    void Sort(int nKind, NodeList& list) override;
    void ForgetRecords(int nProxyId) override;
    void ClearRecords() override;
};

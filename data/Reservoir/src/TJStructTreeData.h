#pragma once

#include <map>
#include <vector>

#include "StructTreeBuilder.h"
#include "SvcTJ/TJServices.h"

// The civil-works structure trees of a unit project: kind 3 by floor and component class (the
// classes from the civil-works component catalogue), kind 4 by zone and region type. The
// "GetTJStructList" records are kept per unit project for both.
class KVX_API CTJStructTreeData : public CStructTreeBuilder {
protected:
    const TreeShape* Shape(int nKind) const override;
    NodePtr NewNode() const override;
    bool Collect(int nKind, int nProxyId, CNodeCollector& nodes) override;
    void Sort(int nKind, NodeList& list) override;
    void ForgetRecords(int nProxyId) override { m_records.erase(nProxyId); }
    void ClearRecords() override { m_records.clear(); }

private:
    const std::vector<StTJStruct>* Records(int nProxyId);

    std::map<int, std::vector<StTJStruct>> m_records;
};

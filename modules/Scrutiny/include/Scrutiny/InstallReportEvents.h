#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Scrutiny/ReportEvents.h"

// The installation's material reports.
namespace Scrutiny {

// The specialties' order of the fittings report ("建筑" 0 ... "消防" 5); an unknown text is added with 0.
KVX_API std::map<CString, int>& SpecialtyOrder();

// Report types 10 and 12 (all materials, materials above the height limit) and 11 (fittings): the
// installation items under their specialty and component group rows, per key and per 100 m².
class KVX_API CAzMaterialsEvent : public CReportEventMember {
public:
    // One material or fitting as both reports hold it.
    struct Row {
        int rowColor = KVX_SCRUTINY::kNoRowColor;
        CString profession, component, subComponent, comName, calName, characterist, unit;
        KVX_SCRUTINY::AttrValues values;
    };
    struct Node {
        CString label;
        Row row;
        std::vector<std::unique_ptr<Node>> children;
    };
    // The type of a materials report (kReportAllMaterials, kReportOverHeight) or kReportFittings.
    explicit CAzMaterialsEvent(int type);
    void OnFetchRecord() override;
    void FetchData() override;

protected:
    const ReportColumns& Columns() const override;
    void BuildRows() override;

private:
    bool Fittings() const { return m_type == kReportFittings; }
    void WriteNode(Node& node);
    int m_type;
    std::vector<Row> m_records;
    Node m_root;
    std::map<CString, Node*> m_nodes;
};

}  // namespace Scrutiny

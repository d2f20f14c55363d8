#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Scrutiny/ReportEvents.h"

// The cost index reports: amounts per key and per square metre of the area, "合计" above and below.
namespace Scrutiny {

// Report type 0, "分部分项造价指标表": the amounts per division path under the building and the
// installation group.
class KVX_API CFBFXReportEvent : public CReportEventMember {
public:
    void OnFetchRecord() override;
    void FetchData() override;

protected:
    const ReportColumns& Columns() const override;
    void BuildRows() override;

private:
    struct Node {
        KVX_SCRUTINY::LevelTargetRow row;
        std::vector<std::unique_ptr<Node>> children;
    };
    void AddPath(Node& group, const KVX_SCRUTINY::LevelTargetRow& record);
    void WriteNode(const Node& node);
    void WriteTotal();
    std::vector<std::unique_ptr<KVX_SCRUTINY::LevelTargetRow>> m_records;
    Node m_root;
    bool m_hasRoot = false;
    std::map<CString, Node*> m_pathNodes;
};

// Report type 6, "单位工程造价指标表": the rebar tab's unit projects with their price per key and per
// square metre; on another tab nothing is asked.
class KVX_API CGJUnitProjZJReportEvent : public CReportEventMember {
public:
    void OnFetchRecord() override;
    void FetchData() override;

protected:
    const ReportColumns& Columns() const override;

private:
    void WriteRecord(const KVX_SCRUTINY::UnitProjTarget& row, bool total);
    std::vector<std::unique_ptr<KVX_SCRUTINY::UnitProjTarget>> m_rows;
};

}  // namespace Scrutiny

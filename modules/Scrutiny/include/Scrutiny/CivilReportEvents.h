#pragma once

#include <memory>
#include <vector>

#include "Scrutiny/ReportEvents.h"

// The civil works' quantity summaries.
namespace Scrutiny {

// A record order by three texts, each compared character by character.
struct KVX_API TextTripleLess {
    bool operator()(const KVX_SCRUTINY::TJSWLRow& a, const KVX_SCRUTINY::TJSWLRow& b) const;
};

// Report types 3-5, the civil works' concrete, formwork and scaffolding quantities per key and per
// 100 m², merged by name, unit and size.
class KVX_API CTJSWLReportEvent : public CReportEventMember {
public:
    explicit CTJSWLReportEvent(int reportType) : m_reportType(reportType) {}
    // These summaries have no "RowColor": their rows keep the report's colours.
    void OnSectionFormat(const report::Object&) override {}
    void OnFetchRecord() override;
    void FetchData() override;

protected:
    const ReportColumns& Columns() const override;
    void BuildRows() override;

private:
    int m_reportType;
    std::vector<std::unique_ptr<KVX_SCRUTINY::TJSWLRow>> m_records;
    std::vector<KVX_SCRUTINY::TJSWLRow*> m_rows;
};

}  // namespace Scrutiny

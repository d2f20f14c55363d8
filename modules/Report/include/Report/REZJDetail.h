#pragma once

#include <vector>

#include "Analyzer/AnalyzerRecords.h"
#include "Report/ReportEvent.h"

class CDataTransfer;
class IReportColumnSetting;

// One column of the cost detail report.
struct ZJDetailColumn {
    CString title;
    CString field;
    double width = 0;
    int align = 0;
};

// The cost detail report (report type 15: cost bill and quota items, table kind 2): a line per row
// with quantity, weighted unit price, total and its six components under "其中", and the totals of
// the unit projects in "Group1".
class KVX_API CREZJDetail : public CBaseReportEvent {
public:
    CREZJDetail();
    void OnInitialize() override;
    void OnFetchRecord() override;
    void OnSectionFormat(const report::Object& section) override;

private:
    bool Guard() const;
    CString FieldOf(const CString& title) const;
    void Write(const CString& title, const CString& text);
    void WriteTotals(report::Section section);

    CDataTransfer* m_data;
    IReportColumnSetting* m_settings;
    std::vector<ZJDetailColumn> m_columns;
    std::vector<TavrelKVX_DA::AnalyseAttr> m_lines;
    TavrelKVX_DA::LineFundMap m_funds;
    report::Field m_codeField;
    report::Section m_contentRow;
};

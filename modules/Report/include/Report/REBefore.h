#pragma once

#include <vector>

#include "Analyzer/AnalyzerRecords.h"
#include "Report/ReportEvent.h"
#include "Report/ReportRecords.h"

class CDataTransfer;
class IReportColumnSetting;

// The general report (report type 0) on "统计分析.grf": resource consumption (type 3), civil-works
// quantities (type 6) and every analysis without a report of its own. Summary values are summed
// here from the per-project values; every column follows the user's settings.
class KVX_API CREBefore : public CBaseReportEvent {
public:
    CREBefore();
    void OnInitialize() override;
    void OnFetchRecord() override;
    void OnSectionFormat(const report::Object& section) override;

    // 2.7 without a line break; else 0.21 a GBK byte of the longer part around the first break.
    static double TextWidth(const CString& text);
    // "%.2f", empty for "0.00".
    static CString FormatAmount(double value);

private:
    report::Column AddColumn(const CString& caption, const CString& key, double extra);
    double ColumnWidth(const CString& caption) const;
    void WriteTotals(report::Section section);

    CDataTransfer* m_data;
    IReportColumnSetting* m_settings;
    report::Field m_serialField;
    report::Section m_contentRow;
    int m_tableKind = kTableNone;
    int m_analyseType = 0;
    std::vector<CString> m_baseCaptions;
    std::vector<CString> m_projCaptions;
    ProjStructList m_projects;
    std::vector<TavrelKVX_DA::AnalyseAttr> m_lines;
    TavrelKVX_DA::LineValueMap m_values;
    bool m_single = true;
};

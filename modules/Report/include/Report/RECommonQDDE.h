#pragma once

#include <vector>

#include "Analyzer/AnalyzerRecords.h"
#include "Report/ReportEvent.h"
#include "Report/ReportRecords.h"

class CDataTransfer;
class IReportColumnSetting;

// The bill and quota item reports on "统计分析.grf": item columns, a block of quantity, unit price
// and total per project (grouped by project, or by measure in a comparison of several projects),
// the summary columns, one record per line and the "合价" totals rows of "Group1".
class KVX_API CRECommonQDDE : public CBaseReportEvent {
public:
    CRECommonQDDE();
    void OnInitialize() override;
    void OnFetchRecord() override;
    void OnSectionFormat(const report::Object& section) override;

    // 0.27 cm a character; with line breaks, 0.27 a GBK byte of the longest line.
    static double TextWidth(const CString& text);
    // "%.2f", empty for the no-value marker and for "0.00".
    static CString FormatAmount(double value);

private:
    bool Guard();
    double ColumnWidth(const CString& caption) const;
    report::Column AddColumn(const CString& caption, const CString& key, double extra);
    void WriteTotals(report::Section section);

    CDataTransfer* m_data;
    IReportColumnSetting* m_settings;
    int m_tableKind = kTableNone;
    ProjStructList m_projects;
    std::vector<TavrelKVX_DA::AnalyseAttr> m_lines;
    TavrelKVX_DA::LineValueMap m_values;
    std::vector<CString> m_baseCaptions;
    std::vector<CString> m_projCaptions;
    std::vector<CString> m_sumCaptions;
    bool m_single = false;
    report::Field m_serialField;
    report::Section m_contentRow;
};

#pragma once

#include <vector>

#include "Analyzer/AnalyzerRecords.h"
#include "Report/ReportEvent.h"
#include "Report/ReportRecords.h"

class CDataTransfer;
class IReportColumnSetting;

// The installation reports on "统计分析.grf": item columns, one quantity column per project
// (grouped by measure in a comparison, by project in a summary) and "合计总量" outside comparisons.
class KVX_API CREAZBase : public CBaseReportEvent {
public:
    CREAZBase();
    void OnSectionFormat(const report::Object& section) override;

    static CString KeyOf(const CString& caption, const CString& suffix);
    static double ColumnWidthOf(const CString& caption);
    static int ContentAlignOf(const CString& caption);
    // 2 without a line break; else 0.21 a GBK byte of the longest line.
    static double TextWidthOf(const CString& text);
    // Every "$" a line break.
    static CString ExpandLineBreaks(const CString& text);
    // Fixed point with 2 decimals (the annex: none).
    virtual CString FormatQuantity(double value) const;

protected:
    void ClearColumns();
    report::Column AddColumn(const CString& caption, const CString& key, double extra);
    void BuildGroupsByMeasure();
    void BuildGroupsByProject();
    double GroupExtraWidth(const CString& text) const;
    void KeepRowMarker();
    // Steps 1-6 of an initialise over the item captions; false when nothing is to be shown.
    bool Initialise(const std::vector<CString>& itemCaptions);
    // One record's quantities and total; then Group1 hidden.
    void WriteQuantities(const std::vector<TavrelKVX_DA::ProjQ>& quantities);
    void HideGroupRows();
    bool HasReport() const;

    CDataTransfer* m_data;
    IReportColumnSetting* m_settings;
    std::vector<CString> m_measures;
    ProjStructList m_projects;
    report::Field m_rowMarker;
    report::Section m_contentRow;
};

class KVX_API CREAZConsumption : public CREAZBase {
public:
    void OnInitialize() override;
    void OnFetchRecord() override;

private:
    std::vector<TavrelKVX_DA::RptDataAZConsumption> m_rows;
};

class KVX_API CREAZAnnex : public CREAZBase {
public:
    void OnInitialize() override;
    void OnFetchRecord() override;
    CString FormatQuantity(double value) const override;

private:
    std::vector<TavrelKVX_DA::RptDataAZAnnex> m_rows;
};

#pragma once

#include <vector>

#include "Analyzer/Analyzer.h"
#include "Report/ChartDataTransfer.h"
#include "Report/ReportDataSerialization.h"
#include "Report/ReportRecords.h"
#include "os/CString.h"
#include "os/Export.h"

// The process-wide holder of the report result on show: what the report events, charts and grids
// read, and what the last-report file keeps between runs.
class KVX_API CDataTransfer {
public:
    // The last-report file in the user data folder.
    static constexpr const wchar_t* kLastReportFile = L"TKVXReportInfo.kvxrpt";

    CDataTransfer();
    virtual ~CDataTransfer();

    // Mode, table kind, single flag and analysis type 0, texts and collections emptied; the rebar
    // column width and the time-range flag stay.
    void Clear();
    // A new result from the analysis library; without one nothing changes.
    void FetchData();

    // Also tells the column settings the report now on show.
    void SetTableKind(int kind);
    void SetAnalyseType(int type) { m_analyseType = type; }
    void SetTitle(const CString& title)
    {
        m_title = title;
        m_savedName = title;
    }
    void SetDesc(const CString& desc) { m_desc = desc; }

    int GetAnalyseType() const { return m_analyseType; }
    int GetTableKind() const { return m_tableKind; }
    int GetMode() const { return m_mode; }
    int IsSingle() const { return m_single; }
    CString GetTitle() const { return m_title; }
    CString GetDesc() const { return m_desc; }
    bool HasTimeRange() const { return m_timeRange; }
    double GetRebarColumnWidth() const { return m_rebarWidth; }
    // The analysis library's width of the rebar summary columns, asked at each call.
    double GetSummaryColumnWidth() const { return TavrelKVX_DA::GetReportData()->GetSummaryColumnWidth(); }
    bool IsNotRebarAnalysis() const { return m_analyseType != kAnalyseGjWeight && m_analyseType != kAnalyseGjJoint; }

    void GetProjectList(ProjStructList& out) const { out = m_data.ProjectList; }
    void GetRowList(std::vector<TavrelKVX_DA::AnalyseAttr>& out) const { out = m_data.RowList; }
    void GetRowsAndValues(std::vector<TavrelKVX_DA::AnalyseAttr>& rows, TavrelKVX_DA::LineValueMap& values) const
    {
        rows = m_data.RowList;
        values = m_data.LineValue;
    }
    void GetRowFund(TavrelKVX_DA::LineFundMap& out) const { out = m_data.RowFund; }
    void GetSteelSummaryData(std::vector<TavrelKVX_DA::SteelSummary>& out) const { out = m_data.SteelSummaryData; }
    void GetSteelSummarySumData(std::vector<TavrelKVX_DA::SteelSummary>& out) const
    {
        out = m_data.SteelSummarySumData;
    }
    void GetSteelContrastData(std::vector<TavrelKVX_DA::SteelContrast>& out) const { out = m_data.SteelContrastData; }
    void GetSteelJointSummaryData(std::vector<TavrelKVX_DA::SteelJointSummary>& out) const
    {
        out = m_data.SteelJointSummaryData;
    }
    void GetSteelJointContrastData(std::vector<TavrelKVX_DA::SteelJointContrast>& out) const
    {
        out = m_data.SteelJointContrastData;
    }
    void GetAZConsumptionData(std::vector<TavrelKVX_DA::RptDataAZConsumption>& out) const
    {
        out = m_data.AZConsumptionData;
    }
    void GetAZAnnexData(std::vector<TavrelKVX_DA::RptDataAZAnnex>& out) const { out = m_data.AZAnnexData; }
    // The totals row of the unit projects' cost composition: "合计", each amount summed.
    void GetFundTotal(TavrelKVX_DA::UnitProjFund& total) const;

    // The result as a record of the last-report file, and back (the stored mode is not taken: the
    // mode becomes 1).
    void CopyTo(CReportDataSerialization& record) const;
    void CopyFrom(const CReportDataSerialization& record);

    // Writes the file whole (a new file renamed over the old one); on failure says "保存报表失败!"
    // and the old file stays.
    void SaveLastReport();
    // A missing, damaged or foreign file gives the cleared result with mode 1.
    void LoadLastReport();
    // The file's full path.
    static CString LastReportPath();

    // The saved analysis of that name (the rebar column width is not part of it); false when the
    // name is refused or the file could not be written. Loading keeps the single flag stored with it.
    bool SaveAnalysis(const CString& name);
    void LoadAnalysis(const CString& name);

    // The title of a project entry's column: plan and fact marks, or the attribute's title ("" for
    // a key no attribute has).
    CString ColumnTitle(const CString& columnKey, const CString& name, const CString& firstText) const;

private:
    int RankOf(const CString& columnKey) const;
    void BuildProjectList(const std::vector<TavrelKVX_DA::ProjectEntry>& entries);
    // "以下工程正在处理中" with the entries still being processed.
    void WarnProcessing(const std::vector<TavrelKVX_DA::ProjectEntry>& entries);

    int m_mode = 0;
    int m_tableKind = 0;
    int m_single = 0;
    int m_analyseType = 0;
    CString m_title;
    CString m_desc;
    CString m_savedName;
    // The collections; its header values are unused here.
    CReportDataSerialization m_data;
    double m_rebarWidth = 1.8;
    bool m_timeRange = false;
    std::vector<CString> m_extra;
    // The data layer's attribute nick names with their titles and plan flags.
    std::vector<CChartDataTransfer::AttrTitle> m_attributes;
};

// The process-wide instance, made on first use; ReleaseDataTransfer deletes it (the report window
// does so when it goes) and the next call makes a new one.
KVX_API CDataTransfer* GetDataTransfer();
KVX_API void ReleaseDataTransfer();

#pragma once

#include "Report/AnalysisFiles.h"
#include "os/Export.h"

// The process-wide chart data of the analysis on show: what the chart page draws, and what the
// chart info files keep.
class KVX_API CChartDataTransfer {
public:
    static CChartDataTransfer* Instance();
    static void Release();

    // The current analysis's chart lists from the analysis library; without its chart side nothing
    // changes.
    void LoadFromAnalyzer(bool timeMarks);
    bool SaveChartInfo() { return m_file.SaveDefault(); }
    bool SaveChartInfo(const CString& name) { return m_file.Save(name); }
    bool LoadChartInfo() { return m_file.LoadDefault(); }
    bool LoadChartInfo(const CString& name) { return m_file.Load(name); }

    int GetAnalyseType() const { return m_file.analyseType; }
    void SetAnalyseType(int type) { m_file.analyseType = type; }
    int GetTableKind() const { return m_file.tableKind; }
    void SetTableKind(int kind) { m_file.tableKind = kind; }
    const CChartInfoFile& Lists() const { return m_file; }
    CChartInfoFile& Lists() { return m_file; }

private:
    CChartInfoFile m_file;
};

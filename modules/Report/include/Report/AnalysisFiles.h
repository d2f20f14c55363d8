#pragma once

#include <vector>

#include "Analyzer/AnalyzerRecords.h"
#include "Report/ReportDataSerialization.h"
#include "os/CString.h"
#include "os/Export.h"

// The saved analysis ("<name>.kvxrpt" in the analysis-history folder, root "AnalysisHistory") and
// the chart info ("TKVXChartInfo.kvxcrt" in the user data folder, or "<name>.kvxcrt" beside a saved
// analysis; root "root"). Both are XML files that start as copies of the template folder's
// "AnalyseHistoryTmpl.xml" and "ChartInfoTmpl.xml"; values are attributes ("%d", "%lf").

// A name that would leave the analysis-history folder ("/", "\", a control character, "." or "..")
// or is empty is refused: nothing is read or written under it.
KVX_API bool IsValidAnalysisName(const CString& name);

class KVX_API CAnalyseHistory {
public:
    static constexpr const wchar_t* kTemplate = L"AnalyseHistoryTmpl.xml";
    static constexpr const wchar_t* kRoot = L"AnalysisHistory";

    // Writes Data() under the name (over an existing file); false when nothing was written.
    bool Save(const CString& name);
    // Clears, table kind 0, then reads the file of the name (made from the template when missing).
    bool Load(const CString& name);
    // The file of the current name, made from the template when missing; false for a refused name.
    bool MakePath(CString& path) const;

    CReportDataSerialization& Data() { return m_data; }
    const CString& GetName() const { return m_name; }

private:
    CString m_name;
    CReportDataSerialization m_data;
};

class KVX_API CChartInfoFile {
public:
    static constexpr const wchar_t* kTemplate = L"ChartInfoTmpl.xml";
    static constexpr const wchar_t* kDefaultFile = L"TKVXChartInfo.kvxcrt";
    static constexpr const wchar_t* kRoot = L"root";

    // Lists and the map emptied; the two integers stay.
    void Clear();
    bool SaveDefault();
    bool Save(const CString& name);
    bool LoadDefault();
    bool Load(const CString& name);

    std::vector<TavrelKVX_DA::ChartItem> project;
    std::vector<TavrelKVX_DA::ChartItem> levelInfo;
    std::vector<TavrelKVX_DA::ChartItem> perInfo;
    std::vector<TavrelKVX_DA::AreaItem> areaInfo;
    int analyseType = 0;
    int tableKind = 0;
    TavrelKVX_DA::ChapterMap chapterInfo;
    std::vector<TavrelKVX_DA::FundItem> fundInfo;

private:
    bool SaveTo(const CString& path);
    bool LoadFrom(const CString& path);
};

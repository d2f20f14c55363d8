#pragma once

#include <map>
#include <vector>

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

    void GetProjectInfo(std::vector<TavrelKVX_DA::ChartItem>& out) const { out = m_file.project; }
    void GetLevelInfo(std::vector<TavrelKVX_DA::ChartItem>& out) const { out = m_file.levelInfo; }
    void GetPerInfo(std::vector<TavrelKVX_DA::ChartItem>& out) const { out = m_file.perInfo; }
    void GetChapterInfo(TavrelKVX_DA::ChapterMap& out) const { out = m_file.chapterInfo; }
    // One item per unit project's fund: its name and total.
    void GetProjectTotals(std::vector<TavrelKVX_DA::ChartItem>& out) const;
    // The six components' shares of the funds' total (人工费 ... 税金).
    void GetFundShares(std::vector<TavrelKVX_DA::ChartItem>& out) const;
    // Components (and "综合合价"), the projects (and "合计（元）"), per component the values and their sum.
    void GetFundTable(std::vector<CString>& names, std::vector<CString>& columns,
                      std::map<int, std::vector<double>>& values) const;
    // Empties the project, perInfo, levelInfo and areaInfo lists and the chapter map.
    void ClearLists();

    // The share a pie shows of a component: 0 for a component or total near 0, at least 0.03 % of
    // the total.
    static double PieShareValue(double total, double component);
    // The title of a model-tree node at a time key: plan and fact marks, or the attribute's title.
    // `attributes` are (nick name, title, in plan, code) in the data layer's order. A key names an
    // attribute by its nick name or by its code: the analyses mark their columns with the codes
    // ("CB"), while the data layer's nick names are display words ("成本", and "模型" for "SLMD").
    struct AttrTitle {
        CString nickName;
        CString title;
        bool plan = true;
        CString code;
        bool Names(const CString& key) const { return nickName == key || (!code.IsEmpty() && code == key); }
    };
    static CString MakeTimeLabel(const CString& timeKey, const CString& nodeName, const CString& nodeCode,
                                 const std::vector<AttrTitle>& attributes, bool timeMarks);
    // The data layer's attribute nick names with their titles and plan flags.
    static std::vector<AttrTitle> LoadAttrTitles();
    // The order of a column key: "_Plan" -2, "_Fact" -1, "SLMD" 0, else the 1-based position of its
    // attribute (the count of attributes for none).
    static int TimeRank(const std::wstring& key, const std::vector<AttrTitle>& attributes);
    // The project items in time order: "_Plan", "_Fact", "SLMD", then by attribute position.
    static void SortByTime(std::vector<TavrelKVX_DA::ChartItem>& items, const std::vector<AttrTitle>& attributes);
    // The value per m² of each item: the first area whose mark occurs in the item's mark and is not 0.
    static std::vector<TavrelKVX_DA::ChartItem> LevelValues(const std::vector<TavrelKVX_DA::ChartItem>& items,
                                                            const std::vector<TavrelKVX_DA::AreaItem>& areas);

private:
    CChartInfoFile m_file;
};

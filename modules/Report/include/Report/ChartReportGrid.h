#pragma once

#include <map>
#include <set>
#include <vector>

#include "Analyzer/AnalyzerRecords.h"
#include "os/CString.h"
#include "uikit/Grid.h"

// A grid of the report family: a column header of several text lines (the column information sets
// how many) that the user cannot resize. Its rows and cells are the kit's (the family's own row and
// cell classes add nothing).
class KVX_API CMultiLineHeaderGridCtrl : public uikit::GridCtrl {
public:
    explicit CMultiLineHeaderGridCtrl(int id = 0) : uikit::GridCtrl(id) {}

protected:
    bool OnTrackHeader() override { return false; }
};

// A multi-line header grid that marks the columns of projects still being processed: their header
// shows the name and a red "(正在处理)".
class KVX_API CQVOwnerDrawGrid : public CMultiLineHeaderGridCtrl {
public:
    static constexpr const wchar_t* kProcessingMark = L"(正在处理)";
    explicit CQVOwnerDrawGrid(int id = 0);
    void ClearProcessingColumns() { m_processing.clear(); }
    void MarkProcessingColumn(int column) { m_processing.insert(column); }
    bool IsProcessingColumn(int column) const { return m_processing.count(column) != 0; }

private:
    std::set<int> m_processing;
};

// The column information of those grids: a processing column's header is drawn empty by the kit, then
// its name on one line and the red mark right of it.
class KVX_API CQVGridColsInfo : public uikit::GridColumnsInfo {
public:
    void DrawColumn(uikit::ItemPainter& painter, int column, uikit::Rect rect) override;
};

// The chart page's grid (10533): the numbers of the current table kind (comparison, summary or cost
// composition) from the chart data.
class KVX_API CChartReportGridCtrl : public CQVOwnerDrawGrid {
public:
    static constexpr int IDC_GRID = 10533;
    CChartReportGridCtrl();

    // Reloads the chart data and builds the table of its table kind (0, 1, 2; another builds nothing).
    void RefreshGrid();
    void ReloadData();
    void BuildCompareGrid();
    void BuildSummaryGrid();
    void BuildFundGrid();

    // Empty at or below the no-value marker; "%.0f" for counts (type 8), else "%.2f" with "0.00" empty.
    CString FormatCell(double value) const;
    // Adds the value brought to two decimals (a total at the marker takes it); a value at or below the
    // marker makes a total of about 0 the marker.
    static void AddRounded(double& total, double value);
    // "合计" with "(kg)" (type 7), "(个)" (type 8) or "(元)".
    CString TotalCaption() const;
    // The chapter of a "Joint+<library>++Lib++<chapter>" title for types 1 and 2, else the title.
    CString RowTitle(const CString& title) const;
    // The wider line of a two-line header (split at its first line feed) with an average character,
    // a vertical scroll bar and two window edges.
    int CalcColumnWidth(const CString& text) const;

private:
    // An empty grid of two header lines, read-only, with line numbers.
    void CommonSetUp();
    void AddProjectColumns();
    // Every header centred and of several lines.
    void FinishHeaders();
    void FillChapterRow(uikit::GridRow& row, const TavrelKVX_DA::ChartItem& info, double* total);
    void SetCell(uikit::GridRow& row, int column, const CString& text);

    int m_analyseType = 0;
    TavrelKVX_DA::ChapterMap m_chapters;
    std::vector<TavrelKVX_DA::ChartItem> m_rows;
    std::vector<TavrelKVX_DA::ChartItem> m_projects;
    std::map<std::wstring, int> m_columnOf;
};

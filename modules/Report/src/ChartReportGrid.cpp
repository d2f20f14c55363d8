/*
 * Shows the chart figures as a read-only grid with a totals row, a row per chapter and a column
 * per project, or as a fund table. RefreshGrid copies the lists from CChartDataTransfer and picks
 * a builder by table kind. The builders reset the grid, add columns and then fill rows, finding a
 * project's column through a map from its mark. Projects still being processed are marked in their
 * column header, and the column class at the top draws that mark in red.
 */
#include "Report/ChartReportGrid.h"

#include <cmath>

#include "CommonKit/StringUtils.h"
#include "Report/ChartDataTransfer.h"
#include "Report/DataTransfer.h"
#include "uikit/GridItems.h"
#include "uikit/Popup.h"

namespace {

constexpr int kTextMargin = 3;
constexpr int kCentre = uikit::HDF_CENTER;

}  // namespace

// Installs the column object whose DrawColumn paints the processing mark; that method finds its
// way back here through GetGrid.
CQVOwnerDrawGrid::CQVOwnerDrawGrid(int id) : CMultiLineHeaderGridCtrl(id)
{
    SetColumnsInfo(std::make_unique<CQVGridColsInfo>());
}

void CQVGridColsInfo::DrawColumn(uikit::ItemPainter& painter, int column, uikit::Rect rect)
{
    if (column < 0 || column >= static_cast<int>(Columns().size())) return;
    auto* grid = dynamic_cast<CQVOwnerDrawGrid*>(GetGrid());
    // Columns without a processing mark, and grids of another type, get the toolkit's ordinary
    // header drawing.
    if (!grid || !grid->IsProcessingColumn(column)) {
        uikit::GridColumnsInfo::DrawColumn(painter, column, rect);
        return;
    }
    uikit::GridColumn& col = Columns()[static_cast<size_t>(column)];
    const CString name = col.name;
    // The name is blanked for the base call so that it paints the header without text, and
    // restored right after it, since the column must keep its real name for later drawing. The
    // copy has to be taken before the blanking.
    col.name = CString();
    uikit::GridColumnsInfo::DrawColumn(painter, column, rect);
    col.name = name;
    CString shown = name;
    // The mark is taken out of the caption because it is drawn separately in red below; line feeds
    // become spaces so the caption runs on one line.
    shown.Replace(CQVOwnerDrawGrid::kProcessingMark, L"");
    shown.Replace(L"\n", L" ");
    const uikit::Rect text{rect.left + kTextMargin, rect.top, rect.right - kTextMargin, rect.bottom};
    painter.DrawText(text, shown, uikit::Rgb(0, 0, 0), false);
    // The red mark starts where the black caption ends, so its place follows the measured text
    // width.
    const int x = text.left + painter.GetTextWidth(shown);
    painter.DrawText(uikit::Rect{x, rect.top, text.right, rect.bottom}, CQVOwnerDrawGrid::kProcessingMark,
                     uikit::Rgb(255, 0, 0), false);
}

CChartReportGridCtrl::CChartReportGridCtrl() : CQVOwnerDrawGrid(IDC_GRID) { ReloadData(); }

// Takes over the lists and the analysis type, which steer formatting and captions. The table kind
// is not kept here; RefreshGrid reads it directly.
void CChartReportGridCtrl::ReloadData()
{
    const CChartDataTransfer* chart = CChartDataTransfer::Instance();
    chart->GetChapterInfo(m_chapters);
    chart->GetPerInfo(m_rows);
    chart->GetProjectInfo(m_projects);
    m_analyseType = chart->GetAnalyseType();
}

void CChartReportGridCtrl::RefreshGrid()
{
    // Has to come first, because the builders work on the members this fills. A table kind other
    // than 0, 1 or 2 leaves the grid as it stands.
    ReloadData();
    switch (CChartDataTransfer::Instance()->GetTableKind()) {
    case 0: BuildCompareGrid(); break;
    case 1: BuildSummaryGrid(); break;
    case 2: BuildFundGrid(); break;
    default: break;
    }
}

// kNoValue and anything below it give an empty cell, and the negated test catches NaN as well.
// 0.004 formats as 0.00 and is blanked, whereas a kAnalyseGjJoint value is shown without decimals,
// so a zero there appears as 0.
CString CChartReportGridCtrl::FormatCell(double value) const
{
    if (!(value > TavrelKVX_DA::kNoValue)) return CString();
    const CString text = CString::Formatted(m_analyseType == kAnalyseGjJoint ? L"%.0f" : L"%.2f", value);
    return text == L"0.00" ? CString() : text;
}

// Rounds each value to two decimals before adding, so the total agrees with cells shown to two
// decimals. A missing value turns a total that is still zero into kNoValue, and the next real
// value then replaces it: kNoValue, 3.456, kNoValue leaves the total at kNoValue, 3.46, 3.46. A
// total with nothing but missing values thus shows as an empty cell.
void CChartReportGridCtrl::AddRounded(double& total, double value)
{
    if (value > TavrelKVX_DA::kNoValue) {
        const double rounded = std::floor(value * 100 + 0.5) / 100;
        total = total > TavrelKVX_DA::kNoValue ? total + rounded : rounded;
    } else if (total > -0.000001 && total < 0.000001) {
        total = TavrelKVX_DA::kNoValue;
    }
}

CString CChartReportGridCtrl::TotalCaption() const
{
    return m_analyseType == kAnalyseGjWeight  ? L"合计(kg)"
           : m_analyseType == kAnalyseGjJoint ? L"合计(个)"
                                              : L"合计(元)";
}

// For these two kinds the title combines library and chapter, and only the chapter is displayed.
CString CChartReportGridCtrl::RowTitle(const CString& title) const
{
    if (m_analyseType != kAnalyseZjqd && m_analyseType != kAnalyseZjde) return title;
    CString library, chapter;
    TKVX_TOOLBOX::SplitLibChapter(title, library, chapter);
    return chapter;
}

// Measures the text before and after the first line feed and takes the wider. Extents of 80 and
// 100 with an average character of 7, a scroll bar of 17 and edges of 2 give 107 + 17 + 4 = 128.
int CChartReportGridCtrl::CalcColumnWidth(const CString& text) const
{
    const int feed = text.Find(L'\n');
    const CString first = feed < 0 ? text : text.Left(feed);
    const CString second = feed < 0 ? text : text.Mid(feed + 1);
    const int average = GetAverageCharWidth();
    const int widest = std::max(GetTextExtent(first).cx + average, GetTextExtent(second).cx + average);
    const uikit::ScreenMetrics metrics = uikit::GetScreenMetrics();
    return widest + metrics.vScrollWidth + 2 * metrics.edgeWidth;
}

// Run first by each builder. The column map and processing marks refer to column numbers, so they
// must go together with the columns, or they would point into the old layout.
void CChartReportGridCtrl::CommonSetUp()
{
    RemoveAll();
    DeleteAllColumns();
    ClearProcessingColumns();
    m_columnOf.clear();
    GetColumnsInfo().SetHeaderLineCount(2);
    EnableHeader(true, 8);
    EnableRowHeader(true, 8, 30);
    SetEditFirstClick(false);
    EnableLineNumbers(true);
    SetReadOnly(true);
}

// Replaces the cell's item with a new bordered one, whose ownership passes to the row.
void CChartReportGridCtrl::SetCell(uikit::GridRow& row, int column, const CString& text)
{
    row.ReplaceItem(column, std::make_unique<uikit::CBorderGridItem>(uikit::GridValue(text)));
}

// Column 0 and a column per project (a project being processed marked), the column map rebuilt.
void CChartReportGridCtrl::AddProjectColumns()
{
    InsertColumn(0, CString(), 200);
    SetColumnAlign(0, uikit::HDF_LEFT);
    for (const TavrelKVX_DA::ChartItem& project : m_projects) {
        const int column =
            InsertColumn(GetColumnCount(), CString(project.title), CalcColumnWidth(CString(project.title)));
        SetColumnAlign(column, uikit::HDF_RIGHT);
        if (project.updating) MarkProcessingColumn(column);
        // Rows are filled through this map, so a value whose mark has no entry here is not placed.
        m_columnOf[project.mark] = column;
    }
}

// A perInfo row: its title and the chapter's values under their projects' columns, a project being
// processed left empty; with a total, the placed values summed, those of a project being processed too.
void CChartReportGridCtrl::FillChapterRow(uikit::GridRow& row, const TavrelKVX_DA::ChartItem& info, double* total)
{
    SetCell(row, 0, RowTitle(CString(info.title)));
    // Gives every cell a bordered item first, so chapters without a value for some project still
    // show an empty framed cell. This covers the total column too, so a total must be written
    // after this method returns.
    for (int c = 1; c < GetColumnCount(); ++c) SetCell(row, c, CString());
    // The lookup needs the full title; the shortened one shown in column 0 is not the key.
    auto chapter = m_chapters.find(info.title);
    if (chapter == m_chapters.end()) return;
    for (const TavrelKVX_DA::ChartValue& value : chapter->second) {
        auto column = m_columnOf.find(value.mark);
        if (column == m_columnOf.end()) continue;
        if (total) AddRounded(*total, value.value);
        SetCell(row, column->second, value.updating ? CString() : FormatCell(value.value));
    }
}

void CChartReportGridCtrl::FinishHeaders()
{
    for (int c = 0; c < GetColumnCount(); ++c) {
        SetHeaderAlign(c, kCentre);
        SetHeaderMultiLine(c);
    }
}

void CChartReportGridCtrl::BuildCompareGrid()
{
    CommonSetUp();
    AddProjectColumns();
    FinishHeaders();
    uikit::GridRow* totals = AddRow(false);
    SetCell(*totals, 0, TotalCaption());
    // AddProjectColumns has entered each of these marks, so the subscript finds an existing
    // column. The figures are the projects' own values, not sums of the rows below.
    for (const TavrelKVX_DA::ChartItem& project : m_projects)
        SetCell(*totals, m_columnOf[project.mark], project.updating ? CString() : FormatCell(project.value));
    for (const TavrelKVX_DA::ChartItem& info : m_rows) FillChapterRow(*AddRow(false), info, nullptr);
    AdjustLayout();
}

void CChartReportGridCtrl::BuildSummaryGrid()
{
    CommonSetUp();
    AddProjectColumns();
    SetRowHeight();
    const int totalColumn = InsertColumn(GetColumnCount(), TotalCaption(), 150);
    SetColumnAlign(totalColumn, uikit::HDF_RIGHT);
    // The total column is filled like the others although it is hidden, and it counts in
    // GetColumnCount.
    SetColumnVisible(totalColumn, false);
    FinishHeaders();
    uikit::GridRow* totals = AddRow(false);
    SetCell(*totals, 0, TotalCaption());
    // Starting from zero matters: AddRounded treats a zero total as one that has not received a
    // value yet.
    double grand = 0;
    for (const TavrelKVX_DA::ChartItem& project : m_projects) {
        SetCell(*totals, m_columnOf[project.mark], FormatCell(project.value));
        AddRounded(grand, project.value);
    }
    SetCell(*totals, totalColumn, FormatCell(grand));
    for (const TavrelKVX_DA::ChartItem& info : m_rows) {
        uikit::GridRow& row = *AddRow(false);
        double total = 0;
        FillChapterRow(row, info, &total);
        SetCell(row, totalColumn, FormatCell(total));
    }
    AdjustLayout();
}

void CChartReportGridCtrl::BuildFundGrid()
{
    CommonSetUp();
    std::vector<CString> names, columns;
    std::map<int, std::vector<double>> values;
    CChartDataTransfer::Instance()->GetFundTable(names, columns, values);
    // Without funds the grid stays cleared, with neither columns nor rows.
    if (columns.empty()) return;
    InsertColumn(0, CString(), 100);
    SetColumnAlign(0, kCentre);
    for (const CString& name : columns) {
        const int column = InsertColumn(GetColumnCount(), name, CalcColumnWidth(name));
        SetColumnAlign(column, uikit::HDF_RIGHT);
    }
    // The last column holds the closing sum that GetFundTable appends to each row.
    SetColumnVisible(GetColumnCount() - 1, false);
    FinishHeaders();
    for (size_t n = 0; n < names.size(); ++n) {
        uikit::GridRow& row = *AddRow(false);
        SetCell(row, 0, names[n]);
        const std::vector<double>& list = values[static_cast<int>(n)];
        // Column 0 holds the name, so number k goes to column k + 1, and the bound keeps a longer
        // list inside the grid. The numbers go in as doubles and do not pass through FormatCell.
        for (size_t k = 0; k < list.size() && static_cast<int>(k) + 1 < GetColumnCount(); ++k)
            row.ReplaceItem(static_cast<int>(k) + 1,
                            std::make_unique<uikit::CBorderGridItem>(uikit::GridValue(list[k])));
    }
    AdjustLayout();
}

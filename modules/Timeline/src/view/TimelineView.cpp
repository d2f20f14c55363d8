/*
 * Shows the plan's task tree as grid rows with chart bars and writes cell edits back to the tasks.
 * AttachPlan must run first: it links pool and pane, then builds columns and rows. FillRows walks
 * the tree depth first, giving a task one row in modes 1 and 2 and, in mode 3, a plan row on an
 * even index followed by an actual row. An edit passes from the cell through OnCellChanged to a
 * date or duration handler, and RefreshTaskRows updates the row and its ancestors. Rows hold raw
 * pointers to the pool's nodes, so they must be rebuilt before a node goes away.
 */
#include "view/TimelineView.h"

#include <algorithm>
#include <cmath>

#include "pane/TaskInfo.h"
#include "plan/PlanDates.h"
#include "uikit/Bitmaps.h"
#include "uikit/Clipboard.h"
#include "uikit/GridDateItem.h"
#include "uikit/Prompter.h"

namespace Timeline {

using uikit::Colour;
using uikit::GridValue;
using uikit::Rect;

namespace {

constexpr Colour kThinLine = uikit::Rgb(192, 192, 192);
constexpr Colour kThickLine = uikit::Rgb(185, 208, 237);
constexpr Colour kLate = uikit::Rgb(255, 0, 0);
constexpr Colour kEarly = uikit::Rgb(0, 255, 0);
constexpr unsigned kDeleteKey = 46;
constexpr unsigned kSpaceKey = 32;

bool IsSet(const COleDateTime& date) { return !IsUnsetDate(date); }

// COleDateTime counts in days, so adding a whole number moves the date and keeps the time of day.
COleDateTime AddDays(const COleDateTime& date, int days) { return COleDateTime(date.m_dt + days); }

void Warn(const wchar_t* text) { uikit::MessageBox(text, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING); }

}  // namespace

// ---- cells ----

CString CTimelineGridItem::GetLabel() const
{
    const GridValue& value = GetValue();
    // Only numeric zeros are blanked; a text value "0" is still shown.
    if (!showZero && (value.GetType() == GridValue::Int || value.GetType() == GridValue::Double) &&
        value.GetDouble() == 0)
        return CString();
    return uikit::GanttGridItem::GetLabel();
}

void CTimelineGridItem::OnDrawBorders(uikit::ItemPainter& painter, Rect rect)
{
    if (!GetOwnerList()) return;
    uikit::GridBorders b;
    OnGetBorders(b);
    // A merged range is boxed as one cell: its lines under the last row, with the first row's flags.
    const CTimelineGridItem* flags = this;
    bool bottom = true;
    if (GetMergeFirst() >= 0 && GetMergeFirst() != GetMergeLast() && GetParentRow()) {
        // Inner rows of a merged range draw no bottom line, which would otherwise cut through the
        // merged cell.
        bottom = GetParentRow()->GetRowId() == GetMergeLast();
        auto* grid = dynamic_cast<uikit::GanttGrid*>(GetOwnerList());
        // The line flags are read from the range's first cell because AddPlanRow sets them there;
        // the later rows' own flags do not count.
        if (auto* first =
                grid ? dynamic_cast<const CTimelineGridItem*>(grid->GetCell(GetMergeFirst(), GetColumnId())) : nullptr)
            flags = first;
    }
    // The thin line is drawn before the thick ones, so where both apply the thick one covers it.
    if (bottom && b.bottom && flags->thinBottom)
        painter.FillRect(Rect{rect.left, rect.bottom, rect.right + 1, rect.bottom + 1}, kThinLine);
    // The right line does not depend on the merge: each row draws its own piece, and together they
    // form one line down the range.
    if (b.right) painter.FillRect(Rect{rect.right, rect.top, rect.right + 1, rect.bottom + 1}, kThinLine);
    // Two pixels: the edge pixel and the one before it.
    if (bottom && flags->thickBottom)
        painter.FillRect(Rect{rect.left, rect.bottom - 1, rect.right + 1, rect.bottom + 1}, kThickLine);
    if (flags->thickRight)
        painter.FillRect(Rect{rect.right - 1, rect.top, rect.right + 1, rect.bottom + 1}, kThickLine);
}

CString CTimelineGridItem::ShownLabel() const
{
    auto* grid = dynamic_cast<uikit::GanttGrid*>(GetOwnerList());
    // A merged range shows its first row's cell, so an edit in another of its rows has to be
    // compared with that cell's label.
    if (grid && GetMergeFirst() >= 0 && GetMergeFirst() != GetMergeLast())
        if (const uikit::GanttGridItem* main = grid->GetCell(GetMergeFirst(), GetColumnId())) return main->GetLabel();
    return GetLabel();
}

bool CTimelineGridItem::OnUpdateValue(const CString& text)
{
    if (!view || !GetParentRow()) return uikit::GanttGridItem::OnUpdateValue(text);
    // An edit that leaves the text as it was shown changes nothing: the view is not asked.
    if (text == ShownLabel()) return true;
    const int column = GetColumnId();
    // The view checks and stores the edit first. A refusal is passed on as false and the cell
    // keeps its value.
    if (!view->OnCellChanged(GetParentRow()->GetRowId(), column, text)) return false;
    // The name is put into the cell here because OnCellChanged writes it to the pool and the bar
    // but not to the grid.
    if (column == CTimelineView::kName) SetValue(GridValue(text));
    return true;
}

void CTimelineCalendar::OnBeforeDrawMonth(int, int, std::vector<CString>& captions) const
{
    // Only the last character of a caption is kept, for example "星期一" becomes "一". An empty
    // caption is skipped, as its start index would be -1.
    for (CString& caption : captions)
        if (!caption.IsEmpty()) caption = caption.Mid(caption.GetLength() - 1);
}

CTimelineDateTimeCtrl::CTimelineDateTimeCtrl()
{
    SetFormat(L"yyyy-MM-dd");
    // An unset date is shown as blank instead of as the date value that stands for it.
    SetDrawHook([](const COleDateTime& value, CString& shown) {
        if (IsUnsetDate(value)) shown.Empty();
    });
    // With no date set the calendar opens with today selected. This moves the calendar's selection
    // and leaves the control's own value unset.
    SetDropDownHandler([this] {
        uikit::Calendar* calendar = GetCalendar();
        if (calendar && IsUnsetDate(GetTime())) calendar->SetSelection(calendar->GetToday());
    });
}

bool CTimelineDateTimeCtrl::CopyDate() const { return uikit::Clipboard::SetText(GetTime().Format(L"%Y-%m-%d")); }

bool CTimelineDateTimeCtrl::PasteDate()
{
    const CString text = uikit::Clipboard::GetText();
    COleDateTime date;
    // Text that is empty or does not parse to a valid date leaves the control as it was.
    if (text.IsEmpty() || !date.ParseDateTime(text) || date.GetStatus() != COleDateTime::valid) return false;
    SetTime(date);
    return true;
}

std::unique_ptr<uikit::Calendar> CTimelineDateTimeCtrl::CreateCalendar()
{
    return std::make_unique<CTimelineCalendar>();
}

CTimelineDateItem::CTimelineDateItem(const COleDateTime& date) : m_date(date)
{
    uikit::ConnectDatePicker(*this, m_picker);
}

void CTimelineDateItem::OnClickButton()
{
    // The button again while the calendar is open closes it.
    if (m_picker.IsDroppedDown()) {
        m_picker.CloseUp();
        return;
    }
    // The picker takes the cell's date before it opens, since it may still hold the date of an
    // earlier edit.
    m_picker.SetTime(m_date);
    m_picker.DropDown();
}

void CTimelineDateItem::SetDate(const COleDateTime& date)
{
    // The date is kept beside its text because GetLabel and the comparison in OnUpdateValue work
    // from m_date, not from the cell value.
    m_date = date;
    SetValue(GridValue(FormatPlanDate(date)));
}

CString CTimelineDateItem::GetLabel() const { return FormatPlanDate(m_date); }

uikit::InPlaceEdit CTimelineDateItem::OnCreateInPlaceEdit()
{
    m_picker.SetTime(m_date);
    uikit::InPlaceEdit edit;
    edit.kind = uikit::InPlaceEdit::Date;
    edit.text = GetLabel();
    edit.picker = &m_picker;
    return edit;
}

bool CTimelineDateItem::OnUpdateValue(const CString& text)
{
    // Empty text is a valid input and clears the date; text that does not parse to a valid date is
    // refused.
    COleDateTime date = text.IsEmpty() ? GetUnsetDate() : ParsePlanDate(text);
    if (date.GetStatus() != COleDateTime::valid) return false;
    // The same date again changes nothing: the view is not asked.
    if (date == m_date) return true;
    // The view is asked before the cell changes, so a refused date leaves the old one in place. On
    // success RefreshTaskRows has already set this cell, and SetDate repeats it with the same
    // date. A cell without a view or a row just takes the date.
    if (view && GetParentRow() && !view->OnCellChanged(GetParentRow()->GetRowId(), GetColumnId(), text)) return false;
    SetDate(date);
    return true;
}

// ---- grid ----

std::unique_ptr<uikit::GridItem> CTimelineGanttGrid::CreateItem(int, int)
{
    auto item = std::make_unique<CTimelineGridItem>();
    // Cells need the view to report edits. These are the grid's default cells; those placed later
    // get theirs in Put.
    item->view = view;
    return item;
}

void CTimelineGanttGrid::OnKeyDown(unsigned vk)
{
    // Delete clears a date cell outside read-only mode and is then used up. On any other cell it
    // goes on to the base grid.
    if (vk == kDeleteKey && view && view->GetPlan() && view->GetPlan()->GetMode() != 1) {
        auto* date = dynamic_cast<CTimelineDateItem*>(GetCurSelItem());
        if (date && date->GetParentRow()) {
            view->OnDateCleared(date->GetParentRow()->GetRowId(), date->GetColumnId());
            return;
        }
    }
    // Space scrolls the chart to the earliest visible start and still reaches the base grid
    // afterwards.
    if (vk == kSpaceKey && view) view->LocateTime();
    uikit::GanttGrid::OnKeyDown(vk);
    // The base handles the key first because it may move the selection; the chart and the pane
    // then follow the new row. Without a selection, -1 clears the selected bar.
    if (view) view->SelectBarOfRow(GetCurSel() ? GetCurSel()->GetRowId() : -1);
}

bool CTimelineGanttGrid::PreTranslateKey(unsigned key, unsigned keys)
{
    if (!(keys & uikit::MK_CONTROL) || (key != 'C' && key != 'V')) return false;
    auto* date = dynamic_cast<CTimelineDateItem*>(GetCurSelItem());
    // Copy and paste are taken over only while a date cell is being edited. In other cases false
    // lets the key go its normal way.
    if (!date || !IsEditingItem(date)) return false;
    CTimelineDateTimeCtrl& picker = static_cast<CTimelineDateTimeCtrl&>(date->GetPicker());
    if (key == 'C') return picker.CopyDate();
    // The pasted date is typed into the open editor and not written to the cell, so it takes
    // effect through the same checks as typed text.
    if (picker.PasteDate()) TypeInPlace(picker.GetDisplayText());
    // Ctrl+V counts as handled even when the clipboard holds no date, which keeps the raw text out
    // of the date editor.
    return true;
}

void CTimelineGanttGrid::OnLButtonDown(unsigned keys, uikit::Point point)
{
    // The hit is taken before the base reacts, so it still names the clicked row if the base
    // changes the scroll position. A click on the header leaves the selected bar alone.
    const Hit hit = HitTest(point);
    uikit::GanttGrid::OnLButtonDown(keys, point);
    if (view && !hit.header) view->SelectBarOfRow(hit.row);
}

void CTimelineGanttGrid::OnLButtonDblClk(unsigned keys, uikit::Point point)
{
    const Hit hit = HitTest(point);
    if (view && hit.row >= 0 && !hit.header) {
        view->ShowTaskInfoOfRow(hit.row);
        // The base gets a double-click on a row as a plain press, so its own double-click handling
        // does not run.
        uikit::GanttGrid::OnLButtonDown(keys, point);
        return;
    }
    uikit::GanttGrid::OnLButtonDblClk(keys, point);
}

// ---- view ----

CTimelineView::CTimelineView() : uikit::GanttCtrl(0xE900), m_status(uikit::Size{16, 16})
{
    uikit::LoadPngResource(m_status, L"IDR_TASK_STATUS");
}

CTimelineView::~CTimelineView() = default;

std::unique_ptr<uikit::GanttGrid> CTimelineView::CreateGrid()
{
    auto grid = std::make_unique<CTimelineGanttGrid>();
    grid->view = this;
    return grid;
}

std::unique_ptr<uikit::GanttChart> CTimelineView::CreateChart() { return std::make_unique<CTimelineChart>(); }

CTimelineChart& CTimelineView::Chart() { return static_cast<CTimelineChart&>(GetChart()); }

CTimelineGanttGrid& CTimelineView::Grid() { return static_cast<CTimelineGanttGrid&>(GetGrid()); }

void CTimelineView::AttachPlan(CTPLReservoir* pool, CTaskInfoBar* pane)
{
    // Pool and pane are kept as plain pointers and not owned, so both must stay alive while the
    // view uses them.
    m_pool = pool;
    m_pane = pane;
    // The message carries the row index. In mode 3 it may name either row of a pair;
    // OnTaskRelationsChanged sorts that out.
    SetMessageHandler(WM_TP_TASK_LINKS_CHANGED, [this](uintptr_t, intptr_t index) {
        OnTaskRelationsChanged(static_cast<int>(index));
        return intptr_t{1};
    });
    CTimelineChart& chart = Chart();
    chart.SetItemClickHandler([this](int index, Rect) {
        // A click on an empty bar or outside the rows changes neither the selection nor the pane.
        if (index < 0 || index >= GetItemCount() || IsEmptyBar(GetItem(index))) return true;
        Grid().SetCurSel(index);
        if (m_pane) m_pane->OnTaskSelected(index, TaskOfRow(index));
        return false;
    });
    chart.SetReadOnly(true);
    // The step is one hour, as dates count in days.
    chart.SetTimeDelta(1.0 / 24);
    chart.ShowEmptyRows(true);
    chart.EnableToolTips(false);
    Grid().SetWholeRowSel(true);
    ApplyReadOnly();
    // Columns come before rows: FillRows shows and hides columns and fills cells by column index.
    BuildColumns();
    SetSplitterWidth(true);
    FillRows();
}

void CTimelineView::ApplyReadOnly()
{
    // Mode 1 of the pool is read-only. Without a pool the grid is left editable.
    Grid().SetReadOnly(m_pool && m_pool->GetMode() == 1);
    Grid().AdjustLayout();
}

void CTimelineView::BuildColumns()
{
    uikit::GanttGrid& grid = Grid();
    // Attaching another plan finds the columns already there and does not add them twice.
    if (grid.GetColumnCount() > 0) return;
    // The entries are matched to the column constants by position, so a new column has to be added
    // to both at the same place.
    struct Col {
        const wchar_t* caption;
        int width;
        int align;
    } columns[] = {
        {L"序号", 60, uikit::HDF_CENTER},         {L"状态", 42, uikit::HDF_LEFT},
        {L"名称", 120, uikit::HDF_LEFT},          {L"工期(天)", 35, uikit::HDF_RIGHT},
        {L"开始时间", 85, uikit::HDF_CENTER},     {L"结束时间", 85, uikit::HDF_CENTER},
        {L"开始时间", 85, uikit::HDF_CENTER},     {L"结束时间", 85, uikit::HDF_CENTER},
        {L"滞后工期(天)", 60, uikit::HDF_CENTER},
    };
    for (int c = 0; c < kColumnCount; ++c) {
        grid.InsertColumn(c, columns[c].caption, columns[c].width);
        grid.SetHeaderAlign(c, uikit::HDF_CENTER);
        grid.SetColumnAlign(c, columns[c].align);
    }
    grid.SetHeaderMultiLine(kDays);
    grid.SetHeaderMultiLine(kDelay);
    // The plan and actual columns have the same captions; the group headers 计划 and 实际 above them
    // tell them apart.
    grid.GetColumnsInfo().AddHeaderItem(0, kPlanStart, kPlanEnd, L"计划");
    grid.GetColumnsInfo().AddHeaderItem(0, kFactStart, kFactEnd, L"实际");
    // The status column is hidden, yet its cells are still filled and kept up to date with the
    // task links.
    grid.SetColumnVisible(kStatus, false);
}

void CTimelineView::SetSplitterWidth(bool wide) { SetSplitterWidths(wide ? 650 : 480, 20); }

void CTimelineView::SetDisplayMode(int mode)
{
    // Values outside 0 to 3 are pulled to the nearest end. Mode 0 shows no rows and hides all
    // plan, actual and delay columns.
    m_mode = std::clamp(mode, 0, 3);
    ClearRows();
    Grid().SetColumnVisible(kDelay, m_mode == 3);
    FillRows();
}

void CTimelineView::Reload()
{
    ClearRows();
    FillRows();
}

void CTimelineView::FillRows()
{
    if (!m_pool) return;
    uikit::GanttGrid& grid = Grid();
    grid.SetColumnVisible(kPlanStart, m_mode == 1 || m_mode == 3);
    grid.SetColumnVisible(kPlanEnd, m_mode == 1 || m_mode == 3);
    grid.SetColumnVisible(kFactStart, m_mode == 2 || m_mode == 3);
    grid.SetColumnVisible(kFactEnd, m_mode == 2 || m_mode == 3);
    grid.SetColumnVisible(kDelay, m_mode == 3);
    SetSplitterWidth(m_mode == 3);
    if (m_mode == 0) return;
    // Redrawing is off while rows are added and has to be switched on again below; a return in
    // between would leave the view frozen.
    SetRedraw(false);
    // The chart's mode first: the rows' bars are laid out by it.
    Chart().SetDisplayMode(m_mode);
    // One counter runs through the whole recursion, so serial numbers continue across summaries.
    int counter = 0;
    AddTaskRows(m_pool->GetRootTask(), counter, 0);
    // The earliest start is read from the bars, so this has to follow the rows.
    LocateTime();
    SetRedraw(true);
}

void CTimelineView::ClearRows()
{
    if (Grid().GetRowCount() == 0) return;
    RemoveAll();
}

bool CTimelineView::ShowsRoot(const StTPLTaskNode& task) const
{
    // Deleted children do not count: a plan with three top-level tasks, two of them deleted, has
    // one left and shows no root row.
    const auto shown =
        std::count_if(task.children.begin(), task.children.end(), [](const auto& c) { return c->state != 2; });
    return shown > 1;
}

void CTimelineView::AddTaskRows(StTPLTaskNode* task, int& counter, int level)
{
    // A deleted task takes its whole subtree with it, whatever the state of the children.
    if (!task || task->state == 2) return;
    const bool plan = AddPlanRow(task, counter, level);
    // Both calls return false just for a hidden root, whose children then stay on its level. A
    // call whose mode adds no row returns true, so in modes 1 and 2 the children are still
    // indented.
    const bool actual = plan && AddActualRow(task, counter, level);
    const int childLevel = plan && actual ? level + 1 : level;
    // This sorts the pool's own child list, not a copy. The nodes themselves stay where they are
    // in memory, so pointers to them remain good, and tasks with equal itemOrder keep their order.
    std::stable_sort(task->children.begin(), task->children.end(),
                     [](const auto& a, const auto& b) { return a && b && a->values.itemOrder < b->values.itemOrder; });
    for (auto& child : task->children) AddTaskRows(child.get(), counter, childLevel);
}

int CTimelineView::AddBar(StTPLTaskNode* task, int level, const COleDateTime& start, const COleDateTime& end)
{
    uikit::GanttItem item;
    item.name = task->values.taskName;
    item.level = level;
    // Summaries and the root are groups; GetSelectedTask and ShowTaskInfoOfRow turn them away by
    // this flag.
    item.group = task->kind != 3;
    item.progress = 1.0;
    // The bar and the grid row both carry the task's address without owning it. TaskOfRow reads it
    // back from the bar.
    item.data = reinterpret_cast<uintptr_t>(task);
    int index = AddItem(item);
    SetBarInterval(index, start, end);
    if (uikit::GridRow* row = Grid().GetRow(index)) row->SetData(reinterpret_cast<uintptr_t>(task));
    // All default cells start locked. What may be edited is put in afterwards as a replacement
    // cell.
    for (int c = 0; c < kColumnCount; ++c)
        if (CTimelineGridItem* cell = Cell(index, c)) cell->AllowEdit(false);
    return index;
}

CTimelineGridItem* CTimelineView::Cell(int row, int column)
{
    uikit::GridRow* r = Grid().GetRow(row);
    return r ? dynamic_cast<CTimelineGridItem*>(r->GetItem(column)) : nullptr;
}

CTimelineGridItem* CTimelineView::Put(int row, int column, std::unique_ptr<CTimelineGridItem> item)
{
    uikit::GridRow* r = Grid().GetRow(row);
    if (!r) return nullptr;
    item->view = this;
    // The pointer is taken before the move, since the row owns the cell from then on. If the row
    // does not exist, the new cell is destroyed and the caller gets null.
    CTimelineGridItem* placed = item.get();
    r->ReplaceItem(column, std::move(item));
    return placed;
}

void CTimelineView::SetBarInterval(int row, const COleDateTime& start, const COleDateTime& end)
{
    if (row < 0 || row >= GetItemCount()) return;
    uikit::GanttItem& item = GetItem(row);
    // One missing end is enough to leave the bar without a length; start and finish are then made
    // equal, which is what IsEmptyBar tests for.
    if (!IsSet(start) || !IsSet(end)) {
        // No length: it shows nowhere (the chart covers it).
        COleDateTime now = Chart().GetCurrentTime();
        item.start = item.finish = now;
        return;
    }
    item.start = start;
    // The end date counts as a full day, so the bar runs to its last second. A task from 5 March
    // to 5 March fills that day; without this its start and finish could be equal and the bar
    // would be covered as empty.
    item.finish = COleDateTime(end.GetYear(), end.GetMonth(), end.GetDay(), 23, 59, 59);
}

void CTimelineView::SetRowWarning(int row, const COleDateTime& start, const COleDateTime& end)
{
    // A row is marked when both dates are set and the end is earlier. In all other cases the
    // default colour is restored, so a corrected row loses its mark.
    const bool warn = IsSet(start) && IsSet(end) && end < start;
    Grid().SetRowBackColour(row, warn ? kWarning : uikit::CLR_DEFAULT);
}

void CTimelineView::PutTaskCells(int row, const StTPLTaskNode& task, int days)
{
    const bool isTask = task.kind == 3;
    Put(row, kStatus, std::make_unique<CTimelineGridItem>(GridValue(isTask ? GetStatusImageOf(task) : -1)));
    auto name = std::make_unique<CTimelineGridItem>(GridValue(task.values.taskName));
    name->SetBold(!isTask, false);  // summary and root names
    // The names of tasks and summaries can be edited, the root's cannot. Durations can be edited
    // on tasks alone.
    name->AllowEdit(task.kind == 3 || task.kind == 2);
    Put(row, kName, std::move(name));
    auto duration = std::make_unique<CTimelineGridItem>(GridValue(days));
    // A duration of 0 stands for none and is shown blank.
    duration->showZero = false;
    duration->AllowEdit(isTask);
    Put(row, kDays, std::move(duration));
}

bool CTimelineView::AddPlanRow(StTPLTaskNode* task, int& counter, int level)
{
    if (task->kind == 1 && !ShowsRoot(*task)) return false;
    // In mode 2 no plan row is added, but true still tells AddTaskRows that the task is not
    // hidden.
    if (m_mode != 1 && m_mode != 3) return true;
    const StTPLTask& v = task->values;
    const int row = AddBar(task, level, v.planBeginDate, v.planEndDate);
    const bool isTask = task->kind == 3;
    const bool pair = m_mode == 3;
    // Only tasks are numbered: a summary with two tasks under it shows blank, 1 and 2.
    if (isTask) Cell(row, kSerial)->SetValue(GridValue(++counter));
    PutTaskCells(row, *task, v.planDays);
    if (!isTask) {
        for (int c : {kPlanStart, kPlanEnd}) {
            auto text = std::make_unique<CTimelineGridItem>(
                GridValue(FormatPlanDate(c == kPlanStart ? v.planBeginDate : v.planEndDate)));
            // In a pair the line belongs under the actual row, so the plan row leaves it out.
            text->thinBottom = !pair;
            text->AllowEdit(false);
            Put(row, c, std::move(text));
        }
    } else {
        for (int c : {kPlanStart, kPlanEnd}) {
            auto date = std::make_unique<CTimelineDateItem>(c == kPlanStart ? v.planBeginDate : v.planEndDate);
            date->thinBottom = !pair;
            Put(row, c, std::move(date));
        }
        SetRowWarning(row, v.planBeginDate, v.planEndDate);
    }
    if (pair) {
        // These cells are merged with the actual row below, and a merged range takes its line
        // flags from this first row.
        for (int c : {kSerial, kStatus, kName}) Cell(row, c)->thickBottom = true;
        // The actual-date cells of a plan row stay blank. They repeat the thick right edge of the
        // row below so that the line runs unbroken down the pair.
        Cell(row, kFactEnd)->thickRight = true;
        Cell(row, kFactStart)->thinBottom = false;
        Cell(row, kFactEnd)->thinBottom = false;
        auto delay = std::make_unique<CTimelineGridItem>();
        // Both ends set: whole days from the plan end to the actual end; otherwise blank.
        if (IsSet(v.planEndDate) && IsSet(v.factEndDate)) {
            // The difference is cut towards zero, so less than a full day counts as 0. A plan end
            // of 10 March gives 2 in red for an actual end of 12 March and -2 in green for 8
            // March.
            const int days = static_cast<int>(std::trunc(v.factEndDate.m_dt - v.planEndDate.m_dt));
            delay->SetValue(GridValue(days));
            if (days > 0) delay->SetTextColour(kLate);
            if (days < 0) delay->SetTextColour(kEarly);
        }
        delay->thickBottom = true;
        delay->AllowEdit(false);
        // The delay goes into the plan row because the merged delay cell shows its first row.
        Put(row, kDelay, std::move(delay));
    }
    return true;
}

bool CTimelineView::AddActualRow(StTPLTaskNode* task, int& counter, int level)
{
    if (task->kind == 1 && !ShowsRoot(*task)) return false;
    if (m_mode != 2 && m_mode != 3) return true;
    const StTPLTask& v = task->values;
    const int row = AddBar(task, level, v.factBeginDate, v.factEndDate);
    const bool isTask = task->kind == 3;
    const bool pair = m_mode == 3;
    if (isTask) {
        // In mode 3 the plan row has already counted this task, so the actual row repeats its
        // number; in mode 2 this is the task's only row.
        if (m_mode == 2) ++counter;
        Cell(row, kSerial)->SetValue(GridValue(counter));
    }
    PutTaskCells(row, *task, v.factDays);
    for (int c : {kFactStart, kFactEnd}) {
        const COleDateTime& date = c == kFactStart ? v.factBeginDate : v.factEndDate;
        std::unique_ptr<CTimelineGridItem> cell;
        if (isTask) cell = std::make_unique<CTimelineDateItem>(date);
        else {
            cell = std::make_unique<CTimelineGridItem>(GridValue(FormatPlanDate(date)));
            cell->AllowEdit(false);
        }
        if (pair) {
            cell->thickBottom = true;
            cell->thickRight = c == kFactEnd;
        }
        Put(row, c, std::move(cell));
    }
    if (isTask) SetRowWarning(row, v.factBeginDate, v.factEndDate);
    if (pair) {
        for (int c : {kDays, kDelay, kPlanStart, kPlanEnd}) Cell(row, c)->thickBottom = true;
        // The plan row of the same task is at row - 1, as AddTaskRows adds the two directly after
        // each other.
        for (int c : {kSerial, kStatus, kName, kDelay}) Grid().MergeCells(row - 1, row, c);
    }
    return true;
}

// The icon index is 0 for a task with links to model components, and -1 means no icon.
int CTimelineView::GetStatusImageOf(const StTPLTaskNode& task) { return task.links.empty() ? -1 : 0; }

int CTimelineView::GetStatusImage(int row)
{
    CTimelineGridItem* cell = Cell(row, kStatus);
    return cell ? cell->GetValue().GetInt() : -1;
}

StTPLTaskNode* CTimelineView::TaskOfRow(int row)
{
    if (row < 0 || row >= GetItemCount()) return nullptr;
    return reinterpret_cast<StTPLTaskNode*>(GetItem(row).data);
}

void CTimelineView::OnTaskRelationsChanged(int row)
{
    // An odd row is the actual half of a pair, so the work starts from the plan row above it.
    if (m_mode == 3 && row % 2 == 1) --row;
    StTPLTaskNode* task = TaskOfRow(row);
    if (!task || task->kind != 3) return;
    const int image = GetStatusImageOf(*task);
    // An unchanged icon ends here and spares the grid a new layout.
    if (GetStatusImage(row) == image) return;
    Cell(row, kStatus)->SetValue(GridValue(image));
    if (m_mode == 3 && Cell(row + 1, kStatus)) Cell(row + 1, kStatus)->SetValue(GridValue(image));
    Grid().AdjustLayout();
}

void CTimelineView::RefreshStatusIcons()
{
    for (int row = 0; row < GetItemCount(); ++row) {
        StTPLTaskNode* task = TaskOfRow(row);
        if (task && task->kind == 3 && Cell(row, kStatus))
            Cell(row, kStatus)->SetValue(GridValue(GetStatusImageOf(*task)));
    }
    Grid().AdjustLayout();
}

void CTimelineView::LocateTime() { Chart().LocateEarliestStart(); }

bool CTimelineView::GetSelectedTask(int& index, StTPLTaskNode*& task)
{
    uikit::GridRow* row = Grid().GetCurSel();
    if (!row || row->GetRowId() >= GetItemCount()) return false;
    const uikit::GanttItem& item = GetItem(row->GetRowId());
    // Nothing is written to index and task when a group or no row is selected, so callers must
    // check the result first.
    if (item.group) return false;
    index = row->GetRowId();
    task = reinterpret_cast<StTPLTaskNode*>(item.data);
    return task != nullptr;
}

void CTimelineView::SelectBarOfRow(int row)
{
    CTimelineChart& chart = Chart();
    // An invalid row clears the bar selection; the grid selection and the pane keep what they had.
    if (row < 0 || row >= GetItemCount()) {
        chart.ClearSelection();
        return;
    }
    // A bar without a length cannot be selected in the chart, but its row is still selected in the
    // grid and reported to the pane.
    if (IsEmptyBar(GetItem(row))) chart.ClearSelection();
    else chart.SelectItem(row);
    Grid().SetCurSel(row);
    if (m_pane) m_pane->OnTaskSelected(row, TaskOfRow(row));
}

void CTimelineView::ShowTaskInfoOfRow(int row)
{
    if (row < 0 || row >= GetItemCount() || GetItem(row).group || !m_pane) return;
    // The pane is not given the row here; it learns the task through OnTaskSelected.
    m_pane->ShowTaskInfo(false);
}

bool CTimelineView::OnCellChanged(int row, int column, const CString& value)
{
    StTPLTaskNode* task = TaskOfRow(row);
    if (!task || !m_pool) return false;
    switch (column) {
    case kName:
        m_pool->SetTaskName(task, value);
        // The bar has its own copy of the name, taken when the row was added, so it is updated as
        // well.
        GetItem(row).name = value;
        return true;
    case kDays: return OnDurationChanged(row, task, value);
    case kPlanStart:
    case kFactStart:
    case kPlanEnd:
    case kFactEnd: {
        COleDateTime date = value.IsEmpty() ? GetUnsetDate() : ParsePlanDate(value);
        if (date.GetStatus() != COleDateTime::valid) return false;
        // The column decides between start and end only. Whether the plan or the actual dates
        // change is decided in the handlers by IsPlanRow.
        return column == kPlanStart || column == kFactStart ? OnStartChanged(row, task, date)
                                                            : OnEndChanged(row, task, date);
    }
    default: return false;
    }
}

bool CTimelineView::OnDateCleared(int row, int column)
{
    auto* date = dynamic_cast<CTimelineDateItem*>(Cell(row, column));
    if (!date) return false;
    COleDateTime before = date->GetDate();
    // The cell is emptied before the view is asked, and the old date is put back if the change is
    // refused.
    date->SetDate(GetUnsetDate());
    if (OnCellChanged(row, column, CString())) return true;
    date->SetDate(before);
    return false;
}

bool CTimelineView::OnDurationChanged(int row, StTPLTaskNode* task, const CString& value)
{
    wchar_t* end = nullptr;
    const long days = std::wcstol(value.c_str(), &end, 10);
    // The whole text must be a number of at least 1, so "0", "-2" and "3天" are refused with a
    // warning and the task is left as it was.
    if (value.IsEmpty() || days < 1 || (end && *end)) {
        Warn(L"输入工期不合法！");
        return false;
    }
    const bool plan = IsPlanRow(row);
    StTPLTask& v = task->values;
    (plan ? v.planDays : v.factDays) = static_cast<int>(days);
    COleDateTime& start = plan ? v.planBeginDate : v.factBeginDate;
    COleDateTime& finish = plan ? v.planEndDate : v.factEndDate;
    // The start is the fixed point when there is one. Both end days count, hence days - 1: a start
    // of 1 March with 5 days ends on 5 March, and with just an end of 5 March the start becomes 1
    // March.
    if (!IsSet(start)) {
        // Without any date the duration alone is stored; the first date entered later is completed
        // from it in OnStartChanged or OnEndChanged.
        if (!IsSet(finish)) return true;
        start = AddDays(finish, -static_cast<int>(days - 1));
    } else {
        finish = AddDays(start, static_cast<int>(days - 1));
    }
    RefreshTaskRows(row, task);
    return true;
}

bool CTimelineView::OnStartChanged(int row, StTPLTaskNode* task, const COleDateTime& value)
{
    const bool plan = IsPlanRow(row);
    StTPLTask& v = task->values;
    COleDateTime& start = plan ? v.planBeginDate : v.factBeginDate;
    COleDateTime& finish = plan ? v.planEndDate : v.factEndDate;
    int& days = plan ? v.planDays : v.factDays;
    // The check comes before anything is written, so a refused date leaves the task unchanged.
    // Equal dates pass and make a one-day task.
    if (IsSet(value) && IsSet(finish) && value > finish) {
        Warn(L"开始时间大于结束时间！");
        return false;
    }
    start = value;
    // With no end yet, a known duration supplies it: 5 days from 1 March give 5 March. With an end
    // already set the end stays and the duration is counted anew.
    if (!IsSet(finish) && days != 0 && IsSet(value)) finish = AddDays(value, days - 1);
    else if (IsSet(finish)) days = GetDaySpan(start, finish);
    RefreshTaskRows(row, task);
    return true;
}

bool CTimelineView::OnEndChanged(int row, StTPLTaskNode* task, const COleDateTime& value)
{
    const bool plan = IsPlanRow(row);
    StTPLTask& v = task->values;
    COleDateTime& start = plan ? v.planBeginDate : v.factBeginDate;
    COleDateTime& finish = plan ? v.planEndDate : v.factEndDate;
    int& days = plan ? v.planDays : v.factDays;
    // A cleared end has to pass this test too, which relies on the unset date comparing later than
    // a real start.
    if (IsSet(start) && value < start) {
        Warn(L"结束时间小于开始时间！");
        return false;
    }
    finish = value;
    // The mirror of OnStartChanged: with 5 days and an end of 5 March, the missing start becomes 1
    // March. A start already set stays, and the duration follows from the two dates.
    if (!IsSet(start) && days != 0 && IsSet(value)) start = AddDays(value, -(days - 1));
    else if (IsSet(start)) days = GetDaySpan(start, finish);
    RefreshTaskRows(row, task);
    return true;
}

void CTimelineView::RefreshTaskRows(int row, StTPLTaskNode* task)
{
    // The pool recalculates first, because the cells and bars below are filled from the values it
    // leaves in the task and its ancestors.
    m_pool->RecalcTask(task);
    auto refresh = [&](int r, const StTPLTaskNode& t) {
        const bool plan = IsPlanRow(r);
        const StTPLTask& v = t.values;
        const COleDateTime& start = plan ? v.planBeginDate : v.factBeginDate;
        const COleDateTime& finish = plan ? v.planEndDate : v.factEndDate;
        // Cells are written with SetValue and SetDate, not through OnUpdateValue, which would ask
        // the view again for each of them.
        if (CTimelineGridItem* days = Cell(r, kDays)) days->SetValue(GridValue(plan ? v.planDays : v.factDays));
        for (int c : {plan ? kPlanStart : kFactStart, plan ? kPlanEnd : kFactEnd}) {
            const COleDateTime& date = c == kPlanStart || c == kFactStart ? start : finish;
            // Tasks have date cells that keep the date itself; summaries and the root have plain
            // text cells and get the formatted date.
            if (auto* cell = dynamic_cast<CTimelineDateItem*>(Cell(r, c))) cell->SetDate(date);
            else if (CTimelineGridItem* text = Cell(r, c)) text->SetValue(GridValue(FormatPlanDate(date)));
        }
        SetBarInterval(r, start, finish);
    };
    refresh(row, *task);
    const StTPLTask& v = task->values;
    const bool plan = IsPlanRow(row);
    // Only the edited task's row is marked for reversed dates; ancestor rows get no warning
    // colour.
    SetRowWarning(row, plan ? v.planBeginDate : v.factBeginDate, plan ? v.planEndDate : v.factEndDate);
    // In mode 3 a step of 2 stays on rows of the same half: an edit in row 7 looks at rows 5, 3
    // and 1, which are all actual rows.
    const int step = m_mode == 3 ? 2 : 1;
    CString parent = task->values.parNodeId;
    // Rows are in depth-first order, so each ancestor lies above its descendants and one pass
    // upwards meets them all. A match refreshes that row and makes its own parent the next one to
    // look for. The pass ends at the root's row or, if that is hidden, at the top.
    for (int r = row - step; r >= 0; r -= step) {
        StTPLTaskNode* up = TaskOfRow(r);
        if (!up || up->id != parent) continue;
        refresh(r, *up);
        if (up->kind == 1) break;
        parent = up->values.parNodeId;
    }
    Invalidate();
}

}  // namespace Timeline

#pragma once

#include <functional>

#include "plan/Reservoir.h"
#include "uikit/Calendar.h"
#include "uikit/DateTimeCtrl.h"
#include "uikit/Gantt.h"
#include "uikit/ImageList.h"
#include "view/TimelineChart.h"

namespace Timeline {

class CTimelineView;
class CTaskInfoBar;

// The plan grid's cell: thin bottom line RGB(192, 192, 192) (on by default), thick bottom and right lines
// RGB(185, 208, 237) 2 pixels wide; a zero number shows blank unless the cell shows zeros; a finished
// edit that changed the text goes to the view, which may refuse it (the previous value stays).
class CTimelineGridItem : public uikit::GanttGridItem {
public:
    using uikit::GanttGridItem::GanttGridItem;
    bool thickBottom = false;
    bool thickRight = false;
    bool thinBottom = true;
    bool showZero = true;
    CTimelineView* view = nullptr;

    CString GetLabel() const override;
    void OnDrawBorders(uikit::ItemPainter& painter, uikit::Rect rect) override;
    bool OnUpdateValue(const CString& text) override;

protected:
    // The text the cell shows: the merged range's first cell's for a merged cell.
    CString ShownLabel() const;
};

// The date editor's calendar: one-character weekday captions.
class CTimelineCalendar : public uikit::Calendar {
protected:
    void OnBeforeDrawMonth(int year, int month, std::vector<CString>& captions) const override;
};

// The date editor: "yyyy-MM-dd", the unset date shown blank, its calendar opened on today for an unset
// date.
class CTimelineDateTimeCtrl : public uikit::DateTimeCtrl {
public:
    CTimelineDateTimeCtrl();
    // Ctrl+C: the date as "%Y-%m-%d" on the clipboard. Ctrl+V: the clipboard's text read as a date
    // becomes the value (false, nothing changed, when it does not read).
    bool CopyDate() const;
    bool PasteDate();

protected:
    std::unique_ptr<uikit::Calendar> CreateCalendar() override;
};

// A date cell of a task row: the date (the unset date shows blank) edited in place by the date editor
// (typed as "%Y-%m-%d" or picked in its calendar).
class CTimelineDateItem : public CTimelineGridItem {
public:
    explicit CTimelineDateItem(const COleDateTime& date);
    uikit::DateTimeCtrl& GetPicker() { return m_picker; }
    bool HasButton() const override { return true; }
    void OnClickButton() override;
    COleDateTime GetDate() const { return m_date; }
    void SetDate(const COleDateTime& date);
    CString GetLabel() const override;
    uikit::InPlaceEdit OnCreateInPlaceEdit() override;
    bool OnUpdateValue(const CString& text) override;

private:
    COleDateTime m_date;
    CTimelineDateTimeCtrl m_picker;
};

class CTimelineGanttGrid : public uikit::GanttGrid {
public:
    CTimelineGanttGrid() : uikit::GanttGrid(1) {}
    CTimelineView* view = nullptr;
    // The Delete key: clears the current date cell of an editable plan; Space locates the plan's time.
    // Every key then selects the current row's bar.
    void OnKeyDown(unsigned vk) override;
    // Ctrl+C and Ctrl+V in an open date editor: its date through the clipboard.
    bool PreTranslateKey(unsigned key, unsigned keys) override;

protected:
    // A press on a row selects its bar (off the rows: clears the chart's selection); a double click
    // on a task row shows the task pane.
    void OnLButtonDown(unsigned keys, uikit::Point point) override;
    void OnLButtonDblClk(unsigned keys, uikit::Point point) override;

protected:
    std::unique_ptr<uikit::GridItem> CreateItem(int row, int column) override;
};

// The plan's Gantt view: the task grid of nine columns beside the chart, in display mode 0 (no rows),
// 1 (plan rows), 2 (actual rows) or 3 (a task's plan row at an even index, its actual row after it).
class CTimelineView : public uikit::GanttCtrl {
public:
    enum Column { kSerial, kStatus, kName, kDays, kPlanStart, kPlanEnd, kFactStart, kFactEnd, kDelay, kColumnCount };
    static constexpr uikit::Colour kWarning = uikit::Rgb(214, 107, 134);

    CTimelineView();
    ~CTimelineView() override;

    // The pane is told of every selection and shown by a double click on a task row; it may be null.
    void AttachPlan(CTPLReservoir* pool, CTaskInfoBar* pane = nullptr);
    CTPLReservoir* GetPlan() const { return m_pool; }
    int GetDisplayMode() const { return m_mode; }
    void SetDisplayMode(int mode);  // rebuilds the rows
    void Reload();
    void FillRows();
    void ClearRows();
    void ApplyReadOnly();
    // After a link change of the task at the row (message 2527): its status icon.
    void OnTaskRelationsChanged(int row);
    void RefreshStatusIcons();
    void LocateTime();
    // The current row's task (not a group row); false without one.
    bool GetSelectedTask(int& index, StTPLTaskNode*& task);
    // A finished edit of a cell: false refuses it.
    bool OnCellChanged(int row, int column, const CString& value);
    bool OnDateCleared(int row, int column);

    CTimelineChart& Chart();
    CTimelineGanttGrid& Grid();
    StTPLTaskNode* TaskOfRow(int row);
    bool IsPlanRow(int row) const { return m_mode == 1 || (m_mode == 3 && row % 2 == 0); }
    int GetStatusImage(int row);
    // The selection kept in step: a row selects its bar (a bar of no length clears the chart's) and
    // the task pane shows its task.
    void SelectBarOfRow(int row);
    void ShowTaskInfoOfRow(int row);

protected:
    std::unique_ptr<uikit::GanttGrid> CreateGrid() override;
    std::unique_ptr<uikit::GanttChart> CreateChart() override;

private:
    void BuildColumns();
    void SetSplitterWidth(bool wide);
    void AddTaskRows(StTPLTaskNode* task, int& counter, int level);
    bool AddPlanRow(StTPLTaskNode* task, int& counter, int level);
    bool AddActualRow(StTPLTaskNode* task, int& counter, int level);
    // The status, name and duration cells a row of either kind has.
    void PutTaskCells(int row, const StTPLTaskNode& task, int days);
    int AddBar(StTPLTaskNode* task, int level, const COleDateTime& start, const COleDateTime& end);
    CTimelineGridItem* Cell(int row, int column);
    CTimelineGridItem* Put(int row, int column, std::unique_ptr<CTimelineGridItem> item);
    void SetRowWarning(int row, const COleDateTime& start, const COleDateTime& end);
    void SetBarInterval(int row, const COleDateTime& start, const COleDateTime& end);
    bool OnDurationChanged(int row, StTPLTaskNode* task, const CString& value);
    bool OnStartChanged(int row, StTPLTaskNode* task, const COleDateTime& value);
    bool OnEndChanged(int row, StTPLTaskNode* task, const COleDateTime& value);
    void RefreshTaskRows(int row, StTPLTaskNode* task);
    bool ShowsRoot(const StTPLTaskNode& task) const;
    static int GetStatusImageOf(const StTPLTaskNode& task);

    int m_mode = 3;
    CTPLReservoir* m_pool = nullptr;
    uikit::ImageList m_status;
    CTaskInfoBar* m_pane = nullptr;
};

}  // namespace Timeline

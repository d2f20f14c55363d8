#pragma once

#include <map>
#include <vector>

#include "Reservoir/IVedivovData.h"
#include "Vedivov/VedivovTime.h"
#include "os/Export.h"
#include "uikit/Gantt.h"

namespace KVX_VEDIVOV {

// The grid's columns.
enum PlanTaskColumn { kColCode = 0, kColName, kColPlanDays, kColActualDays, kColLag };

// Whole days from the planned to the actual finish (late > 0); false when either is unset.
KVX_API bool TaskLag(const COleDateTime& planEnd, const COleDateTime& actualEnd, int& lag);

// The plan-task bar "计划任务": the bill-item (or norm-item) tasks of the unit project on a Gantt chart,
// a group row per floor, a plan row and an actual row per task (time type 2), lags red when late
// and green when early, the cockpit's current time as a red line.
class KVX_API CPlanTaskBar : public uikit::GanttCtrl, public IVedivovObserver {
public:
    explicit CPlanTaskBar(int id);
    // A hidden bar ignores the time.
    void OnTimeChanged(const COleDateTime& t) override
    {
        if (IsWindowVisible()) SetCurrentTime(t);
    }
    // Columns and the period of the time type; no rows yet. Tasks are taken from the day before the
    // whole period's begin.
    void Setup(int proxyId, int timeType, const COleDateTime& begin, const COleDateTime& end, const COleDateTime& wholeBegin);
    // Tasks loaded up to `until`: those since the last call are appended.
    void AppendLoaded(const COleDateTime& until);
    // Marks the current time (23:59:59 of its day after the period begin) and scrolls to it.
    void SetCurrentTime(const COleDateTime& t);
    // 2 bill items, 3 norm items, 0 none.
    int GetItemKind() const { return m_kind; }

private:
    struct GroupRange {
        COleDateTime planEnd;
        COleDateTime actualEnd;
        int planRow = -1;  // the group's first row
    };
    void AddGroup(const CString& floor);
    void AddTask(const VedivovItemSummary& task);
    void WriteLag(int row, int lag);
    void UpdateGroupLags();
    int AddRow(const CString& code, const CString& name, const COleDateTime& start, const COleDateTime& finish,
               bool group, int level, int rowKind);

    int m_proxyId = 0;
    int m_timeType = 2;
    int m_kind = 0;
    COleDateTime m_begin;
    COleDateTime m_end;
    COleDateTime m_loadedFrom;
    CString m_lastGroup;
    std::map<CString, GroupRange> m_groups;
    std::vector<CString> m_groupOrder;
};

}  // namespace KVX_VEDIVOV

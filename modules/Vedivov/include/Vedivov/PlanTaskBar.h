#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Reservoir/IVedivovData.h"
#include "Vedivov/PTDetailDlg.h"
#include "Vedivov/VedivovTime.h"
#include "os/Export.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Frame.h"
#include "uikit/Gantt.h"

namespace KVX_VEDIVOV {

// The Gantt's display settings "显示设置" (dialog 1078): 1023 "显示计划进度" and 1024 "显示实际进度"
// checked by the time type (0 or 2, 1 or 2); OK makes both 2, only actual 1, only plan 0, none 3.
class KVX_API CPTShowSettingDlg : public uikit::Dialog {
public:
    explicit CPTShowSettingDlg(int timeType);
    int GetTimeType() const { return m_type; }
    uikit::CheckBox& PlanBox() { return *m_plan; }
    uikit::CheckBox& ActualBox() { return *m_actual; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int m_type;
    uikit::CheckBox* m_plan = nullptr;
    uikit::CheckBox* m_actual = nullptr;
};

// Who reads the item kind (the mode box), and who is told when it changes (the Gantt).
class KVX_API IModeReceiver {
public:
    virtual ~IModeReceiver() = default;
    virtual int GetMode() const = 0;
};
class KVX_API IPTViewer {
public:
    virtual ~IPTViewer() = default;
    virtual void OnModeChanged() = 0;
};

// The Gantt's mode box (3036), a 27-pixel row over the chart: 3020 "清单" and 3021 "定额" choose the
// tasks of bill or of norm items (only the kinds the unit project has are shown; a norm-only project
// shows 定额 alone at the left), 1026 "显示设置" (its command goes on to the cockpit) works only while
// playback is stopped. A click on a radio is logged "计划任务".
class KVX_API CPTModeDlg : public uikit::View, public IModeReceiver {
public:
    enum { IDD = 3036, IDC_QD = 3020, IDC_DE = 3021, IDC_SETTINGS = 1026 };
    static constexpr int kHeight = 27;
    CPTModeDlg();
    void SetViewer(IPTViewer* viewer) { m_viewer = viewer; }
    // Shows the radios of the item kinds the data has and checks the first; the kind follows.
    void Init(int proxyId);
    // 2 bill items, 3 norm items, 0 none.
    int GetMode() const override { return m_kind; }
    uikit::RadioButton& Radio(int id) { return id == IDC_QD ? m_qd : m_de; }
    uikit::Button& SettingsButton() { return m_settings; }
    // Playback running disables the settings button.
    void EnableSettingButton(bool playing) { m_settings.EnableWindow(!playing); }

private:
    void Evaluate();
    void Place(uikit::Size client);
    uikit::RadioButton m_qd{IDC_QD, L"清单", true};
    uikit::RadioButton m_de{IDC_DE, L"定额"};
    uikit::Button m_settings{IDC_SETTINGS, L"显示设置"};
    IPTViewer* m_viewer = nullptr;
    int m_proxyId = 0;
    int m_kind = 0;
};

// The grid's columns.
enum PlanTaskColumn { kColCode = 0, kColName, kColPlanDays, kColActualDays, kColLag };

// Whole days from the planned to the actual finish (late > 0); false when either is unset.
KVX_API bool TaskLag(const COleDateTime& planEnd, const COleDateTime& actualEnd, int& lag);
// The whole days between the two dates, in either order, plus 1.
KVX_API int DaysInclusive(const COleDateTime& start, const COleDateTime& end);
// The plan days (kind 1) or the actual days (kind 2) of the tasks, each counted inclusively; a task
// without both dates of the kind counts 0.
KVX_API int SumDays(const std::vector<const VedivovItemSummary*>& tasks, int kind);
// The four dates of a group row: the whole period's end, two days earlier on a Saturday or a Sunday,
// at 12:00.
KVX_API COleDateTime GroupRowDate(const COleDateTime& wholeEnd);

// The plan-task bar's chart: each task bar's done part is the share of its span before the current
// time (a bar of no length is done once the time reaches it), "start - finish" beside each task bar,
// a white frame round every bar of some length, the red current-time line over them; the hand over
// the ends of a bar. Ctrl+wheel zooms and tells the bar (its centring positions no longer hold).
class KVX_API CQXGanttChart : public uikit::GanttChart {
public:
    CQXGanttChart();
    void SetZoomHandler(std::function<void()> handler) { m_onZoom = std::move(handler); }
    // The done share of the item at the chart's current time (not clamped).
    double ProgressAt(int index) const;
    // Whether the point (chart pixels) lies on an end of a bar of some length, within 3 pixels: the
    // hand shows there.
    bool IsOnBarEnd(uikit::Point point) const;
    static constexpr uikit::Colour kFrame = uikit::Rgb(255, 255, 255);
    static constexpr uikit::Colour kTimeLine = uikit::Rgb(255, 0, 0);

protected:
    void DoPaint(uikit::ItemPainter& painter) override;
    void OnMouseWheel(int delta, unsigned keys) override;
    void OnMouseMove(uikit::Point point) override;

private:
    void DrawFrames(uikit::ItemPainter& painter, int first, int last);
    std::function<void()> m_onZoom;
};

// The plan-task bar "计划任务": the bill-item (or norm-item) tasks of the unit project on a Gantt chart,
// a group row per floor, a plan row and an actual row per task (time type 2), lags red when late
// and green when early, the cockpit's current time as a red line.
class KVX_API CPlanTaskBar : public uikit::GanttCtrl, public IVedivovObserver, public IPTViewer {
public:
    explicit CPlanTaskBar(int id);
    ~CPlanTaskBar() override;
    // A hidden bar (or one in a hidden pane) ignores the time.
    void OnTimeChanged(const COleDateTime& t) override
    {
        if (IsWindowVisible() && (!GetParent() || GetParent()->IsWindowVisible())) SetCurrentTime(t);
    }
    // The mode box the frame puts above the chart; its kind is read at the first Setup.
    CPTModeDlg& GetModeBox() { return m_modeBox; }
    // Another item kind: the rows are built again from the whole period's begin.
    void OnModeChanged() override;
    void EnableSettingButton(bool playing) { m_modeBox.EnableSettingButton(playing); }
    // Columns and the period of the time type; no rows yet. Tasks are taken from the day before the
    // whole period's begin.
    void Setup(int proxyId, int timeType, const COleDateTime& begin, const COleDateTime& end,
               const COleDateTime& wholeBegin);
    // Tasks loaded up to `until`: those since the last call are appended.
    void AppendLoaded(const COleDateTime& until);
    // Marks the current time (23:59:59 of its day after the period begin), scrolls to it and keeps
    // the task running then in the middle of the chart.
    void SetCurrentTime(const COleDateTime& t);
    // The vertical position that puts the first task running at the marker time in the middle (0 when
    // none runs); positions are cached by marker time and the walk goes on from the latest one.
    int CentredPosition(const COleDateTime& marker);
    // 2 bill items, 3 norm items, 0 none.
    int GetItemKind() const { return m_kind; }
    // The project type the item pop-ups ask their details with.
    void SetProjectType(const CString& projType) { m_projType = projType; }
    // What a chart item stands for; null for none.
    const PTItemData* GetItemData(int index);
    // A click on a task bar (chart pixels): a pop-up of the task's items 5 pixels right of the bar, or
    // "计划任务模式无效!" without an item kind; a group bar or one of zero length does nothing. True
    // when the click was taken.
    bool OnClickItem(int index, uikit::Rect bar);
    // The pop-up the last click opened while it is open, else null.
    CPTDetailDlg* GetLastPopup() const { return m_lastPopup; }

protected:
    std::unique_ptr<uikit::GanttChart> CreateChart() override;

private:
    // One run of tasks of a floor: a floor that comes back later starts a group of its own.
    struct GroupRange {
        CString floor;
        COleDateTime planStart, planEnd;  // earliest start, latest finish
        COleDateTime actualStart, actualEnd;
        std::vector<const VedivovItemSummary*> tasks;
        int planRow = -1;    // the group's row of the plan days (its first row)
        int actualRow = -1;  // the one of the actual days
    };
    void AddGroup(const CString& floor, const COleDateTime& date);
    void AddTask(const VedivovItemSummary& task, const COleDateTime& groupDate);
    void WriteLag(int row, int lag);
    // The groups' days and lags after a load.
    void UpdateGroups();
    int AddRow(const CString& code, const CString& name, const COleDateTime& start, const COleDateTime& finish,
               bool group, int level, int rowKind, const VedivovItemSummary* summary);

    // Every row gone; tasks are taken again from the day before the whole period's begin.
    void Clear();
    CPTModeDlg m_modeBox;
    bool m_modeReady = false;
    int m_proxyId = 0;
    CString m_projType;
    int m_timeType = 2;
    int m_kind = 0;
    COleDateTime m_begin;
    COleDateTime m_end;
    COleDateTime m_wholeBegin;
    COleDateTime m_loadedFrom;
    COleDateTime m_loadedTo;
    bool m_hasLoaded = false;
    std::vector<GroupRange> m_groups;
    std::vector<std::unique_ptr<PTItemData>> m_itemData;
    struct CachedPosition {
        int index = 0;   // where the walk goes on
        int height = 0;  // the rows' height above that item
        int position = 0;
    };
    std::map<double, CachedPosition> m_positions;
    int m_cachedHalf = -1;
    // Pop-ups still open; each leaves the list as its window goes.
    std::vector<CPTDetailDlg*> m_popups;
    CPTDetailDlg* m_lastPopup = nullptr;
};

}  // namespace KVX_VEDIVOV

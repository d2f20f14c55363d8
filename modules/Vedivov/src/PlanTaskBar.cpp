/*
 * Shows tasks grouped by floor as a grid with a Gantt chart, with planned rows, actual rows or
 * both. Setup fixes the period and the visible columns and empties the bar; AppendLoaded then adds
 * the tasks of one time window after another, through AddTask and AddGroup, and refreshes the
 * group figures. CPTModeDlg decides which kind of record is queried and reports a change to the
 * bar, which rebuilds what was loaded. SetCurrentTime moves the time line and scrolls to a task
 * running then, and a click on a task's bar opens its detail pop-up.
 */
#include "Vedivov/PlanTaskBar.h"

#include <algorithm>
#include <cmath>

#include "uikit/Fitting.h"

#include "Vedivov/VedivovModule.h"
#include "uikit/Prompter.h"
#include "uikit/WindowInput.h"

namespace KVX_VEDIVOV {

namespace {

constexpr uikit::Colour kGroupBack = uikit::Rgb(240, 240, 240);
constexpr uikit::Colour kLate = uikit::Rgb(255, 0, 0);
constexpr uikit::Colour kEarly = uikit::Rgb(0, 255, 0);
constexpr int kGridPaneRoom = 24;
// The mode box's row: the radios kModeRadioWidth wide at least, kModeRadioGap apart from x kModeLeft,
// the button kModeButtonWidth wide at least, kModeButtonGap after them; the radios' and the button's tops
// and bottoms in the box's kHeight.
constexpr int kModeLeft = 3;
constexpr int kModeRadioWidth = 52;
constexpr int kModeRadioGap = 5;
constexpr int kModeButtonGap = 8;
constexpr int kModeButtonWidth = 76;
constexpr int kModeRadioTop = 5;
constexpr int kModeRadioBottom = 23;
constexpr int kModeButtonTop = 2;
constexpr int kModeButtonBottom = 25;

// A date counts only if it is valid and differs from the unset marker; lags, day counts and bars
// all depend on this test.
bool IsSet(const COleDateTime& d) { return d.GetStatus() == COleDateTime::valid && d != VedivovUnsetDate(); }

CString Number(int n) { return CString(std::to_wstring(n)); }

// Plan bars dark and light blue, actual bars dark teal and green.
class TaskRenderer : public uikit::GanttRenderer {
public:
    void DrawBar(uikit::ItemPainter& painter, uikit::GanttBarContext& context) override
    {
        // The item's data field holds the PTItemData address that AddRow stored. Rows without data
        // take the plan colours, and the colours have to be set before the base class draws.
        const auto* data = context.item ? reinterpret_cast<const PTItemData*>(context.item->data) : nullptr;
        if (data && data->rowKind == 2) {
            context.colours.body = uikit::Rgb(0, 64, 64);
            context.colours.complete = uikit::Rgb(0, 255, 0);
        } else {
            context.colours.body = uikit::Rgb(0, 50, 100);
            context.colours.complete = uikit::Rgb(61, 152, 213);
        }
        GanttRenderer::DrawBar(painter, context);
    }
};

}  // namespace

CQXGanttChart::CQXGanttChart() : uikit::GanttChart(2)
{
    // The red line is drawn last, over the labels and frames.
    ShowCurrentTime(false);
}

// Progress is the share of the bar's time that has passed, not work done: from day 10 to day 14,
// day 11 gives 0.25. The value is not limited here, so it is negative before the start and above 1
// after the finish. Equal dates are answered first, which avoids a division by zero.
double CQXGanttChart::ProgressAt(int index) const
{
    const uikit::GanttItem& item = GetItem(index);
    const COleDateTime now = GetCurrentTime();
    if (item.start == item.finish) return now >= item.finish ? 1 : 0;
    return (now.m_dt - item.start.m_dt) / (item.finish.m_dt - item.start.m_dt);
}

void CQXGanttChart::DoPaint(uikit::ItemPainter& painter)
{
    const int first = GetFirstVisibleItem(), last = GetLastVisibleItem();
    // Progress depends on the current time, so it is refreshed for the visible tasks just before
    // they are painted.
    for (int i = std::max(0, first); i <= last && i < GetItemCount(); ++i)
        if (!GetItem(i).group) GetItem(i).progress = ProgressAt(i);
    PaintOwn(painter);
    DrawBarLabels(painter, first, last);
    DrawFrames(painter, first, last);
    const uikit::Rect area = GetChartArea();
    const int x = TimeToX(GetCurrentTime());
    // The line is one pixel wide and skipped when the current time lies outside the chart area,
    // whose right edge is exclusive.
    if (x >= area.left && x < area.right) painter.FillRect(uikit::Rect{x, area.top, x + 1, area.bottom}, kTimeLine);
}

// Outlines each visible bar, reaching one pixel beyond it on the left, top and bottom and four on
// the right. Items with equal start and finish have no frame.
void CQXGanttChart::DrawFrames(uikit::ItemPainter& painter, int first, int last)
{
    if (first < 0 || last < 0) return;
    for (int i = first; i <= last && i < GetItemCount(); ++i) {
        const uikit::GanttItem& item = GetItem(i);
        if (item.start == item.finish) continue;
        const uikit::Rect bar = GetBarRect(i);
        uikit::Rect frame{bar.left - 1, bar.top - 1, bar.right + 4, bar.bottom + 1};
        int horizontal = 0, vertical = 0;
        ClipToChartArea(frame, horizontal, vertical);
        if (!horizontal || !vertical) continue;
        painter.SetClip(frame);
        // The edges are drawn from the unclipped rectangle with the clip set to the visible part.
        // A bar that runs out of the chart is thus left open there instead of getting a false edge
        // at the border.
        const uikit::Rect full{bar.left - 1, bar.top - 1, bar.right + 4, bar.bottom + 1};
        painter.FillRect(uikit::Rect{full.left, full.top, full.right, full.top + 1}, kFrame);
        painter.FillRect(uikit::Rect{full.left, full.bottom - 1, full.right, full.bottom}, kFrame);
        painter.FillRect(uikit::Rect{full.left, full.top, full.left + 1, full.bottom}, kFrame);
        painter.FillRect(uikit::Rect{full.right - 1, full.top, full.right, full.bottom}, kFrame);
        painter.ClearClip();
    }
}

// True within 3 pixels of either end of a bar, measured on the last pixel inside it: for a bar
// from 100 to 200, x from 97 to 103 or from 196 to 202.
bool CQXGanttChart::IsOnBarEnd(uikit::Point point) const
{
    constexpr int kSlack = 3;
    if (!GetChartArea().Contains(point)) return false;
    for (int i = std::max(0, GetFirstVisibleItem()); i <= GetLastVisibleItem() && i < GetItemCount(); ++i) {
        const uikit::GanttItem& item = GetItem(i);
        if (item.start == item.finish) continue;
        const uikit::Rect bar = GetBarRect(i);
        if (point.y < bar.top || point.y >= bar.bottom) continue;
        if (std::abs(point.x - bar.left) <= kSlack || std::abs(point.x - (bar.right - 1)) <= kSlack) return true;
    }
    return false;
}

void CQXGanttChart::OnMouseMove(uikit::Point point)
{
    const uikit::Cursor cursor = IsOnBarEnd(point) ? uikit::Cursor::Hand : uikit::Cursor::Arrow;
    // The cursor is changed only when it differs, not on every mouse move.
    if (uikit::GetWindowCursor(*this) != cursor) uikit::SetWindowCursor(*this, cursor);
}

void CQXGanttChart::OnMouseWheel(int delta, unsigned keys)
{
    // With Ctrl held the zoom handler runs before the base class handles the wheel; CPlanTaskBar
    // uses it to drop its cached scroll positions.
    if ((keys & uikit::MK_CONTROL) && m_onZoom) m_onZoom();
    uikit::GanttChart::OnMouseWheel(delta, keys);
}

CPTShowSettingDlg::CPTShowSettingDlg(int timeType) : uikit::Dialog(1078, L"显示设置"), m_type(timeType)
{
    m_plan = AddControl(std::make_unique<uikit::CheckBox>(1023, L"显示计划进度"), 0);
    m_actual = AddControl(std::make_unique<uikit::CheckBox>(1024, L"显示实际进度"), 1);
    AddControl(std::make_unique<uikit::Button>(uikit::IDOK, L"确定"), 2);
    AddControl(std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消"), 2);
}

bool CPTShowSettingDlg::OnInitDialog()
{
    // The type is 0 for plan, 1 for actual, 2 for both and 3 for neither.
    m_plan->SetCheck(m_type == 0 || m_type == 2 ? 1 : 0);
    m_actual->SetCheck(m_type == 1 || m_type == 2 ? 1 : 0);
    return true;
}

void CPTShowSettingDlg::OnOK()
{
    const bool plan = m_plan->GetCheck() == 1, actual = m_actual->GetCheck() == 1;
    // The type is changed only here, so leaving the dialog by Cancel keeps the previous one.
    m_type = plan && actual ? 2 : actual ? 1 : plan ? 0 : 3;
    uikit::Dialog::OnOK();
}

CPTModeDlg::CPTModeDlg() : uikit::View(IDD)
{
    for (uikit::Window* w : std::initializer_list<uikit::Window*>{&m_qd, &m_de, &m_settings}) w->Create(this);
    m_qd.ShowWindow(false);
    m_de.ShowWindow(false);
    SetPlacement([this](uikit::Size client) { Place(client); });
    // Both radios share one handler, which reads the mode from their check states and not from the
    // id that was clicked.
    for (int id : {int(IDC_QD), int(IDC_DE)})
        SetCommandHandler(id, [this](int) {
            LogFunctionUse(m_proxyId, L"计划任务");
            Evaluate();
        });
}

void CPTModeDlg::Place(uikit::Size client)
{
    (void)client;
    // From the left, the shown radios and the button, each as wide as its text needs (at least the
    // design's widths); without bill items 定额 takes the first place, the design's (3, 5).
    int x = kModeLeft;
    // Hidden radios take no room, so visibility has to be settled before this runs. With both at
    // the minimum width they stand at 3 to 55 and 60 to 112.
    for (uikit::RadioButton* radio : {&m_qd, &m_de}) {
        if (!radio->IsWindowVisible()) continue;
        const int width = std::max(kModeRadioWidth, uikit::FittingSizeOf(*radio).cx);
        radio->MoveWindow(uikit::Rect{x, kModeRadioTop, x + width, kModeRadioBottom});
        x += width + kModeRadioGap;
    }
    // With neither radio the button keeps the place it has beside one.
    if (x == kModeLeft) x += kModeRadioWidth + kModeRadioGap;
    // The last radio already added its gap of 5; this raises it to the button's 8. After two
    // radios of minimum width x goes from 117 to 120.
    x += kModeButtonGap - kModeRadioGap;
    const int width = std::max(kModeButtonWidth, uikit::FittingSizeOf(m_settings).cx);
    m_settings.MoveWindow(uikit::Rect{x, kModeButtonTop, x + width, kModeButtonBottom});
}

// Offers only the kinds the project has data for and checks kind 2 first, kind 3 only without it.
// Placement follows the visibility changes because Place skips hidden radios.
void CPTModeDlg::Init(int proxyId)
{
    m_proxyId = proxyId;
    IVedivovData* data = GetVedivovEnv().data();
    const bool qd = data && data->IsQDInfoExist(proxyId), de = data && data->IsDEInfoExist(proxyId);
    m_qd.ShowWindow(qd);
    m_de.ShowWindow(de);
    m_qd.SetCheck(qd ? 1 : 0);
    m_de.SetCheck(!qd && de ? 1 : 0);
    Place(GetPlacedSize());
    Evaluate();
}

void CPTModeDlg::Evaluate()
{
    const int kind = m_qd.GetCheck() == 1 ? 2 : m_de.GetCheck() == 1 ? 3 : 0;
    // Choosing the current mode again stops here, so the viewer does not reload for nothing.
    if (kind == m_kind) return;
    m_kind = kind;
    if (m_viewer) m_viewer->OnModeChanged();
}

// Gives the whole days from planned to actual end, positive when the task ended late. If either
// date is unset it returns false and leaves lag as it was.
bool TaskLag(const COleDateTime& planEnd, const COleDateTime& actualEnd, int& lag)
{
    if (!IsSet(planEnd) || !IsSet(actualEnd)) return false;
    // Both dates are cut to whole days first, so the time of day does not count: 100.9 against
    // 102.1 is a lag of 2.
    lag = static_cast<int>(std::floor(actualEnd.m_dt) - std::floor(planEnd.m_dt));
    return true;
}

// Counts both end days: day 10 to day 12 is 3, and a single day is 1. The order of the two dates
// does not matter.
int DaysInclusive(const COleDateTime& start, const COleDateTime& end)
{
    return std::abs(static_cast<int>(std::floor(end.m_dt) - std::floor(start.m_dt))) + 1;
}

// A task's days: both dates set, else 0.
static int TaskDays(const COleDateTime& start, const COleDateTime& end)
{
    return IsSet(start) && IsSet(end) ? DaysInclusive(start, end) : 0;
}

// Adds up each task's own days, so overlapping tasks count repeatedly: days 1 to 3 and 2 to 4 give
// 3 + 3 = 6. Null tasks are skipped and tasks with an unset date add 0.
int SumDays(const std::vector<const VedivovItemSummary*>& tasks, int kind)
{
    int sum = 0;
    for (const VedivovItemSummary* t : tasks) {
        if (!t) continue;
        const COleDateTime& start = kind == 1 ? t->planStart : t->actualStart;
        const COleDateTime& end = kind == 1 ? t->planEnd : t->actualEnd;
        sum += TaskDays(start, end);
    }
    return sum;
}

COleDateTime GroupRowDate(const COleDateTime& wholeEnd)
{
    constexpr int kSunday = 1, kSaturday = 7;
    COleDateTime day = wholeEnd;
    const int weekday = day.GetDayOfWeek();
    // Either weekend day goes back two days: Saturday the 14th becomes Thursday the 12th, Sunday
    // the 15th becomes Friday the 13th. The result is then set to noon.
    if (weekday == kSaturday || weekday == kSunday) day = COleDateTime(day.m_dt - 2);
    if (day.GetStatus() != COleDateTime::valid || day.GetDayOfWeek() < 0) return day;
    return COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 12, 0, 0);
}

CPlanTaskBar::CPlanTaskBar(int id) : uikit::GanttCtrl(id)
{
    m_modeBox.SetViewer(this);
    uikit::GanttChart& chart = GetChart();
    chart.SetRenderer(std::make_unique<TaskRenderer>());
    chart.SetTimeDelta(1.0 / 24);
    chart.SetReadOnly(true);
    chart.ShowEmptyRows(true);
    chart.EnableToolTips(false);
    // The cast holds only because CreateChart returns a CQXGanttChart; the two have to change
    // together.
    static_cast<CQXGanttChart&>(chart).SetZoomHandler([this] { m_positions.clear(); });
    uikit::GanttGrid& grid = GetGrid();
    grid.SetReadOnly(true);
    grid.SetWholeRowSel(true);
    // The position in this array is the column index that the kCol constants refer to, so
    // reordering the entries means changing those constants too.
    const struct {
        const wchar_t* name;
        int width;
    } columns[] = {{L"编码", 110}, {L"名称", 95}, {L"计划时间/天", 76}, {L"实际时间/天", 76}, {L"滞后工期/天", 76}};
    for (int i = 0; i < 5; ++i) {
        grid.InsertColumn(i, columns[i].name, columns[i].width);
        grid.SetHeaderAlign(i, uikit::HDF_CENTER);
        // The day and lag columns are numbers.
        if (i >= kColPlanDays) grid.SetColumnAlign(i, uikit::HDF_RIGHT);
    }
    chart.SetItemClickHandler([this](int index, uikit::Rect bar) { return OnClickItem(index, bar); });
}

std::unique_ptr<uikit::GanttChart> CPlanTaskBar::CreateChart() { return std::make_unique<CQXGanttChart>(); }

// The loop ends only because each destroyed pop-up calls its gone handler, which takes it out of
// m_popups.
CPlanTaskBar::~CPlanTaskBar()
{
    // Pop-ups left open go before the bar their items belong to.
    while (!m_popups.empty()) m_popups.back()->DestroyWindow();
}

// Turns the stored address back into the row's data. The pointer is good only until Clear, which
// frees the records.
const PTItemData* CPlanTaskBar::GetItemData(int index)
{
    if (index < 0 || index >= GetItemCount()) return nullptr;
    return reinterpret_cast<const PTItemData*>(GetItem(index).data);
}

bool CPlanTaskBar::OnClickItem(int index, uikit::Rect bar)
{
    if (index < 0 || index >= GetItemCount()) return false;
    const uikit::GanttItem& item = GetItem(index);
    // Group rows and tasks without a real time span have no details to open.
    if (item.group || item.start == item.finish) return true;
    const PTItemData* data = GetItemData(index);
    if (!data) return false;
    if (m_kind == 0) {
        uikit::MessageBox(L"计划任务模式无效!", kCommandCaption, uikit::MB_OK | uikit::MB_ICONWARNING);
        return true;
    }
    const uikit::Rect chart = GetChart().GetWindowRect();
    // The bar is given relative to the chart, so the chart window's corner is added. The pop-up
    // opens 5 pixels right of the bar, but no further right than this control's edge: 400 + 150 +
    // 5 = 555 becomes 500 if the control ends there.
    const uikit::Point at{std::min(chart.left + bar.right + 5, GetWindowRect().right), chart.top + bar.top};
    auto* popup = new CPTDetailDlg(m_proxyId, m_projType, m_kind, *data);
    // A pop-up deletes itself, so this handler is what keeps m_popups and m_lastPopup from holding
    // dead pointers. It is set, and the pop-up listed, before the window opens.
    popup->SetGoneHandler([this](CPTDetailDlg* gone) {
        m_popups.erase(std::remove(m_popups.begin(), m_popups.end(), gone), m_popups.end());
        if (m_lastPopup == gone) m_lastPopup = nullptr;
    });
    m_popups.push_back(popup);
    m_lastPopup = popup;
    popup->OpenAt(this, at);
    return true;
}

// Starts a new period and leaves the bar without rows until AppendLoaded is called. The mode box
// is initialised on the first call only, so a user's choice of mode outlives later set-ups.
void CPlanTaskBar::Setup(int proxyId, int timeType, const COleDateTime& begin, const COleDateTime& end,
                         const COleDateTime& wholeBegin)
{
    m_proxyId = proxyId;
    m_timeType = timeType;
    m_begin = begin;
    m_end = end;
    m_wholeBegin = wholeBegin;
    m_hasLoaded = false;
    // While Init runs m_modeReady is still false, so the mode change it may report only stores the
    // kind and does not rebuild a bar that is half set up.
    if (!m_modeReady) {
        m_modeBox.Init(proxyId);
        m_modeReady = true;
    }
    m_kind = m_modeBox.GetMode();
    uikit::GanttGrid& grid = GetGrid();
    grid.SetColumnVisible(kColPlanDays, timeType == 0 || timeType == 2);
    grid.SetColumnVisible(kColActualDays, timeType == 1 || timeType == 2);
    grid.SetColumnVisible(kColLag, timeType == 2);
    // The grid pane: the columns shown (without what the kit added to the last one to reach the edge)
    // and room for the vertical scroll bar, so none is covered when the rows overflow.
    int width = kGridPaneRoom;
    // With all five columns at their initial widths this gives 110 + 95 + 3 * 76 + 24 = 457; with
    // only the plan days it gives 305.
    for (const uikit::GridColumn& column : grid.GetColumnsInfo().Columns())
        if (column.visible) width += column.width - column.fill;
    SetGridWidth(width);
    // Has to follow the assignment of m_wholeBegin, from which Clear works out where loading
    // starts.
    Clear();
    // The chart opens on the whole period, however narrow its pane; Ctrl and the wheel zoom in.
    if (IsSet(begin) && IsSet(end)) GetChart().FitRange(begin, end);
    SetCurrentTime(begin);
}

void CPlanTaskBar::Clear()
{
    // The items go first because they hold raw addresses of the records in m_itemData.
    RemoveAll();
    m_itemData.clear();
    m_positions.clear();
    m_groups.clear();
    // Loading begins again one day before the whole period.
    m_loadedFrom = COleDateTime(m_wholeBegin.m_dt - 1);
}

void CPlanTaskBar::OnModeChanged()
{
    m_kind = m_modeBox.GetMode();
    // Before the first set-up the kind is only kept.
    if (!m_modeReady) return;
    Clear();
    // Clear has put the loading start back, so this single call fetches everything up to the last
    // loaded time again, now for the new kind.
    if (m_hasLoaded) AppendLoaded(m_loadedTo);
    SetCurrentTime(GetChart().GetCurrentTime());
}

// Adds one item with its data record and grid cells and returns its row index. When either date is
// unset, start and finish both become the current time; such an empty span is what framing, cursor
// and click handling skip.
int CPlanTaskBar::AddRow(const CString& code, const CString& name, const COleDateTime& start,
                         const COleDateTime& finish, bool group, int level, int rowKind,
                         const VedivovItemSummary* summary)
{
    uikit::GanttItem item;
    const COleDateTime now = GetChart().GetCurrentTime();
    item.start = IsSet(start) && IsSet(finish) ? start : now;
    // A task's finish stands at the end of its day; a group's dates are its row's own.
    item.finish = !IsSet(start) || !IsSet(finish) ? now
                  : group                         ? finish
                          : COleDateTime(finish.GetYear(), finish.GetMonth(), finish.GetDay(), 23, 59, 59);
    item.name = name;
    item.level = level;
    item.group = group;
    // Each record is allocated on its own, so its address stays the same when the vector grows;
    // the item keeps that address as a plain number.
    m_itemData.push_back(std::make_unique<PTItemData>(PTItemData{summary, rowKind}));
    item.data = reinterpret_cast<uintptr_t>(m_itemData.back().get());
    const int row = AddItem(item);
    uikit::GanttGrid& grid = GetGrid();
    grid.GetCell(row, kColCode)->SetValue(code, false);
    grid.GetCell(row, kColName)->SetValue(name, false);
    if (group) grid.SetRowBackColour(row, kGroupBack);
    return row;
}

// Opens a group with one header row per shown kind. When both are shown the actual row directly
// follows the plan row, and the two share merged code, name and lag cells.
void CPlanTaskBar::AddGroup(const CString& floor, const COleDateTime& date)
{
    m_groups.push_back(GroupRange{});
    GroupRange& range = m_groups.back();
    range.floor = floor;
    // The ranges start unset, so the first task with both dates defines them.
    range.planStart = range.planEnd = range.actualStart = range.actualEnd = VedivovUnsetDate();
    const bool plan = m_timeType == 0 || m_timeType == 2, actual = m_timeType == 1 || m_timeType == 2;
    const CString name = floor + L"层";
    if (plan) range.planRow = AddRow(L"", name, date, date, true, 0, 1, nullptr);
    if (actual) range.actualRow = AddRow(L"", name, date, date, true, 0, 2, nullptr);
    if (plan && actual) {
        uikit::GanttGrid& grid = GetGrid();
        for (int c : {kColCode, kColName, kColLag}) grid.MergeCells(range.planRow, range.actualRow, c);
    }
}

// A positive lag is late and a negative one early; the two get different colours.
void CPlanTaskBar::WriteLag(int row, int lag)
{
    uikit::GanttGrid& grid = GetGrid();
    grid.GetCell(row, kColLag)->SetValue(Number(lag), false);
    if (lag > 0) grid.SetCellColours(row, kColLag, uikit::CLR_DEFAULT, kLate);
    if (lag < 0) grid.SetCellColours(row, kColLag, uikit::CLR_DEFAULT, kEarly);
}

void CPlanTaskBar::AddTask(const VedivovItemSummary& task, const COleDateTime& groupDate)
{
    // A run of one floor's tasks goes on into the next loaded window; a floor met again after
    // another one starts a new group.
    if (m_groups.empty() || task.floor != m_groups.back().floor) AddGroup(task.floor, groupDate);
    // Taken after the possible AddGroup, because adding to m_groups can move its elements.
    GroupRange& range = m_groups.back();
    range.tasks.push_back(&task);
    // Stretches a range over one more task: 3 to 5 followed by 4 to 9 becomes 3 to 9. Tasks with
    // an unset date are ignored, so first and last are either both set or both unset.
    const auto widen = [](const COleDateTime& start, const COleDateTime& end, COleDateTime& first, COleDateTime& last) {
        if (!IsSet(start) || !IsSet(end)) return;
        if (!IsSet(first) || start < first) first = start;
        if (!IsSet(last) || end > last) last = end;
    };
    widen(task.planStart, task.planEnd, range.planStart, range.planEnd);
    widen(task.actualStart, task.actualEnd, range.actualStart, range.actualEnd);

    const bool plan = m_timeType == 0 || m_timeType == 2, actual = m_timeType == 1 || m_timeType == 2;
    uikit::GanttGrid& grid = GetGrid();
    int first = -1;
    if (plan) {
        first = AddRow(task.label, task.name, task.planStart, task.planEnd, false, 1, 1, &task);
        grid.GetCell(first, kColPlanDays)->SetValue(Number(TaskDays(task.planStart, task.planEnd)), false);
    }
    if (actual) {
        const int row = AddRow(task.label, task.name, task.actualStart, task.actualEnd, false, 1, 2, &task);
        grid.GetCell(row, kColActualDays)->SetValue(Number(TaskDays(task.actualStart, task.actualEnd)), false);
        if (first < 0) first = row;
    }
    if (plan && actual) {
        // The actual row was added straight after the plan row, so it is first + 1.
        for (int c : {kColCode, kColName, kColLag}) grid.MergeCells(first, first + 1, c);
        int lag = 0;
        if (TaskLag(task.planEnd, task.actualEnd, lag)) {
            WriteLag(first, lag);
            WriteLag(first + 1, lag);
        }
    }
}

// Goes over all groups, not just new ones, since the last group of an earlier window may have
// gained tasks.
void CPlanTaskBar::UpdateGroups()
{
    uikit::GanttGrid& grid = GetGrid();
    for (const GroupRange& range : m_groups) {
        // Both rows shown: the days from the group's earliest start to its latest finish; one row:
        // the sum of its tasks' days.
        if (m_timeType == 2) {
            // Testing the start is enough, as both ends of a range are set together. Tasks on days
            // 1 to 3 and 2 to 4 count as 4 days here, against 6 in the sum used for a single row.
            const int planDays = IsSet(range.planStart) ? DaysInclusive(range.planStart, range.planEnd) : 0;
            const int actualDays = IsSet(range.actualStart) ? DaysInclusive(range.actualStart, range.actualEnd) : 0;
            grid.GetCell(range.planRow, kColPlanDays)->SetValue(Number(planDays), false);
            grid.GetCell(range.actualRow, kColActualDays)->SetValue(Number(actualDays), false);
            int lag = 0;
            if (TaskLag(range.planEnd, range.actualEnd, lag)) {
                WriteLag(range.planRow, lag);
                WriteLag(range.actualRow, lag);
            }
        } else if (m_timeType == 0) {
            grid.GetCell(range.planRow, kColPlanDays)->SetValue(Number(SumDays(range.tasks, 1)), false);
        } else if (m_timeType == 1) {
            grid.GetCell(range.actualRow, kColActualDays)->SetValue(Number(SumDays(range.tasks, 2)), false);
        }
    }
}

// Adds the tasks from m_loadedFrom up to until below the existing rows. The end time is stored
// first, even if nothing can be shown, so that a later mode change knows how far to reload.
void CPlanTaskBar::AppendLoaded(const COleDateTime& until)
{
    m_loadedTo = until;
    m_hasLoaded = true;
    IVedivovData* data = GetVedivovEnv().data();
    if (!data || m_kind == 0 || m_timeType == 3) {
        m_loadedFrom = until;
        return;
    }
    std::vector<VedivovItemSummary*> tasks;
    const bool ok = m_kind == 2 ? data->QueryQDCache(m_proxyId, m_loadedFrom, until, tasks)
                                : data->QueryDECache(m_proxyId, m_loadedFrom, until, tasks);
    // The start moves on whether or not the query succeeded, so the next call continues from here.
    m_loadedFrom = until;
    if (!ok) return;
    // Drawing stays off while rows are added; a return added before the matching call below would
    // leave it off.
    SetRedraw(false);
    // Rows below the cached positions may hold the tasks they missed.
    m_positions.clear();
    // Group rows stand at the whole period's end (the zero date when it is not known).
    COleDateTime wholeStart, wholeEnd(0.0);
    // On failure the end date is set back to zero, whatever the call may have written to it.
    if (!data->GetWholePeriod(m_proxyId, wholeStart, wholeEnd)) wholeEnd = COleDateTime(0.0);
    const COleDateTime groupDate = GroupRowDate(wholeEnd);
    for (const VedivovItemSummary* task : tasks)
        if (task) AddTask(*task, groupDate);
    UpdateGroups();
    SetRedraw(true);
}

// Moves the time line to t and scrolls the chart vertically towards a task running at that time.
void CPlanTaskBar::SetCurrentTime(const COleDateTime& t)
{
    COleDateTime marker = t;
    // A time after the period's begin moves to the end of its day, where AddRow also puts a task's
    // finish, so a task ending that day still counts as running. The begin itself is kept as it
    // is.
    if (t > m_begin) marker = COleDateTime(t.GetYear(), t.GetMonth(), t.GetDay(), 23, 59, 59);
    GetChart().SetCurrentTime(marker);
    GetChart().GotoDate(marker);
    uikit::GanttChart& chart = GetChart();
    const int visible = chart.GetChartArea().Height();
    // Keeps the position within the scroll range: a maximum of 999 with 400 visible pixels allows
    // 0 to 600.
    const int position = std::clamp(CentredPosition(marker), 0, std::max(0, chart.GetScrollMaxY() - visible + 1));
    if (position != chart.GetScrollY()) chart.SetScrollY(position);
}

// Finds the scroll position that puts the first task running at marker in the middle of the chart.
// Results are cached by date; AppendLoaded, Clear and zooming empty the cache.
int CPlanTaskBar::CentredPosition(const COleDateTime& marker)
{
    uikit::GanttChart& chart = GetChart();
    const int half = chart.GetChartArea().Height() / 2;
    // Stored positions include half the chart's height, so a resized chart makes them useless.
    if (half != m_cachedHalf) {
        m_positions.clear();
        m_cachedHalf = half;
    }
    auto cached = m_positions.find(marker.m_dt);
    if (cached != m_positions.end()) return cached->second.position;
    CachedPosition walk;
    // A date at or after the latest cached one continues the search from that entry's row, which
    // spares the rows above it when time moves forward. An earlier date empties the cache and
    // searches from the top.
    if (!m_positions.empty() && marker.m_dt >= m_positions.rbegin()->first) walk = m_positions.rbegin()->second;
    else m_positions.clear();
    // Without a task running then the starting values stay.
    const int rowHeight = chart.GetRowHeight();
    // The height is that of all rows above i. With rows of 20 and a half height of 200, row 30
    // starts at 600 and gives position 400, while row 5 starts at 100 and gives 0. Only level 1
    // items, the tasks, can match.
    for (int i = walk.index, height = walk.height; i < chart.GetItemCount(); ++i, height += rowHeight) {
        const uikit::GanttItem& item = chart.GetItem(i);
        if (item.level == 1 && item.start <= marker && item.finish >= marker) {
            walk = CachedPosition{i, height, std::max(0, height - half)};
            break;
        }
    }
    m_positions[marker.m_dt] = walk;
    return walk.position;
}

}  // namespace KVX_VEDIVOV

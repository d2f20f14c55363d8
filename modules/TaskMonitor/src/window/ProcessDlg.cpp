#include "ProcessDlg.h"

#include <algorithm>
#include <set>

#include "Adapter/Adapter.h"
#include "Reservoir/DataSupport.h"
#include "uikit/Bitmaps.h"
#include "uikit/GridItems.h"
#include "uikit/Prompter.h"

using namespace uikit;

namespace TaskMonitor {
namespace {

constexpr Colour kFailedRed = Rgb(255, 0, 0);
constexpr Colour kBevelLight = Rgb(255, 255, 255);
constexpr Colour kBevelShadow = Rgb(160, 160, 160);
constexpr Colour kButtonText = Rgb(0, 0, 0);
constexpr unsigned kTimerMs = 1000;

// Columns of the current-task grid; the hidden first two are the task's key.
enum CurColumn { kCurMd5, kCurPpid, kCurNo, kCurName, kCurType, kCurDept, kCurTime, kCurState, kCurDetail };
const std::vector<ColumnDesc> kCurColumns = {
    {L"MD5", 0, HDF_CENTER, HDF_CENTER, false},      {L"PPID", 0, HDF_CENTER, HDF_CENTER, false},
    {L"序号", 50, HDF_CENTER, HDF_CENTER, true},     {L"工程", 150, HDF_CENTER, HDF_LEFT, true},
    {L"专业", 90, HDF_CENTER, HDF_CENTER, true},     {L"所属项目部", 120, HDF_CENTER, HDF_LEFT, true},
    {L"处理时间", 90, HDF_CENTER, HDF_CENTER, true}, {L"处理状态", 150, HDF_CENTER, HDF_LEFT, true},
    {L"查看明细", 60, HDF_CENTER, HDF_CENTER, true}};

enum RecColumn {
    kRecMd5,
    kRecPpid,
    kRecErr,
    kRecNo,
    kRecName,
    kRecType,
    kRecResult,
    kRecDept,
    kRecTime,
    kRecDate,
    kRecDetail
};
const std::vector<ColumnDesc> kRecColumns = {
    {L"MD5", 0, HDF_CENTER, HDF_CENTER, false},       {L"PPID", 0, HDF_CENTER, HDF_CENTER, false},
    {L"ErrCode", 0, HDF_CENTER, HDF_CENTER, false},   {L"序号", 50, HDF_CENTER, HDF_CENTER, true},
    {L"工程名称", 150, HDF_CENTER, HDF_LEFT, true},   {L"专业", 90, HDF_CENTER, HDF_CENTER, true},
    {L"处理结果", 90, HDF_CENTER, HDF_CENTER, true},  {L"所属项目部", 120, HDF_CENTER, HDF_LEFT, true},
    {L"处理时间", 120, HDF_CENTER, HDF_CENTER, true}, {L"日期", 150, HDF_CENTER, HDF_LEFT, true},
    {L"查看明细", 60, HDF_CENTER, HDF_CENTER, true}};

const std::vector<ColumnDesc> kDetailColumns = {{L"时间", 150, HDF_CENTER, HDF_CENTER, true},
                                                {L"明细记录", 300, HDF_CENTER, HDF_LEFT, true}};

// The templates' geometry, each a floor: the window 460 x 228 dialog units; its pages 397 x 208 with their
// grid 2 pixels inside; the history's button 50 x 14, its right edge 20 pixels in from the page's and its
// bottom 5 above the page's, the grid ending 14 pixels above the button's top less its own 5; the detail
// window 339 x 198 with its grid 325 x 184, 7 units in.
constexpr Size kWindowSize = DialogUnitsToPixels(460, 228);
constexpr Size kPageSize = DialogUnitsToPixels(397, 208);
constexpr int kGridInset = 2;
constexpr Size kDeleteSize = DialogUnitsToPixels(50, 14);
constexpr int kDeleteRight = 20;
constexpr int kDeleteBottom = 5;
constexpr int kAboveDelete = 14 - kDeleteBottom;
constexpr Size kDetailSize = DialogUnitsToPixels(339, 198);
constexpr Size kDetailGridSize = DialogUnitsToPixels(325, 184);
// The template's edge of 7 units, beyond the kit's own.
constexpr int kDetailEdge = DialogUnitsToPixels(7, 0).cx - Dialog::kLineEdge;
constexpr Size kPageGridSize{kPageSize.cx - 2 * kGridInset, kPageSize.cy - 2 * kGridInset};

Rect Shrunk(Rect rect, int by) { return Rect{rect.left + by, rect.top + by, rect.right - by, rect.bottom - by}; }

CString CellText(const GridRow& row, int column)
{
    const GridItem* item = row.GetItem(column);
    return item ? item->GetValue().GetText() : CString();
}

int CellInt(const GridRow& row, int column)
{
    const GridItem* item = row.GetItem(column);
    return item ? item->GetValue().GetInt() : 0;
}

void SetCell(GridRow& row, int column, const GridValue& value)
{
    if (GridItem* item = row.GetItem(column)) item->SetValue(value, false);
}

void DrawButtonFace(ItemPainter& painter, Rect rect)
{
    const Rect face = Shrunk(rect, 1);
    painter.FillRect(face, kButtonFace);
    // Two bevels, the second one pixel further in.
    for (int inset = 0; inset < 2; ++inset) {
        const Rect r = Shrunk(face, inset);
        painter.FillRect(Rect{r.left, r.top, r.right, r.top + 1}, kBevelLight);
        painter.FillRect(Rect{r.left, r.top, r.left + 1, r.bottom}, kBevelLight);
        painter.FillRect(Rect{r.left, r.bottom - 1, r.right, r.bottom}, kBevelShadow);
        painter.FillRect(Rect{r.right - 1, r.top, r.right, r.bottom}, kBevelShadow);
    }
}

void DrawCentred(ItemPainter& painter, Rect rect, const CString& text, Colour colour, bool underline)
{
    const int width = painter.GetTextWidth(text);
    const int left = rect.left + std::max(0, (rect.Width() - width) / 2);
    painter.DrawText(Rect{left, rect.top, rect.right, rect.bottom}, text, colour, false);
    if (!underline) return;
    const int base = rect.top + rect.Height() / 2 + 7;
    painter.FillRect(Rect{left, base, std::min(rect.right, left + width), base + 1}, colour);
}

}  // namespace

void SetUpColumns(GridCtrl& grid, const std::vector<ColumnDesc>& columns)
{
    grid.RemoveAll();
    grid.DeleteAllColumns();
    grid.EnableHeader(true, GRID_HEADER_MOVE_ITEMS | GRID_HEADER_SORT);
    for (size_t i = 0; i < columns.size(); ++i) {
        const int column = static_cast<int>(i);
        grid.InsertColumn(column, columns[i].name, columns[i].width);
        grid.SetHeaderAlign(column, columns[i].headerAlign);
        grid.SetColumnAlign(column, columns[i].columnAlign);
        grid.SetColumnVisible(column, columns[i].visible);
    }
}

// ---- CMyGridCtrl ----

CMyGridCtrl::CMyGridCtrl() : GridCtrl(kGridId)
{
    SetFont(L"微软雅黑", 12, 400, false, 134);
    SetReadOnly(true);
    SetWholeRowSel(true);
    SetSingleSel(false);
}

void CMyGridCtrl::SetRowHeight()
{
    // The kit's height for a text 4 pixels taller, with the real text height kept.
    const int text = GetTextHeight();
    SetTextHeight(text + 4);
    GridCtrl::SetRowHeight();
    SetTextHeight(text);
}

// ---- cells ----

void CProcDetailCell::OnDrawValue(ItemPainter& painter, Rect rect)
{
    DrawButtonFace(painter, rect);
    DrawCentred(painter, Shrunk(rect, 1), L"查看", kButtonText, false);
}

bool CProcDetailCell::OnClickValue(unsigned message, Point)
{
    if (message != WM_LBUTTONUP) return true;
    CDlgProcDetail detail(m_ppid, m_md5);
    detail.DoModal();
    return true;
}

bool CRecProcDetailCell::OnClickValue(unsigned message, Point)
{
    if (message != WM_LBUTTONUP) return true;
    CDlgProcDetail detail(m_lines);
    detail.DoModal();
    return true;
}

void CRecStatusCell::OnDrawValue(ItemPainter& painter, Rect rect)
{
    const bool failed = m_result == kResultFailed;
    DrawCentred(painter, Shrunk(rect, 1), m_result, failed ? kFailedRed : painter.GetTextColour(), failed);
}

bool CRecStatusCell::OnClickValue(unsigned message, Point point)
{
    if (m_result != kResultFailed) return GridItem::OnClickValue(message, point);
    if (message != WM_LBUTTONUP) return true;
    uikit::MessageBox(ErrorMessageText(m_errCode), L"提示", MB_OK | MB_ICONWARNING);
    return true;
}

CString ErrorMessageText(const CString& errCode)
{
    if (errCode.IsEmpty()) return L"错误信息为空！";
    ErrInfoRecord texts;
    KVX_DATA::IAdapter* adapter = GetAdapter();
    IDataProcessSupport* lookup = adapter ? adapter->GetErrorLookup() : nullptr;
    if (lookup && lookup->GetErrInfo(errCode, texts))
        return CString::Formatted(L"操作失败：%ls\r\n%ls", texts.strDescription.c_str(), texts.strAdvice.c_str());
    return errCode;
}

// ---- CDlgProcDetail ----

CDlgProcDetail::CDlgProcDetail(int ppid, CString md5)
    : Dialog(IDD, L"明细"), m_ppid(ppid), m_md5(std::move(md5)), m_live(true)
{
    CProcLogStore::Get().Copy(m_ppid, m_md5, m_shown);
    Build();
}

CDlgProcDetail::CDlgProcDetail(std::vector<StProcDetail> lines) : Dialog(IDD, L"明细"), m_shown(std::move(lines))
{
    Build();
}

void CDlgProcDetail::Build()
{
    SetInitialSize(kDetailSize);
    SetResizable(false);
    m_grid.SetDlgCtrlID(IDC_FRAME);
    m_grid.SetReadOnly(true);
    m_grid.SetWholeRowSel(true);
    m_grid.Create(this);
    SetLayout(Line::Down().Add(m_grid, {1, true, kDetailGridSize}).Margin(kDetailEdge));
}

void CDlgProcDetail::AddLineRow(const StProcDetail& line)
{
    GridRow* row = m_grid.AddRow(false);
    SetCell(*row, 0, line.pdtime);
    SetCell(*row, 1, line.pdcontent);
}

bool CDlgProcDetail::OnInitDialog()
{
    SetUpColumns(m_grid, kDetailColumns);
    for (const StProcDetail& line : m_shown) AddLineRow(line);
    m_grid.AdjustLayout();
    if (m_live) SetTimer(kLiveTimer, kTimerMs, [this] { Update(); });
    return true;
}

void CDlgProcDetail::Update()
{
    std::vector<StProcDetail> lines;
    // A project whose log is gone keeps the lines shown.
    if (!CProcLogStore::Get().Copy(m_ppid, m_md5, lines) || lines.size() <= m_shown.size()) return;
    for (size_t i = m_shown.size(); i < lines.size(); ++i) AddLineRow(lines[i]);
    m_shown = std::move(lines);
    m_grid.AdjustLayout();
    m_grid.ScrollToBottom();
}

// ---- CDlgCurTask ----

CDlgCurTask::CDlgCurTask() : FormView(IDD)
{
    m_grid.Create(this);
    SetUpColumns(m_grid, kCurColumns);
    SetLayout(Line::Down().Add(m_grid, {1, true, kPageGridSize}).Margin(kGridInset));
    SetMessageHandler(WM_SYNC_GRID, [this](uintptr_t, intptr_t) {
        Refresh();
        return intptr_t{0};
    });
    // Posted: the list changes on the dispatch and the scheduler's threads.
    m_tasks.SetListener([this] { PostMessage(WM_SYNC_GRID); });
}

void CDlgCurTask::Init()
{
    SetUpColumns(m_grid, kCurColumns);
    for (const StCurTask& task : m_tasks.Snapshot()) AddRow(task);
    m_grid.AdjustLayout();
    SetTimer(kRefreshTimer, kTimerMs, [this] { Refresh(); });
}

void CDlgCurTask::Close() { KillTimer(kRefreshTimer); }

void CDlgCurTask::AddRow(const StCurTask& task)
{
    GridRow* row = m_grid.AddRow(false);
    SetCell(*row, kCurMd5, task.md5);
    SetCell(*row, kCurPpid, task.ppid);
    SetCell(*row, kCurNo, m_grid.GetRowCount());
    SetCell(*row, kCurName, task.projName);
    SetCell(*row, kCurType, task.projType);
    SetCell(*row, kCurDept, task.dept);
    SetCell(*row, kCurTime, ElapsedText(task.startTime, COleDateTime::GetCurrentTime()));
    SetCell(*row, kCurState, task.state);
    row->ReplaceItem(kCurDetail, std::make_unique<CProcDetailCell>(task.md5, task.ppid));
}

void CDlgCurTask::Refresh()
{
    logcore::CSAutoLock hold(m_tasks.Lock());
    const COleDateTime now = COleDateTime::GetCurrentTime();
    std::set<std::pair<int, std::wstring>> shown;
    for (int n = m_grid.GetRowCount() - 1; n >= 0; --n) {
        GridRow* row = m_grid.GetRow(n);
        const int ppid = CellInt(*row, kCurPpid);
        const CString md5 = CellText(*row, kCurMd5);
        const std::optional<StCurTask> task = m_tasks.Find(ppid, md5);
        if (!task) {
            m_grid.RemoveRow(n, false);
            continue;
        }
        shown.emplace(ppid, md5);
        const CString latest = CProcLogStore::Get().Latest(ppid, md5);
        SetCell(*row, kCurTime, ElapsedText(task->startTime, now));
        SetCell(*row, kCurState, latest.IsEmpty() ? task->state : latest);
    }
    for (int n = 0; n < m_grid.GetRowCount(); ++n) SetCell(*m_grid.GetRow(n), kCurNo, n + 1);
    for (const StCurTask& task : m_tasks.Snapshot())
        if (!shown.count({task.ppid, task.md5})) AddRow(task);
    m_grid.AdjustLayout();
    m_grid.RedrawWindow();
}

// ---- CDlgTaskRec ----

CDlgTaskRec::CDlgTaskRec(CString historyPath)
    : FormView(IDD), m_history(std::move(historyPath)), m_delete(IDC_DELETE, L"删除")
{
    m_history.Load();
    m_grid.Create(this);
    m_delete.Create(this);
    SetUpColumns(m_grid, kRecColumns);
    SetLayout(
        Line::Down(kAboveDelete)
            .Add(m_grid, {1, true})
            .Add(Line::Across().AddStretch().Add(m_delete, {0, false, kDeleteSize}).AddSpace(kDeleteRight - kGridInset),
                 {0, true})
            .AddSpace(kDeleteBottom - kGridInset)
            .Margin(kGridInset));
    SetMessageHandler(WM_SYNC_GRID, [this](uintptr_t, intptr_t) {
        SyncRows();
        return intptr_t{0};
    });
    SetCommandHandler(IDC_DELETE, [this](int) { OnDelete(); });
    m_history.SetListener([this] { PostMessage(WM_SYNC_GRID); });
}

CDlgTaskRec::~CDlgTaskRec()
{
    m_history.SetListener({});
    m_history.Save();
}

void CDlgTaskRec::Init()
{
    SetUpColumns(m_grid, kRecColumns);
    for (const StProcessRec& record : m_history.Records()) AddRow(record);
    m_grid.AdjustLayout();
}

void CDlgTaskRec::AddRow(const StProcessRec& record)
{
    GridRow* row = m_grid.AddRow(false);
    SetCell(*row, kRecMd5, record.projmd5);
    SetCell(*row, kRecPpid, record.proxyid);
    SetCell(*row, kRecErr, record.errcode);
    SetCell(*row, kRecNo, m_grid.GetRowCount());
    SetCell(*row, kRecDate, record.rectime);
    SetCell(*row, kRecName, record.projname);
    SetCell(*row, kRecType, record.projtype);
    SetCell(*row, kRecDept, record.dept);
    SetCell(*row, kRecTime, record.runtime);
    row->ReplaceItem(kRecResult, std::make_unique<CRecStatusCell>(record.result, record.errcode));
    row->ReplaceItem(kRecDetail,
                     std::make_unique<CRecProcDetailCell>(record.projmd5, record.proxyid, record.procdetail));
}

void CDlgTaskRec::SyncRows()
{
    const std::vector<StProcessRec> records = m_history.Records();
    for (size_t i = static_cast<size_t>(m_grid.GetRowCount()); i < records.size(); ++i) AddRow(records[i]);
    m_grid.AdjustLayout();
    m_grid.RedrawWindow();
}

void CDlgTaskRec::OnDelete()
{
    std::set<std::pair<int, std::wstring>> projects;
    for (GridRow* row : m_grid.GetSelectedRows()) projects.emplace(CellInt(*row, kRecPpid), CellText(*row, kRecMd5));
    for (const auto& [ppid, md5] : projects) m_history.RemoveRecords(ppid, md5);
    // Every row of a deleted project goes, not only the selected one: its records are gone.
    for (int n = m_grid.GetRowCount() - 1; n >= 0; --n) {
        const GridRow& row = *m_grid.GetRow(n);
        if (projects.count({CellInt(row, kRecPpid), CellText(row, kRecMd5)})) m_grid.RemoveRow(n, false);
    }
    m_grid.AdjustLayout();
    for (int n = 0; n < m_grid.GetRowCount(); ++n) SetCell(*m_grid.GetRow(n), kRecNo, n + 1);
    m_grid.AdjustLayout();
    m_grid.RedrawWindow();
    m_history.Save();
}

// ---- CDataProcessDlg ----

CDataProcessDlg::CDataProcessDlg(CString historyPath)
    : Dialog(IDD, L"本机处理任务"), m_tab(IDC_TAB), m_taskRec(std::move(historyPath))
{
    SetInitialSize(kWindowSize);
    SetResizable(true);
    SetMaximizeBox(true);
    SetIcon(uikit::LoadIconPicture(kProgramIcon, false), false);
    m_tab.Create(this);
    SetLayout(Line::Down().Add(m_tab, {1, true}));
    m_curTask.Create(&m_tab);
    m_taskRec.Create(&m_tab);
    // The tabs name images 0 and 1, but the tab window is given no image list: they show their texts only
    // (an index without a list is no image for the kit's tab window).
    m_tab.AddTab(&m_curTask, L"当前任务", -1, true);
    m_tab.AddTab(&m_taskRec, L"历史记录", -1, true);
}

CDataProcessDlg::~CDataProcessDlg() = default;

bool CDataProcessDlg::OnInitDialog()
{
    m_curTask.Init();
    m_taskRec.Init();
    return true;
}

int CDataProcessDlg::ShowModal()
{
    const int code = DoModal();
    m_curTask.Close();
    return code;
}

}  // namespace TaskMonitor

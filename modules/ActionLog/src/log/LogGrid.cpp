#include "LogGrid.h"

#include <algorithm>

#include "os/OleDateTime.h"
#include "uikit/GridItems.h"
#include "uikit/Prompter.h"

using namespace uikit;

namespace ActionLog {
namespace {

constexpr const wchar_t* kWeekdays[] = {L"星期日", L"星期一", L"星期二", L"星期三", L"星期四", L"星期五", L"星期六"};
constexpr const wchar_t* kInvalid = L"Invalid DateTime";

struct Column {
    const wchar_t* name;
    int width;
    int align;
};
const Column kColumns[] = {{L"序号", 40, HDF_CENTER},
                           {L"用户", 70, HDF_CENTER},
                           {L"功能", 95, HDF_LEFT},
                           {L"工程", 110, HDF_LEFT},
                           {L"日期", 200, HDF_CENTER}};

CString CellText(const GridRow& row, int column)
{
    const GridItem* item = row.GetItem(column);
    return item ? item->GetValue().GetText() : CString();
}

}  // namespace

void Warn(const CString& text) { uikit::MessageBox(text, L"提示", MB_OK | MB_ICONWARNING); }

CString LogTimeText(const CString& time)
{
    const size_t dot = time.rfind(L'.');
    const CString whole = dot == std::wstring::npos ? time : CString(time.substr(0, dot));
    COleDateTime when;
    if (whole.IsEmpty() || !when.ParseDateTime(whole.c_str()) || when.GetStatus() != COleDateTime::valid)
        return CString(kInvalid) + L"  " + kInvalid;
    const int day = when.GetDayOfWeek();
    return when.Format(L"%Y-%m-%d ") + (day >= 1 && day <= 7 ? kWeekdays[day - 1] : L"") + when.Format(L" %H:%M:%S");
}

// ---- CLogGrid ----

CLogGrid::CLogGrid() : GridCtrl(1)
{
    EnableHeader(true, GRID_HEADER_MOVE_ITEMS | GRID_HEADER_SORT);
    SetReadOnly(true);
    SetWholeRowSel(true);
    SetSingleSel(true);
    for (int i = 0; i < 5; ++i) {
        InsertColumn(i, kColumns[i].name, kColumns[i].width);
        SetHeaderAlign(i, HDF_CENTER);
        SetColumnAlign(i, kColumns[i].align);
    }
    SetDblClickHandler([this](int, int) { OpenDetail(); });
}

void CLogGrid::Clear()
{
    RemoveAll();
    m_loaded.clear();
}

void CLogGrid::AddLogRow(int number, const StOperLogItem& record)
{
    std::unique_ptr<GridRow> row = CreateRow();
    row->AddItem(std::make_unique<CBorderGridItem>(GridValue(number)));
    row->AddItem(std::make_unique<CBorderGridItem>(GridValue(CString(record.strUserName))));
    row->AddItem(std::make_unique<CBorderGridItem>(GridValue(CString(record.strFuncDesc))));
    row->AddItem(std::make_unique<CBorderGridItem>(GridValue(CString(record.strOperDesc))));
    row->AddItem(std::make_unique<CBorderGridItem>(GridValue(LogTimeText(record.strDateTime))));
    GridRow* raw = row.get();
    AddRow(std::move(row), false);
    m_loaded.push_back(raw);
}

void CLogGrid::Resize(int clientWidth, int clientHeight)
{
    SetClientSize(Size{clientWidth, clientHeight});
    SetColumnWidth(3, std::max(0, clientWidth - kFixedWidths - 33));
    AdjustLayout();
}

int CLogGrid::SelectedIndex() const
{
    const GridRow* selected = GetCurSel();
    const auto it = std::find(m_loaded.begin(), m_loaded.end(), selected);
    return selected && it != m_loaded.end() ? static_cast<int>(it - m_loaded.begin()) : -1;
}

bool CLogGrid::FillDetail(int index, DetailRecord& record) const
{
    if (index < 0 || index >= static_cast<int>(m_loaded.size())) return false;
    const GridRow& row = *m_loaded[static_cast<size_t>(index)];
    record.user = CellText(row, 1);
    record.function = CellText(row, 2);
    record.description = CellText(row, 3);
    record.time = CellText(row, 4);
    record.first = index == 0;
    record.last = index + 1 == static_cast<int>(m_loaded.size());
    return true;
}

void CLogGrid::OpenDetail()
{
    if (!GetCurSel()) {
        Warn(L"请先选择一条日志!");
        return;
    }
    const int index = SelectedIndex();
    DetailRecord record;
    if (!FillDetail(index, record)) {
        Warn(L"获取详细信息失败!");
        return;
    }
    CDetailDlg detail(*this, index, record, m_logUse);
    detail.DoModal();
}

// ---- CDetailDlg ----

CDetailDlg::CDetailDlg(const CLogGrid& grid, int index, DetailRecord record, std::function<void(const CString&)> logUse)
    : Dialog(IDD, L"详细信息"), m_grid(grid), m_index(index), m_record(std::move(record)), m_logUse(std::move(logUse)),
      m_userLabel(0, L"用户："), m_timeLabel(0, L"时间："), m_functionLabel(0, L"功能："), m_descLabel(0, L"工程："),
      m_user(IDC_USER), m_time(IDC_TIME), m_function(IDC_FUNCTION), m_desc(IDC_DESC, true),
      m_previous(IDC_PREVIOUS, L"上一条"), m_next(IDC_NEXT, L"下一条"), m_close(IDC_CLOSE, L"关闭")
{
    SetInitialSize(DialogUnitsToPixels(259, 193));
    SetResizable(false);
    m_desc.SetReadOnly(true);
    struct Place {
        Window* control;
        Rect units;
    };
    const Place places[] = {
        {&m_userLabel, {7, 9, 30, 10}},  {&m_user, {40, 9, 210, 10}},         {&m_timeLabel, {7, 25, 30, 10}},
        {&m_time, {40, 25, 210, 10}},    {&m_functionLabel, {7, 41, 30, 10}}, {&m_function, {40, 41, 210, 10}},
        {&m_descLabel, {7, 57, 30, 10}}, {&m_desc, {7, 70, 245, 95}},         {&m_previous, {84, 172, 50, 14}},
        {&m_next, {140, 172, 50, 14}},   {&m_close, {202, 172, 50, 14}},
    };
    for (const Place& p : places) {
        p.control->Create(this);
        p.control->MoveWindow(DialogUnitsToPixels(p.units.left, p.units.top, p.units.right, p.units.bottom));
    }
    SetCommandHandler(IDC_PREVIOUS, [this](int) { Step(-1); });
    SetCommandHandler(IDC_NEXT, [this](int) { Step(1); });
    SetCommandHandler(IDC_CLOSE, [this](int) { EndDialog(IDOK); });
}

bool CDetailDlg::OnInitDialog()
{
    Show();
    return true;
}

void CDetailDlg::Show()
{
    m_user.SetWindowText(m_record.user);
    m_time.SetWindowText(m_record.time);
    m_function.SetWindowText(m_record.function);
    CString text;
    for (wchar_t c : m_record.description) {
        text += c;
        if (c == L'；') text += L"\r\n";
    }
    m_desc.SetWindowText(text);
    m_previous.EnableWindow(!m_record.first);
    m_next.EnableWindow(!m_record.last);
}

void CDetailDlg::Step(int by)
{
    if (m_logUse) m_logUse(L"详细信息");
    m_index += by;
    DetailRecord record;
    if (!m_grid.FillDetail(m_index, record)) {
        Warn(L"获取详细信息失败!");
        return;
    }
    m_record = record;
    Show();
}

// ---- CSearchEdit ----

CSearchEdit::CSearchEdit(int id) : Edit(id) { SetCueText(kCue, Rgb(204, 204, 204)); }

}  // namespace ActionLog

/*
 * Shows one page of log records in a sortable grid and a single record in a modal detail window.
 * AddLogRow turns a record into cells and notes the row in m_loaded; the position there is the
 * index that the grid and the window share. OpenDetail looks up the selected row's index, lets
 * FillDetail read the cells back and runs CDetailDlg, which asks the same grid again for each
 * step. The loaded rows must therefore stay in place while the window is open.
 */
#include "LogGrid.h"

#include <algorithm>

#include "os/OleDateTime.h"
#include "uikit/GridItems.h"
#include "uikit/Prompter.h"

using namespace uikit;

namespace ActionLog {
namespace {

// Sunday comes first because GetDayOfWeek counts from 1 for Sunday; the day less one is the index.
constexpr const wchar_t* kWeekdays[] = {L"星期日", L"星期一", L"星期二", L"星期三", L"星期四", L"星期五", L"星期六"};
constexpr const wchar_t* kInvalid = L"Invalid DateTime";

struct Column {
    const wchar_t* name;
    int width;
    int align;
};
// The order is shared with the AddItem calls in AddLogRow, the cell numbers in FillDetail and
// kFillingColumn, so a moved column must move in all of them.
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
    // "2024-03-05 10:20:30.123" is cut to "2024-03-05 10:20:30" and shown as "2024-03-05 星期二
    // 10:20:30".
    const size_t dot = time.rfind(L'.');
    const CString whole = dot == std::wstring::npos ? time : CString(time.substr(0, dot));
    COleDateTime when;
    // The empty check also catches a text whose last dot is its first character, which leaves
    // nothing before it.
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
    // The count must match kColumns.
    for (int i = 0; i < 5; ++i) {
        InsertColumn(i, kColumns[i].name, kColumns[i].width);
        SetHeaderAlign(i, HDF_CENTER);
        SetColumnAlign(i, kColumns[i].align);
    }
    SetStretchColumn(kFillingColumn);
    // The clicked position is ignored; what opens is the selected row, as with the button.
    SetDblClickHandler([this](int, int) { OpenDetail(); });
}

void CLogGrid::Clear()
{
    // The two go together: m_loaded holds plain pointers to rows the grid owns, and they must not
    // outlive the rows.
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
    // Taken before the move, after which row is null.
    GridRow* raw = row.get();
    AddRow(std::move(row), false);
    m_loaded.push_back(raw);
}

int CLogGrid::SelectedIndex() const
{
    const GridRow* selected = GetCurSel();
    const auto it = std::find(m_loaded.begin(), m_loaded.end(), selected);
    // Also -1 for a selected row that AddLogRow did not load.
    return selected && it != m_loaded.end() ? static_cast<int>(it - m_loaded.begin()) : -1;
}

bool CLogGrid::FillDetail(int index, DetailRecord& record) const
{
    // On a bad index the record is left untouched, so a caller can keep what it had.
    if (index < 0 || index >= static_cast<int>(m_loaded.size())) return false;
    const GridRow& row = *m_loaded[static_cast<size_t>(index)];
    // Read from the cells rather than the original record, so the time appears in the detail just
    // as the grid shows it.
    record.user = CellText(row, 1);
    record.function = CellText(row, 2);
    record.description = CellText(row, 3);
    record.time = CellText(row, 4);
    // With three rows, index 0 is first and index 2 is last; a single row is both, and then
    // neither step button is enabled.
    record.first = index == 0;
    record.last = index + 1 == static_cast<int>(m_loaded.size());
    return true;
}

void CLogGrid::OpenDetail()
{
    // Having no selection gets its own message, apart from the failure to read a selected row
    // below.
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
    // The window keeps a reference to this grid; DoModal returns only after it closes, so the
    // reference holds.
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
    // The template's geometry (dialog units), each a floor: 259 x 193; the labels 30 x 10 and their
    // fields 210 x 10, 3 apart, the rows 16 apart from 9 down; the description 245 x 95 under its label;
    // the buttons 50 x 14, 6 and 12 apart, at the right, 7 under it.
    constexpr Size kDetailSize = DialogUnitsToPixels(259, 193);
    constexpr Size kLabelSize = DialogUnitsToPixels(30, 10);
    constexpr Size kFieldSize = DialogUnitsToPixels(210, 10);
    constexpr int kLabelGap = DialogUnitsToPixels(3, 0).cx;
    constexpr int kRowGap = DialogUnitsToPixels(0, 6).cy;
    constexpr int kTop = DialogUnitsToPixels(0, 9).cy - DialogUnitsToPixels(0, 7).cy;
    constexpr int kUnderLabel = DialogUnitsToPixels(0, 3).cy;
    constexpr Size kDescSize = DialogUnitsToPixels(245, 95);
    constexpr Size kButtonSize = DialogUnitsToPixels(50, 14);
    constexpr int kNextGap = DialogUnitsToPixels(6, 0).cx;
    constexpr int kCloseGap = DialogUnitsToPixels(12, 0).cx;
    constexpr int kUnderDesc = DialogUnitsToPixels(0, 7).cy;
    constexpr int kEdge = DialogUnitsToPixels(7, 0).cx - Dialog::kLineEdge;
    SetInitialSize(kDetailSize);
    SetResizable(false);
    m_desc.SetReadOnly(true);
    for (Window* w : std::initializer_list<Window*>{&m_userLabel, &m_user, &m_timeLabel, &m_time, &m_functionLabel,
                                                    &m_function, &m_descLabel, &m_desc, &m_previous, &m_next, &m_close})
        w->Create(this);
    const Fit label{0, false, kLabelSize};
    const Fit field{0, false, kFieldSize};
    const Fit button{0, false, kButtonSize};
    const auto row = [&](Window& name, Window& value) {
        return Line::Across(kLabelGap).Add(name, label).Add(value, field);
    };
    // The gap between rows counts toward the space under the description, so AddSpace adds only
    // the rest of the 7 units.
    SetLayout(Line::Down(kRowGap)
                  .AddSpace(kTop)
                  .Add(row(m_userLabel, m_user))
                  .Add(row(m_timeLabel, m_time))
                  .Add(row(m_functionLabel, m_function))
                  .Add(Line::Down(kUnderLabel).Add(m_descLabel, label).Add(m_desc, {1, true, kDescSize}), {1, true})
                  .AddSpace(kUnderDesc - kRowGap)
                  .Add(Line::Across(0)
                           .AddStretch()
                           .Add(m_previous, button)
                           .AddSpace(kNextGap)
                           .Add(m_next, button)
                           .AddSpace(kCloseGap)
                           .Add(m_close, button),
                       {0, true})
                  .Margin(kEdge));
    // Steps follow the load order, so after a header sort the next record may not be the next row
    // on screen.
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
    // A line break goes in after each "；", which itself stays: "a；b" is shown on two lines, the
    // first ending in "；".
    for (wchar_t c : m_record.description) {
        text += c;
        if (c == L'；') text += L"\r\n";
    }
    m_desc.SetWindowText(text);
    // Disabling the button at either end keeps Step from leaving the loaded rows.
    m_previous.EnableWindow(!m_record.first);
    m_next.EnableWindow(!m_record.last);
}

void CDetailDlg::Step(int by)
{
    // Reported before the lookup, so each press counts as a use whatever its result; an empty
    // function is skipped.
    if (m_logUse) m_logUse(L"详细信息");
    m_index += by;
    // A separate record is filled, so a failed lookup leaves the shown texts alone.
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

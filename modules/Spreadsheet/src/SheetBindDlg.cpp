/*
 * Shows the worksheets of a workbook in a dialog, reading a sheet from the workbook reader when it
 * is first chosen and keeping it for later choices. OpenWorkbook lists the names and reads the
 * first sheet; a choice in the list then reaches ShowSheet, which passes the kept or newly read
 * record to LoadSheet. SetSheetList has to come before OpenWorkbook, which fills the list through
 * m_sheets with no null check.
 */
#include "Spreadsheet/SheetBindDlg.h"

#include <algorithm>

#include "uikit/Fitting.h"
#include "uikit/Popup.h"

namespace spreadsheet {

namespace {
constexpr const wchar_t* kFetching = L"正在获取数据...";
// The strip above the grid, in pixels: the label's and the list's tops, their bottom, the list's width
// and its gap after the label.
constexpr int kStripLabelTop = 12;
constexpr int kStripListTop = 8;
constexpr int kStripBottom = 32;
constexpr int kStripListWidth = 240;
constexpr int kStripGap = 5;
}  // namespace

CSheetBindDlg::CSheetBindDlg(int templateId, const CString& title)
    : Dialog(templateId, title), m_excel(GetExcelInterface())
{}

CSheetBindDlg::~CSheetBindDlg()
{
    m_read.clear();
    m_excel->Release();
}

void CSheetBindDlg::SetSheetList(uikit::ComboBox* sheets)
{
    m_sheets = sheets;
    SetCommandHandler(sheets->GetDlgCtrlID(), [this](int) { ShowSheet(m_sheets->GetCurSel()); });
}

void CSheetBindDlg::PlaceSheetStrip(uikit::Window& label, int left, int labelWidth)
{
    // The label widens when its text needs more than labelWidth: left 10, labelWidth 60 and a
    // fitting width of 80 end it at 90, so the list starts at 95.
    const int labelRight = left + std::max(labelWidth, uikit::FittingSizeOf(label).cx);
    label.MoveWindow(uikit::Rect{left, kStripLabelTop, labelRight, kStripBottom});
    const int listLeft = labelRight + kStripGap;
    if (m_sheets) m_sheets->MoveWindow(uikit::Rect{listLeft, kStripListTop, listLeft + kStripListWidth, kStripBottom});
}

CSheetBindDlg::Opened CSheetBindDlg::OpenWorkbook()
{
    m_excel->SetFilePath(m_path);
    if (!m_excel->GetSheetNames(m_entries) || !m_excel->OpenSheet(1)) return Opened::NotListed;
    uikit::ShowProgressBar(kFetching, this);
    ExcelSheetData* first = nullptr;
    const bool read = m_excel->ReadSheet(1, &first);
    if (read) {
        ++m_reads;
        m_read[0].reset(first);
        for (const ExcelSheetEntry& entry : m_entries) m_sheets->AddString(entry.name);
        m_sheets->SetCurSel(0);
        LoadSheet(first);
    }
    uikit::CloseProgressBar();
    return read ? Opened::Ok : Opened::NotRead;
}

void CSheetBindDlg::ShowSheet(int position)
{
    if (position < 0) return;
    // Positions count from 0 and the reader's sheets from 1, so position 2 reads sheet 3. A failed
    // read stores no entry, and choosing the sheet again tries once more.
    if (!m_read.count(position)) {
        if (!m_excel->OpenSheet(position + 1)) return;
        uikit::ShowProgressBar(kFetching, this);
        ExcelSheetData* data = nullptr;
        const bool ok = m_excel->ReadSheet(position + 1, &data);
        uikit::CloseProgressBar();
        if (!ok) return;
        ++m_reads;
        m_read[position].reset(data);
    }
    LoadSheet(m_read[position].get());
}

}  // namespace spreadsheet

#include "ExcelBindDlg.h"

namespace priceintake {

CExcelBindDlg::CExcelBindDlg() : CSheetBindDlg(IDD_EXCEL_BIND, L"")
{
    SetSheetList(AddControl(std::make_unique<uikit::ComboBox>(IDC_SHEET_LIST), 0, 1));
    m_grid = AddControl(std::make_unique<CExcelGrid>(), 1, 1);
    AddControl(std::make_unique<uikit::Button>(uikit::IDOK, L"确定"), 2);
    AddControl(std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消"), 2);
}

bool CExcelBindDlg::OnInitDialog()
{
    // A workbook that cannot be listed or read leaves the grid empty; the dialog stays (the reader
    // said what it had to).
    OpenWorkbook();
    return true;
}

void CExcelBindDlg::OnOK()
{
    if (!m_grid->CheckBinding()) return;
    m_vecRows.clear();
    m_grid->CollectPriceRows(m_vecRows);
    EndDialog(uikit::IDOK);
}

}  // namespace priceintake

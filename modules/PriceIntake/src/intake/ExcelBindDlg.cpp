#include "ExcelBindDlg.h"

namespace priceintake {

CExcelBindDlg::CExcelBindDlg() : CSheetBindDlg(IDD_EXCEL_BIND, L"导入Excel数据")
{
    AddControl(std::make_unique<uikit::StaticText>(0, L"选择工程表："), 0);
    SetSheetList(AddControl(std::make_unique<uikit::ComboBox>(IDC_SHEET_LIST), 0, 1));
    m_grid = AddControl(std::make_unique<CExcelGrid>(), 1, 1);
    AddControl(std::make_unique<uikit::Button>(uikit::IDOK, L"确定"), 2);
    AddControl(std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消"), 2);
}

bool CExcelBindDlg::OnInitDialog()
{
    // A workbook that cannot be listed leaves the grid empty and the dialog stays (the reader said
    // what it had to); the focus then goes to 取消, otherwise to 确定.
    const bool listed = OpenWorkbook() != Opened::NotListed;
    if (uikit::Window* button = GetDlgItem(listed ? uikit::IDOK : uikit::IDCANCEL)) button->SetFocus();
    return false;
}

void CExcelBindDlg::OnOK()
{
    if (!m_grid->CheckBinding()) return;
    m_vecRows.clear();
    m_grid->CollectPriceRows(m_vecRows);
    EndDialog(uikit::IDOK);
}

}  // namespace priceintake

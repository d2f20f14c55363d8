#pragma once

#include <vector>

#include "PriceBinding.h"
#include "Spreadsheet/SheetBindDlg.h"

namespace priceintake {

constexpr int IDD_EXCEL_BIND = 7000;
constexpr int IDC_SHEET_LIST = 7000;
constexpr int IDC_BIND_GRID_HOLDER = 10019;

// The price column binding dialog: a workbook's sheet in the binding grid; OK gives its rows.
class CExcelBindDlg : public spreadsheet::CSheetBindDlg {
public:
    CExcelBindDlg();
    ~CExcelBindDlg() override;
    CExcelGrid& Grid() { return m_grid; }
    // The rows with a code, after OK.
    const std::vector<ExcelPriceRow>& Rows() const { return m_vecRows; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void LoadSheet(const ExcelSheetData* sheet) override { m_grid.LoadSheet(sheet); }

private:
    // The controls for a client area of this size: the sheet list above the grid, the grid with its
    // margins, the two buttons side by side at the bottom right.
    void Place(int width, int height);
    uikit::StaticText m_label, m_holder;
    uikit::ComboBox m_sheets;
    CExcelGrid m_grid;
    uikit::Button m_ok, m_cancel;
    std::vector<ExcelPriceRow> m_vecRows;
};

}  // namespace priceintake

#pragma once

#include <vector>

#include "PriceBinding.h"
#include "Spreadsheet/SheetBindDlg.h"

namespace priceintake {

constexpr int IDD_EXCEL_BIND = 7000;
constexpr int IDC_SHEET_LIST = 7000;

// The price column binding dialog: a workbook's sheet in the binding grid; OK gives its rows.
class CExcelBindDlg : public spreadsheet::CSheetBindDlg {
public:
    CExcelBindDlg();
    CExcelGrid& Grid() { return *m_grid; }
    // The rows with a code, after OK.
    const std::vector<ExcelPriceRow>& Rows() const { return m_vecRows; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void LoadSheet(const ExcelSheetData* sheet) override { m_grid->LoadSheet(sheet); }

private:
    CExcelGrid* m_grid;
    std::vector<ExcelPriceRow> m_vecRows;
};

}  // namespace priceintake

#pragma once

#include <vector>

#include "Spreadsheet/BindingGrid.h"
#include "Spreadsheet/Excel.h"

namespace priceintake {

// One sheet row as the binding gives it: the texts under the six fields (empty when unbound).
struct ExcelPriceRow {
    CString code;
    CString name;
    CString feature;
    CString unit;
    CString quantity;
    CString price;
};

// True for "0" and for a decimal number text as the spreadsheet shows it ("12.345", "-3", "0.5");
// Boost.Xpressive on the GBK form, compiled on every call.
bool IsNumberText(const CString& text);

// The price binding grid: one worksheet, a drop-down over each column offering the six fields.
class CExcelGrid : public spreadsheet::CBindingGrid {
public:
    CExcelGrid();
    void LoadSheet(const ExcelSheetData* sheet);
    // Both 项目编号 and 综合单价 bound; otherwise the box, and false.
    bool CheckBinding() const;
    // Appends a record per sheet row with a code.
    void CollectPriceRows(std::vector<ExcelPriceRow>& rows) const;

protected:
    void SetRowHeight() override;

private:
    int m_nRowCount = 0;
    int m_nColCount = 0;
};

}  // namespace priceintake

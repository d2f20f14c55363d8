#pragma once

#include <map>
#include <vector>

#include "Intake/ImportData.h"
#include "Spreadsheet/Excel.h"
#include "uikit/Grid.h"

namespace intake {

// The workbook step's grid: the sheet cell by cell under a binding row of drop-downs that tie sheet
// columns to the six item columns, a row-type column marking the item rows, header recognition over
// the first ten rows, and the marked rows as item records.
class CExcelView : public uikit::GridCtrl {
public:
    CExcelView();

    void SetSheet(const ExcelSheetData* sheet) { m_sheet = sheet; }
    int RefreshSheet();
    // "行匹配": the rows whose code is one of the project's marked, the others cleared.
    bool MatchRows(int& total, unsigned& matched);
    bool CheckBinding();
    void CollectRows(std::map<CString, std::vector<StQDDEItem>>& byCode, std::vector<StQDDEItem>& unmatched);

    // The column a target is bound to; -1 for none.
    int BoundColumn(const CString& target) const;
    const CString& RowType() const { return m_rowType; }

    void SetRowHeight() override;
    void OnItemChanged(uikit::GridItem* item, int row, int column) override;

private:
    void RecogniseHeaders();
    void Bind(const CString& name, int column);
    void ReadRowItem(StQDDEItem& item, int row, int index) const;
    CString Text(int row, int column) const;

    const ExcelSheetData* m_sheet = nullptr;
    std::vector<CString> m_targets;
    std::map<CString, int> m_binding;
    std::vector<CString> m_codes;
    CString m_rowType;
    int m_kind = 0;
};

// A number of the sheet: "0", or the pattern of the item grids.
bool IsSheetNumber(const CString& text);
// Cut to two decimals toward zero, after a nudge of 1e-10.
double Truncate2(double x);

}  // namespace intake

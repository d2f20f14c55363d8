/*
 * Loads a workbook sheet into a grid, ties its columns to the price fields and reads the rows out
 * as ExcelPriceRow records. LoadSheet puts a binding row on top and then has the columns detected
 * from known captions; CheckBinding tests that the needed fields are bound, and CollectPriceRows
 * follows the bindings.
 */
#include "PriceBinding.h"

#include <boost/xpressive/xpressive.hpp>

#include "os/TextCodec.h"
#include "uikit/Prompter.h"

namespace priceintake {

namespace {

constexpr int kPriceRowHeight = 25;
// The sheet cells' background (COLORREF 14205097).
constexpr uikit::Colour kSheetCell = uikit::Rgb(169, 192, 216);
// Accepts "12", "12.", "-3.5" and "0.5", but not "007", "0." or "1,200". A lone "0" fits neither
// branch, so IsNumberText tests it separately.
constexpr const char* kNumber = "^[-+]?[1-9]\\d*[.]?\\d*$|^[-+]?0[.]\\d+$";

// The field name at the end of each rule must match the strings in the constructor, CheckBinding
// and CollectPriceRows exactly.
const std::vector<spreadsheet::BindingRule> kPriceRules = {
    {{L"项目编码", L"清单编码", L"项目编号", L"清单编号", L"编码", L"编号"}, L"项目编号"},
    {{L"项目名称", L"清单名称", L"名称"}, L"项目名称"},
    {{L"项目特征", L"特征"}, L"项目特征"},
    {{L"计量单位", L"单位"}, L"计量单位"},
    {{L"工程量", L"数量"}, L"工程量"},
    {{L"单价"}, L"综合单价"},
};

}  // namespace

bool IsNumberText(const CString& text)
{
    if (text == L"0") return true;
    using namespace boost::xpressive;
    const sregex number = sregex::compile(kNumber);
    return regex_match(os::text::ToGbk(text), number);
}

CExcelGrid::CExcelGrid() : CBindingGrid({L"项目编号", L"项目名称", L"项目特征", L"计量单位", L"工程量", L"综合单价"})
{
    SetRowHeight();
}

void CExcelGrid::SetRowHeight()
{
    GridCtrl::SetRowHeight();
    SetRowMetrics(kPriceRowHeight, kPriceRowHeight);
}

// Old bindings go first, as their column numbers belong to the previous sheet. A null sheet leaves
// no columns and just the binding row.
void CExcelGrid::LoadSheet(const ExcelSheetData* sheet)
{
    m_mapBinding.clear();
    m_nRowCount = sheet ? sheet->rowCount : 0;
    m_nColCount = sheet ? sheet->colCount : 0;
    RemoveAll();
    DeleteAllColumns();
    EnableHeader(true, 0);
    for (int c = 0; c < m_nColCount; ++c) {
        InsertColumn(c, L"", 100);
        SetHeaderAlign(c, uikit::HDF_CENTER);
    }
    auto binding = MakeRow(GetColumnCount());
    for (int c = 0; c < m_nColCount; ++c) binding->ReplaceItem(c, MakeCaptionCell());
    AddRow(std::move(binding), false);
    if (sheet) {
        for (const auto& row : sheet->rows) {
            bool empty = true;
            for (const auto& cell : row->cells) empty = empty && cell->text.IsEmpty();
            // Blank sheet rows are dropped, so grid row numbers can differ from those of the
            // sheet.
            if (empty) continue;
            uikit::GridRow* shown = AddRow(false);
            for (const auto& cell : row->cells) {
                if (uikit::GridItem* item = shown->GetItem(cell->colIndex)) {
                    item->SetValue(uikit::GridValue(cell->text), false);
                    item->SetBackgroundColour(kSheetCell, false);
                }
            }
        }
    }
    // Detection has to wait until the cells are filled in.
    DetectColumns(kPriceRules);
    AdjustLayout();
}

bool CExcelGrid::CheckBinding() const
{
    if (m_mapBinding.count(L"项目编号") && m_mapBinding.count(L"综合单价")) return true;
    uikit::MessageBox(L"项目编号和综合单价列必需选择！");
    return false;
}

void CExcelGrid::CollectPriceRows(std::vector<ExcelPriceRow>& rows) const
{
    const std::pair<const wchar_t*, CString ExcelPriceRow::*> fields[] = {
        {L"项目编号", &ExcelPriceRow::code},    {L"项目名称", &ExcelPriceRow::name},
        {L"项目特征", &ExcelPriceRow::feature}, {L"计量单位", &ExcelPriceRow::unit},
        {L"工程量", &ExcelPriceRow::quantity},  {L"综合单价", &ExcelPriceRow::price},
    };
    // Row 0 is the binding row, so data starts at 1.
    for (int r = 1; r < GetRowCount(); ++r) {
        ExcelPriceRow row;
        for (const auto& [field, member] : fields) {
            auto bound = m_mapBinding.find(field);
            uikit::GridItem* item = bound == m_mapBinding.end() ? nullptr : GetRow(r)->GetItem(bound->second);
            if (item) row.*member = item->GetLabel();
        }
        // Unbound fields stay empty; a row without a code is left out, as the code is its key for
        // matching. Repeated codes are all kept.
        if (!row.code.IsEmpty()) rows.push_back(row);
    }
}

}  // namespace priceintake

/*
 * Shows a worksheet in a grid, ties its columns to item fields and turns the marked rows into item
 * records. RefreshSheet rebuilds the grid and guesses the bindings from header texts; edits in row
 * 0 then go through Bind. MatchRows marks rows by code, and CollectRows reads the marked ones
 * back. The steps share m_binding (field to grid column) and m_codes, both refilled by
 * RefreshSheet, so it has to run before the others. Grid row 0 is the binding row and grid column
 * 0 the row type, so sheet data starts at row 1, column 1.
 */
#include "ExcelView.h"

#include <cmath>
#include <cstdint>
#include <cwchar>
#include <set>

#include "BaseView.h"
#include "uikit/Prompter.h"

namespace intake {

namespace {

constexpr uikit::Colour kSheetCell = uikit::Rgb(169, 192, 216);

}  // namespace

bool IsSheetNumber(const CString& text) { return IsNumberText(text); }

// The nudge keeps a value stored just under its decimal form from losing a cent: 1.15 * 100 comes
// out as 114.999..., which would cut to 1.14, but with the nudge it gives 115 and so 1.15. A real
// third decimal is still dropped: 2.679 becomes 2.67.
double Truncate2(double x) { return static_cast<double>(static_cast<std::int64_t>((x + 1e-10) * 100)) / 100; }

CExcelView::CExcelView() : uikit::GridCtrl(1)
{
    // These texts are also the keys of m_binding and are compared as literals in ReadRowItem,
    // CheckBinding and the header rules, so a changed name must change there too.
    m_targets = {L"项目编号", L"项目名称", L"项目特征", L"计量单位", L"工程量", L"综合单价"};
    EnableHeader(true, 0);
    SetRowHeight();
}

void CExcelView::SetRowHeight()
{
    uikit::GridCtrl::SetRowHeight();
    SetRowMetrics(25, 25);
}

// A missing row or cell reads as empty text, so callers need no bounds check but cannot tell it
// from a blank cell.
CString CExcelView::Text(int row, int column) const
{
    uikit::GridRow* r = GetRow(row);
    uikit::GridItem* item = r ? r->GetItem(column) : nullptr;
    return item ? item->GetValue().GetText() : CString();
}

int CExcelView::BoundColumn(const CString& target) const
{
    if (target.IsEmpty()) return -1;
    auto it = m_binding.find(target);
    return it == m_binding.end() ? -1 : it->second;
}

int CExcelView::RefreshSheet()
{
    // Old bindings hold column numbers of the previous sheet, and RecogniseHeaders skips targets
    // that are already bound, so they have to go first.
    m_binding.clear();
    CImportDataMng& data = CImportDataMng::Get();
    data.GetItemCodes(m_codes);
    m_kind = data.GetDataKind();
    // These are the kinds whose code in GetDataKindCode ends in QD.
    m_rowType = (m_kind == 1 || m_kind == 4 || m_kind == 10 || m_kind == 12) ? L"清单" : L"定额";
    RemoveAll();
    DeleteAllColumns();
    // One more than the sheet has, for the row-type column in front: sheet column 0 lands in grid
    // column 1. Without a sheet just that column and the binding row remain.
    const int columns = m_sheet ? m_sheet->colCount + 1 : 1;
    for (int c = 0; c < columns; ++c) {
        InsertColumn(c, L"", 100);
        SetHeaderAlign(c, uikit::HDF_CENTER);
    }
    // The binding row: a list-only drop-down of the targets over every sheet column.
    uikit::GridRow* binding = AddRow(false);
    for (int c = 1; c < columns; ++c) {
        auto item = std::make_unique<uikit::GridDropDownItem>();
        item->AddOption(L"");
        for (const CString& t : m_targets) item->AddOption(t);
        item->SetListOnly(true);
        binding->ReplaceItem(c, std::move(item));
    }
    if (m_sheet) {
        for (const auto& sheetRow : m_sheet->rows) {
            bool empty = true;
            for (const auto& cell : sheetRow->cells) empty = empty && cell->text.IsEmpty();
            // Blank rows are left out, so grid and sheet row numbers can drift apart: with the
            // second sheet row blank, the third one becomes grid row 2.
            if (empty) continue;
            uikit::GridRow* row = AddRow(false);
            auto type = std::make_unique<uikit::GridDropDownItem>();
            type->AddOption(L"");
            type->AddOption(m_rowType);
            type->SetListOnly(true);
            row->ReplaceItem(0, std::move(type));
            for (const auto& cell : sheetRow->cells) {
                uikit::GridItem* item = row->GetItem(cell->colIndex + 1);
                // A cell beyond the sheet's stated column count has no grid item and is skipped.
                if (!item) continue;
                item->SetValue(uikit::GridValue(cell->text), false);
                item->SetBackgroundColour(kSheetCell, false);
            }
        }
    }
    // Reads its texts from the grid, so the cells must be filled by now.
    RecogniseHeaders();
    AdjustLayout();
    return 1;
}

// Walks the first rows cell by cell and binds a column to the first free target with a keyword
// inside the cell text. A bound target or column is not reconsidered, so the topmost, leftmost hit
// wins. The limit of ten includes the binding row, which leaves at most nine sheet rows.
void CExcelView::RecogniseHeaders()
{
    static const std::vector<std::pair<const wchar_t*, std::vector<const wchar_t*>>> rules = {
        {L"项目编号", {L"项目编码", L"清单编码", L"项目编号", L"清单编号", L"编码", L"编号"}},
        {L"项目名称", {L"项目名称", L"清单名称", L"名称"}},
        {L"项目特征", {L"项目特征", L"特征"}},
        {L"计量单位", {L"计量单位", L"单位"}},
        {L"工程量", {L"工程量", L"数量"}},
        {L"综合单价", {L"单价"}},
    };
    std::set<int> bound;
    for (int r = 0; r < std::min(10, GetRowCount()); ++r)
        for (int c = 1; c < GetColumnCount(); ++c) {
            if (bound.count(c)) continue;
            CString text = Text(r, c);
            // Headers are often spaced out for looks: "单 位" has to match "单位".
            text.Remove(L' ');
            for (const auto& [target, keywords] : rules) {
                if (m_binding.count(target)) continue;
                bool found = false;
                for (const wchar_t* k : keywords) found = found || text.Find(k) >= 0;
                if (!found) continue;
                GetRow(0)->GetItem(c)->SetValue(uikit::GridValue(CString(target)), false);
                m_binding[target] = c;
                bound.insert(c);
                break;
            }
        }
}

// Keeps the binding one to one. If 项目编号 sits on column 1 and is now chosen on column 3, which held
// 项目名称, the drop-down of column 1 is blanked, the 项目名称 entry is erased and 项目编号 points to 3.
void CExcelView::Bind(const CString& name, int column)
{
    auto same = m_binding.find(name);
    if (!name.IsEmpty() && same != m_binding.end() && same->second != column)
        GetRow(0)->GetItem(same->second)->SetValue(uikit::GridValue(CString()), false);
    for (auto it = m_binding.begin(); it != m_binding.end();)
        it = it->second == column ? m_binding.erase(it) : std::next(it);
    // Choosing the blank option stores an empty key. It does no harm, since BoundColumn rejects
    // empty names and ReadRowItem has no branch for them.
    m_binding[name] = column;
}

void CExcelView::OnItemChanged(uikit::GridItem* item, int row, int column)
{
    uikit::GridCtrl::OnItemChanged(item, row, column);
    if (row != 0 || !item) return;
    Bind(item->GetValue().GetText(), column);
}

// Without a bound code column it warns and returns false, leaving both counts untouched. Otherwise
// it overwrites the type of each data row, including marks the user set by hand.
bool CExcelView::MatchRows(int& total, unsigned& matched)
{
    const int code = BoundColumn(L"项目编号");
    if (code < 0) {
        uikit::MessageBox(L"项目编号必需选择！", L"", uikit::MB_OK);
        return false;
    }
    total = GetRowCount() - 1;
    matched = 0;
    for (int r = 1; r < GetRowCount(); ++r) {
        const CString text = Text(r, code);
        const bool known = !text.IsEmpty() && std::find(m_codes.begin(), m_codes.end(), text) != m_codes.end();
        GetRow(r)->GetItem(0)->SetValue(uikit::GridValue(known ? m_rowType : CString()), false);
        if (known) ++matched;
    }
    return true;
}

bool CExcelView::CheckBinding()
{
    // Code and name are required, but one of quantity and price is enough.
    const bool ok = BoundColumn(L"项目编号") >= 0 && BoundColumn(L"项目名称") >= 0 &&
                    (BoundColumn(L"工程量") >= 0 || BoundColumn(L"综合单价") >= 0);
    if (!ok) uikit::MessageBox(L"列标题未正确匹配！", L"", uikit::MB_OK);
    return ok;
}

// Fills the record from the bound columns, with numbers cut to two decimals before use. Price
// "12.345" and quantity "2" give 12.34 and 2.00, and a total of 24.68. A blank or non-numeric cell
// in either column leaves that value and the total at kNone with empty texts.
void CExcelView::ReadRowItem(StQDDEItem& item, int row, int index) const
{
    bool priceNumber = false, quantityNumber = false;
    for (const auto& [name, column] : m_binding) {
        const CString t = Text(row, column);
        if (name == L"项目编号") item.code = t;
        else if (name == L"项目名称") item.name = t;
        else if (name == L"项目特征") item.features = t;
        else if (name == L"计量单位") item.unit = t;
        else if (name == L"综合单价" || name == L"工程量") {
            const bool price = name == L"综合单价";
            double& value = price ? item.unitPrice : item.quantity;
            CString& text = price ? item.unitPriceText : item.quantityText;
            if (!t.IsEmpty() && IsSheetNumber(t)) {
                value = Truncate2(std::wcstod(t.c_str(), nullptr));
                text.Format(L"%.2f", value);
                (price ? priceNumber : quantityNumber) = true;
            } else {
                value = kNone;
                text.Empty();
                item.total = kNone;
                item.totalText.Empty();
            }
        }
    }
    // Done after the loop because the map's key order, not this code, decides which of the two is
    // read first.
    if (priceNumber && quantityNumber) {
        item.total = item.unitPrice * item.quantity;
        item.totalText.Format(L"%.2f", item.total);
    }
    item.number = index;
    item.fromSheet = true;
}

// Adds to both outputs without clearing them. Rows that share a known code are kept together under
// it in sheet order; a row with an unknown or empty code becomes a new user item.
void CExcelView::CollectRows(std::map<CString, std::vector<StQDDEItem>>& byCode, std::vector<StQDDEItem>& unmatched)
{
    for (int r = 1; r < GetRowCount(); ++r) {
        const CString type = Text(r, 0);
        if (type != L"清单" && type != L"定额") continue;
        StQDDEItem item;
        ReadRowItem(item, r, r);
        if (std::find(m_codes.begin(), m_codes.end(), item.code) != m_codes.end()) {
            byCode[item.code].push_back(item);
        } else {
            item.isNew = item.isUser = true;
            unmatched.push_back(item);
        }
    }
    // MergePriceUpdates reads this list later to decide whether quantities and prices may be
    // overwritten, so it reflects the bindings as they are now.
    std::vector<CString> supplied;
    if (BoundColumn(L"综合单价") >= 0) supplied.push_back(L"综合单价");
    if (BoundColumn(L"工程量") >= 0) supplied.push_back(L"工程量");
    CImportDataMng::Get().SetSuppliedColumns(supplied);
}

}  // namespace intake

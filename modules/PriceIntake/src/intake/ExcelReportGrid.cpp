/*
 * Shows the price report as a grid, takes new unit prices by typing, pasting, clearing or ticking
 * a sheet row, and lists what differs from the stored prices. InitColumns has to run before
 * FillRows, because the column groups it records decide where each project's values go. Price
 * edits pass through Recalculate, which carries the change of a row's total up to the summary
 * rows. Rows and price cells hold raw pointers into the shared PriceReportData, so its lines and
 * values must not move or change while the rows exist; CollectChanges reads through those
 * pointers.
 */
#include "ExcelReportGrid.h"

#include <charconv>
#include <cmath>
#include <cwchar>

#include "uikit/GridItems.h"

namespace priceintake {

using TavrelKVX_DA::AnalyseAttr;
using TavrelKVX_DA::AnalyseValue;
using TavrelKVX_DA::kNoValue;
using uikit::GridRow;

namespace {

// A blank cell in this column is what marks a summary row, here and in the edit, paste and summary
// code.
constexpr int kCodeColumn = 1;
constexpr int kFirstGroupColumn = 5;

// "%.2f"; empty for the no-value marker.
CString Money(double value)
{
    if (value == kNoValue) return CString();
    // The shortest correctly rounded fixed form, as "%.2f" gives it, without the wide printf.
    char text[64];
    // The buffer holds up to 61 digits before the point; a longer number makes to_chars report an
    // error, and the wide printf takes over.
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    if (end.ec != std::errc()) return CString::Formatted(L"%.2f", value);
    return CString(std::wstring(text, end.ptr));
}

// Blank text counts as 0, and so does text that does not start with a number; reading stops at the
// first character that does not fit.
double Number(const CString& text) { return text.empty() ? 0 : std::wcstod(text.c_str(), nullptr); }

// A candidate's check box: the user's click is the grid's change of that cell.
class CandidateCheck : public uikit::GridCheckItem {
public:
    explicit CandidateCheck(bool checked) : GridCheckItem(checked) {}
    // The base class decides whether the click toggles the box, so the value is compared before
    // and after, and the grid hears only of a real change. Unchecking done by Recalculate sets the
    // value directly and does not come through here, so it starts no second round.
    bool OnClickValue(unsigned message, uikit::Point point) override
    {
        const bool before = GetValue().GetBool();
        const bool handled = GridCheckItem::OnClickValue(message, point);
        if (GetValue().GetBool() != before)
            if (auto* grid = dynamic_cast<CExcelReportGrid*>(GetOwnerList()))
                grid->CheckChanged(GetParentRow()->GetRowId(), 0);
        return handled;
    }
};

}  // namespace

// Only a reference to the data is kept, so the data must outlive the grid. Multiple selection is
// needed for copying a block and for clearing several rows at once.
CExcelReportGrid::CExcelReportGrid(PriceReportData& data) : GridCtrl(0), m_data(data)
{
    EnableHeader(true, 0);
    EnableRowHeader(true, 0, 30);
    SetSingleSel(false);
}

// Five fixed columns come first, then three per project: quantity, unit price, total. With two
// projects the groups start at 5 and 8, the editable price columns are 6 and 9, and the three
// overall columns take 11 to 13. With a single project the overall columns are left out, which is
// why code that counts back from the last column tests m_multi first.
void CExcelReportGrid::InitColumns()
{
    GetColumnsInfo().RemoveHeaderItems();
    DeleteAllColumns();
    const struct {
        const wchar_t* name;
        int width;
        int align;
    } fixed[] = {{L"序号", 50, uikit::HDF_CENTER},
                 {L"项目编号", 80, uikit::HDF_LEFT},
                 {L"项目名称", 200, uikit::HDF_LEFT},
                 {L"项目特征", 150, uikit::HDF_LEFT},
                 {L"计量单位", 60, uikit::HDF_CENTER}};
    for (const auto& f : fixed) SetColumnAlign(InsertColumn(GetColumnCount(), f.name, f.width), f.align);
    GetColumnsInfo().SetHeaderLineCount(2);
    m_groups.clear();
    m_editable.clear();
    m_multi = m_data.projects.size() > 1;
    int s = kFirstGroupColumn;
    for (const ProjStruct& project : m_data.projects) {
        m_groups[project.ProjMark] = s;
        m_editable.insert(s + 1);
        for (const wchar_t* name : {L"工程量", L"综合单价(元)", L"合价(元)"})
            SetColumnAlign(InsertColumn(GetColumnCount(), name, 100), uikit::HDF_RIGHT);
        GetColumnsInfo().AddHeaderItem(0, s, s + 2, project.ProjName);
        s += 3;
    }
    if (m_multi)
        for (const wchar_t* name : {L"权重单价(元)", L"合计总量", L"合计总价(元)"})
            SetColumnAlign(InsertColumn(GetColumnCount(), name, 100), uikit::HDF_RIGHT);
    for (int c = 0; c < GetColumnCount(); ++c) SetHeaderAlign(c, uikit::HDF_CENTER);
    // For these kinds the feature column is hidden, not removed, so the column numbers used
    // elsewhere stay the same; one column fewer is frozen.
    const bool norms = m_data.kind == 5 || m_data.kind == 10 || m_data.kind == 12;
    SetColumnVisible(3, !norms);
    SetFrozenColumns(norms ? 4 : 5);
}

int CExcelReportGrid::GroupColumn(const CString& projectKey) const
{
    const auto found = m_groups.find(projectKey);
    return found == m_groups.end() ? -1 : found->second;
}

// The check box in column 0 is the only mark of a candidate row, so no other kind of row may carry
// one there.
bool CExcelReportGrid::IsCandidateRow(const GridRow* row)
{
    return row && dynamic_cast<const uikit::GridCheckItem*>(row->GetItem(0)) != nullptr;
}

// A missing row or cell reads as blank text, which lets callers test a cell without checking first
// that it exists.
CString CExcelReportGrid::Text(int row, int column) const
{
    const GridRow* r = GetRow(row);
    const uikit::GridItem* cell = r ? r->GetItem(column) : nullptr;
    return cell ? cell->GetLabel() : CString();
}

void CExcelReportGrid::SetText(int row, int column, const CString& text)
{
    if (GridRow* r = GetRow(row))
        if (uikit::GridItem* cell = r->GetItem(column)) cell->SetValue(text, false);
}

// Editable price cells are passed over, so they keep their own background and stand out from the
// rest of the row.
void CExcelReportGrid::ColourRow(GridRow& row, uikit::Colour colour)
{
    for (int c = 0; c < row.GetItemCount(); ++c)
        if (!IsEditableColumn(c))
            if (uikit::GridItem* cell = row.GetItem(c)) cell->SetBackgroundColour(colour, false);
}

bool CExcelReportGrid::IsItemRow(int row) const
{
    return !IsCandidateRow(GetRow(row)) && !Text(row, kCodeColumn).empty();
}

int CExcelReportGrid::NextItemRow(int row) const
{
    for (int r = row + 1; r < GetRowCount(); ++r)
        if (IsItemRow(r)) return r;
    return -1;
}

// Rebuilds every row from the data, so typed prices and ticked candidates are lost. Summary lines
// get only index, name and totals; their code cell stays blank, and later code relies on that.
void CExcelReportGrid::FillRows(bool match)
{
    RemoveAll();
    int items = 0, matched = 0;
    const int last = GetColumnCount() - 1;
    for (const AnalyseAttr& line : m_data.lines) {
        std::unique_ptr<GridRow> row = MakeRow(GetColumnCount());
        // CollectChanges reads the line back through this address, so m_data.lines must not be
        // reallocated before the next fill.
        row->SetData(reinterpret_cast<uintptr_t>(&line));
        row->GetItem(0)->SetValue(line.index, false);
        const bool item = line.LineType == TavrelKVX_DA::kItemLine;
        if (item) {
            ++items;
            row->GetItem(1)->SetValue(CString(line.serial), false);
            row->GetItem(3)->SetValue(CString(line.desc), false);
            row->GetItem(4)->SetValue(CString(line.unit), false);
        }
        row->GetItem(2)->SetValue(CString(line.name), false);
        const auto values = m_data.values.find(line.index);
        if (values != m_data.values.end())
            for (const AnalyseValue& value : values->second) {
                const int s = GroupColumn(value.Mark);
                // A value whose mark belongs to no listed project has no column and is skipped.
                if (s < 0) continue;
                if (item) {
                    row->GetItem(s)->SetValue(Money(value.Quantities), false);
                    row->GetItem(s + 1)->SetValue(Money(value.UnitPrice), false);
                    // The stored value stays attached to its price cell for the later comparison,
                    // as the cell's text is only a rounded copy that the user can change.
                    row->GetItem(s + 1)->SetData(reinterpret_cast<uintptr_t>(&value));
                }
                row->GetItem(s + 2)->SetValue(Money(value.SumPrice), false);
            }
        if (m_multi) {
            row->GetItem(last)->SetValue(Money(line.TotalPrice), false);
            if (item) {
                row->GetItem(last - 1)->SetValue(Money(line.TotalAmount), false);
                row->GetItem(last - 2)->SetValue(Money(line.weight), false);
            }
        }
        // Colouring has to come before AddRow, which takes the row over. MatchItem runs after it,
        // so that the candidates land directly below their item.
        ColourRow(*row, kReportRowColour);
        AddRow(std::move(row), false);
        if (match && MatchItem(line)) ++matched;
    }
    // With 10 item lines, 7 of them matched, the message gives 7 and 3. Without a match run the
    // earlier message stays as it was.
    if (match) m_data.matchMessage = CString::Formatted(L"一共匹配%d条，没有匹配%d条!", matched, items - matched);
    AdjustLayout();
}

// Adds one candidate row for each sheet row with the line's code, duplicates included, in sheet
// order. Returns false, adding nothing, when the sheet lacks the code.
bool CExcelReportGrid::MatchItem(const AnalyseAttr& line)
{
    const auto rows = m_data.imported.find(CString(line.serial));
    if (rows == m_data.imported.end()) return false;
    bool first = true;
    for (const ExcelPriceRow& sheetRow : rows->second) {
        std::unique_ptr<GridRow> row = MakeRow(GetColumnCount());
        row->ReplaceItem(0, std::make_unique<CandidateCheck>(first));
        first = false;
        row->GetItem(1)->SetValue(sheetRow.code, false);
        row->GetItem(2)->SetValue(sheetRow.name, false);
        row->GetItem(3)->SetValue(sheetRow.feature, false);
        row->GetItem(4)->SetValue(sheetRow.unit, false);
        const auto values = m_data.values.find(line.index);
        // Every group shows the same sheet quantity: tested once for the row.
        const CString quantity = IsNumberText(sheetRow.quantity) ? Money(Number(sheetRow.quantity)) : CString();
        if (line.LineType == TavrelKVX_DA::kItemLine && values != m_data.values.end())
            for (const AnalyseValue& value : values->second) {
                const int s = GroupColumn(value.Mark);
                if (s < 0) continue;
                row->GetItem(s)->SetValue(quantity, false);
                // The price goes in as the sheet wrote it, unformatted, and this same text is what
                // CollectChanges passes on if the candidate is ticked.
                row->GetItem(s + 1)->SetValue(sheetRow.price, false);
            }
        ColourRow(*row, kCandidateColour);
        AddRow(std::move(row), false);
    }
    return true;
}

// Walks upwards and adds the difference to at most two summary rows: the nearest one, then the
// next one that stands directly over another summary row. Take rows 0 summary, 1 summary, 2 item,
// 3 summary, 4 item: an edit in row 4 changes row 3, passes row 1 because an item follows it, and
// changes row 0. Candidate rows in between are ignored.
void CExcelReportGrid::AddToSummaries(int row, int s, double delta)
{
    const int last = GetColumnCount() - 1;
    const auto add = [&](int r) {
        SetText(r, s + 2, CString::Formatted(L"%.2f", Number(Text(r, s + 2)) + delta));
        if (m_multi) SetText(r, last, CString::Formatted(L"%.2f", Number(Text(r, last)) + delta));
    };
    const auto isSummary = [&](int r) { return !IsCandidateRow(GetRow(r)) && Text(r, kCodeColumn).empty(); };
    bool firstDone = false;
    for (int r = row - 1; r >= 0; --r) {
        if (!isSummary(r)) continue;
        if (!firstDone) {
            add(r);
            firstDone = true;
            continue;
        }
        // The next summary row whose nearest non-candidate row below is a summary row too.
        int below = r + 1;
        while (below < GetRowCount() && IsCandidateRow(GetRow(below))) ++below;
        if (below < GetRowCount() && isSummary(below)) {
            add(r);
            return;
        }
    }
}

// Handles both a changed price and a changed check box. Column 0 belongs to no price group, so a
// check box skips the totals and goes on to the unchecking at the end, which keeps at most one
// candidate of a block ticked.
void CExcelReportGrid::Recalculate(int row, int column)
{
    GridRow* r = GetRow(row);
    if (!r || (Text(row, 0).empty() && !IsCandidateRow(r))) return;
    int s = -1;
    for (const auto& [key, first] : m_groups)
        if (first + 1 == column) s = first;
    CString oldTotal, newTotal;
    if (s >= 0) {
        const CString quantity = Text(row, s), price = Text(row, column);
        // A blank quantity or price gives 0.00, not a blank total. Quantity 10 at a price of 12.50
        // gives 125.00; if the total was 100.00, the difference passed upwards is 25.
        newTotal = quantity.empty() || price.empty() ? CString(L"0.00") : Money(Number(quantity) * Number(price));
        oldTotal = Text(row, s + 2);
        SetText(row, s + 2, newTotal);
        r->GetItem(column)->SetTextColour(kEditedText, false);
    }
    if (s >= 0 && oldTotal != newTotal) {
        const double delta = Number(newTotal) - Number(oldTotal);
        if (m_multi) {
            const int last = GetColumnCount() - 1;
            const CString amount = Text(row, last - 1);
            // Candidate rows have no overall amount and are left out here. For an item with an
            // overall total of 300.00, a difference of 25 and an amount of 50.00, the total
            // becomes 325.00 and the weighted price 6.50; an amount of zero gives 0.00 instead of
            // a division by zero.
            if (!amount.empty()) {
                const double grand = Number(Text(row, last)) + delta;
                SetText(row, last, CString::Formatted(L"%.2f", grand));
                const double total = Number(amount);
                SetText(row, last - 2, CString::Formatted(L"%.2f", total > 0.000001 ? grand / total : 0.0));
            }
        }
        AddToSummaries(row, s, delta);
        return;
    }
    // No total changed (a check box among them): the neighbouring candidates are unchecked.
    for (int step : {-1, 1})
        for (int n = row + step; n >= 0 && n < GetRowCount() && IsCandidateRow(GetRow(n)); n += step)
            GetRow(n)->GetItem(0)->SetValue(uikit::GridValue(false), false);
}

void CExcelReportGrid::CheckChanged(int row, int column)
{
    OnItemChanged(GetRow(row) ? GetRow(row)->GetItem(column) : nullptr, row, column);
}

// Summary rows are refused through their blank code. Candidate rows carry a code, so their prices
// can be edited too.
bool CExcelReportGrid::EditItem(int row, int column)
{
    m_editing = true;
    if (!IsEditableColumn(column) || Text(row, kCodeColumn).empty()) return false;
    return GridCtrl::EditItem(row, column);
}

// After a price edit the selection moves down the same column to the next item row, passing
// summaries and candidates, and is dropped after the last item. A check box change leaves it where
// it is.
void CExcelReportGrid::OnItemChanged(uikit::GridItem* item, int row, int column)
{
    (void)item;
    m_editing = false;
    Recalculate(row, column);
    if (column != 0) {
        const int next = NextItemRow(row);
        if (next >= 0) SetCurSel(next, column);
        else SetCurSel(-1, -1);
    }
    AdjustLayout();
}

void CExcelReportGrid::ClearSelectedPrices()
{
    const uikit::GridItem* current = GetCurSelItem();
    for (GridRow* row : GetSelectedRows()) {
        // Whole rows are not selected here: the cell of the current column is meant.
        const int column = current ? current->GetColumnId() : -1;
        if (!IsEditableColumn(column)) continue;
        row->GetItem(column)->SetValue(CString(), false);
        // The price is already blank at this point, so the total becomes 0.00 and the old total is
        // taken off the summary rows.
        if (!Text(row->GetRowId(), kCodeColumn).empty()) Recalculate(row->GetRowId(), column);
    }
    AdjustLayout();
}

bool CExcelReportGrid::PreTranslateKey(unsigned key, unsigned keys)
{
    const uikit::GridItem* current = GetCurSelItem();
    const int column = current ? current->GetColumnId() : -1;
    const int row = GetCurSel() ? GetCurSel()->GetRowId() : -1;
    const bool ctrl = (keys & uikit::MK_CONTROL) != 0;
    if (key == uikit::VK_RETURN) {
        if (IsEditableColumn(column) && !IsEditing()) {
            const int next = NextItemRow(row);
            if (next >= 0) SetCurSel(next, column);
        }
        return false;
    }
    if (key == uikit::VK_ESCAPE) return true;
    if (key == uikit::VK_DELETE) {
        ClearSelectedPrices();
        return false;
    }
    if (ctrl && (key == 67 || key == 99)) {
        const std::vector<uikit::GridRange> ranges = GetSelectedRanges();
        m_copied.clear();
        if (ranges.empty()) return true;
        // One block of the current column, top to bottom.
        m_copyTop = ranges.front().top;
        m_copyBottom = ranges.back().bottom;
        m_copyLeft = m_copyRight = column;
        if (IsEditableColumn(column))
            for (int r = m_copyTop; r <= m_copyBottom; ++r) m_copied.push_back(Text(r, column));
        return true;
    }
    if (ctrl && (key == 86 || key == 118)) {
        if (!IsEditableColumn(column) || m_copied.empty() || row < 0) return true;
        const int cells = m_copyBottom - m_copyTop + 1;
        // Source and target advance together, so a summary row uses up its text: three texts
        // pasted over item, summary, item fill the first and third rows and drop the second. Rows
        // beyond the end of the grid are ignored.
        for (int i = 0, r = row; i < cells && i < static_cast<int>(m_copied.size()) && r < GetRowCount(); ++i, ++r) {
            if (Text(r, kCodeColumn).empty()) continue;
            SetText(r, column, m_copied[static_cast<size_t>(i)]);
            GetRow(r)->GetItem(column)->SetTextColour(kEditedText, false);
            Recalculate(r, column);
        }
        AdjustLayout();
        return true;
    }
    return false;
}

// Each item row is compared once per project. The first ticked candidate directly below supplies
// the price; with none ticked, the item's own cell does. The stored value is always taken from the
// item row, since candidate cells carry no pointer.
void CExcelReportGrid::CollectChanges(std::vector<ProjPriceItem>& changes) const
{
    for (int row = 0; row < GetRowCount(); ++row) {
        if (!IsItemRow(row)) continue;
        int chosen = -1;
        for (int r = row + 1; r < GetRowCount() && IsCandidateRow(GetRow(r)); ++r)
            if (GetRow(r)->GetItem(0)->GetValue().GetBool()) {
                chosen = r;
                break;
            }
        const auto* line = reinterpret_cast<const AnalyseAttr*>(GetRow(row)->GetData());
        for (const auto& [key, s] : m_groups) {
            const CString text = Text(chosen >= 0 ? chosen : row, s + 1);
            const auto* stored = reinterpret_cast<const AnalyseValue*>(GetRow(row)->GetItem(s + 1)->GetData());
            if (!stored) continue;
            // A blank text is a change only where a price was stored, and then goes out as an
            // empty price. Otherwise the numbers are compared with a small tolerance, so "12.50"
            // equals a stored 12.5.
            const bool changed =
                text.empty() ? stored->UnitPrice != kNoValue : std::fabs(Number(text) - stored->UnitPrice) > 0.00001;
            if (!changed) continue;
            ProjPriceItem change;
            // The conversion stops at the first character that is not a digit, so a key such as
            // "12$3" gives 12.
            change.projId = static_cast<int>(std::wcstol(key.c_str(), nullptr, 10));
            change.nReserved = 1;
            if (line) {
                change.label = line->serial;
                change.name = line->name;
                change.characteristic = line->desc;
                change.unit = line->unit;
            }
            change.price = text;
            changes.push_back(change);
        }
    }
}

}  // namespace priceintake

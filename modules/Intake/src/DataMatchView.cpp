/*
 * Fills a grid that pairs the project's items with workbook rows of the same code and hands the
 * accepted values to CImportDataMng. LoadData must run before InitColumns and FillRows, because
 * both depend on the items or the kind it loads. SetMatchSource supplies the workbook rows, and
 * FillRows puts each item's candidates directly below it. Grid rows carry raw pointers to records
 * in m_items and in the two containers of the dialog, so those must neither grow nor go away while
 * the rows stand. Edits and toggles reach the records through OnCellChanged; CommitData then walks
 * the grid from top to bottom.
 */
#include "DataMatchView.h"

#include <cmath>
#include <cwchar>
#include <regex>

#include "Intake/IntakeEnv.h"
#include "QDDEView.h"
#include "uikit/Prompter.h"

namespace intake {

namespace {

// Backgrounds: kNoMatch marks an item row without an accepted candidate, kSameText a candidate
// agreeing with its item in name, features and unit, kOtherText one that differs in any of these.
constexpr uikit::Colour kNoMatch = uikit::Rgb(255, 0, 0);
constexpr uikit::Colour kSameText = uikit::Rgb(217, 241, 253);
constexpr uikit::Colour kOtherText = uikit::Rgb(253, 233, 217);

CString Trimmed(CString s)
{
    s.Trim();
    return s;
}

// At most two decimals; `signedOk` admits a minus sign.
bool TwoDecimals(const CString& text, bool signedOk)
{
    // Both patterns want a first digit from 1 to 9 or a "0." prefix, so a bare zero is admitted
    // here. "12.50", "0.5" and "+3" pass; "007", ".5" and "1.234" fail; "-3" passes when signedOk
    // is set.
    if (text == L"0") return true;
    static const std::wregex withSign(LR"(^[-+]?[1-9]\d*[.]?\d{0,2}$|^[-+]?0[.]\d{0,2}$)");
    static const std::wregex unsignedOnly(LR"(^[+]?[1-9]\d*[.]?\d{0,2}$|^[+]?0[.]\d{0,2}$)");
    return std::regex_match(text.c_str(), signedOk ? withSign : unsignedOnly);
}

}  // namespace

void CDataMatchView::InitColumns()
{
    ResetColumns({{L"序号", 50, uikit::HDF_CENTER},
                  {L"项目编号", 80, uikit::HDF_LEFT},
                  {L"项目名称", 200, uikit::HDF_LEFT},
                  {L"项目特征", 150, uikit::HDF_LEFT},
                  {L"计量单位", 60, uikit::HDF_CENTER},
                  {L"工程量", 100, uikit::HDF_RIGHT},
                  {L"综合单价(元)", 100, uikit::HDF_RIGHT},
                  {L"合价(元)", 100, uikit::HDF_RIGHT}});
    // One caption spans quantity, price and total on the upper of the two header lines.
    GetColumnsInfo().AddHeaderItem(0, kQuantity, kTotal, m_header.caption);
    const bool norm = m_kind == 5 || m_kind == 11 || m_kind == 13;
    // The features column is hidden, not left out, so the Column enum still gives the right index
    // for the columns after it.
    if (norm) SetColumnVisible(kFeatures, false);
    SetFrozenColumns(norm ? 4 : 5);
}

void CDataMatchView::LoadData()
{
    CImportDataMng& data = CImportDataMng::Get();
    m_header = StImportHeader();
    data.FillHeader(m_header);
    data.GetItemsNormalised(m_items);
    m_kind = data.GetDataKind();
}

void CDataMatchView::SetMatchSource(std::map<CString, std::vector<StQDDEItem>>* candidates,
                                    std::vector<StQDDEItem>* unmatched)
{
    m_candidates = candidates;
    m_unmatched = unmatched;
    // This empties the caller's own vector, not a copy: such a project takes no rows beyond its
    // items, so FillRows and CommitData find none.
    if (m_unmatched && CImportDataMng::Get().IsSlmdProject()) m_unmatched->clear();
}

// Each weight exceeds the sum of the lower ones, so a name match alone (1000) beats features, unit
// and quantity together (111). Two candidates at 1010 give count 2 and the answer -1, leaving the
// choice to the user; an empty list ends with count 0 and also gives -1.
int CDataMatchView::ChooseCandidate(const StQDDEItem& item, const std::vector<StQDDEItem>& candidates)
{
    int best = -1, bestScore = -1, count = 0;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const StQDDEItem& c = candidates[k];
        const int score = (Trimmed(c.name) == Trimmed(item.name) ? 1000 : 0) +
                          (Trimmed(c.features) == Trimmed(item.features) ? 100 : 0) +
                          (Trimmed(c.unit) == Trimmed(item.unit) ? 10 : 0) +
                          (Trimmed(c.quantityText) == Trimmed(item.quantityText) ? 1 : 0);
        if (score > bestScore) {
            bestScore = score;
            best = static_cast<int>(k);
            count = 1;
        } else if (score == bestScore) {
            ++count;
        }
    }
    return count == 1 ? best : -1;
}

// Editable columns keep their background so that they stand out from the fixed ones. User rows are
// left alone altogether. m_editable must already be filled for this row set.
void CDataMatchView::PaintRow(uikit::GridRow* row, uikit::Colour colour)
{
    const auto* record = reinterpret_cast<const StQDDEItem*>(row->GetData());
    if (record && record->isUser) return;
    for (int c = 0; c < row->GetItemCount(); ++c)
        if (!m_editable.count(c)) row->GetItem(c)->SetBackgroundColour(colour, false);
}

void CDataMatchView::FillRow(uikit::GridRow* row, StQDDEItem& r) { ShowBillCells(*this, row, r); }

void CDataMatchView::FillRows(int)
{
    CImportDataMng& data = CImportDataMng::Get();
    // The editable columns are settled before any row is added, since PaintRow skips them while
    // the rows are built. A column counts as editable just when the project supplied it, and
    // quantity is held back for an Slmd project.
    m_editable.clear();
    if (!data.IsSlmdProject() && data.HasSuppliedColumn(L"工程量")) m_editable.insert(kQuantity);
    if (data.HasSuppliedColumn(L"综合单价")) m_editable.insert(kPrice);
    RemoveAll();
    for (StQDDEItem& item : m_items) {
        uikit::GridRow* row = AddRow(false);
        row->SetData(reinterpret_cast<uintptr_t>(&item));
        ShowNumberOf(row->GetRowId(), item.number);
        FillRow(row, item);
        if (m_candidates) {
            auto it = m_candidates->find(item.code);
            if (it != m_candidates->end()) {
                // The choice is made once per item, before its candidates are added; -1 equals no
                // index, so a tie leaves all the boxes unchecked.
                const int chosen = ChooseCandidate(item, it->second);
                for (std::size_t k = 0; k < it->second.size(); ++k) {
                    StQDDEItem& candidate = it->second[k];
                    uikit::GridRow* cr = AddRow(false);
                    cr->SetData(reinterpret_cast<uintptr_t>(&candidate));
                    item.name.Trim();
                    candidate.name.Trim();
                    const bool same = item.name == candidate.name &&
                                      Trimmed(item.features) == Trimmed(candidate.features) &&
                                      Trimmed(item.unit) == Trimmed(candidate.unit);
                    // The check item in column 0 is the mark of a candidate row: IsCandidateRow
                    // looks for it and for nothing else.
                    cr->ReplaceItem(kNumber, std::make_unique<uikit::GridCheckItem>(static_cast<int>(k) == chosen));
                    // The item remembers the accepted candidate by its number, not by its index or
                    // grid row; OnCandidateToggled compares against the same number.
                    if (static_cast<int>(k) == chosen) item.sheetRow = candidate.number;
                    FillRow(cr, candidate);
                    PaintRow(cr, same ? kSameText : kOtherText);
                }
            }
        }
        // The item row is painted after its candidates because the loop above may just have set
        // sheetRow.
        PaintRow(row, item.rowKind == 2 && item.sheetRow == -1 ? kNoMatch : kFixedBack);
    }
    // Rows of no item continue the numbering: after 12 items the first one gets 13. Starting from
    // the item count again keeps a second fill from counting further.
    int n = static_cast<int>(m_items.size());
    if (m_unmatched)
        for (StQDDEItem& record : *m_unmatched) {
            record.number = ++n;
            uikit::GridRow* row = AddRow(false);
            row->SetData(reinterpret_cast<uintptr_t>(&record));
            ShowNumberOf(row->GetRowId(), record.number);
            const CString texts[] = {record.code,         record.name,          record.features, record.unit,
                                     record.quantityText, record.unitPriceText, record.totalText};
            // The texts stand in column order from kCode, which is 1, hence the index c - 1.
            for (int c = kCode; c <= kTotal; ++c) row->GetItem(c)->SetValue(uikit::GridValue(texts[c - 1]), false);
        }
    AdjustLayout();
}

bool CDataMatchView::IsCandidateRow(int row) const
{
    // The type of the cell decides, not its text. A null row answers false, which ends the loops
    // over neighbouring rows.
    uikit::GridRow* r = GetRow(row);
    return r && dynamic_cast<uikit::GridCheckItem*>(r->GetItem(kNumber)) != nullptr;
}

bool CDataMatchView::IsChecked(int row) const
{
    return IsCandidateRow(row) && GetRow(row)->GetItem(kNumber)->GetValue().GetInt() != 0;
}

bool CDataMatchView::IsCellEditable(uikit::GridItem* item, uikit::GridRow* row)
{
    const StQDDEItem* record = RowItem<StQDDEItem>(item, row);
    // RowItem returns null for a null cell, so the record test also guards the use of item after
    // it.
    return record && record->fromSheet && m_editable.count(item->GetColumnId()) > 0;
}

// Texts are compared exactly, numbers within 0.005: against a stored 12.5, "12.50" stays black and
// "12.51" turns red. A stored none marker makes any number a change, and an empty number cell
// keeps its present colour.
void CDataMatchView::PaintChanged(int row, int column)
{
    StQDDEItem* r = RecordOf(row);
    uikit::GridItem* cell = GetRow(row)->GetItem(column);
    if (!r || !cell) return;
    const CString text = cell->GetValue().GetText();
    if (column >= kCode && column <= kUnit) {
        const CString stored[] = {r->storedCode, r->storedName, r->storedFeatures, r->storedUnit};
        cell->SetTextColour(text != stored[column - 1] ? kChangedText : uikit::Rgb(0, 0, 0));
    } else if ((column == kQuantity || column == kPrice) && !text.IsEmpty()) {
        const double v = column == kQuantity ? r->quantity : r->unitPrice;
        cell->SetTextColour(IsNoValue(v) || std::fabs(TextValue(text) - v) > 0.005 ? kChangedText
                                                                                   : uikit::Rgb(0, 0, 0));
    }
}

void CDataMatchView::OnCellChanged(int row, int column, uikit::GridItem* item)
{
    if (CellText(row, kNumber).IsEmpty() && !IsCandidateRow(row)) return;
    StQDDEItem* rec = RecordOf(row);
    if (!rec || !item) return;
    if (m_editable.count(column)) {
        const CString t = item->GetValue().GetText();
        // Quantity may be negative, price may not. A refused text is replaced by the one the
        // record last kept, and neither the record nor the total changes.
        if (!t.IsEmpty() && !TwoDecimals(t, column == kQuantity)) {
            item->SetValue(uikit::GridValue(column == kQuantity ? rec->quantityText : rec->unitPriceText));
            PaintChanged(row, column);
            return;
        }
        const CString u = CellText(row, column == kQuantity ? kPrice : kQuantity);
        // The old total is read before the cell is overwritten, as PropagateTotal needs the
        // difference. A quantity of 3 at 12.50 gives "37.50"; if either factor is empty, the total
        // is empty too.
        const CString old = CellText(row, kTotal);
        CString total;
        if (!t.IsEmpty() && !u.IsEmpty()) total.Format(L"%.2f", TextValue(t) * TextValue(u));
        GetRow(row)->GetItem(kTotal)->SetValue(uikit::GridValue(total), false);
        if (!rec->isNew) PaintChanged(row, column);
        (column == kQuantity ? rec->quantityText : rec->unitPriceText) = t;
        rec->totalText = total;
        PropagateTotal(row, total, old);
        return;
    }
    if (rec->isNew) {
        // The array is indexed by column; slot 0 is null because the number column has no text
        // field, so the test below excludes it.
        CString* fields[] = {nullptr,    &rec->code,         &rec->name,          &rec->features,
                             &rec->unit, &rec->quantityText, &rec->unitPriceText, &rec->totalText};
        if (column > 0 && column <= kTotal) *fields[column] = item->GetValue().GetText();
    } else if (rec->isUser) {
        PaintChanged(row, column);
    } else if (rec->fromSheet && column == kNumber) {
        OnCandidateToggled(row);
    }
}

// Adds the change to each ancestor's total instead of summing the children again. If a total goes
// from 37.50 to 50.00, a parent showing 100.00 becomes 112.50, then the parent's own parent gets
// the same 12.50. The search runs upwards once, so a parent must stand above its children; parent
// number 0 ends it.
void CDataMatchView::PropagateTotal(int row, const CString& newTotal, const CString& oldTotal)
{
    if (newTotal == oldTotal) return;
    const double d = TextValue(newTotal) - TextValue(oldTotal);
    const StQDDEItem* rec = RecordOf(row);
    if (!rec) return;
    CString p = CString(std::to_wstring(rec->parentNumber));
    for (int up = row - 1; up >= 0 && p != L"0"; --up) {
        if (IsCandidateRow(up) || CellText(up, kNumber) != p) continue;
        CString sum;
        sum.Format(L"%.2f", TextValue(CellText(up, kTotal)) + d);
        GetRow(up)->GetItem(kTotal)->SetValue(uikit::GridValue(sum), false);
        p = CString(std::to_wstring(RecordOf(up)->parentNumber));
    }
}

// Keeps at most one box checked per item. Candidates lie in one unbroken block, so the first row
// above that is no candidate is the item's.
void CDataMatchView::OnCandidateToggled(int row)
{
    int itemRow = row - 1;
    for (; itemRow >= 0 && IsCandidateRow(itemRow); --itemRow)
        GetRow(itemRow)->GetItem(kNumber)->SetValue(uikit::GridValue(false), false);
    for (int below = row + 1; below < GetRowCount() && IsCandidateRow(below); ++below)
        GetRow(below)->GetItem(kNumber)->SetValue(uikit::GridValue(false), false);
    if (itemRow < 0) return;
    StQDDEItem* item = RecordOf(itemRow);
    const int k = RecordOf(row)->number;
    // Whether the box was set or cleared is read from sheetRow. With 7 accepted, toggling 9
    // accepts 9; toggling 9 again means it was cleared, so the item goes back to -1 and the
    // no-match colour.
    if (item->sheetRow == k) {
        item->sheetRow = -1;
        PaintRow(GetRow(itemRow), kNoMatch);
    } else {
        item->sheetRow = k;
        PaintRow(GetRow(itemRow), kFixedBack);
    }
}

bool CDataMatchView::CommitData()
{
    std::vector<StPriceUpdate> updates;
    std::vector<StQDDEItem> added;
    bool unfinished = false;
    for (int r = 0; r < GetRowCount(); ++r) {
        if (IsCandidateRow(r) || CellText(r, kCode).IsEmpty()) continue;
        StQDDEItem* rec = RecordOf(r);
        if (!rec) continue;
        // Workbook rows of no item go in whole as new entries; they have no candidates to look at.
        if (rec->fromSheet && rec->isNew) {
            // The flag goes only when the merge runs: a "否" below keeps the row's edits for another try.
            added.push_back(*rec);
            added.back().fromSheet = false;
            continue;
        }
        int checked = -1;
        for (int c = r + 1; c < GetRowCount() && IsCandidateRow(c); ++c)
            if (IsChecked(c)) {
                checked = c;
                break;
            }
        if (checked >= 0) {
            // The values come from the cells of the checked row, so edits made there count, and
            // they are compared with the item's stored numbers.
            const CString price = CellText(checked, kPrice), quantity = CellText(checked, kQuantity);
            bool priceDiffers = !IsSameNumber(price, rec->unitPrice);
            bool quantityDiffers = !IsSameNumber(quantity, rec->quantity);
            // A changed price below zero discards the row's quantity change as well, so no update
            // is sent for that item.
            if (priceDiffers && TextValue(price) < 0) priceDiffers = quantityDiffers = false;
            if (priceDiffers || quantityDiffers)
                updates.push_back({CellText(checked, kCode), quantity, price, CellText(checked, kTotal), rec->number});
        } else if (IsCandidateRow(r + 1)) {
            // Candidates exist but none is checked. One such item is enough for the single
            // question after the loop; items without candidates don't raise it.
            unfinished = true;
        }
    }
    if (unfinished && uikit::MessageBox(L"仍有未完成匹配的清单，是否继续？", L"提示",
                                        uikit::MB_YESNO | uikit::MB_ICONWARNING) == uikit::IDNO)
        return false;
    if (m_unmatched)
        for (StQDDEItem& record : *m_unmatched) record.fromSheet = false;
    CImportDataMng::Get().MergePriceUpdates(updates, added);
    return true;
}

}  // namespace intake

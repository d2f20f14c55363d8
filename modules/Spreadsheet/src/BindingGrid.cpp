/*
 * Keeps the captions in row 0 and the caption-to-column map in step. A change in row 0 goes
 * through Bind, which frees the old holder first, while DetectColumns fills cells and map directly
 * from header texts. Both keep a caption on one column.
 */
#include "Spreadsheet/BindingGrid.h"

#include <algorithm>
#include <set>

namespace spreadsheet {

CBindingGrid::CBindingGrid(std::vector<CString> captions, int id) : GridCtrl(id), m_vecCaptions(std::move(captions))
{
    SetEditFirstClick(true);
}

std::unique_ptr<uikit::GridItem> CBindingGrid::MakeCaptionCell() const
{
    auto cell = std::make_unique<uikit::GridDropDownItem>();
    for (const CString& caption : m_vecCaptions) cell->AddOption(caption);
    cell->SetListOnly();
    return cell;
}

// With A on column 1 and B on column 2, binding A to column 2 blanks the cell of column 1, drops B
// and moves A to 2.
void CBindingGrid::Bind(int column, const CString& caption)
{
    // The caption leaves the column that had it; the column loses its old caption.
    auto had = m_mapBinding.find(caption);
    if (had != m_mapBinding.end() && had->second != column) {
        if (uikit::GridItem* other = GetRow(0) ? GetRow(0)->GetItem(had->second) : nullptr)
            other->SetValue(uikit::GridValue(CString()));
    }
    for (auto it = m_mapBinding.begin(); it != m_mapBinding.end(); ++it)
        if (it->second == column) {
            // Erasing invalidates the iterator, so the loop must stop here.
            m_mapBinding.erase(it);
            break;
        }
    m_mapBinding[caption] = column;
}

void CBindingGrid::OnItemChanged(uikit::GridItem* item, int row, int column)
{
    if (row != 0 || !item) return;
    Bind(column, item->GetLabel());
}

void CBindingGrid::ChooseCaption(int column, const CString& caption)
{
    uikit::GridRow* binding = GetRow(0);
    auto* cell = binding ? dynamic_cast<uikit::GridDropDownItem*>(binding->GetItem(column)) : nullptr;
    if (!cell) return;
    const auto& options = cell->GetOptions();
    auto at = std::find(options.begin(), options.end(), caption);
    // The caption is looked up first, so an unknown one never starts an edit.
    if (at == options.end() || !EditItem(0, column)) return;
    ChooseInPlace(static_cast<int>(at - options.begin()));
}

void CBindingGrid::DetectColumns(const std::vector<BindingRule>& rules)
{
    std::set<int> taken;
    const int rows = std::min(10, GetRowCount());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < GetColumnCount(); ++c) {
            if (taken.count(c)) continue;
            uikit::GridItem* item = GetRow(r)->GetItem(c);
            if (!item) continue;
            CString text = item->GetLabel();
            // Works on a copy; the cell keeps its spaces.
            text.erase(std::remove(text.begin(), text.end(), L' '), text.end());
            for (const BindingRule& rule : rules) {
                const bool holds = std::any_of(rule.words.begin(), rule.words.end(),
                                               [&](const wchar_t* w) { return text.find(w) != CString::npos; });
                // A caption already bound doesn't end the search: a later rule may still match
                // this column. The earliest match therefore keeps its caption.
                if (!holds || m_mapBinding.count(rule.caption)) continue;
                if (uikit::GridItem* cell = GetRow(0)->GetItem(c))
                    cell->SetValue(uikit::GridValue(CString(rule.caption)), false);
                m_mapBinding[rule.caption] = c;
                taken.insert(c);
                break;
            }
        }
    }
}

}  // namespace spreadsheet

#include "BaseView.h"

#include <charconv>
#include <cmath>
#include <cwchar>

#include "Intake/ImportPackage.h"
#include "uikit/Clipboard.h"
#include "uikit/Prompter.h"

namespace intake {

namespace {

bool HoldsLineBreak(const CString& s) { return s.Find(L"\r\n") >= 0; }

CString Replaced(CString s, const wchar_t* from, const wchar_t* to)
{
    s.Replace(from, to);
    return s;
}

// A quoted cell read back: quotes off, CR "" LF to " LF, CR LF to LF, "" to ", LF to CR LF.
CString Unquoted(const CString& cell)
{
    CString s = cell.Mid(1, cell.GetLength() - 2);
    s = Replaced(s, L"\r\"\"\n", L"\"\n");
    s = Replaced(s, L"\r\n", L"\n");
    s = Replaced(s, L"\"\"", L"\"");
    s = Replaced(s, L"\n", L"\r\n");
    return s;
}

}  // namespace

CString BuildClipboardText(const std::vector<std::vector<CString>>& rows)
{
    CString text;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i) text += L'\t';
            CString cell = row[i];
            if (HoldsLineBreak(cell)) {
                cell = Replaced(cell, L"\"", L"\"\"");
                cell = Replaced(cell, L"\"\"\r\n", L"\r\"\"\n");
                cell = L"\"" + cell + L"\"";
            }
            text += cell;
        }
        text += L"\r\n";
    }
    return text;
}

std::vector<std::vector<CString>> ParseClipboardText(const CString& text)
{
    std::vector<std::vector<CString>> rows;
    if (text.IsEmpty()) return rows;
    rows.emplace_back();
    // The text is cut at every TAB; within a piece CR LF ends a row and the part after it starts the
    // next. A piece that starts with a quote and holds a line break is one cell up to its closing
    // quote (the one before CR LF, or the piece's last character).
    int at = 0;
    const int n = text.GetLength();
    while (at <= n) {
        int tab = text.Find(L'\t', at);
        if (tab < 0) tab = n;
        const CString piece = text.Mid(at, tab - at);
        int pos = 0;
        const int len = piece.GetLength();
        for (;;) {
            if (pos < len && piece[pos] == L'"') {
                int close = piece.Find(L"\"\r\n", pos + 1);
                int cellEnd = close >= 0 ? close + 1 : (len - pos >= 2 && piece[len - 1] == L'"' ? len : -1);
                const CString quoted = cellEnd > 0 ? piece.Mid(pos, cellEnd - pos) : CString();
                if (cellEnd > 0 && quoted.Find(L'\n') >= 0) {
                    rows.back().push_back(Unquoted(quoted));
                    pos = cellEnd;
                    if (piece.Mid(pos, 2) == L"\r\n") {
                        rows.emplace_back();
                        pos += 2;
                        continue;
                    }
                    break;
                }
            }
            const int crlf = piece.Find(L"\r\n", pos);
            if (crlf < 0) {
                rows.back().push_back(piece.Mid(pos));
                break;
            }
            rows.back().push_back(piece.Mid(pos, crlf - pos));
            rows.emplace_back();
            pos = crlf + 2;
        }
        at = tab + 1;
    }
    // The row after the final CR LF (or the part after the last one) is not a row.
    rows.pop_back();
    return rows;
}

bool IsNumberText(const CString& text)
{
    // "0", or ^[-+]?[1-9]\d*[.]?\d*$, or ^[-+]?0[.]\d+$ (matched by hand: the grids ask for every cell).
    if (text == L"0") return true;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto digit = [&](std::size_t at) { return at < n && text[at] >= L'0' && text[at] <= L'9'; };
    if (i < n && (text[i] == L'-' || text[i] == L'+')) ++i;
    if (!digit(i)) return false;
    if (text[i] == L'0') {
        if (i + 1 >= n || text[i + 1] != L'.' || !digit(i + 2)) return false;
        for (i += 2; i < n; ++i)
            if (!digit(i)) return false;
        return true;
    }
    while (digit(i)) ++i;
    if (i < n && text[i] == L'.') ++i;
    while (digit(i)) ++i;
    return i == n;
}

namespace {

// The value of a text IsNumberText accepts (a sign, ASCII digits, a point), the same as wcstod reads
// (both round correctly), without the C library's locale work: the view reads one a number cell.
double NumberTextValue(const CString& text)
{
    char ascii[64];
    const std::size_t from = !text.IsEmpty() && text[0] == L'+' ? 1 : 0;
    const std::size_t n = text.size() - from;
    if (n > sizeof ascii) return std::wcstod(text.c_str(), nullptr);
    for (std::size_t i = 0; i < n; ++i) ascii[i] = static_cast<char>(text[from + i]);
    double value = 0;
    const auto [end, error] = std::from_chars(ascii, ascii + n, value);
    return error == std::errc() && end == ascii + n ? value : std::wcstod(text.c_str(), nullptr);
}

}  // namespace

bool IsSameNumber(const CString& text, double stored)
{
    const bool none = std::fabs(stored - kNone) < 0.005;
    if (text.IsEmpty()) return none;
    if (!IsNumberText(text) || none) return false;
    CString two;
    two.Format(L"%.2f", stored);
    return !(text != two && std::fabs(NumberTextValue(text) - stored) > 0.005);
}

CString NormalisedNumber(const CString& previous, const CString& typed)
{
    const int point = typed.Find(L'.');
    if ((point >= 0 && point > 10) || (point < 0 && typed.GetLength() > 10)) return previous;
    if (typed.IsEmpty()) return L"0";
    if (!IsNumberText(typed)) return previous;
    if (point >= 0 && typed.GetLength() - point - 1 > 2) return typed.Left(point + 3);
    return typed;
}

CBaseView::CBaseView() : uikit::GridCtrl(1)
{
    EnableHeader(true, 0);
    GetColumnsInfo().SetHeaderLineCount(2);
    SetEditFirstClick(false);
    SetGridLines(true, true);
    SetRowHeight();
}

void CBaseView::Build()
{
    LoadData();
    InitColumns();
    FillRows(0);
    if (m_response) m_response->EnableDelete(false);
}

bool CBaseView::SaveData()
{
    CImportFileBase* writer = WriteImport();
    return writer && writer->CommitImport();
}

std::unique_ptr<uikit::GridItem> CBaseView::CreateItem(int, int) { return std::make_unique<uikit::CBorderGridItem>(); }

CString CBaseView::CellText(int row, int column) const
{
    uikit::GridRow* r = GetRow(row);
    uikit::GridItem* item = r ? r->GetItem(column) : nullptr;
    return item ? item->GetValue().GetText() : CString();
}

void CBaseView::ShowTextCell(uikit::GridItem* item, const CString& text, const CString& stored)
{
    if (!item) return;
    item->SetValue(uikit::GridValue(text));
    if (text != stored) item->SetTextColour(kChangedText);
}

void CBaseView::ShowNumberCell(uikit::GridItem* item, const CString& text, double stored)
{
    if (!item) return;
    if (!IsNumberText(text)) {
        item->SetValue(uikit::GridValue(CString()));
        return;
    }
    item->SetValue(uikit::GridValue(text));
    if (text.IsEmpty()) return;
    if (std::fabs(stored - kNone) < 0.005 || std::fabs(NumberTextValue(text) - stored) > 0.005)
        item->SetTextColour(kChangedText);
}

void CBaseView::NormaliseNumberEdit(const CString& previous, const CString& typed, uikit::GridItem* item)
{
    if (!item) return;
    const CString kept = NormalisedNumber(previous, typed);
    if (kept != typed) item->SetValue(uikit::GridValue(kept));
}

void CBaseView::PaintRows(const std::set<int>& numbers, uikit::Colour colour)
{
    for (int number : numbers) {
        uikit::GridRow* row = GetRow(number - 1);
        if (!row) continue;
        for (int c = 0; c < row->GetItemCount(); ++c)
            if (uikit::GridItem* item = row->GetItem(c)) item->SetBackgroundColour(colour, false);
    }
}

void CBaseView::ResetColumns(std::initializer_list<ColumnSpec> columns)
{
    GetColumnsInfo().RemoveHeaderItems();
    DeleteAllColumns();
    GetColumnsInfo().SetHeaderLineCount(2);
    int n = 0;
    for (const ColumnSpec& c : columns) {
        InsertColumn(n, c.caption, c.width);
        SetHeaderAlign(n, uikit::HDF_CENTER);
        SetColumnAlign(n, c.align);
        ++n;
    }
}

bool CBaseView::RefuseDuplicates(const std::set<int>& numbers)
{
    PaintRows(numbers, kDuplicateBack);
    AdjustLayout();
    Say(L"有条目内容重复，请检查！");
    FillRows(0);
    return false;
}

void CBaseView::ShowNumberOf(int row, int number)
{
    if (uikit::GridRow* r = GetRow(row))
        r->GetItem(0)->SetValue(uikit::GridValue(CString(std::to_wstring(number))), false);
}

void CBaseView::Say(const CString& text) { uikit::MessageBox(text, L"", uikit::MB_OK); }

void CBaseView::SetRowHeight()
{
    uikit::GridCtrl::SetRowHeight();
    SetRowMetrics(25, 25);
}

bool CBaseView::EditItem(int row, int column)
{
    m_editing = true;
    if (IsEditing() && !EndEditItem(true)) return false;
    uikit::GridRow* r = GetRow(row);
    uikit::GridItem* item = r ? r->GetItem(column) : nullptr;
    if (!item || !IsCellEditable(item, nullptr)) return false;
    return uikit::GridCtrl::EditItem(row, column);
}

void CBaseView::OnItemChanged(uikit::GridItem* item, int row, int column)
{
    m_editing = false;
    OnCellChanged(row, column, item);
    AdjustLayout();
}

int CBaseView::NextDataRow(int row) const
{
    for (int r = row + 1; r < GetRowCount(); ++r) {
        uikit::GridRow* next = GetRow(r);
        if (CellText(r, 1).IsEmpty()) continue;
        if (dynamic_cast<uikit::GridCheckItem*>(next->GetItem(0))) continue;
        return r;
    }
    return GetRowCount();
}

bool CBaseView::FirstEditableSelected(int& row, int& column)
{
    uikit::GridItem* item = GetCurSelItem();
    if (!item || !item->GetParentRow()) return false;
    if (!IsCellEditable(item, nullptr)) return false;
    row = item->GetParentRow()->GetRowId();
    column = item->GetColumnId();
    return true;
}

void CBaseView::MoveDown()
{
    int row = 0, column = 0;
    if (!FirstEditableSelected(row, column)) return;
    const int next = NextDataRow(row);
    // Past the last data row the current cell stays.
    if (next < GetRowCount()) SetCurSel(next, column);
}

void CBaseView::OnEndInPlaceEdit(unsigned reason)
{
    if (!(reason & uikit::GRID_ENDEDIT_RETURN)) return;
    if (!m_editing) MoveDown();
}

void CBaseView::OnSelChanged(uikit::GridRow* row, uikit::GridRow* old)
{
    uikit::GridCtrl::OnSelChanged(row, old);
    if (!m_response || !row) return;
    if (!IsUserRow(row->GetData())) {
        m_response->EnableDelete(false);
        return;
    }
    const std::vector<uikit::GridRow*> selected = GetSelectedRows();
    const bool whole = IsRowSelected(row->GetRowId());
    m_response->EnableDelete(whole && static_cast<int>(selected.size()) < GetRowCount());
}

bool CBaseView::PreTranslateKey(unsigned key, unsigned keys)
{
    if (key == uikit::VK_RETURN) {
        // In the editor Enter commits first; the move down follows the commit (OnEndInPlaceEdit).
        if (!IsEditing()) MoveDown();
        return false;
    }
    if (key == uikit::VK_ESCAPE) return !IsEditing();
    if (key == uikit::VK_DELETE && !IsEditing()) {
        DeleteSelected();
        return true;
    }
    if ((keys & uikit::MK_CONTROL) && (key == 'C' || key == 'c')) {
        Copy();
        return true;
    }
    if ((keys & uikit::MK_CONTROL) && (key == 'V' || key == 'v')) {
        Paste();
        return true;
    }
    return false;
}

void CBaseView::DeleteSelected()
{
    for (const uikit::GridRange& range : GetSelectedRanges()) {
        for (int r = range.top; r <= range.bottom; ++r) {
            uikit::GridRow* row = GetRow(r);
            if (!row) continue;
            for (int c = range.left; c <= range.right; ++c) {
                uikit::GridItem* item = row->GetItem(c);
                if (!item || !IsCellEditable(item, row)) continue;
                item->SetValue(uikit::GridValue(CString()), false);
                if (IsUserRow(row->GetData()) || !CellText(r, 1).IsEmpty()) OnCellChanged(r, c, item);
            }
        }
    }
    AdjustLayout();
}

void CBaseView::Copy()
{
    const std::vector<uikit::GridRange> ranges = GetSelectedRanges();
    if (ranges.empty()) return;
    const uikit::GridRange& range = ranges.front();
    std::vector<std::vector<CString>> rows;
    for (int r = range.top; r <= range.bottom; ++r) {
        std::vector<CString> cells;
        for (int c = range.left; c <= range.right; ++c) cells.push_back(CellText(r, c));
        rows.push_back(std::move(cells));
    }
    m_keptText = BuildClipboardText(rows);
    m_keptRows = rows;
    uikit::Clipboard::SetText(m_keptText);
}

void CBaseView::Paste()
{
    const CString text = uikit::Clipboard::GetText();
    // A block copied here comes back from the copied cells, without reading the text again.
    if (text != m_keptText) {
        m_keptText = text;
        m_keptRows = ParseClipboardText(text);
    }
    if (m_keptRows.empty()) return;
    uikit::GridRow* current = GetCurSel();
    if (!current) return;
    const int top = current->GetRowId();
    const int rows = std::min(static_cast<int>(m_keptRows.size()), GetRowCount() - top);
    const bool wholeRow = IsRowSelected(top) && (IsWholeRowSel() || !GetCurSelItem());
    int left = 0, width = GetColumnCount();
    if (!wholeRow) {
        left = GetCurSelItem() ? GetCurSelItem()->GetColumnId() : 0;
        std::size_t widest = 0;
        for (const auto& r : m_keptRows) widest = std::max(widest, r.size());
        width = std::min(static_cast<int>(widest), GetColumnCount() - left);
    }
    for (int i = 0; i < rows; ++i) {
        uikit::GridRow* row = GetRow(top + i);
        for (int j = 0; j < width; ++j) {
            uikit::GridItem* item = row->GetItem(left + j);
            if (!item || !IsCellEditable(item, row)) continue;
            const auto& block = m_keptRows[static_cast<std::size_t>(i)];
            const CString value =
                static_cast<std::size_t>(j) < block.size() ? block[static_cast<std::size_t>(j)] : CString();
            item->SetValue(uikit::GridValue(value), false);
            OnCellChanged(top + i, left + j, item);
        }
    }
    AdjustLayout();
}

}  // namespace intake

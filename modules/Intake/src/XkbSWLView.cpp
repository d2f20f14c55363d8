#include "XkbSWLView.h"

#include <cmath>

#include "AZConsumptionView.h"
#include "Intake/ImportPackage.h"
#include "Intake/ImportTables.h"
#include "Report/PicPrepare.h"

namespace intake {

using TavrelKVX_DA::XkbGridRow;
using TavrelKVX_DA::XkbJointCell;
using TavrelKVX_DA::XkbSummaryCell;

namespace {

constexpr int kFirstQuantity = 2;
constexpr uikit::Colour kBlack = uikit::Rgb(0, 0, 0);

}  // namespace

// The header ----------------------------------------------------------------------------------------

void CTavrelGridColsInfo::DrawColumn(uikit::ItemPainter& painter, int column, uikit::Rect rect)
{
    if (column < 0 || column >= static_cast<int>(Columns().size())) return;
    if (column < kFirstQuantity) return GridColumnsInfo::DrawColumn(painter, column, rect);
    // The kit's cell without its caption, then the caption in the symbol font, centred.
    uikit::GridColumn& col = Columns()[static_cast<size_t>(column)];
    const CString caption = col.name;
    col.name.Empty();
    GridColumnsInfo::DrawColumn(painter, column, rect);
    col.name = caption;
    painter.SetFontFace(kSymbolFace, 14, true);
    const CString text = CPicPrepare::SymbolText(caption);
    uikit::Rect at = rect;
    at.left += std::max(0, (rect.Width() - painter.GetTextWidth(text)) / 2);
    painter.DrawText(at, text, kBlack, false);
    painter.SetFontFace(CString(), 0, false);
}

// Merged cells --------------------------------------------------------------------------------------

void CXkbMergeCell::SetRange(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    m_firstRow = firstRow;
    m_lastRow = lastRow;
    m_firstColumn = firstColumn;
    m_lastColumn = lastColumn;
}

void CXkbMergeCell::OnDrawValue(uikit::ItemPainter& painter, uikit::Rect rect)
{
    uikit::GridCtrl* grid = GetOwnerList();
    if (!IsMerged() || !grid || !GetParentRow()) return CBorderGridItem::OnDrawValue(painter, rect);
    uikit::GridRow* first = grid->GetRow(m_firstRow);
    uikit::GridItem* shown = first ? first->GetItem(m_firstColumn) : nullptr;
    if (!shown) return;
    const uikit::Rect top = grid->GetItemRect(m_firstRow, m_firstColumn);
    const uikit::Rect bottom = grid->GetItemRect(m_lastRow, m_lastColumn);
    // Each cell draws its slice of the one value; inside the range it takes its line's pixels too.
    uikit::Rect clip = rect;
    if (GetParentRow()->GetRowId() != m_lastRow) ++clip.bottom;
    if (GetColumnId() != m_lastColumn) ++clip.right;
    painter.SetClip(clip);
    DrawLabel(painter, uikit::Rect{top.left, top.top, bottom.right, bottom.bottom}, shown->GetLabel(),
              painter.GetTextColour());
    painter.ClearClip();
}

void CXkbMergeCell::OnGetBorders(uikit::GridBorders& borders) const
{
    CBorderGridItem::OnGetBorders(borders);
    if (!IsMerged() || !GetParentRow()) return;
    if (GetParentRow()->GetRowId() != m_lastRow) borders.bottom = 0;
    if (GetColumnId() != m_lastColumn) borders.right = 0;
}

// The base -----------------------------------------------------------------------------------------

CXkbSWLView::CXkbSWLView()
{
    // The symbol font is registered for this process only, once.
    static const bool symbolFont = CPicPrepare::InstallSymbolFont();
    (void)symbolFont;
    auto info = std::make_unique<CTavrelGridColsInfo>();
    m_info = info.get();
    SetColumnsInfo(std::move(info));
    GetColumnsInfo().SetHeaderLineCount(2);
}

CXkbSWLView::~CXkbSWLView() = default;

CString CXkbSWLView::FloorLabel(const CString& floor, const CString& subtotalText)
{
    if (floor == subtotalText || floor.Find(L'∮') >= 0) {
        CString label = floor;
        label.Remove(L'∮');
        return label;
    }
    return CString::Formatted(L"%s层", floor.c_str());
}

std::unique_ptr<uikit::GridItem> CXkbSWLView::CreateItem(int row, int column)
{
    if (column < kFirstQuantity) return std::make_unique<CXkbMergeCell>();
    return CBaseView::CreateItem(row, column);
}

void CXkbSWLView::MergeRange(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c)
            if (auto* cell = dynamic_cast<CXkbMergeCell*>(GetRow(r)->GetItem(c)))
                cell->SetRange(firstRow, lastRow, firstColumn, lastColumn);
}

// The two views ------------------------------------------------------------------------------------

template <class Cell>
void CXkbQuantityView<Cell>::LoadWith(GetData get)
{
    CImportDataMng& data = CImportDataMng::Get();
    m_header = StImportHeader();
    data.FillHeader(m_header);
    (data.*get)(m_columns, m_rows, m_cells, m_totals);
    m_kind = data.GetDataKind();
}

template <class Cell>
Cell* CXkbQuantityView<Cell>::CellOf(int row, int column) const
{
    uikit::GridRow* r = GetRow(row);
    uikit::GridItem* item = r ? r->GetItem(column) : nullptr;
    return item ? reinterpret_cast<Cell*>(item->GetData()) : nullptr;
}

template <class Cell>
void CXkbQuantityView<Cell>::InitColumns()
{
    const Texts& texts = GetTexts();
    GetColumnsInfo().RemoveHeaderItems();
    DeleteAllColumns();
    GetColumnsInfo().SetHeaderLineCount(2);
    InsertColumn(0, texts.first, 100);
    InsertColumn(1, texts.second, 100);
    int index = kFirstQuantity;
    for (const auto& column : m_columns) InsertColumn(index++, column.second, 60);
    for (int c = 0; c < index; ++c) {
        SetHeaderAlign(c, uikit::HDF_CENTER);
        SetColumnAlign(c, c == 0 ? uikit::HDF_LEFT : c == 1 ? uikit::HDF_CENTER : uikit::HDF_RIGHT);
    }
    if (!m_columns.empty()) GetColumnsInfo().AddHeaderItem(0, kFirstQuantity, index - 1, m_header.caption);
}

template <class Cell>
void CXkbQuantityView<Cell>::FillRows(int)
{
    const Texts& texts = GetTexts();
    RemoveAll();
    const int columnCount = kFirstQuantity + static_cast<int>(m_columns.size());
    const auto fillQuantities = [&](uikit::GridRow* row, std::vector<Cell>* cells) {
        int c = kFirstQuantity;
        for (const auto& column : m_columns) {
            uikit::GridItem* item = row->GetItem(c++);
            if (!cells || !item) continue;
            for (Cell& cell : *cells)
                if (cell.columnKey == column.first) {
                    item->SetData(reinterpret_cast<uintptr_t>(&cell));
                    item->SetValue(uikit::GridValue(cell.text), false);
                    break;
                }
        }
    };
    for (const auto& entry : m_rows) {
        uikit::GridRow* row = AddRow(false);
        ShowFixed(row, entry.second);
        auto cells = m_cells.find(entry.first);
        fillQuantities(row, cells == m_cells.end() ? nullptr : &cells->second);
        PaintFixed(row->GetRowId(), texts.subtotal, texts.total);
    }
    uikit::GridRow* total = AddRow(false);
    SetColumnAlign(0, uikit::HDF_CENTER);
    total->GetItem(0)->SetValue(uikit::GridValue(CString(texts.total)), false);
    total->GetItem(1)->SetValue(uikit::GridValue(CString(texts.total)), false);
    fillQuantities(total, &m_totals);
    PaintFixed(total->GetRowId(), texts.subtotal, texts.total);

    // Column 0 merged over each run of one group; the total's text once over columns 0 and 1.
    int runStart = 0, index = 0;
    CString runGroup;
    for (const auto& entry : m_rows) {
        const CString group = GroupOf(entry.second);
        if (index > 0 && group != runGroup) {
            MergeRange(runStart, index - 1, 0, 0);
            runStart = index;
        }
        runGroup = group;
        ++index;
    }
    if (index > 0) MergeRange(runStart, index - 1, 0, 0);
    if (columnCount > 1) MergeRange(total->GetRowId(), total->GetRowId(), 0, 1);
    AdjustLayout();
}

void CXkbSWLView::PaintFixed(int row, const CString& subtotal, const CString& total)
{
    uikit::GridRow* r = GetRow(row);
    if (!r) return;
    const int last = GetColumnCount() - 1;
    const CString second = CellText(row, 1);
    const bool sums = second == subtotal || second == total;
    for (int c = 0; c <= last; ++c) {
        uikit::GridItem* item = r->GetItem(c);
        if (item && (c < kFirstQuantity || c == last || sums || !item->GetData()))
            item->SetBackgroundColour(kFixedBack, false);
    }
}

template <class Cell>
bool CXkbQuantityView<Cell>::IsCellEditable(uikit::GridItem* item, uikit::GridRow* row)
{
    if (!item) return false;
    if (!row) row = item->GetParentRow() ? item->GetParentRow() : GetCurSel();
    const int column = item->GetColumnId();
    if (!row || column < kFirstQuantity || column == GetColumnCount() - 1 || !item->GetData()) return false;
    const CString second = CellText(row->GetRowId(), 1);
    return second != GetTexts().subtotal && second != GetTexts().total;
}

template <class Cell>
void CXkbQuantityView<Cell>::AddTo(int row, int column, double delta)
{
    uikit::GridRow* r = GetRow(row);
    uikit::GridItem* item = r ? r->GetItem(column) : nullptr;
    if (!item) return;
    const CString text = Format(ValueOf(item->GetValue().GetText()) + delta);
    item->SetValue(uikit::GridValue(text));
    if (Cell* cell = reinterpret_cast<Cell*>(item->GetData())) cell->text = text;
}

template <class Cell>
void CXkbQuantityView<Cell>::OnCellChanged(int row, int column, uikit::GridItem* item)
{
    Cell* cell = item ? reinterpret_cast<Cell*>(item->GetData()) : nullptr;
    if (!cell) return;
    const CString old = cell->text;
    if (!TakeEdit(old, item)) {
        item->SetValue(uikit::GridValue(old));
        return;
    }
    const CString text = item->GetValue().GetText();
    if (!text.IsEmpty()) item->SetTextColour(Differs(*cell, text) ? kChangedText : kBlack);
    cell->text = text;
    if (text == old) return;
    const double delta = ValueOf(text) - ValueOf(old);
    const int last = GetColumnCount() - 1;
    AddTo(row, last, delta);
    for (int r = row + 1; r < GetRowCount() - 1; ++r)
        if (CellText(r, 1) == GetTexts().subtotal) {
            AddTo(r, column, delta);
            AddTo(r, last, delta);
            break;
        }
    AddTo(GetRowCount() - 1, column, delta);
    AddTo(GetRowCount() - 1, last, delta);
}

template <class Cell>
CImportFileBase* CXkbQuantityView<Cell>::WriteImport()
{
    // Every attempt starts from an empty list, so a retry after a failure sends each change once.
    m_changed.clear();
    const int last = GetColumnCount() - 1;
    for (int r = 0; r + 1 < GetRowCount(); ++r) {
        if (CellText(r, 1) == GetTexts().subtotal) continue;
        for (int c = kFirstQuantity; c < last; ++c) {
            const Cell* cell = CellOf(r, c);
            if (cell && !cell->text.IsEmpty() && Differs(*cell, cell->text)) m_changed.push_back(cell);
        }
    }
    CXkbSerialFiles& writer = CXkbSerialFiles::Get();
    writer.PrepareImport();
    WriteTable(m_changed);
    return &writer;
}

template class CXkbQuantityView<XkbJointCell>;
template class CXkbQuantityView<XkbSummaryCell>;

// Joint counts -------------------------------------------------------------------------------------

const CXkbJointSWLView::Texts& CXkbJointSWLView::GetTexts() const
{
    static const Texts texts{L"接头类型", L"楼层名称", L"小计(个)", L"合计(个)"};
    return texts;
}

void CXkbJointSWLView::ShowFixed(uikit::GridRow* row, const XkbGridRow& data)
{
    row->GetItem(0)->SetValue(uikit::GridValue(data.group), false);
    row->GetItem(1)->SetValue(uikit::GridValue(FloorLabel(data.floor, GetTexts().subtotal)), false);
}

bool CXkbJointSWLView::TakeEdit(const CString&, uikit::GridItem* item)
{
    // A whole count of at most ten digits, signed or with a trailing point; empty and 0 pass.
    return IsWholeCount(item->GetValue().GetText());
}

// Counts are read and summed as 64-bit integers: ten digits pass the entry rule, and a count or a
// total beyond the 32-bit range would otherwise wrap.
bool CXkbJointSWLView::Differs(const XkbJointCell& cell, const CString& text) const
{
    return IsNoValue(cell.count) || static_cast<long long>(ValueOf(text)) != cell.count;
}

double CXkbJointSWLView::ValueOf(const CString& text) const
{
    return static_cast<double>(std::wcstoll(text.c_str(), nullptr, 10));
}

CString CXkbJointSWLView::Format(double value) const { return CString::Formatted(L"%lld", std::llround(value)); }

bool CXkbJointSWLView::WriteTable(const std::vector<const XkbJointCell*>& cells)
{
    return CXkbSerialFiles::Get().WriteJointTable(table::kGjJointModel, cells);
}

// Summary weights ----------------------------------------------------------------------------------

const CXkbHZSWLView::Texts& CXkbHZSWLView::GetTexts() const
{
    static const Texts texts{L"楼层名称", L"构件大类", L"小计(kg)", L"总重"};
    return texts;
}

void CXkbHZSWLView::ShowFixed(uikit::GridRow* row, const XkbGridRow& data)
{
    CString category = data.group;
    category.Remove(L'∮');
    row->GetItem(0)->SetValue(uikit::GridValue(FloorLabel(data.floor, GetTexts().subtotal)), false);
    row->GetItem(1)->SetValue(uikit::GridValue(category), false);
}

bool CXkbHZSWLView::TakeEdit(const CString& old, uikit::GridItem* item)
{
    // Too many digits or no number brings the old text back, empty becomes "0", two decimals at most.
    NormaliseNumberEdit(old, item->GetValue().GetText(), item);
    return true;
}

bool CXkbHZSWLView::Differs(const XkbSummaryCell& cell, const CString& text) const
{
    return !IsSameNumber(text, cell.weight);
}

double CXkbHZSWLView::ValueOf(const CString& text) const { return TextValue(text); }

CString CXkbHZSWLView::Format(double value) const { return CString::Formatted(L"%.2f", value); }

bool CXkbHZSWLView::WriteTable(const std::vector<const XkbSummaryCell*>& cells)
{
    return CXkbSerialFiles::Get().WriteSummaryTable(table::kGjSummaryModel, cells);
}

}  // namespace intake

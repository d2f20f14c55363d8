#include "Scrutiny/OverviewGrid.h"

#include "Scrutiny/AttrKeys.h"

namespace Scrutiny {

namespace {

constexpr uikit::Colour kHeaderBack = uikit::Rgb(240, 240, 240);
constexpr uikit::Colour kHeaderBorder = uikit::Rgb(160, 160, 160);
constexpr uikit::Colour kRed = uikit::Rgb(255, 0, 0);
const wchar_t* const kProcessing = L"正在处理";

}  // namespace

void OverviewHeader::SetColumns(const std::vector<OverviewColumn>& columns, const CString& tabKey)
{
    m_columns = columns;
    m_tabKey = tabKey;
}

bool OverviewHeader::IsProcessing(int column) const
{
    if (column < 2 || column >= static_cast<int>(m_columns.size())) return false;
    return InverseStatusIndex::Instance().Contains(m_columns[static_cast<size_t>(column)].key, m_tabKey);
}

void OverviewHeader::DrawColumn(uikit::ItemPainter& painter, int column, uikit::Rect rect)
{
    if (column < 2 || column >= static_cast<int>(m_columns.size()) || !GetGrid()) {
        GridColumnsInfo::DrawColumn(painter, column, rect);
        return;
    }
    const int middle = rect.top + rect.Height() / 2;
    GridColumnsInfo::DrawColumn(painter, column, uikit::Rect{rect.left, middle, rect.right, rect.bottom});
    // The group spans the pair: each half draws the whole span and shows its own part of it.
    const int partner = column % 2 == 0 ? column + 1 : column - 1;
    const uikit::Rect other = GetGrid()->GetHeaderItemRect(partner);
    uikit::Rect span{rect.left, rect.top, rect.right, middle};
    if (other.Width() > 0) {
        span.left = std::min(span.left, other.left);
        span.right = std::max(span.right, other.right);
    }
    painter.FillRect(span, kHeaderBack);
    painter.FillRect(uikit::Rect{span.left, middle - 1, span.right, middle}, kHeaderBorder);
    painter.FillRect(uikit::Rect{span.right - 1, span.top, span.right, middle}, kHeaderBorder);
    const CString& caption = m_columns[static_cast<size_t>(column)].group;
    const bool processing = IsProcessing(column);
    const CString whole = processing ? caption + kProcessing : caption;
    const int left = span.left + (span.Width() - painter.GetTextWidth(whole)) / 2;
    painter.DrawText(uikit::Rect{left, span.top, span.right, middle}, caption, painter.GetTextColour(), false);
    if (processing) {
        const int after = left + painter.GetTextWidth(caption);
        painter.DrawText(uikit::Rect{after, span.top, span.right, middle}, kProcessing, kRed, false);
    }
}

CMultiLineHeaderGridCtrl::CMultiLineHeaderGridCtrl(int id) : uikit::GridCtrl(id)
{
    auto header = std::make_unique<OverviewHeader>();
    m_header = header.get();
    SetColumnsInfo(std::move(header));
    EnableHeader(true, 0);
    EnableRowHeader(true, 0, 30);
    EnableLineNumbers(true);
    SetEditFirstClick(false);
    SetReadOnly(true);
}

CMultiLineHeaderGridCtrl::~CMultiLineHeaderGridCtrl() = default;

void CMultiLineHeaderGridCtrl::BuildHeader()
{
    RemoveAll();
    DeleteAllColumns();
    const std::vector<OverviewColumn> columns = OverviewColumns(m_tab, AttrKeyStore::Instance().GetSelection());
    m_header->SetColumns(columns, TabKeyOf(m_tab));
    for (size_t c = 0; c < columns.size(); ++c) {
        const int index = InsertColumn(static_cast<int>(c), columns[c].caption, columns[c].width);
        SetHeaderAlign(index, uikit::HDF_CENTER);
        SetColumnAlign(index, c < 2 ? uikit::HDF_LEFT : uikit::HDF_RIGHT);
        SetColumnVisible(index, columns[c].visible);
    }
}

bool CMultiLineHeaderGridCtrl::Refresh()
{
    CString tabKey;
    if (!GetTabKey(tabKey)) return false;
    if (SelectionChanged() || !m_loaded) {
        std::vector<DimFilter> filters;
        AddUnitProjFilter(filters);
        AddAttrFilter(filters);
        std::vector<KVX_SCRUTINY::UnitProjTarget*> fetched;
        KVX_SCRUTINY::IScrutinyData* data = GetAuditData();
        const bool ok = data && (m_mediator && m_mediator->GetActiveTab() == 2
                                     ? data->GetGJMasterReportData(filters, fetched)
                                     : data->GetUnitProjTargetReportData(filters, tabKey, fetched));
        std::vector<std::unique_ptr<KVX_SCRUTINY::UnitProjTarget>> records;
        for (KVX_SCRUTINY::UnitProjTarget* r : fetched) records.emplace_back(r);
        // Another unit project's figures never stay under the new title: a failure empties the grid
        // and leaves it unloaded, so the next refresh asks again.
        RemoveAll();
        m_records = std::move(records);
        if (!ok) {
            m_records.clear();
            m_loaded = false;
            m_unitProjId = -1;
            BuildHeader();
            return false;
        }
        m_loaded = true;
        BuildHeader();
        FillRows();
        AdjustLayout();
    }
    RedrawWindow();
    return true;
}

void CMultiLineHeaderGridCtrl::FillRows()
{
    RemoveAll();
    std::vector<KVX_SCRUTINY::UnitProjTarget*> records;
    for (const auto& r : m_records) records.push_back(r.get());
    const OverviewTable table = BuildOverview(m_tab, AttrKeyStore::Instance().GetSelection(), records);
    for (size_t r = 0; r < table.cells.size(); ++r) {
        uikit::GridRow* row = AddRow(false);
        const int record = table.order[r];
        row->SetData(record < 0 ? 0 : reinterpret_cast<uintptr_t>(records[static_cast<size_t>(record)]));
        for (size_t c = 0; c < table.cells[r].size() && static_cast<int>(c) < row->GetItemCount(); ++c)
            row->GetItem(static_cast<int>(c))->SetValue(uikit::GridValue(table.cells[r][c]), false);
    }
}

CString CMultiLineHeaderGridCtrl::GetCellText(int row, int column) const
{
    const uikit::GridRow* r = GetRow(row);
    const uikit::GridItem* item = r ? r->GetItem(column) : nullptr;
    return item ? item->GetValue().GetText() : CString();
}

}  // namespace Scrutiny

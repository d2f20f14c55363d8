/*
 * Shows an overview table under a two-line header and opens a detail report for a double-clicked
 * cell. Refresh fetches the records, then BuildHeader makes the columns and FillRows the cells,
 * both from the same tab and key selection. Columns 0 and 1 describe the row, and from column 2 on
 * each key has a pair of columns; the header, its drawing and the click handling rely on this
 * layout. A double-click becomes a DetailRequest, a worker fetches its records, and a window
 * message leads to OnDetailReady, which shows the converted rows. The request and the rows wait in
 * members between those two steps.
 */
#include "Scrutiny/OverviewGrid.h"

#include "Scrutiny/AttrKeys.h"
#include "Scrutiny/AuditReportDlg.h"
#include "uikit/GridItems.h"
#include "uikit/Popup.h"

namespace Scrutiny {

namespace {

constexpr uikit::Colour kRed = uikit::Rgb(255, 0, 0);
const wchar_t* const kProcessing = L"正在处理";
const wchar_t* const kNameCodeCaption = L"名称-编码";
const wchar_t* const kNameCodeLead = L"名称-";
const wchar_t* const kNameCodeRed = L"编码";

// A caption in two runs centred together in the item: the first in the header's text colour, the
// second in red.
void DrawTwoColourCaption(uikit::ItemPainter& painter, uikit::Rect rect, const CString& first, const CString& red)
{
    uikit::GridColumnsInfo::DrawHeaderFrame(painter, rect);
    // The runs are measured as one string so that they are centred as a whole. In an item that
    // starts at 100 and is 200 wide, texts of 50 and 30 start at 160, and the red run at 210.
    const int left = rect.left + (rect.Width() - painter.GetTextWidth(first + red)) / 2;
    painter.DrawText(uikit::Rect{left, rect.top, rect.right, rect.bottom}, first, painter.GetTextColour(), false);
    const int after = left + painter.GetTextWidth(first);
    painter.DrawText(uikit::Rect{after, rect.top, rect.right, rect.bottom}, red, kRed, false);
}

}  // namespace

// IsProcessing uses a column number as an index into this list, so the list has to be in the
// grid's column order.
void OverviewHeader::SetColumns(const std::vector<OverviewColumn>& columns, const CString& tabKey)
{
    m_columns = columns;
    m_tabKey = tabKey;
}

bool OverviewHeader::IsProcessing(int column) const
{
    // Columns 0 and 1 belong to no key, and a number past the list has no entry to look up.
    if (column < 2 || column >= static_cast<int>(m_columns.size())) return false;
    return InverseStatusIndex::Instance().Contains(m_columns[static_cast<size_t>(column)].key, m_tabKey);
}

void OverviewHeader::DrawHeaderItem(uikit::ItemPainter& painter, int item, uikit::Rect rect)
{
    const auto& items = HeaderItems();
    // An item's first column is enough to find its key, as BuildHeader starts an item at the first
    // column of the key's pair.
    if (item < 0 || item >= static_cast<int>(items.size()) ||
        !IsProcessing(items[static_cast<size_t>(item)].firstColumn)) {
        GridColumnsInfo::DrawHeaderItem(painter, item, rect);
        return;
    }
    // The key's caption followed by a red "正在处理".
    DrawTwoColourCaption(painter, rect, items[static_cast<size_t>(item)].name, kProcessing);
}

void CQVBCGPGridColumnsInfoEx::DrawHeaderItem(uikit::ItemPainter& painter, int item, uikit::Rect rect)
{
    const auto& items = HeaderItems();
    // The item is recognised by its caption. The lead and the red text joined must stay equal to
    // that caption, or the drawn text would differ from the item's name.
    if (item >= 0 && item < static_cast<int>(items.size()) && items[static_cast<size_t>(item)].name == kNameCodeCaption)
        DrawTwoColourCaption(painter, rect, kNameCodeLead, kNameCodeRed);
    else GridColumnsInfo::DrawHeaderItem(painter, item, rect);
}

CQVMutiLineHeaderBCGPGridCtrl::CQVMutiLineHeaderBCGPGridCtrl(int id) : uikit::GridCtrl(id)
{
    auto header = std::make_unique<CQVBCGPGridColumnsInfoEx>();
    // The pointer is taken before the move empties the unique_ptr; afterwards m_header only refers
    // to the header and does not own it.
    m_header = header.get();
    SetColumnsInfo(std::move(header));
    // The item spans columns 0 and 1, the two that the loop below adds.
    m_header->AddHeaderItem(0, 0, 1, kNameCodeCaption);
    for (const wchar_t* name : {L"名称", L"编码"}) {
        const int index = InsertColumn(GetColumnCount(), name, kColumnWidth);
        SetHeaderAlign(index, uikit::HDF_CENTER);
        SetColumnAlign(index, uikit::HDF_LEFT);
    }
}

CMultiLineHeaderGridCtrl::CMultiLineHeaderGridCtrl(int id) : uikit::GridCtrl(id)
{
    auto header = std::make_unique<OverviewHeader>();
    m_header = header.get();
    SetColumnsInfo(std::move(header));
    // Every cell a border item (grey lines); the sorted column marked. A click with Ctrl inverts the
    // row's selection and Enter keeps an editor's text, as the kit's grid always does.
    SetDefaultItemFactory([] { return std::make_unique<uikit::CBorderGridItem>(); });
    SetMarkSortedColumn(true, false);
    EnableHeader(true, 0);
    EnableRowHeader(true, 0, 30);
    EnableLineNumbers(true);
    SetEditFirstClick(false);
    SetReadOnly(true);
    SetDblClickHandler([this](int row, int column) { OnDoubleClick(row, column); });
    SetMessageHandler(WM_GRID_DETAIL_READY, [this](uintptr_t, intptr_t) {
        OnDetailReady();
        return 0;
    });
}

CMultiLineHeaderGridCtrl::~CMultiLineHeaderGridCtrl() = default;

// One opener shared by the grids of this class and created on first use. While it is empty,
// OnDetailReady opens CAuditReportDlg; once set, it is called instead.
CMultiLineHeaderGridCtrl::DetailOpener& CMultiLineHeaderGridCtrl::Opener()
{
    static DetailOpener opener;
    return opener;
}

// Gives 0 for row 0 and for a row without a record. The row's data is the pointer FillRows stored,
// so it may be read only while m_records still holds that record.
int CMultiLineHeaderGridCtrl::RowRecordId(int row) const
{
    const uikit::GridRow* r = row > 0 ? GetRow(row) : nullptr;
    const auto* record = r ? reinterpret_cast<const KVX_SCRUTINY::UnitProjTarget*>(r->GetData()) : nullptr;
    return record ? record->unitProjId : 0;
}

// Turns a cell into a query and the settings of its report. Column 0 and below ask for the whole
// key selection, a column from 2 on for the one key of its pair, and column 1 has no report and
// gives nullopt.
std::optional<DetailRequest> CMultiLineHeaderGridCtrl::MakeDetailRequest(int row, int column)
{
    if (row < 0 || row >= GetRowCount() || column == 1) return std::nullopt;
    DetailRequest request;
    GetTabKey(request.tabKey);
    const std::vector<CString> selection = AttrKeyStore::Instance().GetSelection();
    AddUnitProjFilter(request.filters);
    // Two columns per key: columns 2 and 3 give position 0, columns 4 and 5 give position 1.
    const size_t position = column >= 2 ? static_cast<size_t>((column - 2) / 2) : 0;
    if (column <= 0) {
        AddAttrFilter(request.filters);
        request.keys = selection;
    } else if (position < selection.size()) {
        request.filters.push_back(MakeFilter(L"ProjAttr", {selection[position]}));
        request.keys = {selection[position]};
    }
    const int id = RowRecordId(row);
    if (row > 0) {
        std::vector<CString> sources;
        // An id of 0 means that the key has no source in this row and is left out: ids 7, 0 and 9
        // give a filter on 7 and 9.
        for (const CString& key : request.keys)
            if (const int source = AnalysisKeyCache::Instance().FindProxyId(id, key))
                sources.push_back(CString::Formatted(L"%d", source));
        if (!sources.empty()) request.filters.push_back(MakeFilter(L"proxyid", sources));
    }
    const CString name = row > 0 ? GetCellText(row, 0) : CString();
    request.projectName = name;
    // The even column of a pair opens the amounts, the odd one the shares. Column -1 is odd but
    // opens the amounts too, so it is tested by itself.
    if (column % 2 == 0 || column == -1) {
        request.amountMode = true;
        request.reportType = 13;
        request.title = column != 0 ? L"单工程性质汇总表" : L"多工程性质对比表";
    } else {
        request.amountMode = false;
        request.reportType = 14;
        request.title = request.tabKey == L"gjProj" ? L"单工程性质工程量指标表" : L"单工程性质造价指标表";
    }
    // Must come before the test for row 0, which turns the area on again: cell (0, 0) shows an
    // area, cell (3, 0) does not.
    if (column == 0) {
        request.showArea = false;
        request.areaText.Empty();
    }
    if (row == 0) {
        request.showArea = true;
        request.areaText = m_mediator ? m_mediator->GetAreaTexts()[0] : CString();
    } else if (column != 0) {
        request.showArea = true;
        const int source = request.keys.empty() ? 0 : AnalysisKeyCache::Instance().FindProxyId(id, request.keys[0]);
        double area = 0;
        // Without a source there is nothing to ask for. The worker then skips the query and
        // converts an empty record list, so the report still opens.
        if (source == 0) request.fetch = false;
        else if (GetScrutinyEnv().sourceArea && GetScrutinyEnv().sourceArea(source, area))
            request.areaText = CString::Formatted(L"%.2f", area);
        else request.areaText.Empty();
    }
    return request;
}

void CMultiLineHeaderGridCtrl::OnDoubleClick(int row, int column)
{
    // One fetch at a time: a second one would replace m_request and m_fetched while the first is
    // still under way.
    if (IsFetching()) return;
    std::optional<DetailRequest> request = MakeDetailRequest(row, column);
    if (!request) return;
    LogFunctionUse(L"表格数据", m_mediator ? m_mediator->GetUnitProjId() : m_unitProjId);
    // OnDetailReady gets no arguments, so the request is kept here for it; the worker has a copy
    // of its own.
    m_request = *request;
    m_detail = DetailRows();
    uikit::ShowProgressBar(kFetching, this);
    if (m_mediator) m_mediator->EnableMainWindow(false);
    KVX_SCRUTINY::IScrutinyData* data = GetAuditData();
    // The worker only fetches and converts into rows of its own; the window is told by its message.
    m_fetched = std::make_shared<DetailRows>();
    // The lambda captures copies and not the grid itself. The shared pointer keeps the rows alive
    // for as long as either side holds them.
    m_fetch.Start(WM_GRID_DETAIL_READY, [data, request = *request, rows = m_fetched]() -> uintptr_t {
        std::vector<KVX_SCRUTINY::QtyPriceRecord*> records;
        if (request.fetch && data) data->GetDeptQDDEQtyAndPrice(request.filters, request.tabKey, records);
        if (request.amountMode) rows->amounts = PivotItemsByAttr(records);
        else rows->shares = SumItemValues(records, request.tabKey);
        // The records are ours to delete, and only after the conversion above has read them.
        for (KVX_SCRUTINY::QtyPriceRecord* r : records) delete r;
        return 0;
    });
}

void CMultiLineHeaderGridCtrl::OnDetailReady()
{
    // The fetch is closed first, and only then are its rows taken out of the shared object.
    m_fetch.Finish();
    if (m_fetched) m_detail = std::move(*m_fetched);
    m_fetched.reset();
    uikit::CloseProgressBar();
    // Undoes the disabling done in OnDoubleClick, before the report opens.
    if (m_mediator) m_mediator->EnableMainWindow(true);
    // The window the grid stands in comes to the front before the report opens over it.
    uikit::Window* top = this;
    while (top->GetParent()) top = top->GetParent();
    if (top != this) top->ShowAndActivate();
    if (Opener()) {
        Opener()(*this, m_request, m_detail);
    } else {
        CAuditReportDlg report(m_mediator, 1, this, m_request.reportType);
        report.SetMediator(m_mediator);
        report.SetUnitProjId(m_mediator ? m_mediator->GetUnitProjId() : m_unitProjId);
        report.SetColumnKeys(m_request.keys);
        report.SetTitle(m_request.title);
        report.SetProjectName(m_request.projectName);
        report.SetShowArea(m_request.showArea);
        report.SetRebar(m_request.tabKey == L"gjProj");
        report.SetAreaText(m_request.areaText);
        // The report is given pointers into m_detail, so m_detail must stay unchanged until
        // DoModal returns; it is emptied only after that.
        report.SetAmountRows(&m_detail.amounts);
        report.SetShareRows(&m_detail.shares);
        report.DoModal();
    }
    m_detail = DetailRows();
}

// Starts from nothing because the number of columns depends on the tab and the selection. The rows
// go as well, so a caller that wants data has to call FillRows afterwards.
void CMultiLineHeaderGridCtrl::BuildHeader()
{
    RemoveAll();
    DeleteAllColumns();
    const std::vector<OverviewColumn> columns = OverviewColumns(m_tab, AttrKeyStore::Instance().GetSelection());
    m_header->SetColumns(columns, TabKeyOf(m_tab));
    m_header->RemoveHeaderItems();
    for (size_t c = 0; c < columns.size(); ++c) {
        const int index = InsertColumn(static_cast<int>(c), columns[c].caption, columns[c].width);
        SetHeaderAlign(index, uikit::HDF_CENTER);
        SetColumnAlign(index, c < 2 ? uikit::HDF_LEFT : uikit::HDF_RIGHT);
        SetColumnVisible(index, columns[c].visible);
        // Each key's caption spans its pair of columns on the upper line.
        if (c >= 2 && c % 2 == 0) m_header->AddHeaderItem(0, index, index + 1, columns[c].group);
    }
    // The project (and on the summary its specialty) stays in view while the keys scroll.
    SetFrozenColumns(OverviewFrozenColumns(m_tab));
}

// Fetches when the selection has changed or nothing is loaded, and otherwise only repaints.
// Returns false when the tab has no key or the fetch fails.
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
        const bool ok = data && (m_mediator && m_mediator->GetActiveTab() == kRebarTab
                                     ? data->GetGJMasterReportData(filters, fetched)
                                     : data->GetUnitProjTargetReportData(filters, tabKey, fetched));
        // The pointers get their owners before the result is looked at, so records left by a
        // failed call are freed too.
        std::vector<std::unique_ptr<KVX_SCRUTINY::UnitProjTarget>> records;
        for (KVX_SCRUTINY::UnitProjTarget* r : fetched) records.emplace_back(r);
        // Another unit project's figures never stay under the new title: a failure empties the grid
        // and leaves it unloaded, so the next refresh asks again.
        RemoveAll();
        // This frees the old records. The rows held raw pointers to them, which is why the rows
        // were removed first.
        m_records = std::move(records);
        if (!ok) {
            m_records.clear();
            m_loaded = false;
            m_unitProjId = -1;
            BuildHeader();
            return false;
        }
        m_loaded = true;
        // The columns have to exist before the rows are filled, because FillRows writes no more
        // cells than a row has.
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
    // The list keeps the order of m_records, since table.order holds indexes into it.
    for (const auto& r : m_records) records.push_back(r.get());
    const OverviewTable table = BuildOverview(m_tab, AttrKeyStore::Instance().GetSelection(), records);
    for (size_t r = 0; r < table.cells.size(); ++r) {
        uikit::GridRow* row = AddRow(false);
        const int record = table.order[r];
        // A negative index marks a row without a record; its data is 0, and RowRecordId then gives
        // 0 as well.
        row->SetData(record < 0 ? 0 : reinterpret_cast<uintptr_t>(records[static_cast<size_t>(record)]));
        for (size_t c = 0; c < table.cells[r].size() && static_cast<int>(c) < row->GetItemCount(); ++c)
            row->GetItem(static_cast<int>(c))->SetValue(uikit::GridValue(table.cells[r][c]), false);
    }
}

// A missing row or cell gives an empty text.
CString CMultiLineHeaderGridCtrl::GetCellText(int row, int column) const
{
    const uikit::GridRow* r = GetRow(row);
    const uikit::GridItem* item = r ? r->GetItem(column) : nullptr;
    return item ? item->GetValue().GetText() : CString();
}

}  // namespace Scrutiny

/*
 * Shows the quantities behind one task, with prices for users who hold the price right, as a
 * pop-up grid. CPTDetailDlg fills its grid once, on initialisation; Fill gets the records through
 * GetTaskDetail, which queries the data source with DetailFilters and pools the answer with Merge
 * into attribute labels and row groups. Labels become columns and groups become rows, and the
 * string keys in m_columnOf tie the two together, so columns have to be added before values are
 * set. The dialog deletes itself once its window is gone.
 */
#include "Vedivov/PTDetailDlg.h"

#include <algorithm>

#include "Reservoir/IProjMng.h"
#include "Vedivov/VedivovModule.h"

namespace KVX_VEDIVOV {

namespace {

constexpr int kGridId = 50005;
constexpr int kInset = 5;
constexpr int kAttrWidth = 70;
// These texts are both captions and keys of m_columnOf. The last three recur for each attribute,
// so Fill puts the attribute code in front: attribute A has its quantity under the key A_工程量.
constexpr const wchar_t* kKeyNumber = L"编号";
constexpr const wchar_t* kKeyName = L"名称";
constexpr const wchar_t* kKeyFeatures = L"项目特征";
constexpr const wchar_t* kKeyUnit = L"单位";
constexpr const wchar_t* kQuantity = L"工程量";
constexpr const wchar_t* kUnitPrice = L"单价";
constexpr const wchar_t* kTotalPrice = L"合价";
// The pop-up's largest height; wider than the screen its grid scrolls.
constexpr int kMaxHeight = 320;
constexpr int kMinHeight = 120;

DimCondition Filter(const wchar_t* name, const CString& value) { return DimCondition{name, L"==", {value}}; }

}  // namespace

// Kind 2 fills the projqd fields, other kinds the projde fields. rowKind 1 takes the planned dates
// and 2 the actual ones; with another rowKind the time type and both dates are still sent, as
// empty strings, so the list has the same seven conditions in either case.
std::vector<DimCondition> DetailFilters(int kind, const VedivovItemSummary& task, int rowKind, const CString& projType)
{
    const bool bill = kind == 2;
    const COleDateTime* begin = rowKind == 1 ? &task.planStart : rowKind == 2 ? &task.actualStart : nullptr;
    const COleDateTime* end = rowKind == 1 ? &task.planEnd : rowKind == 2 ? &task.actualEnd : nullptr;
    return {
        Filter(bill ? L"projqdlabel" : L"projdelabel", task.label),
        Filter(bill ? L"projqdname" : L"projdename", task.name),
        Filter(L"floor", task.floor),
        Filter(L"timetype", rowKind == 1   ? L"plan"
                            : rowKind == 2 ? L"fact"
                                           : L""),
        Filter(L"begintime", begin ? begin->Format(L"%Y-%m-%d") : CString()),
        Filter(L"endtime", end ? end->Format(L"%Y-%m-%d") : CString()),
        Filter(L"projType", projType),
    };
}

namespace {

// Adds one record to the pool. Labels keep the order in which attributes first appear, which later
// is the column order. A group is one pair of unit and features, and holds at most one entry per
// attribute.
void Merge(std::vector<CString>& labels, std::vector<PTDetailGroup>& groups, const CString& attr, const CString& unit,
           const CString& features, double quantity, double unitPrice, double amount)
{
    if (std::find(labels.begin(), labels.end(), attr) == labels.end()) labels.push_back(attr);
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const PTDetailGroup& g) { return g.unit == unit && g.features == features; });
    if (group == groups.end()) {
        groups.push_back(PTDetailGroup{unit, features, {PTDetailEntry{attr, quantity, unitPrice, amount}}});
        return;
    }
    auto entry = std::find_if(group->entries.begin(), group->entries.end(),
                              [&](const PTDetailEntry& e) { return e.attr == attr; });
    if (entry == group->entries.end()) {
        group->entries.push_back(PTDetailEntry{attr, quantity, unitPrice, amount});
        return;
    }
    // A repeated attribute adds up quantity and amount, while the unit price stays that of the
    // first record: 2 at 10 (amount 20) followed by 3 at 10 (amount 30) gives quantity 5, price
    // 10, amount 50.
    entry->quantity += quantity;
    entry->amount += amount;
}

}  // namespace

// Returns false without data source, summary or a kind of 2 or 3, and when the query fails. A
// query that succeeds with no records returns true with both lists empty.
bool GetTaskDetail(IVedivovData* data, int proxyId, const CString& projType, int kind, const PTItemData& item,
                   std::vector<CString>& labels, std::vector<PTDetailGroup>& groups)
{
    if (!data || !item.summary || (kind != 2 && kind != 3)) return false;
    const std::vector<DimCondition> filters = DetailFilters(kind, *item.summary, item.rowKind, projType);
    std::vector<CString> outLabels;
    std::vector<PTDetailGroup> outGroups;
    if (kind == 2) {
        std::vector<StQDDetail> details;
        if (!data->GetQDDetail(proxyId, filters, details)) return false;
        for (const StQDDetail& d : details)
            Merge(outLabels, outGroups, d.attr, d.unit, d.characteristic, d.quantity, d.unitPrice, d.amount);
    } else {
        // Records of kind 3 are pooled with empty features, so their groups differ by unit alone.
        std::vector<StDEDetail> details;
        if (!data->GetDEDetail(proxyId, filters, details)) return false;
        for (const StDEDetail& d : details)
            Merge(outLabels, outGroups, d.attr, d.unit, CString(), d.quantity, d.unitPrice, d.amount);
    }
    // The outputs are replaced only here, after the query succeeded; on every false return the
    // caller's lists keep what they held.
    labels = std::move(outLabels);
    groups = std::move(outGroups);
    return true;
}

CPTDetailGrid::CPTDetailGrid() : uikit::GridCtrl(kGridId)
{
    // Two header lines: an attribute's nick name over its columns, their captions below; the fixed
    // columns' captions over both lines.
    GetColumnsInfo().SetHeaderLineCount(2);
    EnableHeader(true, uikit::GRID_HEADER_SORT);
    EnableRowHeader(true);
    EnableLineNumbers(true);
    SetEditFirstClick(false);
    SetReadOnly(true);
}

// Gives -1 for a key without a column, which the writer in Fill relies on to skip the value.
int CPTDetailGrid::ColumnOf(const CString& key) const
{
    auto it = m_columnOf.find(key);
    return it == m_columnOf.end() ? -1 : it->second;
}

const std::vector<uikit::GridHeaderItem>& CPTDetailGrid::GetHeaderItems() const
{
    return GetColumnsInfo().HeaderItems();
}

// Adds the row header, the vertical scroll bar and 4 spare pixels to the columns, because the
// dialog sizes its window from this figure.
int CPTDetailGrid::GetFullWidth() const
{
    return GetColumnsWidth() + GetRowHeaderWidth() + uikit::GetScreenMetrics().vScrollWidth + 4;
}

// Rebuilds columns and rows from nothing. The old column map has to go together with the columns,
// or its keys would point at indices that no longer fit.
void CPTDetailGrid::Fill(int proxyId, const CString& projType, int kind, const PTItemData& item, bool prices,
                         IPropertyModule* property)
{
    RemoveAll();
    DeleteAllColumns();
    m_columnOf.clear();
    GetColumnsInfo().RemoveHeaderItems();
    std::vector<CString> labels;
    std::vector<PTDetailGroup> groups;
    // On failure the grid stays empty. Past this line item.summary is not null, since
    // GetTaskDetail refuses a null one; the dereference below depends on that.
    if (!GetTaskDetail(GetVedivovEnv().data(), proxyId, projType, kind, item, labels, groups)) return;

    // Appends a column, records its index under the key and returns the index, which the attribute
    // loop needs for the span of its upper header.
    auto add = [this](const CString& key, const CString& caption, int width, int align) {
        const int column = InsertColumn(GetColumnCount(), caption, width);
        SetHeaderAlign(column, uikit::HDF_CENTER);
        SetColumnAlign(column, align);
        m_columnOf[key] = column;
        return column;
    };
    add(kKeyNumber, kKeyNumber, 80, uikit::HDF_LEFT);
    add(kKeyName, kKeyName, 90, uikit::HDF_LEFT);
    if (kind == 2) add(kKeyFeatures, kKeyFeatures, 90, uikit::HDF_LEFT);
    add(kKeyUnit, kKeyUnit, 40, uikit::HDF_CENTER);
    for (const CString& attr : labels) {
        const int first = add(attr + L"_" + kQuantity, kQuantity, kAttrWidth, uikit::HDF_RIGHT);
        int last = first;
        // With prices an attribute spans three columns, first to first + 2; without them last
        // stays equal to first and the upper header covers the quantity alone.
        if (prices) {
            add(attr + L"_" + kUnitPrice, kUnitPrice, kAttrWidth, uikit::HDF_RIGHT);
            last = add(attr + L"_" + kTotalPrice, kTotalPrice, kAttrWidth, uikit::HDF_RIGHT);
        }
        CString nick = property ? property->GetAttrNickName(attr) : CString();
        // An attribute the property module does not know shows its code.
        if (nick.IsEmpty()) nick = attr;
        GetColumnsInfo().AddHeaderItem(0, first, last, nick);
    }

    // A key without a column, or a row without that cell, is passed over silently.
    auto set = [this](uikit::GridRow* row, const CString& key, uikit::GridValue value) {
        const int column = ColumnOf(key);
        if (column >= 0 && row->GetItem(column)) row->GetItem(column)->SetValue(std::move(value), false);
    };
    // The level path's names first, each on a row of its own.
    const VedivovItemSummary& task = *item.summary;
    // Splits the path at φ and drops empty pieces: "AφB" gives the rows A and B. The loop
    // condition includes the length itself, so the piece after the last separator is reached; from
    // then becomes length + 1 and ends the loop, also for an empty path.
    int from = 0;
    while (from <= task.levelInfo.GetLength()) {
        int at = task.levelInfo.Find(L"φ", from);
        if (at < 0) at = task.levelInfo.GetLength();
        const CString piece = task.levelInfo.Mid(from, at - from);
        if (!piece.IsEmpty()) set(AddRow(false), kKeyName, piece);
        from = at + 1;
    }
    // One row per group. An attribute the group has no entry for leaves its cells unset.
    for (const PTDetailGroup& group : groups) {
        uikit::GridRow* row = AddRow(false);
        set(row, kKeyNumber, task.label);
        set(row, kKeyName, task.name);
        if (kind == 2) set(row, kKeyFeatures, group.features);
        set(row, kKeyUnit, group.unit);
        for (const PTDetailEntry& e : group.entries) {
            set(row, e.attr + L"_" + kQuantity, e.quantity);
            if (!prices) continue;
            set(row, e.attr + L"_" + kUnitPrice, e.unitPrice);
            set(row, e.attr + L"_" + kTotalPrice, e.amount);
        }
    }
    AdjustLayout();
}

CPTDetailDlg::CPTDetailDlg(int proxyId, const CString& projType, int kind, const PTItemData& item)
    : uikit::Popup(3037), m_proxyId(proxyId), m_projType(projType), m_kind(kind), m_item(item)
{
    m_grid.Create(this);
    // The size message packs the client width in the low 16 bits and the height in the next 16:
    // 0x00C80140 means 320 wide and 200 high.
    SetMessageHandler(uikit::WM_SIZE, [this](uintptr_t, intptr_t size) {
        Layout(uikit::Size{int(size & 0xFFFF), int((size >> 16) & 0xFFFF)});
        return intptr_t(0);
    });
}

CPTDetailDlg::~CPTDetailDlg() = default;

bool CPTDetailDlg::OnInitDialog()
{
    // Guards against a second call, which would fill and size the window again.
    if (m_filled) return true;
    m_filled = true;
    const VedivovEnv& env = GetVedivovEnv();
    // Prices stay hidden when no rights callback is installed as well as when it refuses.
    const bool prices = env.hasRight && env.hasRight(kPriceRight);
    m_grid.Fill(m_proxyId, m_projType, m_kind, m_item, prices, env.property ? env.property() : nullptr);
    // As wide as the columns fitted to their texts (the screen's width at most: the design's 760 cut
    // the last columns) and as tall as the rows, within bounds; the grid 5 pixels in from each side.
    m_grid.FitColumnsToTexts([this](const CString& text) { return m_grid.GetTextExtent(text).cx; });
    const int width = std::min(uikit::GetScreenMetrics().width, m_grid.GetFullWidth() + 2 * kInset);
    const int rows = m_grid.GetHeaderHeight() + m_grid.GetRowCount() * m_grid.GetRowHeight();
    // A header of 40 and five rows of 20 make 140, plus 10 for the insets and 20 spare gives 170;
    // the result is held between 120 and 320.
    const int height = std::clamp(rows + 2 * kInset + 20, kMinHeight, kMaxHeight);
    SetInitialSize(uikit::Size{width, height});
    Layout(uikit::Size{width, height});
    return true;
}

// Very small client sizes would give a negative inner size, hence the floor of 0.
void CPTDetailDlg::Layout(uikit::Size client)
{
    const uikit::Size inner{std::max(0, client.cx - 2 * kInset), std::max(0, client.cy - 2 * kInset)};
    m_grid.MoveWindow(uikit::Rect{kInset, kInset, kInset + inner.cx, kInset + inner.cy});
    m_grid.SetClientSize(inner);
}

void CPTDetailDlg::OnCancel()
{
    EndDialog(uikit::IDCANCEL);
    DestroyWindow();
}

// The owner is told before the deletion, while the pointer it looks up is still that of a live
// object. Because of the delete, the dialog has to be created with new, and no member may be
// touched afterwards.
void CPTDetailDlg::PostNcDestroy()
{
    if (m_gone) m_gone(this);
    delete this;
}

}  // namespace KVX_VEDIVOV

#include "Scrutiny/ReportEvents.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <functional>
#include <memory>
#include <tuple>

#include "Scrutiny/AttrKeys.h"
#include "Scrutiny/Overview.h"

namespace Scrutiny {

namespace {

const wchar_t* const kPathSeparator = L"φ";

// Takes the records a data call hands over (the caller owns them) into `owned`; nothing without
// the data object. `call(data, records)` makes the call.
template <class Row, class Call>
void TakeRecords(KVX_SCRUTINY::IScrutinyData* data, std::vector<std::unique_ptr<Row>>& owned, Call call)
{
    std::vector<Row*> records;
    if (data) call(*data, records);
    for (Row* r : records) owned.emplace_back(r);
}

// The row order of the item reports: sort code, then the code (natural order for norm items).
bool ItemRowLess(const ItemRow& a, const ItemRow& b, bool plain)
{
    const int c = a.sortCode.Compare(b.sortCode);
    if (c != 0) return c < 0;
    return plain ? a.code.Compare(b.code) < 0 : NaturalCodeLess(a.code, b.code);
}

// The groups an item hangs under: its discipline group, then its level path's parts (a trailing
// empty part dropped, inner empty parts kept).
std::vector<CString> GroupPathParts(const ItemRow& row)
{
    const CString path =
        CString(row.budgetKind == L"钢筋预算" || row.budgetKind == L"土建预算" ? L"建筑装饰工程" : L"安装工程") +
        kPathSeparator + row.groupPath;
    std::vector<CString> parts;
    int start = 0;
    for (int at = path.Find(kPathSeparator); at >= 0; at = path.Find(kPathSeparator, start)) {
        parts.push_back(path.Mid(start, at - start));
        start = at + 1;
    }
    if (start < path.GetLength()) parts.push_back(path.Mid(start));
    return parts;
}

// Walks the parts from the root: a known group goes to `existing`, a new one is made with `make`'s
// row and recorded under its joined path. The deepest group.
RowNode* FindOrAddGroups(RowNode& root, std::map<CString, RowNode*>& groups, const std::vector<CString>& parts,
                         const std::function<void(RowNode& group)>& existing,
                         const std::function<std::unique_ptr<ItemRow>(const CString& part)>& make)
{
    CString joined;
    RowNode* node = &root;
    for (const CString& part : parts) {
        joined = joined + kPathSeparator + part;
        while (joined.Left(1) == kPathSeparator) joined = joined.Mid(1);
        RowNode*& group = groups[joined];
        if (group) {
            existing(*group);
        } else {
            auto made = std::make_unique<RowNode>();
            made->row = make(part);
            made->row->rowColor = kGroupRowColor;
            made->row->name = part;
            made->parent = node;
            group = made.get();
            node->children.push_back(std::move(made));
        }
        node = group;
    }
    return node;
}

}  // namespace

const ReportColumnDesc& FixedColumn(const CString& name)
{
    static const std::map<CString, ReportColumnDesc> columns = {
        {L"Index", {L"序号", L"Index", 10, 1, 1, 34, 34}},
        {L"Label", {L"项目编号", L"Label", 15, 1, 1, 34, 33}},
        {L"Name", {L"项目名称", L"Name", 22, 1, 1, 34, 33}},
        {L"Characterist", {L"项目特征", L"Characterist", 20, 1, 1, 34, 33}},
        {L"Unit", {L"计量单位", L"Unit", 10, 1, 1, 34, 34}},
        {L"Name2", {L"名称", L"Name", 22, 1, 1, 34, 33}},
        {L"Unit2", {L"单位", L"Unit", 10, 1, 1, 34, 34}},
        {L"Spec", {L"规格", L"Spec", 20, 1, 1, 34, 33}},
        {L"Profession", {L"专业", L"Profession", 20, 1, 1, 34, 33}},
        {L"CalItem", {L"计算项目", L"CalItem", 20, 1, 1, 34, 33}},
        {L"RowColor", {L"", L"RowColor", 0, 0, 1, 34, 33}},
    };
    return columns.at(name);
}

CString ReportTitleOf(int type)
{
    static const wchar_t* const titles[] = {
        L"分部分项造价指标表", L"工程量指标表",       L"钢筋工程量汇总表", L"混凝土工程量汇总表", L"模板工程量汇总表",
        L"脚手架工程量汇总表", L"单位工程造价指标表", L"构件大小类指标表", L"级别直径指标表",     L"钢筋接头指标表",
        L"全部材料指标表",     L"配件材料指标表",     L"超高材料指标表"};
    return type >= 0 && type < 13 ? CString(titles[type]) : CString();
}

CString CReportEventBase::KeyName(int kind)
{
    switch (kind) {
    case 0: return L"Qty";
    case 1: return L"Price";
    case 2: return L"Total";
    case 4: return L"m2Qty";
    case 5: return L"m2Price";
    default: return CString();
    }
}

void CReportEventBase::AddColumn(const ReportColumnDesc& desc)
{
    report::DetailGrid grid = m_report.DetailGrid();
    report::Column column =
        grid.AddColumn(desc.name, desc.title, desc.name, report::Report::PixelsToUnits(desc.widthChars * 6.0));
    column.SetVisible(desc.visible & 0xFFFF);
    column.TitleCell().SetTextAlign(desc.titleAlign);
    column.TitleCell().SetWordWrap(true);
    column.ContentCell().SetTextAlign(desc.valueAlign);
    column.ContentCell().SetWordWrap(true);
    column.ContentCell().SetCanGrow(true);
    grid.Recordset().AddField(desc.name, report::kFieldText);
}

void CReportEventBase::AddQtyPriceTotalColumns(const CString& name)
{
    AddColumn({L"工程量", L"Qty-" + name, 15, 1, 1, 34, 36});
    AddColumn({L"综合单价(元)", L"Price-" + name, 15, 1, 1, 34, 36});
    AddColumn({L"合价(元)", L"Total-" + name, 15, 1, 1, 34, 36});
}

void CReportEventBase::AddAttrColumns(int kind)
{
    for (const CString& key : AttrKeyStore::Instance().GetSelection())
        AddColumn({AttrKeyStore::Instance().GetCaption(key), KeyName(kind) + L"-" + key, 15, 1, 1, 34, 36});
}

void CReportEventBase::FillAttrValues(int kind, const KVX_SCRUTINY::AttrValues& values, const wchar_t* format)
{
    const CString prefix = KeyName(kind);
    if (prefix.IsEmpty()) return;
    for (const KVX_SCRUTINY::AttrValue& v : values) {
        CString name = v.strProjAttr;
        if (kind == 1) {
            if (name.Find(L"_Fact") >= 0) continue;
            const int plan = name.Find(L"_Plan");
            if (plan >= 0) name = name.Left(plan);
        }
        CString text;
        if (v.strVal != L"-" && !v.strVal.IsEmpty()) text = NumberText(format, NumberOf(v.strVal));
        if (text == L"0.00" && (kind == 1 || kind == 2)) text.Empty();
        m_report.FieldByName(prefix + L"-" + name).SetAsString(text);
    }
}

void CReportEventBase::FillPerAreaValues(int kind, const KVX_SCRUTINY::AttrValues& values, const wchar_t* format,
                                         int factor)
{
    const CString prefix = KeyName(kind);
    if (prefix.IsEmpty()) return;
    const bool area =
        !m_area.IsEmpty() && m_area != L"-" && m_area != L"0.00" && m_area != L"null" && NumberOf(m_area) != 0;
    for (const KVX_SCRUTINY::AttrValue& v : values) {
        CString text;
        if (area && !v.strVal.IsEmpty() && v.strVal != L"-")
            text = NumberText(format, NumberOf(v.strVal) / NumberOf(m_area) * factor);
        m_report.FieldByName(prefix + L"-" + v.strProjAttr).SetAsString(text);
    }
}

void CReportEventBase::ColourRow(const report::Object& section)
{
    report::Field colour = m_report.FieldByName(L"RowColor");
    report::Section content = m_report.DetailGrid().ContentRow();
    if (!colour || !(section.As<report::Section>() == content)) return;
    const long long value = static_cast<long long>(std::trunc(NumberOf(colour.GetAsString())));
    content.SetBackColor(static_cast<std::uint32_t>(value & 0xFFFFFFFF));
}

void CReportEventBase::AddDeptFilter(std::vector<DimFilter>& filters) const
{
    const int id = m_mediator ? m_mediator->GetUnitProjId() : -1;
    filters.push_back(MakeFilter(L"deptid", {CString::Formatted(L"%d", id)}));
}

void CReportEventBase::AddProjAttrFilter(std::vector<DimFilter>& filters) const
{
    filters.push_back(MakeFilter(L"ProjAttr", AttrKeyStore::Instance().GetSelection()));
}

void CReportEventMember::AddLayout(std::initializer_list<const wchar_t*> fixedColumns,
                                   std::initializer_list<KeyGroup> keyGroups)
{
    for (const wchar_t* name : fixedColumns) AddColumn(FixedColumn(name));
    for (const KeyGroup& g : keyGroups) AddKeyGroup(g.kind, g.caption);
}

void CReportEventMember::AddKeyGroup(int kind, const CString& caption)
{
    AddAttrColumns(kind);
    report::TitleGroup group = m_report.DetailGrid().AddTitleGroup(caption, caption);
    for (const CString& key : AttrKeyStore::Instance().GetSelection()) group.EncloseColumn(KeyName(kind) + L"-" + key);
    group.SetTextAlign(34);
    group.SetWordWrap(true);
}

std::vector<DimFilter> CReportEventMember::RequestFilters() const
{
    std::vector<DimFilter> filters;
    AddDeptFilter(filters);
    AddProjAttrFilter(filters);
    return filters;
}

CString CReportEventMember::TabReportKey() const
{
    const int tab = m_mediator ? m_mediator->GetActiveTab() : -1;
    return tab == 0 ? L"total" : tab == 1 ? L"tjProj" : tab == 3 ? L"azProj" : L"";
}

KVX_SCRUTINY::IScrutinyData* CReportEventMember::Data() const
{
    return GetScrutinyEnv().data ? GetScrutinyEnv().data() : nullptr;
}

bool NaturalCodeLess(const CString& a, const CString& b)
{
    const auto digitish = [](wchar_t c) { return std::iswdigit(c) || c == L' '; };
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0, j = 0;
    while (i < n && j < n && i < a.size() && j < b.size()) {
        if (digitish(a[i]) && digitish(b[j])) {
            auto run = [](const CString& s, size_t& k) {
                long long v = 0;
                while (k < s.size() && std::iswdigit(s[k])) v = v * 10 + (s[k++] - L'0');
                return v;
            };
            size_t ia = i, jb = j;
            const long long va = run(a, ia), vb = run(b, jb);
            if (va != vb) return va < vb;
            if (ia == i && jb == j) {
                if (a[i] != b[j]) return a[i] < b[j];
                ++i;
                ++j;
            } else {
                i = ia;
                j = jb;
            }
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    return a.size() < b.size();
}

void CQtyTargetReportEvent::OnInitialize()
{
    AddLayout({L"RowColor", L"Index", L"Label", L"Name", L"Characterist", L"Unit"},
              {{0, L"工程量"}, {4, L"百平米工程量"}});
    if (!m_loaded) {
        FetchData();
        BuildTree();
    }
    if (!m_rows.empty()) m_report.ColumnByName(L"Characterist").SetVisible(m_rows.front()->itemKind & 0xFFFF);
}

void CQtyTargetReportEvent::FetchData()
{
    const std::vector<DimFilter> filters = RequestFilters();
    const CString key = TabReportKey();
    std::vector<KVX_SCRUTINY::QtyPriceRecord*> records;
    if (KVX_SCRUTINY::IScrutinyData* data = Data()) data->GetDeptQDDEQtyAndPrice(filters, key, records);
    // The quantities summed per item: the grid's sums on a rebar key.
    m_rows = SumItemValues(records, L"gjProj");
    for (KVX_SCRUTINY::QtyPriceRecord* r : records) delete r;
}

void CQtyTargetReportEvent::BuildTree()
{
    const bool plain = !m_rows.empty() && m_rows.front()->itemKind != 0;
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [plain](const std::unique_ptr<ItemRow>& a, const std::unique_ptr<ItemRow>& b) {
                         return ItemRowLess(*a, *b, plain);
                     });
    for (const auto& r : m_rows) {
        RowNode* node = FindOrAddGroups(
            m_root, m_groups, GroupPathParts(*r), [](RowNode&) {},
            [](const CString&) { return std::make_unique<ItemRow>(); });
        auto leaf = std::make_unique<RowNode>();
        leaf->row = std::make_unique<ItemRow>(*r);
        leaf->parent = node;
        node->children.push_back(std::move(leaf));
    }
    m_loaded = true;
}

void CQtyTargetReportEvent::WriteNode(const RowNode& node)
{
    report::Recordset rs = m_report.DetailGrid().Recordset();
    const ItemRow& row = *node.row;
    rs.Append();
    m_report.FieldByName(L"Index").SetAsInteger(++m_recordIndex);
    m_report.FieldByName(L"Label").SetAsString(row.code);
    m_report.FieldByName(L"RowColor").SetAsInteger(row.rowColor);
    m_report.FieldByName(L"Name").SetAsString(row.name);
    m_report.FieldByName(L"Characterist").SetAsString(row.characteristic);
    m_report.FieldByName(L"Unit").SetAsString(row.unit);
    FillAttrValues(0, row.qtyValues, L"%.2f");
    FillPerAreaValues(4, row.qtyValues, L"%.2f", 100);
    rs.Post();
    for (const auto& child : node.children) WriteNode(*child);
}

void CQtyTargetReportEvent::OnFetchRecord()
{
    m_recordIndex = 0;
    for (const auto& child : m_root.children) WriteNode(*child);
}

double RoundTo(double x, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::floor(x * scale + 0.5) / scale;
}

SortSpec& CurrentSortSpec()
{
    static SortSpec spec;
    return spec;
}

void ComputeAmounts(ItemRowEx& row)
{
    row.totalValues.clear();
    for (const KVX_SCRUTINY::AttrValue& q : row.qtyValues)
        for (const KVX_SCRUTINY::AttrValue& p : row.priceValues) {
            if (p.strProjAttr != q.strProjAttr) continue;
            CString value;
            if (!q.strVal.IsEmpty() && q.strVal != L"-" && !p.strVal.IsEmpty() && p.strVal != L"-")
                value = NumberText(L"%.2f", RoundTo(NumberOf(q.strVal) * NumberOf(p.strVal), 2));
            row.totalValues.push_back({q.strProjAttr, value});
        }
}

CQDQtyAndPriceEvent::CQDQtyAndPriceEvent(const ItemRowExs* rows, const std::vector<CString>& keys) : m_keys(keys)
{
    if (rows)
        for (const auto& r : *rows) m_rows.push_back(r.get());
    auto root = std::make_unique<ItemRowEx>();
    root->rowColor = kGroupRowColor;
    m_root.row = std::move(root);
}

void CQDQtyAndPriceEvent::AddAttrColumns(int kind)
{
    const CString prefix = KeyName(kind);
    for (size_t i = 0; i < m_keys.size(); ++i) {
        AddColumn({AttrKeyStore::Instance().GetCaption(m_keys[i]), prefix + L"-" + m_keys[i], 15, 1, 1, 34, 36});
        if (i > 0)
            AddColumn({L"差值", CString::Formatted(L"%s-%s-%s", prefix, m_keys[i], m_keys[0]), 15, 1, 1, 34, 36});
    }
}

void CQDQtyAndPriceEvent::AddCaptionGroup(const CString& caption, const std::vector<CString>& columns)
{
    report::TitleGroup g = m_report.DetailGrid().AddTitleGroup(caption, caption);
    for (const CString& c : columns) g.EncloseColumn(c);
    g.SetTextAlign(34);
    g.SetWordWrap(true);
}

void CQDQtyAndPriceEvent::OnInitialize()
{
    AddLayout({L"RowColor", L"Index", L"Label", L"Name", L"Characterist", L"Unit"});
    if (m_keys.size() == 1) {
        const CString& k = m_keys[0];
        AddQtyPriceTotalColumns(k);
        AddCaptionGroup(AttrKeyStore::Instance().GetCaption(k), {L"Qty-" + k, L"Price-" + k, L"Total-" + k});
        return;
    }
    AddKeyColumns();
}

void CQDQtyAndPriceEvent::AddKeyColumns()
{
    auto members = [&](const CString& prefix) {
        std::vector<CString> columns;
        for (size_t i = 0; i < m_keys.size(); ++i) {
            columns.push_back(prefix + L"-" + m_keys[i]);
            if (i > 0) columns.push_back(CString::Formatted(L"%s-%s-%s", prefix, m_keys[i], m_keys[0]));
        }
        return columns;
    };
    AddAttrColumns(0);
    AddCaptionGroup(L"工程量", members(L"Qty"));
    CReportEventBase::AddAttrColumns(1);
    std::vector<CString> prices;
    for (const CString& k : m_keys) prices.push_back(L"Price-" + k);
    AddCaptionGroup(L"综合单价(元)", prices);
    AddAttrColumns(2);
    AddCaptionGroup(L"合价(元)", members(L"Total"));
}

CQdQtyAndPriceEvent_EvChart::CQdQtyAndPriceEvent_EvChart(const ItemRowExs* rows, const std::vector<CString>& keys,
                                                         const std::map<CString, int>& timeKeys)
    : CQDQtyAndPriceEvent(rows, keys), m_timeKeys(timeKeys.begin(), timeKeys.end())
{
    std::stable_sort(m_timeKeys.begin(), m_timeKeys.end(),
                     [](const auto& a, const auto& b) { return AttrKeyOrder()(a.first, b.first); });
}

CString CQdQtyAndPriceEvent_EvChart::ReferenceKey(const CString& key) const
{
    const auto flag = std::find_if(m_timeKeys.begin(), m_timeKeys.end(), [&](const auto& t) { return t.first == key; });
    CString candidate;
    if (key.Find(L"Plan") >= 0) return CString();
    if (key.Find(L"SLMD_Fact") >= 0) {
        candidate = key;
        candidate.Replace(L"_Fact", L"_Plan");
    } else {
        const int dash = key.Find(L'-');
        if (dash < 0) return CString();
        const bool planned = flag != m_timeKeys.end() && flag->second == 1;
        candidate = key.Left(dash) + (planned ? L"-SLMD_Plan" : L"-SLMD_Fact");
    }
    const bool held =
        std::any_of(m_timeKeys.begin(), m_timeKeys.end(), [&](const auto& t) { return t.first == candidate; });
    return held ? candidate : CString();
}

void CQdQtyAndPriceEvent_EvChart::AddAttrColumns(int kind)
{
    const CString prefix = KeyName(kind);
    for (const auto& [key, flag] : m_timeKeys) {
        const int underscore = key.Find(L'_');
        const CString base = underscore < 0 ? key : key.Left(underscore);
        AddColumn({AttrKeyStore::Instance().GetCaption(base) + (flag == 1 ? L"\n(计划时间)" : L"\n(实际时间)"),
                   prefix + L"-" + key, 15, 1, 1, 34, 36});
        const CString reference = ReferenceKey(key);
        if (!reference.IsEmpty())
            AddColumn({L"差值", CString::Formatted(L"%s-%s-%s", prefix, key, reference), 15, 1, 1, 34, 36});
    }
}

void CQdQtyAndPriceEvent_EvChart::AddKeyColumns()
{
    auto members = [&](const CString& prefix) {
        std::vector<CString> columns;
        for (const auto& t : m_timeKeys) {
            columns.push_back(prefix + L"-" + t.first);
            const CString reference = ReferenceKey(t.first);
            if (!reference.IsEmpty()) columns.push_back(CString::Formatted(L"%s-%s-%s", prefix, t.first, reference));
        }
        return columns;
    };
    AddAttrColumns(0);
    AddCaptionGroup(L"工程量", members(L"Qty"));
    std::vector<CString> prices;
    for (const auto& t : m_timeKeys) {
        if (t.first.Find(L"_Fact") >= 0) continue;
        const int underscore = t.first.Find(L'_');
        const CString base = underscore < 0 ? t.first : t.first.Left(underscore);
        AddColumn({AttrKeyStore::Instance().GetCaption(base), L"Price-" + base, 15, 1, 1, 34, 36});
        prices.push_back(L"Price-" + base);
    }
    AddCaptionGroup(L"综合单价(元)", prices);
    AddAttrColumns(2);
    AddCaptionGroup(L"合价(元)", members(L"Total"));
}

void CQdQtyAndPriceEvent_EvChart::ComputeDiffs(ItemRowEx& row, int kind) const
{
    const KVX_SCRUTINY::AttrValues& values = kind == 0 ? row.qtyValues : row.totalValues;
    std::map<CString, CString>& diffs = kind == 0 ? row.qtyDiffs : row.totalDiffs;
    const int decimals = kind == 0 ? 3 : 2;
    const wchar_t* format = kind == 0 ? L"%.3f" : L"%.2f";
    for (const KVX_SCRUTINY::AttrValue& v : values) {
        if (v.strProjAttr.Find(L"SLMD_Plan") >= 0 || v.strVal.IsEmpty()) continue;
        if (std::none_of(m_timeKeys.begin(), m_timeKeys.end(), [&](const auto& t) { return t.first == v.strProjAttr; }))
            continue;
        const CString reference = ReferenceKey(v.strProjAttr);
        if (reference.IsEmpty()) continue;
        const auto r = std::find_if(values.begin(), values.end(),
                                    [&](const KVX_SCRUTINY::AttrValue& x) { return x.strProjAttr == reference; });
        if (r == values.end()) continue;
        diffs[CString::Formatted(L"%s-%s-%s", KeyName(kind), v.strProjAttr, reference)] =
            NumberText(format, RoundTo(NumberOf(v.strVal) - NumberOf(r->strVal), decimals));
    }
}

void CQDQtyAndPriceEvent::Group(const ItemRowEx& row, ItemRowEx& group) const
{
    if (group.totalValues.empty()) {
        group.totalValues = row.totalValues;
        return;
    }
    for (const KVX_SCRUTINY::AttrValue& v : row.totalValues) {
        if (v.strVal.IsEmpty() || v.strVal == L"-") continue;
        auto it = std::find_if(group.totalValues.begin(), group.totalValues.end(),
                               [&](const KVX_SCRUTINY::AttrValue& g) { return g.strProjAttr == v.strProjAttr; });
        if (it == group.totalValues.end()) group.totalValues.push_back(v);
        else it->strVal = NumberText(L"%f", NumberOf(it->strVal) + NumberOf(v.strVal));
    }
}

void CQDQtyAndPriceEvent::ComputeDiffs(ItemRowEx& row, int kind) const
{
    if (m_keys.empty()) return;
    const KVX_SCRUTINY::AttrValues& values = kind == 0 ? row.qtyValues : row.totalValues;
    std::map<CString, CString>& diffs = kind == 0 ? row.qtyDiffs : row.totalDiffs;
    const int decimals = kind == 0 ? 3 : 2;
    const wchar_t* format = kind == 0 ? L"%.3f" : L"%.2f";
    auto valueOf = [&](const CString& key) {
        for (const KVX_SCRUTINY::AttrValue& v : values)
            if (v.strProjAttr == key) return v.strVal;
        return CString();
    };
    const CString first = valueOf(m_keys[0]);
    const CString prefix = KeyName(kind) + L"-";
    for (size_t i = 1; i < m_keys.size(); ++i) {
        const CString current = valueOf(m_keys[i]);
        const CString name = prefix + m_keys[i] + L"-" + m_keys[0];  // "%s-%s-%s"
        if (first.IsEmpty() && !current.IsEmpty())
            diffs[name] = NumberText(format, RoundTo(NumberOf(current), decimals));
        else if (!first.IsEmpty() && !current.IsEmpty())
            diffs[name] = NumberText(format, RoundTo(NumberOf(current) - NumberOf(first), decimals));
    }
}

void CQDQtyAndPriceEvent::Build()
{
    const bool plain = !m_rows.empty() && m_rows.front()->itemKind != 0;
    std::vector<const ItemRowEx*> sorted = m_rows;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [plain](const ItemRowEx* a, const ItemRowEx* b) { return ItemRowLess(*a, *b, plain); });
    auto& rootRow = static_cast<ItemRowEx&>(*m_root.row);
    for (const ItemRowEx* source : sorted) {
        auto item = std::make_unique<ItemRowEx>(*source);
        ComputeAmounts(*item);
        Group(*item, rootRow);
        RowNode* node = FindOrAddGroups(
            m_root, m_groups, GroupPathParts(*item),
            [&](RowNode& group) { Group(*item, static_cast<ItemRowEx&>(*group.row)); },
            [&](const CString&) {
                auto row = std::make_unique<ItemRowEx>();
                row->totalValues = item->totalValues;
                return std::unique_ptr<ItemRow>(std::move(row));
            });
        auto leaf = std::make_unique<RowNode>();
        leaf->parent = node;
        leaf->row = std::move(item);
        node->children.push_back(std::move(leaf));
    }
    ComputeDiffs(rootRow, 2);
    m_loaded = true;
}

void CQDQtyAndPriceEvent::WriteDiffs(const ItemRowEx& row)
{
    // A difference whose column the report lacks is not written.
    for (const auto* diffs : {&row.qtyDiffs, &row.totalDiffs})
        for (const auto& [name, text] : *diffs)
            if (report::Field f = m_report.FieldByName(name)) f.SetAsString(text);
}

void CQDQtyAndPriceEvent::WriteRow(const RowNode& node)
{
    auto& row = static_cast<ItemRowEx&>(*node.row);
    report::Recordset rs = m_report.DetailGrid().Recordset();
    rs.Append();
    m_report.FieldByName(L"Index").SetAsInteger(++m_recordIndex);
    m_report.FieldByName(L"RowColor").SetAsInteger(row.rowColor);
    m_report.FieldByName(L"Label").SetAsString(row.code);
    m_report.FieldByName(L"Name").SetAsString(row.name);
    m_report.FieldByName(L"Characterist").SetAsString(row.characteristic);
    m_report.FieldByName(L"Unit").SetAsString(row.unit);
    // The differences stay what they were at the first writing: the values do not change.
    if (row.totalDiffs.empty()) ComputeDiffs(row, 2);
    if (row.rowColor != kGroupRowColor && row.qtyDiffs.empty()) ComputeDiffs(row, 0);
    FillAttrValues(0, row.qtyValues, L"%.3f");
    FillAttrValues(1, row.priceValues, L"%.2f");
    FillAttrValues(2, row.totalValues, L"%.2f");
    WriteDiffs(row);
    rs.Post();
    for (const auto& child : node.children) WriteRow(*child);
}

void CQDQtyAndPriceEvent::WriteTotal()
{
    const auto& row = static_cast<const ItemRowEx&>(*m_root.row);
    report::Recordset rs = m_report.DetailGrid().Recordset();
    rs.Append();
    m_report.FieldByName(L"Index").SetAsString(L"合计");
    m_report.FieldByName(L"RowColor").SetAsInteger(row.rowColor);
    FillAttrValues(2, row.totalValues, L"%.2f");
    WriteDiffs(row);
    rs.Post();
}

void CQDQtyAndPriceEvent::OnFetchRecord()
{
    m_recordIndex = 0;
    if (!m_loaded) Build();
    WriteTotal();
    for (const auto& child : m_root.children) WriteRow(*child);
    WriteTotal();
}

void CQDQtyAndPriceEvent::SortNode(RowNode& node)
{
    for (auto& child : node.children) {
        if (child->row->rowColor == kGroupRowColor) {
            SortNode(*child);
            continue;
        }
        const SortSpec sort = CurrentSortSpec();
        auto value = [&sort](RowNode& n) {
            auto& row = static_cast<ItemRowEx&>(*n.row);
            std::map<CString, CString>* diffs = sort.column.Find(L"Qty") >= 0     ? &row.qtyDiffs
                                                : sort.column.Find(L"Total") >= 0 ? &row.totalDiffs
                                                                                  : nullptr;
            return diffs ? NumberOf((*diffs)[sort.column]) : 0.0;
        };
        std::stable_sort(node.children.begin(), node.children.end(), [&](const auto& a, const auto& b) {
            if (sort.direction == 1) return value(*a) < value(*b);
            if (sort.direction == 2) return value(*a) > value(*b);
            return a->row->code.Compare(b->row->code) < 0;
        });
        return;
    }
}

void CQDQtyAndPriceEvent::SortByColumn(const SortSpec& sort)
{
    if (m_rows.empty() || !m_loaded) return;
    CurrentSortSpec() = sort;
    SortNode(m_root);
}

void MergeAttrValues(KVX_SCRUTINY::AttrValues& target, const KVX_SCRUTINY::AttrValues& source)
{
    for (const KVX_SCRUTINY::AttrValue& v : source) {
        if (v.strVal.IsEmpty() || v.strVal == L"-") continue;
        bool found = false;
        for (KVX_SCRUTINY::AttrValue& t : target)
            if (t.strProjAttr == v.strProjAttr) {
                t.strVal = NumberText(L"%.3f", NumberOf(t.strVal) + NumberOf(v.strVal));
                found = true;
            }
        if (!found) target.push_back(v);
    }
}

namespace {

// A sum row: a copy of the first values, then merged.
void MergeRow(KVX_SCRUTINY::LevelTargetRow& target, const KVX_SCRUTINY::LevelTargetRow& source)
{
    if (target.values.empty()) {
        target.values = source.values;
        target.m2Values = source.m2Values;
    } else {
        MergeAttrValues(target.values, source.values);
    }
}

}  // namespace

void CFBFXReportEvent::OnInitialize()
{
    AddLayout({L"RowColor", L"Index", L"Name"}, {{2, L"总价(元)"}, {5, L"平方米造价(元/m2)"}});
    if (!m_loaded) {
        FetchData();
        BuildTree();
    }
}

void CFBFXReportEvent::FetchData()
{
    const std::vector<DimFilter> filters = RequestFilters();
    const CString key = TabReportKey();
    TakeRecords(Data(), m_records,
                [&](auto& data, auto& records) { data.GetLevelTargetReportData(filters, key, records); });
}

void CFBFXReportEvent::AddPath(Node& group, const KVX_SCRUTINY::LevelTargetRow& record)
{
    std::vector<CString> pieces;
    if (!record.level.IsEmpty()) {
        int start = 0;
        for (int at = record.level.Find(kPathSeparator); at >= 0; at = record.level.Find(kPathSeparator, start)) {
            pieces.push_back(record.level.Mid(start, at - start));
            start = at + 1;
        }
        if (start < record.level.GetLength()) pieces.push_back(record.level.Mid(start));
    }
    Node* parent = &group;
    CString path;
    for (size_t i = 0; i < pieces.size(); ++i) {
        path = i == 0 ? pieces[i] : path + kPathSeparator + pieces[i];
        Node*& node = m_pathNodes[path];
        if (!node) {
            auto made = std::make_unique<Node>();
            made->row.level = path;
            made->row.name = pieces[i];
            made->row.values = record.values;
            made->row.m2Values = record.m2Values;
            made->row.rowColor = i == 0 ? kGroupRowColor : KVX_SCRUTINY::kNoRowColor;
            node = made.get();
            parent->children.push_back(std::move(made));
        } else {
            MergeRow(node->row, record);
        }
        parent = node;
    }
}

void CFBFXReportEvent::BuildTree()
{
    std::stable_sort(m_records.begin(), m_records.end(),
                     [](const auto& a, const auto& b) { return a->levelCode.Compare(b->levelCode) < 0; });
    Node* building = nullptr;
    Node* installation = nullptr;
    auto makeGroup = [this](const KVX_SCRUTINY::LevelTargetRow& r, const wchar_t* name) {
        auto made = std::make_unique<Node>();
        made->row.rowColor = kGroupRowColor;
        made->row.values = r.values;
        made->row.m2Values = r.m2Values;
        made->row.name = name;
        Node* raw = made.get();
        m_root.children.push_back(std::move(made));
        return raw;
    };
    for (const auto& r : m_records) {
        const bool install = r->projType == L"安装预算";
        if (install) {
            if (!installation) installation = makeGroup(*r, L"安装工程");
            else MergeRow(installation->row, *r);
            AddPath(*installation, *r);
        } else {
            // Any other budget type joins the building group, which it makes when it comes first.
            if (!building) building = makeGroup(*r, L"建筑装饰工程");
            else MergeRow(building->row, *r);
            AddPath(*building, *r);
        }
    }
    if (!m_records.empty()) {
        m_root.row = KVX_SCRUTINY::LevelTargetRow();
        m_root.row.rowColor = kGroupRowColor;
        if (building) MergeRow(m_root.row, building->row);
        if (installation) MergeRow(m_root.row, installation->row);
        m_hasRoot = true;
    }
    m_loaded = true;
}

void CFBFXReportEvent::WriteTotal()
{
    report::Recordset rs = m_report.DetailGrid().Recordset();
    rs.Append();
    m_report.FieldByName(L"Index").SetAsString(L"合计");
    m_report.FieldByName(L"RowColor").SetAsInteger(m_root.row.rowColor);
    FillAttrValues(2, m_root.row.values, L"%.2f");
    FillPerAreaValues(5, m_root.row.values, L"%.2f", 1);
    rs.Post();
}

void CFBFXReportEvent::WriteNode(const Node& node)
{
    report::Recordset rs = m_report.DetailGrid().Recordset();
    rs.Append();
    m_report.FieldByName(L"Index").SetAsInteger(++m_recordIndex);
    m_report.FieldByName(L"RowColor").SetAsInteger(node.row.rowColor);
    m_report.FieldByName(L"Name").SetAsString(node.row.name);
    FillAttrValues(2, node.row.values, L"%.2f");
    FillPerAreaValues(5, node.row.values, L"%.2f", 1);
    rs.Post();
    for (const auto& child : node.children) WriteNode(*child);
}

void CFBFXReportEvent::OnFetchRecord()
{
    if (m_hasRoot) WriteTotal();
    m_recordIndex = 0;
    for (const auto& child : m_root.children) WriteNode(*child);
    if (m_hasRoot) WriteTotal();
}

CString RebarGradeName(int grade)
{
    static const std::map<int, const wchar_t*> names = {
        {1, L"一级钢"},        {2, L"二级钢"},        {3, L"三级钢"},        {4, L"四级钢"},
        {5, L"五级钢"},        {6, L"冷轧带肋"},      {7, L"冷轧扭"},        {11, L"冷拔一级钢"},
        {12, L"冷拔二级钢"},   {13, L"冷拔三级钢"},   {14, L"冷拔四级钢"},   {15, L"冷拔五级钢"},
        {21, L"冷拉一级钢"},   {22, L"冷拉二级钢"},   {23, L"冷拉三级钢"},   {24, L"冷拉四级钢"},
        {25, L"冷拉五级钢"},   {31, L"预应力一级钢"}, {32, L"预应力二级钢"}, {33, L"预应力三级钢"},
        {34, L"预应力四级钢"}, {35, L"预应力五级钢"}};
    const auto it = names.find(grade);
    return it == names.end() ? CString() : CString(it->second);
}

void CRebarWeightsBase::FillAttrValues(int kind, const KVX_SCRUTINY::AttrValues& values, const wchar_t* format)
{
    const CString prefix = KeyName(kind);
    if (prefix.IsEmpty()) return;
    for (const KVX_SCRUTINY::AttrValue& v : values) {
        CString text;
        if (v.strVal != L"-" && !v.strVal.IsEmpty()) text = NumberText(format, NumberOf(v.strVal) / 1000.0);
        m_report.FieldByName(prefix + L"-" + v.strProjAttr).SetAsString(text);
    }
}

bool CGjQtyReportEvent::AboveGround(const CString& floor) { return NumberOf(floor) > 0 || floor.Find(L"∮") >= 0; }

void CGjQtyReportEvent::OnInitialize()
{
    AddLayout({L"RowColor", L"Index", L"Name2"}, {{0, L"数量(t)"}});
    if (!m_loaded) {
        FetchData();
        BuildRows();
    }
}

void CGjQtyReportEvent::FetchData()
{
    const std::vector<DimFilter> filters = RequestFilters();
    TakeRecords(Data(), m_records, [&](auto& data, auto& records) { data.GetGjQtyReportData(filters, records); });
    m_loaded = true;
}

void CGjQtyReportEvent::BuildRows()
{
    std::stable_sort(m_records.begin(), m_records.end(),
                     [](const auto& a, const auto& b) { return a->grade < b->grade; });
    std::map<int, KVX_SCRUTINY::GjQtyRow*> above, below;
    for (const auto& r : m_records) {
        r->name = RebarGradeName(r->grade);
        const bool up = AboveGround(r->floor);
        auto& rows = up ? m_aboveRows : m_belowRows;
        KVX_SCRUTINY::GjQtyRow*& row = (up ? above : below)[r->grade];
        if (!row) {
            rows.push_back(std::make_unique<KVX_SCRUTINY::GjQtyRow>(*r));
            row = rows.back().get();
        } else {
            MergeAttrValues(row->values, r->values);
        }
        std::unique_ptr<KVX_SCRUTINY::GjQtyRow>& subtotal = up ? m_aboveTotal : m_belowTotal;
        if (subtotal) {
            MergeAttrValues(subtotal->values, r->values);
        } else {
            subtotal = std::make_unique<KVX_SCRUTINY::GjQtyRow>();
            subtotal->rowColor = kGroupRowColor;
            subtotal->values = r->values;
            subtotal->name = up ? L"地上" : L"地下";
        }
    }
}

void CGjQtyReportEvent::WriteRow(const KVX_SCRUTINY::GjQtyRow& row, bool total)
{
    report::Recordset rs = m_report.DetailGrid().Recordset();
    rs.Append();
    if (total) {
        m_report.FieldByName(L"Index").SetAsString(L"合计");
    } else {
        m_report.FieldByName(L"Index").SetAsInteger(++m_recordIndex);
        m_report.FieldByName(L"Name").SetAsString(row.name);
    }
    m_report.FieldByName(L"RowColor").SetAsInteger(row.rowColor);
    FillAttrValues(0, row.values, L"%.3f");
    rs.Post();
}

void CGjQtyReportEvent::OnFetchRecord()
{
    m_recordIndex = 0;
    if (m_records.empty()) return;
    KVX_SCRUTINY::GjQtyRow total = m_belowTotal ? *m_belowTotal : *m_aboveTotal;
    total.rowColor = kGroupRowColor;
    if (m_belowTotal && m_aboveTotal) MergeAttrValues(total.values, m_aboveTotal->values);
    WriteRow(total, true);
    if (m_aboveTotal) WriteRow(*m_aboveTotal, false);
    for (const auto& row : m_aboveRows) WriteRow(*row, false);
    if (m_belowTotal) WriteRow(*m_belowTotal, false);
    for (const auto& row : m_belowRows) WriteRow(*row, false);
    WriteRow(total, true);
}

CString CGroupedRebarEvent::DiameterName(double diameter, const wchar_t* format)
{
    CString name = CString::Formatted(format, diameter);
    while (name.Right(1) == L"0") name = name.Left(name.GetLength() - 1);
    while (name.Right(1) == L".") name = name.Left(name.GetLength() - 1);
    return name;
}

void CGroupedRebarEvent::OnInitialize()
{
    AddLayout({L"RowColor", L"Index", L"Name2"}, {{0, QtyCaption()}, {4, PerAreaCaption()}});
    if (!m_loaded) FetchData();
}

void CGroupedRebarEvent::FetchData()
{
    const std::vector<DimFilter> filters = RequestFilters();
    Fetch(filters, m_records);
    m_loaded = true;
}

void CGroupedRebarEvent::WriteRow(const Row& row, bool total)
{
    report::Recordset rs = m_report.DetailGrid().Recordset();
    rs.Append();
    if (total) {
        m_report.FieldByName(L"Index").SetAsString(L"合计");
    } else {
        m_report.FieldByName(L"Index").SetAsInteger(++m_recordIndex);
        m_report.FieldByName(L"Name").SetAsString(row.name);
    }
    m_report.FieldByName(L"RowColor").SetAsInteger(row.rowColor);
    FillAttrValues(0, row.values, QtyFormat());
    FillPerAreaValues(4, row.values, PerAreaFormat(), 1);
    rs.Post();
}

void CGroupedRebarEvent::OnFetchRecord()
{
    m_recordIndex = 0;
    std::stable_sort(m_records.begin(), m_records.end(), [this](const Row& a, const Row& b) { return Less(a, b); });
    Row total;
    std::vector<Row> list;
    size_t group = 0;  // the current group's place in the list, once there is one
    bool grouped = false;
    for (size_t i = 0; i < m_records.size(); ++i) {
        Row& r = m_records[i];
        if (i == 0) {
            total = r;
            total.rowColor = kGroupRowColor;
        } else {
            MergeAttrValues(total.values, r.values);
        }
        // The first record makes its group whatever its key, so every record has a group above it.
        if (!grouped || !SameGroup(r, list[group])) {
            Row g;
            g.values = r.values;
            g.rowColor = kGroupRowColor;
            g.name = GroupName(r);
            g.lapType = r.lapType;
            g.grade = r.grade;
            list.push_back(g);
            group = list.size() - 1;
            grouped = true;
        } else {
            MergeAttrValues(list[group].values, r.values);
        }
        r.name = DiameterName(r.diameter, NameFormat());
        list.push_back(r);
    }
    WriteRow(total, true);
    for (const Row& row : list) WriteRow(row, false);
    WriteRow(total, true);
}

namespace {

// The records as the grouped reports' rows (colour, diameter, values, and what `set` adds); the
// records are deleted.
template <class Record, class Set>
void TakeRows(std::vector<Record*>& records, std::vector<CGroupedRebarEvent::Row>& rows, Set set)
{
    for (Record* r : records) {
        CGroupedRebarEvent::Row row;
        row.rowColor = r->rowColor;
        row.diameter = r->diameter;
        row.values = r->values;
        set(row, *r);
        rows.push_back(row);
        delete r;
    }
}

}  // namespace

bool CGJLapReportEvent::Fetch(const std::vector<DimFilter>& filters, std::vector<Row>& rows)
{
    std::vector<KVX_SCRUTINY::GjLapRow*> records;
    KVX_SCRUTINY::IScrutinyData* data = Data();
    const bool ok = data && data->GetLapTargetReportData(filters, records);
    TakeRows(records, rows, [](Row& row, const KVX_SCRUTINY::GjLapRow& r) { row.lapType = r.lapType; });
    return ok;
}

bool CGJLapReportEvent::Less(const Row& a, const Row& b) const
{
    if (const int c = a.lapType.Compare(b.lapType)) return c > 0;
    return a.diameter < b.diameter;
}

bool CGJDiameterReportEvent::Fetch(const std::vector<DimFilter>& filters, std::vector<Row>& rows)
{
    std::vector<KVX_SCRUTINY::GjDiameterRow*> records;
    KVX_SCRUTINY::IScrutinyData* data = Data();
    const bool ok = data && data->GetGjGradeAndDiameterReportData(filters, records);
    TakeRows(records, rows, [](Row& row, const KVX_SCRUTINY::GjDiameterRow& r) { row.grade = r.grade; });
    return ok;
}

bool CGJDiameterReportEvent::Less(const Row& a, const Row& b) const
{
    if (a.grade != b.grade) return a.grade < b.grade;
    return a.diameter < b.diameter;
}

int ComponentTypeOrder(const CString& name)
{
    static const std::map<CString, int> order = [] {
        const wchar_t* names[] = {
            L"墙",           L"剪力墙",   L"砖墙",       L"洞",         L"连梁",     L"暗梁",         L"过梁",
            L"柱",           L"框架柱",   L"暗柱",       L"自适应暗柱", L"构造柱",   L"梁",           L"框架梁",
            L"次梁",         L"圈梁",     L"吊筋",       L"板",         L"现浇板",   L"板洞",         L"屋面轮廓线",
            L"筏板变截面",   L"板筋",     L"跨板负筋",   L"撑脚",       L"温度筋",   L"底筋",         L"负筋",
            L"双层双向钢筋", L"支座钢筋", L"柱上板带",   L"跨中板带",   L"基础",     L"筏板基础",     L"条形基础",
            L"基础连梁",     L"基础主梁", L"基础次梁",   L"集水井",     L"筏板洞",   L"独立基础",     L"排水沟",
            L"筏板筋",       L"筏板面筋", L"筏板中层筋", L"筏板撑脚",   L"筏板底筋", L"筏板支座钢筋", L"柱下板带",
            L"基础跨中板带"};
        std::map<CString, int> m;
        for (int i = 0; i < 50; ++i) m.emplace(names[i], i + 1);
        return m;
    }();
    const auto it = order.find(name);
    return it == order.end() ? 10000 : it->second;
}

namespace {

// The merge of the component report: an empty target takes the whole list.
void MergeEmptyFirst(KVX_SCRUTINY::AttrValues& target, const KVX_SCRUTINY::AttrValues& source)
{
    if (target.empty()) target = source;
    else MergeAttrValues(target, source);
}

}  // namespace

void CGJComponentReportEvent::OnInitialize()
{
    AddLayout({L"RowColor", L"Index", L"Name2"}, {{0, L"工程量(t)"}, {4, L"平方米工程量(kg/m2)"}});
    if (!m_loaded) {
        FetchData();
        BuildTree();
    }
}

void CGJComponentReportEvent::FetchData()
{
    const std::vector<DimFilter> filters = RequestFilters();
    TakeRecords(Data(), m_records, [&](auto& data, auto& records) { data.GetGjComponentReportData(filters, records); });
}

void CGJComponentReportEvent::BuildTree()
{
    m_root.row.rowColor = kGroupRowColor;
    std::map<CString, Node*> components, floors;
    std::unique_ptr<Node> method;
    auto make = [](const CString& component, const CString& sub, const KVX_SCRUTINY::AttrValues& values, int colour) {
        auto node = std::make_unique<Node>();
        node->row.component = component;
        node->row.subComponent = sub;
        node->row.values = values;
        node->row.rowColor = colour;
        return node;
    };
    for (const auto& r : m_records) {
        MergeEmptyFirst(m_root.row.values, r->values);
        if (r->floor.Find(L"∮") < 0) {
            Node*& component = components[r->component];
            if (!component) {
                m_root.children.push_back(make(r->component, CString(), r->values, kGroupRowColor));
                component = m_root.children.back().get();
            } else {
                MergeEmptyFirst(component->row.values, r->values);
            }
            if (r->component.Find(L"∮") >= 0) continue;
            Node*& type = components[r->component + L"{DAA79038-1F81-4583-91C5-300B5FDE6A8D}" + r->subComponent];
            if (!type) {
                component->children.push_back(
                    make(r->component, r->subComponent, r->values, KVX_SCRUTINY::kNoRowColor));
                type = component->children.back().get();
            } else {
                MergeEmptyFirst(type->row.values, r->values);
            }
        } else {
            if (!method) method = make(L"构件法", CString(), r->values, kGroupRowColor);
            else MergeEmptyFirst(method->row.values, r->values);
            Node*& floor = floors[r->floor];
            if (!floor) {
                method->children.push_back(make(r->floor, CString(), r->values, KVX_SCRUTINY::kNoRowColor));
                floor = method->children.back().get();
            } else {
                MergeEmptyFirst(floor->row.values, r->values);
            }
        }
    }
    if (method) m_root.children.push_back(std::move(method));
    m_loaded = true;
}

namespace {

bool ComponentNodeLess(const KVX_SCRUTINY::GjComponentRow& a, const KVX_SCRUTINY::GjComponentRow& b)
{
    const int ca = ComponentTypeOrder(a.component), cb = ComponentTypeOrder(b.component);
    if (ca != cb) return ca < cb;
    return ComponentTypeOrder(a.subComponent) < ComponentTypeOrder(b.subComponent);
}

}  // namespace

void CGJComponentReportEvent::WriteTotal()
{
    report::Recordset rs = m_report.DetailGrid().Recordset();
    rs.Append();
    m_report.FieldByName(L"RowColor").SetAsInteger(m_root.row.rowColor);
    m_report.FieldByName(L"Index").SetAsString(L"合计");
    FillAttrValues(0, m_root.row.values, L"%.3f");
    FillPerAreaValues(4, m_root.row.values, L"%.2f", 1);
    rs.Post();
}

void CGJComponentReportEvent::WriteNode(Node& node)
{
    const KVX_SCRUTINY::GjComponentRow& row = node.row;
    CString label = !row.component.IsEmpty() && !row.subComponent.IsEmpty() ? row.subComponent : row.component;
    // The component method's mark leads the text; it is one character here (two bytes in the narrow texts
    // of the design).
    if (label.Left(1) == L"∮") label = label.Mid(1);
    label.TrimLeft();
    report::Recordset rs = m_report.DetailGrid().Recordset();
    rs.Append();
    m_report.FieldByName(L"RowColor").SetAsInteger(row.rowColor);
    m_report.FieldByName(L"Index").SetAsInteger(++m_recordIndex);
    m_report.FieldByName(L"Name").SetAsString(label);
    FillAttrValues(0, row.values, L"%.3f");
    FillPerAreaValues(4, row.values, L"%.2f", 1);
    rs.Post();
    std::stable_sort(node.children.begin(), node.children.end(),
                     [](const auto& a, const auto& b) { return ComponentNodeLess(a->row, b->row); });
    for (const auto& child : node.children) WriteNode(*child);
}

void CGJComponentReportEvent::OnFetchRecord()
{
    m_recordIndex = 0;
    WriteTotal();
    std::vector<Node*> top;
    for (const auto& child : m_root.children) top.push_back(child.get());
    std::stable_sort(top.begin(), top.end(),
                     [](const Node* a, const Node* b) { return ComponentNodeLess(a->row, b->row); });
    for (Node* node : top) WriteNode(*node);
    WriteTotal();
}

std::map<CString, int>& SpecialtyOrder()
{
    static std::map<CString, int> order;
    return order;
}

CAzMaterialsEvent::CAzMaterialsEvent(int type) : m_type(type)
{
    if (!Fittings()) return;
    SpecialtyOrder() = {{L"建筑", 0}, {L"给排水", 1}, {L"电气", 2}, {L"暖通", 3}, {L"弱电", 4}, {L"消防", 5}};
}

void CAzMaterialsEvent::OnInitialize()
{
    // Fittings have no calculation item.
    if (Fittings())
        AddLayout({L"RowColor", L"Index", L"Name", L"Characterist", L"Unit2"}, {{0, L"数量"}, {4, L"百平米数量"}});
    else
        AddLayout({L"RowColor", L"Index", L"Name", L"CalItem", L"Characterist", L"Unit2"},
                  {{0, L"数量"}, {4, L"百平米数量"}});
    if (!m_loaded) {
        FetchData();
        BuildTree();
    }
}

void CAzMaterialsEvent::FetchData()
{
    const std::vector<DimFilter> filters = RequestFilters();
    KVX_SCRUTINY::IScrutinyData* data = Data();
    if (!data) return;
    if (Fittings()) {
        std::vector<KVX_SCRUTINY::AzAnnexRow*> records;
        data->GetAzAnnexReportData(filters, records);
        for (KVX_SCRUTINY::AzAnnexRow* r : records) {
            m_records.push_back(Row{r->rowColor, r->profession, r->component, CString(), r->comName, CString(),
                                    r->characterist, r->unit, r->values});
            delete r;
        }
        return;
    }
    std::vector<KVX_SCRUTINY::AzMaterialRow*> records;
    data->GetAzMaterialTargetReportData(filters,
                                        m_type == 10   ? L"xhlReport"
                                        : m_type == 12 ? L"superHighReport"
                                                       : L"",
                                        records);
    for (KVX_SCRUTINY::AzMaterialRow* r : records) {
        m_records.push_back(Row{r->rowColor, r->profession, r->component, r->subComponent, r->comName, r->calName,
                                r->characterist, r->unit, r->values});
        delete r;
    }
}

void CAzMaterialsEvent::BuildTree()
{
    if (Fittings()) {
        std::stable_sort(m_records.begin(), m_records.end(), [](const Row& a, const Row& b) {
            return std::tie(a.profession, a.component, a.comName, a.characterist, a.unit) <
                   std::tie(b.profession, b.component, b.comName, b.characterist, b.unit);
        });
    } else {
        auto key = [](const Row& r) {
            return CString::Formatted(L"%s@%s@%s", r.subComponent, r.component, r.profession);
        };
        std::stable_sort(m_records.begin(), m_records.end(),
                         [&](const Row& a, const Row& b) { return AzComponentOrder::Instance().Less(key(a), key(b)); });
    }
    std::map<CString, Node*> local;
    std::map<CString, Node*>& nodes = Fittings() ? local : m_nodes;
    auto group = [&](Node& parent, const CString& key, const CString& text) {
        Node*& node = nodes[key];
        if (!node) {
            auto made = std::make_unique<Node>();
            made->label = key;
            made->row.comName = text;
            made->row.rowColor = kGroupRowColor;
            node = made.get();
            parent.children.push_back(std::move(made));
        }
        return node;
    };
    for (const Row& r : m_records) {
        Node* first = group(m_root, r.profession, r.profession);
        Node* second = Fittings() ? group(*first, r.profession + L"$" + r.component, r.component)
                                  : group(*first, r.profession + L"$" + r.component + L"$" + r.subComponent,
                                          r.component + L"\\" + r.subComponent);
        auto item = std::make_unique<Node>();
        item->row = r;
        second->children.push_back(std::move(item));
    }
    m_loaded = true;
}

void CAzMaterialsEvent::WriteNode(Node& node)
{
    const Row& row = node.row;
    report::Recordset rs = m_report.DetailGrid().Recordset();
    rs.Append();
    m_report.FieldByName(L"Index").SetAsInteger(++m_recordIndex);
    m_report.FieldByName(L"RowColor").SetAsInteger(row.rowColor);
    m_report.FieldByName(L"Name").SetAsString(row.comName);
    if (!Fittings()) m_report.FieldByName(L"CalItem").SetAsString(row.calName);
    CString characterist = row.characterist;
    characterist.Replace(L"$", L"\n");
    m_report.FieldByName(L"Characterist").SetAsString(characterist);
    m_report.FieldByName(L"Unit").SetAsString(row.unit);
    FillAttrValues(0, row.values, Fittings() ? L"%.f" : L"%.2f");
    FillPerAreaValues(4, row.values, L"%.2f", 100);
    rs.Post();
    if (!node.children.empty() && node.children.front()->label.IsEmpty()) {
        const bool fittings = Fittings();
        std::stable_sort(node.children.begin(), node.children.end(), [fittings](const auto& a, const auto& b) {
            const CString ka = CSortAssist::KeyOf(a->row.comName), kb = CSortAssist::KeyOf(b->row.comName);
            if (const int c = ka.Compare(kb)) return c < 0;
            if (!fittings)
                if (const int c = a->row.calName.Compare(b->row.calName)) return c < 0;
            if (const int c = a->row.characterist.Compare(b->row.characterist)) return c < 0;
            return a->row.unit.Compare(b->row.unit) < 0;
        });
    }
    for (const auto& child : node.children) WriteNode(*child);
}

void CAzMaterialsEvent::OnFetchRecord()
{
    m_recordIndex = 0;
    if (Fittings()) {
        std::stable_sort(m_root.children.begin(), m_root.children.end(), [](const auto& a, const auto& b) {
            const int oa = SpecialtyOrder()[a->row.comName], ob = SpecialtyOrder()[b->row.comName];
            if (oa != ob) return oa < ob;
            return a->row.component.Compare(b->row.component) < 0;
        });
    }
    for (const auto& child : m_root.children) WriteNode(*child);
}

bool TextTripleLess::operator()(const KVX_SCRUTINY::TJSWLRow& a, const KVX_SCRUTINY::TJSWLRow& b) const
{
    if (const int c = a.strName.Compare(b.strName)) return c < 0;
    if (const int c = a.strUnit.Compare(b.strUnit)) return c < 0;
    return a.strSpec.Compare(b.strSpec) < 0;
}

void CTJSWLReportEvent::OnInitialize()
{
    AddLayout({L"Index", L"Name2", L"Unit2", L"Spec"}, {{0, L"数量"}, {4, L"百平米数量"}});
    if (m_loaded) return;
    FetchData();
    std::map<CString, KVX_SCRUTINY::TJSWLRow*> byKey;
    for (const auto& r : m_records) {
        KVX_SCRUTINY::TJSWLRow*& row = byKey[CString::Formatted(L"%s$%s%s", r->strName, r->strUnit, r->strSpec)];
        if (!row) {
            row = r.get();
            m_rows.push_back(row);
            continue;
        }
        row->values.insert(row->values.end(), r->values.begin(), r->values.end());
        row->m2Values.insert(row->m2Values.end(), r->m2Values.begin(), r->m2Values.end());
    }
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const auto* a, const auto* b) { return TextTripleLess()(*a, *b); });
}

void CTJSWLReportEvent::FetchData()
{
    const std::vector<DimFilter> filters = RequestFilters();
    const CString kind = m_reportType == 3   ? L"混凝土"
                         : m_reportType == 4 ? L"模板"
                         : m_reportType == 5 ? L"脚手架"
                                             : L"";
    TakeRecords(Data(), m_records, [&](auto& data, auto& records) { data.GetTJSWLReportData(filters, kind, records); });
    m_loaded = true;
}

void CTJSWLReportEvent::OnFetchRecord()
{
    m_recordIndex = 0;
    report::Recordset rs = m_report.DetailGrid().Recordset();
    for (const KVX_SCRUTINY::TJSWLRow* row : m_rows) {
        rs.Append();
        m_report.FieldByName(L"Index").SetAsInteger(++m_recordIndex);
        m_report.FieldByName(L"Name").SetAsString(row->strName);
        m_report.FieldByName(L"Unit").SetAsString(row->strUnit);
        m_report.FieldByName(L"Spec").SetAsString(row->strSpec);
        FillAttrValues(0, row->values, L"%.3f");
        FillPerAreaValues(4, row->values, L"%.2f", 100);
        rs.Post();
    }
}

void CGJUnitProjZJReportEvent::OnInitialize()
{
    AddLayout({L"RowColor", L"Index", L"Name2", L"Profession"}, {{2, L"总价(元)"}, {5, L"平方米造价(元/m2)"}});
    if (!m_loaded) FetchData();
}

void CGJUnitProjZJReportEvent::FetchData()
{
    if (!m_mediator || m_mediator->GetActiveTab() != 2) return;
    const std::vector<DimFilter> filters = RequestFilters();
    TakeRecords(Data(), m_rows,
                [&](auto& data, auto& records) { data.GetUnitProjTargetReportData(filters, L"gjProj", records); });
    m_loaded = true;
}

void CGJUnitProjZJReportEvent::WriteRecord(const KVX_SCRUTINY::UnitProjTarget& row, bool total)
{
    report::Recordset rs = m_report.DetailGrid().Recordset();
    rs.Append();
    m_report.FieldByName(L"RowColor").SetAsInteger(total ? kGroupRowColor : KVX_SCRUTINY::kNoRowColor);
    if (total) {
        m_report.FieldByName(L"Index").SetAsString(L"合计");
    } else {
        m_report.FieldByName(L"Index").SetAsInteger(++m_recordIndex);
        m_report.FieldByName(L"Name").SetAsString(row.projName);
        m_report.FieldByName(L"Profession").SetAsString(row.projType);
    }
    FillAttrValues(2, row.values, L"%.3f");
    FillPerAreaValues(5, row.values, L"%.2f", 1);
    rs.Post();
}

void CGJUnitProjZJReportEvent::OnFetchRecord()
{
    m_recordIndex = 0;
    if (m_rows.empty()) return;
    KVX_SCRUTINY::UnitProjTarget total = *m_rows.front();
    for (size_t i = 1; i < m_rows.size(); ++i)
        for (const KVX_SCRUTINY::AttrValue& v : m_rows[i]->values) {
            if (v.strVal.IsEmpty() || v.strVal == L"-") continue;
            auto it = std::find_if(total.values.begin(), total.values.end(),
                                   [&](const KVX_SCRUTINY::AttrValue& t) { return t.strProjAttr == v.strProjAttr; });
            if (it == total.values.end()) total.values.push_back(v);
            else it->strVal = NumberText(L"%.3f", NumberOf(it->strVal) + NumberOf(v.strVal));
        }
    WriteRecord(total, true);
    for (const auto& row : m_rows) WriteRecord(*row, false);
    WriteRecord(total, true);
}

void AddValuesInto(const ItemRow& item, ItemRow& group)
{
    if (group.qtyValues.empty()) {
        group.qtyValues = item.qtyValues;
        group.priceValues = item.priceValues;
        return;
    }
    for (const KVX_SCRUTINY::AttrValue& v : item.qtyValues) {
        if (v.strVal.IsEmpty() || v.strVal == L"-") continue;
        auto it = std::find_if(group.qtyValues.begin(), group.qtyValues.end(),
                               [&](const KVX_SCRUTINY::AttrValue& g) { return g.strProjAttr == v.strProjAttr; });
        if (it == group.qtyValues.end()) group.qtyValues.push_back(v);
        else it->strVal = NumberText(L"%.3f", NumberOf(it->strVal) + NumberOf(v.strVal));
    }
}

CM2PriceReportEvent::CM2PriceReportEvent(const ItemRows* rows, const std::vector<CString>& keys, bool rebar)
    : m_keys(keys), m_isRebar(rebar)
{
    if (rows)
        for (const auto& r : *rows) m_rows.push_back(r.get());
    m_root.row = std::make_unique<ItemRow>();
    m_root.row->rowColor = kGroupRowColor;
}

void CM2PriceReportEvent::AddQtyPriceTotalColumns(const CString& name)
{
    AddColumn({m_isRebar ? L"工程量" : L"造价(元)", L"Total-" + name, 15, 1, 1, 34, 36});
    AddColumn({m_isRebar ? L"平方米工程量" : L"平方米造价(元/m2)", L"m2Price-" + name, 15, 1, 1, 34, 36});
}

void CM2PriceReportEvent::FillPerAreaPlain(int kind, const KVX_SCRUTINY::AttrValues& values, const wchar_t* format)
{
    FillPerAreaValues(kind, values, format, 1);
}

void CM2PriceReportEvent::OnInitialize()
{
    AddLayout({L"RowColor", L"Index", L"Label", L"Name", L"Characterist", L"Unit2"});
    const CString key = m_keys.empty() ? CString() : m_keys.front();
    AddQtyPriceTotalColumns(key);
    report::TitleGroup group = m_report.DetailGrid().AddTitleGroup(AttrKeyStore::Instance().GetCaption(key),
                                                                   AttrKeyStore::Instance().GetCaption(key));
    group.EncloseColumn(L"Total-" + key);
    group.EncloseColumn(L"m2Price-" + key);
    group.SetTextAlign(34);
    group.SetWordWrap(true);
    m_report.ColumnByName(L"Unit").SetVisible(m_isRebar ? 1 : 0);
    if (!m_loaded) Build();
}

void CM2PriceReportEvent::Build()
{
    const bool plain = !m_rows.empty() && m_rows.front()->itemKind != 0;
    std::vector<const ItemRow*> sorted = m_rows;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [plain](const ItemRow* a, const ItemRow* b) { return ItemRowLess(*a, *b, plain); });
    for (const ItemRow* item : sorted) {
        AddValuesInto(*item, *m_root.row);
        RowNode* node = FindOrAddGroups(
            m_root, m_groups, GroupPathParts(*item), [&](RowNode& group) { AddValuesInto(*item, *group.row); },
            [&](const CString&) {
                auto row = std::make_unique<ItemRow>();
                row->qtyValues = item->qtyValues;
                row->priceValues = item->priceValues;
                return row;
            });
        auto leaf = std::make_unique<RowNode>();
        leaf->parent = node;
        leaf->row = std::make_unique<ItemRow>(*item);
        node->children.push_back(std::move(leaf));
    }
    m_loaded = true;
}

void CM2PriceReportEvent::WriteRow(const RowNode& node)
{
    const ItemRow& row = *node.row;
    report::Recordset rs = m_report.DetailGrid().Recordset();
    rs.Append();
    m_report.FieldByName(L"Index").SetAsInteger(++m_recordIndex);
    m_report.FieldByName(L"RowColor").SetAsInteger(row.rowColor);
    m_report.FieldByName(L"Label").SetAsString(row.code);
    m_report.FieldByName(L"Name").SetAsString(row.name);
    m_report.FieldByName(L"Characterist").SetAsString(row.characteristic);
    m_report.FieldByName(L"Unit").SetAsString(row.unit);
    if (!(m_isRebar && row.rowColor == kGroupRowColor)) {
        FillAttrValues(2, row.qtyValues, L"%.2f");
        FillPerAreaPlain(5, row.qtyValues, m_isRebar ? L"%.3f" : L"%.2f");
    }
    rs.Post();
    for (const auto& child : node.children) WriteRow(*child);
}

void CM2PriceReportEvent::WriteTotal()
{
    report::Recordset rs = m_report.DetailGrid().Recordset();
    rs.Append();
    m_report.FieldByName(L"Index").SetAsString(L"合计");
    m_report.FieldByName(L"RowColor").SetAsInteger(m_root.row->rowColor);
    FillAttrValues(2, m_root.row->qtyValues, L"%.2f");
    FillPerAreaPlain(5, m_root.row->qtyValues, L"%.2f");
    rs.Post();
}

void CM2PriceReportEvent::OnFetchRecord()
{
    m_recordIndex = 0;
    if (!m_isRebar) WriteTotal();
    for (const auto& child : m_root.children) WriteRow(*child);
    if (!m_isRebar) WriteTotal();
}

std::unique_ptr<IReportEvent> MakeReportEvent(int type, const CString& area, report::Report report,
                                              CAuditMediator* mediator, const ReportInputs& inputs)
{
    std::unique_ptr<IReportEvent> event;
    CReportEventBase* base = nullptr;
    if (type == 0) {
        auto made = std::make_unique<CFBFXReportEvent>();
        base = made.get();
        event = std::move(made);
    } else if (type == 1) {
        auto made = std::make_unique<CQtyTargetReportEvent>();
        base = made.get();
        event = std::move(made);
    } else if (type == 13) {
        auto made = std::make_unique<CQDQtyAndPriceEvent>(inputs.amounts, inputs.keys);
        base = made.get();
        event = std::move(made);
    } else if (type == 2) {
        auto made = std::make_unique<CGjQtyReportEvent>();
        base = made.get();
        event = std::move(made);
    } else if (type >= 3 && type <= 5) {
        auto made = std::make_unique<CTJSWLReportEvent>(type);
        base = made.get();
        event = std::move(made);
    } else if (type == 6) {
        auto made = std::make_unique<CGJUnitProjZJReportEvent>();
        base = made.get();
        event = std::move(made);
    } else if (type == 7) {
        auto made = std::make_unique<CGJComponentReportEvent>(0);
        base = made.get();
        event = std::move(made);
    } else if (type == 8) {
        auto made = std::make_unique<CGJDiameterReportEvent>();
        base = made.get();
        event = std::move(made);
    } else if (type == 9) {
        auto made = std::make_unique<CGJLapReportEvent>();
        base = made.get();
        event = std::move(made);
    } else if (type >= 10 && type <= 12) {
        auto made = std::make_unique<CAzMaterialsEvent>(type);
        base = made.get();
        event = std::move(made);
    } else if (type == 15) {
        auto made = std::make_unique<CQdQtyAndPriceEvent_EvChart>(inputs.amounts, inputs.keys, inputs.timeKeys);
        base = made.get();
        event = std::move(made);
    } else if (type == 14) {
        auto made = std::make_unique<CM2PriceReportEvent>(inputs.shares, inputs.keys, inputs.rebar);
        base = made.get();
        event = std::move(made);
    }
    if (!event) return nullptr;
    base->SetAreaText(area);
    event->SetReport(report);
    event->SetMediator(mediator);
    return event;
}

}  // namespace Scrutiny

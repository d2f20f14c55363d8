#include "Scrutiny/ReportEvents.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "Scrutiny/AttrKeys.h"
#include "Scrutiny/Overview.h"

namespace Scrutiny {

namespace {

const wchar_t* const kPathSeparator = L"φ";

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
    static const wchar_t* const titles[] = {L"分部分项造价指标表", L"工程量指标表",   L"钢筋工程量汇总表",
                                            L"混凝土工程量汇总表", L"模板工程量汇总表", L"脚手架工程量汇总表",
                                            L"单位工程造价指标表", L"构件大小类指标表", L"级别直径指标表",
                                            L"钢筋接头指标表",     L"全部材料指标表",   L"配件材料指标表",
                                            L"超高材料指标表"};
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
        if (v.strVal != L"-" && !v.strVal.IsEmpty()) text = CString::Formatted(format, NumberOf(v.strVal));
        if (text == L"0.00" && (kind == 1 || kind == 2)) text.Empty();
        m_report.FieldByName(prefix + L"-" + name).SetAsString(text);
    }
}

void CReportEventBase::FillPerAreaValues(int kind, const KVX_SCRUTINY::AttrValues& values, const wchar_t* format, int factor)
{
    const CString prefix = KeyName(kind);
    if (prefix.IsEmpty()) return;
    const bool area = !m_area.IsEmpty() && m_area != L"-" && m_area != L"0.00" && m_area != L"null" && NumberOf(m_area) != 0;
    for (const KVX_SCRUTINY::AttrValue& v : values) {
        CString text;
        if (area && !v.strVal.IsEmpty() && v.strVal != L"-")
            text = CString::Formatted(format, NumberOf(v.strVal) / NumberOf(m_area) * factor);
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
    for (const wchar_t* name : {L"RowColor", L"Index", L"Label", L"Name", L"Characterist", L"Unit"}) AddColumn(FixedColumn(name));
    const std::vector<CString> keys = AttrKeyStore::Instance().GetSelection();
    report::DetailGrid grid = m_report.DetailGrid();
    AddAttrColumns(0);
    report::TitleGroup qty = grid.AddTitleGroup(L"工程量", L"工程量");
    qty.SetTextAlign(34);
    qty.SetWordWrap(true);
    for (const CString& key : keys) qty.EncloseColumn(L"Qty-" + key);
    AddAttrColumns(4);
    report::TitleGroup perArea = grid.AddTitleGroup(L"百平米工程量", L"百平米工程量");
    perArea.SetTextAlign(34);
    perArea.SetWordWrap(true);
    for (const CString& key : keys) perArea.EncloseColumn(L"m2Qty-" + key);
    if (!m_loaded) {
        FetchData();
        BuildTree();
    }
    if (!m_rows.empty()) m_report.ColumnByName(L"Characterist").SetVisible(m_rows.front()->itemKind & 0xFFFF);
}

void CQtyTargetReportEvent::FetchData()
{
    std::vector<DimFilter> filters;
    AddDeptFilter(filters);
    AddProjAttrFilter(filters);
    const int tab = m_mediator ? m_mediator->GetActiveTab() : -1;
    const CString key = tab == 0 ? L"total" : tab == 1 ? L"tjProj" : tab == 3 ? L"azProj" : L"";
    std::vector<KVX_SCRUTINY::QtyPriceRecord*> records;
    if (KVX_SCRUTINY::IScrutinyData* data = GetScrutinyEnv().data ? GetScrutinyEnv().data() : nullptr)
        data->GetDeptQDDEQtyAndPrice(filters, key, records);
    // The quantities summed per item: the grid's sums on a rebar key.
    m_rows = SumItemValues(records, L"gjProj");
    for (KVX_SCRUTINY::QtyPriceRecord* r : records) delete r;
}

void CQtyTargetReportEvent::BuildTree()
{
    const bool plain = !m_rows.empty() && m_rows.front()->itemKind != 0;
    std::stable_sort(m_rows.begin(), m_rows.end(), [plain](const std::unique_ptr<ItemRow>& a, const std::unique_ptr<ItemRow>& b) {
        const int c = a->sortCode.Compare(b->sortCode);
        if (c != 0) return c < 0;
        return plain ? a->code.Compare(b->code) < 0 : NaturalCodeLess(a->code, b->code);
    });
    for (const auto& r : m_rows) {
        const CString path = CString(r->budgetKind == L"钢筋预算" || r->budgetKind == L"土建预算" ? L"建筑装饰工程" : L"安装工程") +
                             kPathSeparator + r->groupPath;
        std::vector<CString> parts;
        int start = 0;
        for (int at = path.Find(kPathSeparator); at >= 0; at = path.Find(kPathSeparator, start)) {
            parts.push_back(path.Mid(start, at - start));
            start = at + 1;
        }
        if (start < path.GetLength()) parts.push_back(path.Mid(start));
        CString joined;
        RowNode* node = &m_root;
        for (const CString& part : parts) {
            joined = joined + kPathSeparator + part;
            while (joined.Left(1) == kPathSeparator) joined = joined.Mid(1);
            RowNode*& group = m_groups[joined];
            if (!group) {
                auto made = std::make_unique<RowNode>();
                made->row = std::make_unique<ItemRow>();
                made->row->rowColor = kGroupRowColor;
                made->row->name = part;
                made->parent = node;
                group = made.get();
                node->children.push_back(std::move(made));
            }
            node = group;
        }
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

std::unique_ptr<IReportEvent> MakeReportEvent(int type, const CString& area, report::Report report, CAuditMediator* mediator)
{
    std::unique_ptr<IReportEvent> event;
    CReportEventBase* base = nullptr;
    if (type == 1) {
        auto made = std::make_unique<CQtyTargetReportEvent>();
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

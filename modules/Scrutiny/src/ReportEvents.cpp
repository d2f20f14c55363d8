/*
 * Chooses the event object that fills a given report and supplies the work the events share:
 * columns, filters, records and the summing of values. MakeReportEvent creates the event,
 * OnInitialize adds the columns and loads the data once, and rows are then written between
 * OpenRecord and CloseRecord. Columns and values meet through the field name, which is
 * KeyName(kind), "-" and the attribute key, so the functions that add columns and those that fill
 * them must form it alike. Values travel as texts, in which an empty text or "-" means no value.
 */
#include "Scrutiny/ReportEvents.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <iterator>

#include "Scrutiny/AttrKeys.h"
#include "Scrutiny/CivilReportEvents.h"
#include "Scrutiny/ComparisonReportEvents.h"
#include "Scrutiny/CostReportEvents.h"
#include "Scrutiny/InstallReportEvents.h"
#include "Scrutiny/ItemReportEvents.h"
#include "Scrutiny/Overview.h"
#include "Scrutiny/RebarReportEvents.h"

namespace Scrutiny {

namespace {

const wchar_t* const kTotalRowText = L"合计";
// A column's width in screen pixels per character.
constexpr double kPixelsPerCharacter = 6.0;

// The report types: the name the dialog shows (types 13-15 take theirs from the window that opens
// them) and the event that serves the type.
struct ReportKind {
    int type;
    const wchar_t* title;
    // The maker gets the type and the inputs whether it needs them or not, so that one signature
    // fits the whole table.
    std::unique_ptr<CReportEventMember> (*make)(int type, const ReportInputs& inputs);
};

template <class Event>
std::unique_ptr<CReportEventMember> Make(int, const ReportInputs&)
{
    return std::make_unique<Event>();
}

// For a class that serves several types and must be told which one it is made for.
template <class Event>
std::unique_ptr<CReportEventMember> MakeOfType(int type, const ReportInputs&)
{
    return std::make_unique<Event>(type);
}

// Rows are found by their type and not by position. A null title makes ReportTitleOf return an
// empty text.
const ReportKind kReportKinds[] = {
    {kReportDivisionCost, L"分部分项造价指标表", Make<CFBFXReportEvent>},
    {kReportQtyTarget, L"工程量指标表", Make<CQtyTargetReportEvent>},
    {kReportRebarQty, L"钢筋工程量汇总表", Make<CGjQtyReportEvent>},
    {kReportConcrete, L"混凝土工程量汇总表", MakeOfType<CTJSWLReportEvent>},
    {kReportFormwork, L"模板工程量汇总表", MakeOfType<CTJSWLReportEvent>},
    {kReportScaffolding, L"脚手架工程量汇总表", MakeOfType<CTJSWLReportEvent>},
    {kReportUnitProjCost, L"单位工程造价指标表", Make<CGJUnitProjZJReportEvent>},
    {kReportComponent, L"构件大小类指标表", Make<CGJComponentReportEvent>},
    {kReportGradeDiameter, L"级别直径指标表", Make<CGJDiameterReportEvent>},
    {kReportLap, L"钢筋接头指标表", Make<CGJLapReportEvent>},
    {kReportAllMaterials, L"全部材料指标表", MakeOfType<CAzMaterialsEvent>},
    {kReportFittings, L"配件材料指标表", MakeOfType<CAzMaterialsEvent>},
    {kReportOverHeight, L"超高材料指标表", MakeOfType<CAzMaterialsEvent>},
    {kReportComparison, nullptr,
     [](int, const ReportInputs& in) -> std::unique_ptr<CReportEventMember> {
         return std::make_unique<CQDQtyAndPriceEvent>(in.amounts, in.keys);
     }},
    {kReportShares, nullptr,
     [](int, const ReportInputs& in) -> std::unique_ptr<CReportEventMember> {
         return std::make_unique<CM2PriceReportEvent>(in.shares, in.keys, in.rebar);
     }},
    {kReportTimeComparison, nullptr,
     [](int, const ReportInputs& in) -> std::unique_ptr<CReportEventMember> {
         return std::make_unique<CQdQtyAndPriceEvent_EvChart>(in.amounts, in.keys, in.timeKeys);
     }},
};
// This compares the number of rows only; whether the types in them are the right ones is up to
// whoever edits the table.
static_assert(sizeof(kReportKinds) / sizeof(kReportKinds[0]) == kReportTimeComparison + 1, "one row per type");

const ReportKind* FindReportKind(int type)
{
    const auto kind = std::find_if(std::begin(kReportKinds), std::end(kReportKinds),
                                   [type](const ReportKind& k) { return k.type == type; });
    return kind == std::end(kReportKinds) ? nullptr : kind;
}

}  // namespace

ReportColumnDesc ValueColumn(const CString& title, const CString& name)
{
    return {title, name, kValueColumnWidth, 1, 1, kAlignCentre, kAlignRight};
}

// The lookup name is not always the field's name: "Name2" and "Unit2" are other captions for the
// fields Name and Unit, so a report should list only one of each pair. RowColor has no width and
// is hidden; it carries the colour that ColourRow reads. A name missing from the table makes at()
// throw std::out_of_range.
const ReportColumnDesc& FixedColumn(const CString& name)
{
    static const std::map<CString, ReportColumnDesc> columns = {
        {L"Index", {L"序号", L"Index", 10, 1, 1, kAlignCentre, kAlignCentre}},
        {L"Label", {L"项目编号", L"Label", 15, 1, 1, kAlignCentre, kAlignLeft}},
        {L"Name", {L"项目名称", L"Name", 22, 1, 1, kAlignCentre, kAlignLeft}},
        {L"Characterist", {L"项目特征", L"Characterist", 20, 1, 1, kAlignCentre, kAlignLeft}},
        {L"Unit", {L"计量单位", L"Unit", 10, 1, 1, kAlignCentre, kAlignCentre}},
        {L"Name2", {L"名称", L"Name", 22, 1, 1, kAlignCentre, kAlignLeft}},
        {L"Unit2", {L"单位", L"Unit", 10, 1, 1, kAlignCentre, kAlignCentre}},
        {L"Spec", {L"规格", L"Spec", 20, 1, 1, kAlignCentre, kAlignLeft}},
        {L"Profession", {L"专业", L"Profession", 20, 1, 1, kAlignCentre, kAlignLeft}},
        {L"CalItem", {L"计算项目", L"CalItem", 20, 1, 1, kAlignCentre, kAlignLeft}},
        {L"RowColor", {L"", L"RowColor", 0, 0, 1, kAlignCentre, kAlignLeft}},
    };
    return columns.at(name);
}

CString ReportTitleOf(int type)
{
    const ReportKind* kind = FindReportKind(type);
    return kind && kind->title ? CString(kind->title) : CString();
}

// Returns null for an unknown type, so the caller has to check. The area, report and mediator are
// set here because OnInitialize already needs them: the columns go into the report, and the
// filters ask the mediator for the unit project.
std::unique_ptr<IReportEvent> MakeReportEvent(int type, const CString& area, report::Report report,
                                              CAuditMediator* mediator, const ReportInputs& inputs)
{
    const ReportKind* kind = FindReportKind(type);
    if (!kind) return nullptr;
    std::unique_ptr<CReportEventMember> event = kind->make(type, inputs);
    event->SetAreaText(area);
    event->SetReport(report);
    event->SetMediator(mediator);
    return event;
}

// Gives the prefix of a field name. An unknown kind gives an empty prefix, on which the fill
// functions return without writing.
CString CReportEventBase::KeyName(int kind)
{
    switch (kind) {
    case kKindQty: return L"Qty";
    case kKindPrice: return L"Price";
    case kKindTotal: return L"Total";
    case kKindM2Qty: return L"m2Qty";
    case kKindM2Price: return L"m2Price";
    default: return CString();
    }
}

// Adds the grid column and a recordset field under the same name; FieldByName finds the place for
// the values by it.
void CReportEventBase::AddColumn(const ReportColumnDesc& desc)
{
    report::DetailGrid grid = m_report.DetailGrid();
    // Widths are given in characters of 6 pixels: the 10 of the Index column make 60 pixels.
    report::Column column = grid.AddColumn(desc.name, desc.title, desc.name,
                                           report::Report::PixelsToUnits(desc.widthChars * kPixelsPerCharacter));
    column.SetVisible(desc.visible & 0xFFFF);
    column.TitleCell().SetTextAlign(desc.titleAlign);
    column.TitleCell().SetWordWrap(true);
    column.ContentCell().SetTextAlign(desc.valueAlign);
    column.ContentCell().SetWordWrap(true);
    column.ContentCell().SetCanGrow(true);
    grid.Recordset().AddField(desc.name, report::kFieldText);
}

// For the name "A" the fields are "Qty-A", "Price-A" and "Total-A".
void CReportEventBase::AddQtyPriceTotalColumns(const CString& name)
{
    AddColumn(ValueColumn(L"工程量", KeyName(kKindQty) + L"-" + name));
    AddColumn(ValueColumn(L"综合单价(元)", KeyName(kKindPrice) + L"-" + name));
    AddColumn(ValueColumn(L"合价(元)", KeyName(kKindTotal) + L"-" + name));
}

// The selection is read at the time of the call, so columns added earlier do not follow a later
// change of it.
void CReportEventBase::AddAttrColumns(int kind)
{
    for (const CString& key : AttrKeyStore::Instance().GetSelection())
        AddColumn(ValueColumn(AttrKeyStore::Instance().GetCaption(key), KeyName(kind) + L"-" + key));
}

// Writes one field per value. An empty or "-" value still writes its field, as a blank.
void CReportEventBase::FillAttrValues(int kind, const KVX_SCRUTINY::AttrValues& values, const wchar_t* format)
{
    const CString prefix = KeyName(kind);
    if (prefix.IsEmpty()) return;
    for (const KVX_SCRUTINY::AttrValue& v : values) {
        CString name = v.strProjAttr;
        // A price is the planned one, written under its key without the "_Plan".
        if (kind == kKindPrice) {
            // The entry "A_Plan" is written to "Price-A", and "A_Fact" is passed over, so the two
            // never compete for one field.
            if (name.Find(L"_Fact") >= 0) continue;
            const int plan = name.Find(L"_Plan");
            if (plan >= 0) name = name.Left(plan);
        }
        CString text;
        if (v.strVal != L"-" && !v.strVal.IsEmpty()) text = NumberText(format, NumberOf(v.strVal));
        // A zero price or total shows as a blank, while a quantity keeps its "0.00". The formatted
        // text is what is tested, so 0.004 printed with "%.2f" goes blank too, and a format with
        // three decimals is not affected.
        if (text == L"0.00" && (kind == kKindPrice || kind == kKindTotal)) text.Empty();
        m_report.FieldByName(prefix + L"-" + name).SetAsString(text);
    }
}

// Divides by the area and multiplies by the factor: 5000 over an area of 2000 with factor 1 and
// "%.2f" shows as 2.50.
void CReportEventBase::FillPerAreaValues(int kind, const KVX_SCRUTINY::AttrValues& values, const wchar_t* format,
                                         int factor)
{
    const CString prefix = KeyName(kind);
    if (prefix.IsEmpty()) return;
    // The last test keeps zero out of the division below. Without a usable area the fields are
    // still written, as blanks.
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
    // Only the content row is coloured; other sections, and reports without the RowColor field,
    // are left as they are.
    if (!colour || !(section.As<report::Section>() == content)) return;
    // The colour comes back as text, is read as a number and then cut to 32 bits, so -1 becomes
    // 0xFFFFFFFF.
    const long long value = static_cast<long long>(std::trunc(NumberOf(colour.GetAsString())));
    content.SetBackColor(static_cast<std::uint32_t>(value & 0xFFFFFFFF));
}

void CReportEventBase::AddDeptFilter(std::vector<DimFilter>& filters) const
{
    // Without a mediator the filter asks for the id -1.
    const int id = m_mediator ? m_mediator->GetUnitProjId() : -1;
    filters.push_back(MakeFilter(L"deptid", {CString::Formatted(L"%d", id)}));
}

void CReportEventBase::AddProjAttrFilter(std::vector<DimFilter>& filters) const
{
    filters.push_back(MakeFilter(L"ProjAttr", AttrKeyStore::Instance().GetSelection()));
}

// The columns come first because adding them also creates the fields that the rows are written to.
// They are added on each call, whereas the data is loaded only while m_loaded is false.
void CReportEventMember::OnInitialize()
{
    const ReportColumns& columns = Columns();
    for (const wchar_t* name : columns.fixed) AddColumn(FixedColumn(name));
    for (const KeyGroupColumns& group : columns.keyGroups) AddKeyGroup(group.kind, group.caption);
    AddOwnColumns();
    // The flag is not set here: the derived event sets it in FetchData or BuildRows. An event that
    // did not would fetch and build again at the next call.
    if (!m_loaded) {
        FetchData();
        BuildRows();
    }
    ShowColumns();
}

void CReportEventMember::AddKeyGroup(int kind, const CString& caption)
{
    // The key columns have to exist before the group can enclose them by name.
    AddAttrColumns(kind);
    std::vector<CString> columns;
    for (const CString& key : AttrKeyStore::Instance().GetSelection()) columns.push_back(KeyName(kind) + L"-" + key);
    AddCaptionGroup(caption, columns);
}

void CReportEventMember::AddCaptionGroup(const CString& caption, const std::vector<CString>& columns)
{
    report::TitleGroup group = m_report.DetailGrid().AddTitleGroup(caption, caption);
    for (const CString& column : columns) group.EncloseColumn(column);
    group.SetTextAlign(kAlignCentre);
    group.SetWordWrap(true);
}

// Starts a record that stays open for its fields until CloseRecord posts it, so the two calls
// belong together. The counter is raised before it is written, so the first row after a reset to 0
// is number 1. Total rows show their caption there and use up no number.
void CReportEventMember::OpenRecord(RecordKind kind, std::optional<int> colour)
{
    m_report.DetailGrid().Recordset().Append();
    if (kind == kTotalRecord) SetText(L"Index", kTotalRowText);
    else m_report.FieldByName(L"Index").SetAsInteger(++m_recordIndex);
    // Without a colour the field is left unset.
    if (colour) m_report.FieldByName(L"RowColor").SetAsInteger(*colour);
}

// The same values are written once for each key group. A group with a factor goes through the
// division by area, one without shows them as they are, so a single list can fill both the "Qty-"
// and the "m2Qty-" fields.
void CReportEventMember::CloseRecord(const KVX_SCRUTINY::AttrValues& values)
{
    for (const KeyGroupColumns& group : Columns().keyGroups) {
        if (group.perArea) FillPerAreaValues(group.kind, values, group.format, group.perArea);
        else FillAttrValues(group.kind, values, group.format);
    }
    CloseRecord();
}

void CReportEventMember::CloseRecord() { m_report.DetailGrid().Recordset().Post(); }

void CReportEventMember::SetText(const wchar_t* field, const CString& text)
{
    m_report.FieldByName(field).SetAsString(text);
}

// Needs the Label, Name, Characterist and Unit columns among the report's fixed ones.
void CReportEventMember::WriteItemFields(const ItemRow& row)
{
    SetText(L"Label", row.code);
    SetText(L"Name", row.name);
    SetText(L"Characterist", row.characteristic);
    SetText(L"Unit", row.unit);
}

std::vector<DimFilter> CReportEventMember::RequestFilters() const
{
    std::vector<DimFilter> filters;
    AddDeptFilter(filters);
    AddProjAttrFilter(filters);
    return filters;
}

// A tab other than these three gives an empty key.
CString CReportEventMember::TabReportKey() const
{
    const int tab = m_mediator ? m_mediator->GetActiveTab() : -1;
    return tab == kSummaryTab ? L"total" : tab == kCivilTab ? L"tjProj" : tab == kInstallationTab ? L"azProj" : L"";
}

// Null when the environment has no data function, so callers must test the pointer before using
// it.
KVX_SCRUTINY::IScrutinyData* CReportEventMember::Data() const
{
    return GetScrutinyEnv().data ? GetScrutinyEnv().data() : nullptr;
}

// Compares codes with their digit runs taken as numbers, so "A2" comes before "A10". Other
// characters are compared one by one.
bool NaturalCodeLess(const CString& a, const CString& b)
{
    // A blank counts as a number without digits, which reads as 0, so "A " comes before "A5".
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
            // Neither side had a digit to read, so both stand on a blank. The indexes are moved by
            // hand here; otherwise the loop would stay on this spot forever.
            if (ia == i && jb == j) {
                if (a[i] != b[j]) return a[i] < b[j];
                ++i;
                ++j;
            } else {
                // Equal numbers may differ in length, so each index skips its own run: "1" and
                // "01" are equal here, and the length test at the end puts "1" first.
                i = ia;
                j = jb;
            }
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    // What was compared is equal, so the shorter code goes first: "A1" before "A1-2".
    return a.size() < b.size();
}

// Adds the source to the target key by key. Empty and "-" values are skipped, so a key that has
// nothing else never enters the target.
void MergeAttrValues(KVX_SCRUTINY::AttrValues& target, const KVX_SCRUTINY::AttrValues& source)
{
    for (const KVX_SCRUTINY::AttrValue& v : source) {
        if (v.strVal.IsEmpty() || v.strVal == L"-") continue;
        bool found = false;
        for (KVX_SCRUTINY::AttrValue& t : target)
            if (t.strProjAttr == v.strProjAttr) {
                // The sum goes back into the text with three decimals: "1.5" and "2.25" give
                // "3.750". Each merge therefore rounds, and adding 0.0004 to "1.000" leaves it
                // unchanged.
                t.strVal = NumberText(L"%.3f", NumberOf(t.strVal) + NumberOf(v.strVal));
                found = true;
            }
        // A key's first value is taken over as it is, in its own format; only a later sum is
        // reformatted.
        if (!found) target.push_back(v);
    }
}

}  // namespace Scrutiny

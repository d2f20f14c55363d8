#include "Report/AnalysisFiles.h"

#include <cwchar>
#include <memory>

#include "Waypoints/Waypoints.h"
#include "XmlKit/FieldTable.h"
#include "XmlKit/XMLTreeCreator.h"
#include "XmlKit/XmlLookup.h"
#include "os/Files.h"

namespace {

using TavrelKVX_DA::AnalyseAttr;
using TavrelKVX_DA::AnalyseLineFund;
using TavrelKVX_DA::AnalyseValue;
using TavrelKVX_DA::AreaItem;
using TavrelKVX_DA::ChartItem;
using TavrelKVX_DA::ChartValue;
using TavrelKVX_DA::FundItem;
using TavrelKVX_DA::ProjQ;
using TavrelKVX_DA::RptDataAZAnnex;
using TavrelKVX_DA::RptDataAZConsumption;
using TavrelKVX_DA::SteelContrast;
using TavrelKVX_DA::SteelSummary;
using TavrelKVX_DA::UnitProjFund;
using XmlKit::Field;

constexpr const wchar_t* kCrLfMark = L"&&&";

CString Int(int v) { return CString::Formatted(L"%d", v); }

int ReadInt(XmlKit::IXMLTree& t, const wchar_t* name)
{
    return static_cast<int>(std::wcstol(XmlKit::AttributeText(t, name).GetString(), nullptr, 10));
}

CString Replaced(CString text, const wchar_t* from, const wchar_t* to)
{
    text.Replace(from, to);
    return text;
}

// The path, made from the template when nothing is there (never over a file).
CString FromTemplate(const CString& path, const wchar_t* templ)
{
    if (!os::PathExists(path)) {
        const CString source = GetWaypoints()->GetTemplateDir() + templ;
        if (os::PathExists(source)) os::CopyFile(source, path, true);
    }
    return path;
}

// The tree of the file with its document element emptied (what was outside it stays); null when
// the file cannot be loaded or has no such element.
std::unique_ptr<XmlKit::IXMLTree> EmptiedDocument(const CString& path, const wchar_t* root)
{
    std::unique_ptr<XmlKit::IXMLTree> tree;
    if (!XmlKit::CXMLTreeCreator::Allocate(tree) || !tree->LoadFile(path)) return nullptr;
    if (!tree->EnterNode(CString(L"/") + root) || !tree->RemoveNode() || !tree->AddChild(root, CString()))
        return nullptr;
    return tree;
}

std::unique_ptr<XmlKit::IXMLTree> Document(const CString& path, const wchar_t* root)
{
    std::unique_ptr<XmlKit::IXMLTree> tree;
    if (!os::PathExists(path) || !XmlKit::CXMLTreeCreator::Allocate(tree) || !tree->LoadFile(path)) return nullptr;
    if (!tree->EnterNode(CString(L"/") + root)) return nullptr;
    return tree;
}

// ---------------------------------------------------------------- the records' attributes

// Names with line breaks keep them as "&&&" in the file.
template <class Record, CString Record::*member>
Field<Record> NameWithBreaks(const wchar_t* name)
{
    return {name, [](const Record& r) { return Replaced(r.*member, L"\r\n", kCrLfMark); },
            [](Record& r, const CString& text) { r.*member = Replaced(text, kCrLfMark, L"\r\n"); }};
}

// The seven amounts of a cost composition (unit projects, lines, chart funds), in file order.
template <class Fund>
const Field<Fund> kPriceFields[] = {
    {L"SumPrice", &Fund::SumPrice}, {L"RgfPrice", &Fund::RgfPrice}, {L"ClfPrice", &Fund::ClfPrice},
    {L"JxfPrice", &Fund::JxfPrice}, {L"GlfPrice", &Fund::GlfPrice}, {L"LrfPrice", &Fund::LrfPrice},
    {L"SjfPrice", &Fund::SjfPrice},
};

const Field<CReportDataSerialization> kHeadFields[] = {
    {L"analyseType", &CReportDataSerialization::analyseType},
    {L"reportType", &CReportDataSerialization::reportType},
    {L"reportMode", &CReportDataSerialization::reportMode},
    {L"reportSingle", &CReportDataSerialization::reportSingle},
    {L"title", &CReportDataSerialization::title},
    {L"desc", &CReportDataSerialization::desc},
};

const Field<SteelSummary> kSummaryFields[] = {
    {L"Project", &SteelSummary::Project},     {L"Type", &SteelSummary::Type},     {L"Floor", &SteelSummary::Floor},
    {L"Component", &SteelSummary::Component}, {L"Weight", &SteelSummary::Weight}, {L"Hooping", &SteelSummary::Hooping},
    {L"HSort", &SteelSummary::HSort},         {L"VSort", &SteelSummary::VSort},
};

const Field<SteelContrast> kContrastFields[] = {
    {L"Project", &SteelContrast::Project},     {L"Type", &SteelContrast::Type},     {L"Floor", &SteelContrast::Floor},
    {L"Component", &SteelContrast::Component}, {L"Weight", &SteelContrast::Weight}, {L"HSort", &SteelContrast::HSort},
    {L"VSort", &SteelContrast::VSort},
};

template <class Joint>
const Field<Joint> kJointFields[] = {
    {L"Project", &Joint::Project},     {L"Type", &Joint::Type},         {L"Floor", &Joint::Floor},
    {L"JointType", &Joint::JointType}, {L"JointCnt", &Joint::JointCnt}, {L"HSort", &Joint::HSort},
    {L"VSort", &Joint::VSort},
};

const Field<ProjQ> kProjQFields[] = {{L"Project", &ProjQ::Project}, {L"Quantities", &ProjQ::Quantities}};

const Field<RptDataAZConsumption> kConsumptionFields[] = {
    {L"Index", &RptDataAZConsumption::Index},     {L"ItemName", &RptDataAZConsumption::ItemName},
    {L"CalItem", &RptDataAZConsumption::CalItem}, {L"Desc", &RptDataAZConsumption::Desc},
    {L"Unit", &RptDataAZConsumption::Unit},
};

const Field<RptDataAZAnnex> kAnnexFields[] = {
    {L"Index", &RptDataAZAnnex::Index},
    {L"ItemName", &RptDataAZAnnex::ItemName},
    {L"Desc", &RptDataAZAnnex::Desc},
    {L"Unit", &RptDataAZAnnex::Unit},
};

const Field<ProjStruct> kProjectFields[] = {
    {L"ProjMark", &ProjStruct::ProjMark},
    NameWithBreaks<ProjStruct, &ProjStruct::ProjName>(L"ProjName"),
    {L"ProjPrice", &ProjStruct::ProjPrice},
};

// A line's attributes; its index is on the line's own element.
const Field<AnalyseAttr> kLineFields[] = {
    {L"LineType", &AnalyseAttr::LineType},
    {L"serial", &AnalyseAttr::serial},
    {L"name", &AnalyseAttr::name},
    {L"desc", &AnalyseAttr::desc},
    {L"unit", &AnalyseAttr::unit},
    {L"weight", &AnalyseAttr::weight},
    {L"TotalAmount", &AnalyseAttr::TotalAmount},
    {L"TotalPrice", &AnalyseAttr::TotalPrice},
};

const Field<AnalyseValue> kValueFields[] = {
    {L"Mark", &AnalyseValue::Mark},
    {L"Quantities", &AnalyseValue::Quantities},
    {L"UnitPrice", &AnalyseValue::UnitPrice},
    {L"SumPrice", &AnalyseValue::SumPrice},
};

const Field<UnitProjFund> kUnitFundFields[] = {
    {L"UnitProjKey", &UnitProjFund::UnitProjKey},
    NameWithBreaks<UnitProjFund, &UnitProjFund::UnitProjName>(L"UnitProjName"),
};

// A line's fund; the line's index comes first, from the map's key.
const Field<AnalyseLineFund> kLineFundFields[] = {
    {L"Quantities", &AnalyseLineFund::Quantities},
    {L"UnitPrice", &AnalyseLineFund::UnitPrice},
};

const Field<ChartItem> kChartItemFields[] = {
    {L"mark", &ChartItem::mark},
    {L"title", &ChartItem::title},
    {L"value", &ChartItem::value},
    {L"index", &ChartItem::index},
    {L"updating", [](const ChartItem& i) { return Int(i.updating ? 1 : 0); },
     [](ChartItem& i, const CString& text) { i.updating = std::wcstol(text.GetString(), nullptr, 10) != 0; }},
};

const Field<AreaItem> kAreaFields[] = {
    {L"mark", &AreaItem::mark}, {L"name", &AreaItem::name}, {L"area", &AreaItem::area}};

const Field<FundItem> kFundItemFields[] = {{L"projKey", &FundItem::projKey}, {L"projName", &FundItem::projName}};

// A chapter value; its chapter's key comes first, from the map's key.
const Field<ChartValue> kChapterFields[] = {
    {L"mark", &ChartValue::mark}, {L"projID", &ChartValue::projID}, {L"SumPrice", &ChartValue::value}};

// ---------------------------------------------------------------- sections of records

// Visits the record elements of a section: by index below the count of the section's children
// (every child node, or only those of the record's name).
template <class Read>
void ForEachRecord(XmlKit::IXMLTree& t, const wchar_t* record, bool allChildren, Read read)
{
    int count = 0;
    if (allChildren) t.GetChildNodeCount(count);
    else XmlKit::CountChildElements(t, record, count);
    for (int i = 0; i < count; ++i) {
        if (!XmlKit::EnterChildElement(t, record, i)) continue;
        read(t);
        t.GoParent();
    }
}

template <class Read>
bool Section(XmlKit::IXMLTree& t, const wchar_t* section, const wchar_t* record, bool allChildren, Read read)
{
    if (!XmlKit::EnterChildElement(t, section, 0)) return false;
    ForEachRecord(t, record, allChildren, read);
    t.GoParent();
    return true;
}

struct NothingMore {
    template <class Record>
    void operator()(XmlKit::IXMLTree&, const Record&) const
    {}
    template <class Record>
    void operator()(XmlKit::IXMLTree&, Record&) const
    {}
};

// A section element with one element per record: the record's fields, then what `more` writes inside.
template <class Record, class Table, class More = NothingMore>
void WriteSection(XmlKit::IXMLTree& t, const wchar_t* section, const wchar_t* element, const std::vector<Record>& list,
                  const Table& fields, More more = {})
{
    t.AddChild(section, CString());
    for (const Record& r : list) {
        t.AddChild(element, CString());
        XmlKit::WriteFields(t, r, fields);
        more(t, r);
        t.GoParent();
    }
    t.GoParent();
}

// The records of the section's elements (or of every child, see ForEachRecord) appended to `list`;
// false when there is no such section.
template <class Record, class Table, class More = NothingMore>
bool ReadSection(XmlKit::IXMLTree& t, const wchar_t* section, const wchar_t* element, bool allChildren,
                 std::vector<Record>& list, const Table& fields, More more = {})
{
    return Section(t, section, element, allChildren, [&](XmlKit::IXMLTree& r) {
        Record record;
        XmlKit::ReadFields(r, record, fields);
        more(r, record);
        list.push_back(record);
    });
}

// The per-project quantities inside a consumption or annex row.
struct ProjQuantities {
    template <class Row>
    void operator()(XmlKit::IXMLTree& t, const Row& row) const
    {
        WriteSection(t, L"ProjQData", L"ProjQ", row.projects, kProjQFields);
    }
    template <class Row>
    void operator()(XmlKit::IXMLTree& t, Row& row) const
    {
        ReadSection(t, L"ProjQData", L"ProjQ", false, row.projects, kProjQFields);
    }
};

// Fund records end with the seven amounts.
struct Prices {
    template <class Fund>
    void operator()(XmlKit::IXMLTree& t, const Fund& f) const
    {
        XmlKit::WriteFields(t, f, kPriceFields<Fund>);
    }
    template <class Fund>
    void operator()(XmlKit::IXMLTree& t, Fund& f) const
    {
        XmlKit::ReadFields(t, f, kPriceFields<Fund>);
    }
};

void ReadSummary(XmlKit::IXMLTree& t, std::vector<SteelSummary>& list)
{
    ForEachRecord(t, L"SteelSummary", false, [&list](XmlKit::IXMLTree& r) {
        SteelSummary s;
        XmlKit::ReadFields(r, s, kSummaryFields);
        list.push_back(s);
    });
}

}  // namespace

bool IsValidAnalysisName(const CString& name)
{
    if (name.IsEmpty() || name == L"." || name == L"..") return false;
    for (wchar_t c : name)
        if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7F) return false;
    return true;
}

bool CAnalyseHistory::MakePath(CString& path) const
{
    if (!IsValidAnalysisName(m_name)) return false;
    path = FromTemplate(GetWaypoints()->GetAnalyseHistoryDir() + m_name + L".kvxrpt", kTemplate);
    return true;
}

bool CAnalyseHistory::Save(const CString& name)
{
    m_name = name;
    CString path;
    if (!MakePath(path)) return false;
    std::unique_ptr<XmlKit::IXMLTree> tree = EmptiedDocument(path, kRoot);
    if (!tree) return false;
    XmlKit::IXMLTree& t = *tree;
    const CReportDataSerialization& d = m_data;
    t.AddChild(L"Head", CString());
    XmlKit::WriteFields(t, d, kHeadFields);
    t.GoParent();
    if (d.analyseType == kAnalyseGjWeight) {
        WriteSection(t, L"SteelSummaryData", L"SteelSummary", d.SteelSummaryData, kSummaryFields);
        WriteSection(t, L"SteelSummarySumData", L"SteelSummary", d.SteelSummarySumData, kSummaryFields);
        WriteSection(t, L"SteelContrastData", L"SteelContrast", d.SteelContrastData, kContrastFields);
    } else if (d.analyseType == kAnalyseGjJoint) {
        WriteSection(t, L"SteelJointSummaryData", L"SteelJointSummary", d.SteelJointSummaryData,
                     kJointFields<TavrelKVX_DA::SteelJointSummary>);
        WriteSection(t, L"SteelJointContrastData", L"SteelJointContrast", d.SteelJointContrastData,
                     kJointFields<TavrelKVX_DA::SteelJointContrast>);
    } else {
        WriteSection(t, L"ProjectList", L"Project", d.ProjectList, kProjectFields);
        if (d.analyseType == kAnalyseAzxhl) {
            WriteSection(t, L"AZConsumptionData", L"AZConsumption", d.AZConsumptionData, kConsumptionFields,
                         ProjQuantities{});
        } else if (d.analyseType == kAnalyseAzShigh) {
            WriteSection(t, L"AZSHighData", L"AZSHigh", d.AZConsumptionData, kConsumptionFields, ProjQuantities{});
        } else if (d.analyseType == kAnalyseAzAnnex) {
            WriteSection(t, L"AZAnnexData", L"AZAnnex", d.AZAnnexData, kAnnexFields, ProjQuantities{});
        } else {
            t.AddChild(L"RowList", CString());
            for (const auto& line : d.RowList) {
                t.AddChild(L"Line", CString());
                t.SetAttribute(L"index", Int(line.index));
                t.AddChild(L"LineAttr", CString());
                XmlKit::WriteFields(t, line, kLineFields);
                t.GoParent();
                auto values = d.LineValue.find(line.index);
                if (values != d.LineValue.end())
                    WriteSection(t, L"LineValue", L"ProjValue", values->second, kValueFields);
                t.GoParent();
            }
            t.GoParent();
        }
    }
    if (d.analyseType == kAnalyseZjqd || d.analyseType == kAnalyseZjde) {
        WriteSection(t, L"ProjectFund", L"UnitProject", d.ProjectFund, kUnitFundFields, Prices{});
        t.AddChild(L"RowFund", CString());
        for (const auto& [index, f] : d.RowFund) {
            t.AddChild(L"LineFund", CString());
            t.SetAttribute(L"LineIndex", Int(index));
            XmlKit::WriteFields(t, f, kLineFundFields);
            Prices{}(t, f);
            t.GoParent();
        }
        t.GoParent();
    }
    return t.SaveFile(path);
}

bool CAnalyseHistory::Load(const CString& name)
{
    m_data.Clear();
    m_data.reportType = 0;
    m_name = name;
    CString path;
    if (!MakePath(path)) return false;
    std::unique_ptr<XmlKit::IXMLTree> tree = Document(path, kRoot);
    if (!tree) return false;
    XmlKit::IXMLTree& t = *tree;
    CReportDataSerialization& d = m_data;
    if (XmlKit::EnterChildElement(t, L"Head", 0)) {
        XmlKit::ReadFields(t, d, kHeadFields);
        t.GoParent();
    }
    const int type = d.analyseType;
    if (type == kAnalyseGjWeight) {
        // Without the summary the sums are not looked for.
        if (XmlKit::EnterChildElement(t, L"SteelSummaryData", 0)) {
            ReadSummary(t, d.SteelSummaryData);
            t.GoParent();
            if (XmlKit::EnterChildElement(t, L"SteelSummarySumData", 0)) {
                ReadSummary(t, d.SteelSummarySumData);
                t.GoParent();
            }
        }
        ReadSection(t, L"SteelContrastData", L"SteelContrast", false, d.SteelContrastData, kContrastFields);
    } else if (type == kAnalyseGjJoint) {
        ReadSection(t, L"SteelJointSummaryData", L"SteelJointSummary", false, d.SteelJointSummaryData,
                    kJointFields<TavrelKVX_DA::SteelJointSummary>);
        ReadSection(t, L"SteelJointContrastData", L"SteelJointContrast", false, d.SteelJointContrastData,
                    kJointFields<TavrelKVX_DA::SteelJointContrast>);
    } else {
        ReadSection(t, L"ProjectList", L"Project", true, d.ProjectList, kProjectFields);
        if (type == kAnalyseAzxhl) {
            ReadSection(t, L"AZConsumptionData", L"AZConsumption", false, d.AZConsumptionData, kConsumptionFields,
                        ProjQuantities{});
        } else if (type == kAnalyseAzShigh) {
            ReadSection(t, L"AZSHighData", L"AZSHigh", false, d.AZConsumptionData, kConsumptionFields,
                        ProjQuantities{});
        } else if (type == kAnalyseAzAnnex) {
            ReadSection(t, L"AZAnnexData", L"AZAnnex", false, d.AZAnnexData, kAnnexFields, ProjQuantities{});
        } else {
            Section(t, L"RowList", L"Line", true, [&d](XmlKit::IXMLTree& r) {
                const int index = ReadInt(r, L"index");
                if (!XmlKit::EnterChildElement(r, L"LineAttr", 0)) return;
                AnalyseAttr line;
                line.index = index;
                XmlKit::ReadFields(r, line, kLineFields);
                r.GoParent();
                d.RowList.push_back(line);
                std::vector<AnalyseValue> values;
                if (ReadSection(r, L"LineValue", L"ProjValue", true, values, kValueFields)) d.LineValue[index] = values;
            });
        }
    }
    if (type == kAnalyseZjqd || type == kAnalyseZjde) {
        ReadSection(t, L"ProjectFund", L"UnitProject", true, d.ProjectFund, kUnitFundFields, Prices{});
        Section(t, L"RowFund", L"LineFund", true, [&d](XmlKit::IXMLTree& r) {
            AnalyseLineFund f;
            XmlKit::ReadFields(r, f, kLineFundFields);
            Prices{}(r, f);
            d.RowFund.emplace(ReadInt(r, L"LineIndex"), f);
        });
    }
    return true;
}

void CChartInfoFile::Clear()
{
    project.clear();
    levelInfo.clear();
    perInfo.clear();
    areaInfo.clear();
    chapterInfo.clear();
    fundInfo.clear();
}

bool CChartInfoFile::SaveDefault()
{
    return SaveTo(FromTemplate(GetWaypoints()->GetUserDataDir() + kDefaultFile, kTemplate));
}

bool CChartInfoFile::Save(const CString& name)
{
    if (!IsValidAnalysisName(name)) return false;
    return SaveTo(FromTemplate(GetWaypoints()->GetAnalyseHistoryDir() + name + L".kvxcrt", kTemplate));
}

bool CChartInfoFile::LoadDefault() { return LoadFrom(GetWaypoints()->GetUserDataDir() + kDefaultFile); }

bool CChartInfoFile::Load(const CString& name)
{
    if (!IsValidAnalysisName(name)) {
        Clear();
        return false;
    }
    return LoadFrom(GetWaypoints()->GetAnalyseHistoryDir() + name + L".kvxcrt");
}

bool CChartInfoFile::SaveTo(const CString& path)
{
    std::unique_ptr<XmlKit::IXMLTree> tree = EmptiedDocument(path, kRoot);
    if (!tree) return false;
    XmlKit::IXMLTree& t = *tree;
    t.AddChild(L"head", CString());
    t.SetAttribute(L"reportType", Int(tableKind));
    t.SetAttribute(L"analyseType", Int(analyseType));
    t.GoParent();
    t.AddChild(L"data", CString());
    WriteSection(t, L"project", L"info", project, kChartItemFields);
    WriteSection(t, L"levelInfo", L"info", levelInfo, kChartItemFields);
    WriteSection(t, L"perInfo", L"info", perInfo, kChartItemFields);
    WriteSection(t, L"areaInfo", L"info", areaInfo, kAreaFields);
    WriteSection(t, L"fundInfo", L"info", fundInfo, kFundItemFields, Prices{});
    t.AddChild(L"chapterInfo", CString());
    for (const auto& [key, values] : chapterInfo) {
        for (const auto& v : values) {
            t.AddChild(L"info", CString());
            t.SetAttribute(L"key", CString(key));
            XmlKit::WriteFields(t, v, kChapterFields);
            t.GoParent();
        }
    }
    t.GoParent();
    t.GoParent();
    return t.SaveFile(path);
}

bool CChartInfoFile::LoadFrom(const CString& path)
{
    Clear();
    std::unique_ptr<XmlKit::IXMLTree> tree = Document(path, kRoot);
    if (!tree) return false;
    XmlKit::IXMLTree& t = *tree;
    if (XmlKit::EnterChildElement(t, L"head", 0)) {
        tableKind = ReadInt(t, L"reportType");
        analyseType = ReadInt(t, L"analyseType");
        t.GoParent();
    }
    if (!XmlKit::EnterChildElement(t, L"data", 0)) return true;
    ReadSection(t, L"project", L"info", false, project, kChartItemFields);
    ReadSection(t, L"levelInfo", L"info", false, levelInfo, kChartItemFields);
    ReadSection(t, L"perInfo", L"info", false, perInfo, kChartItemFields);
    ReadSection(t, L"areaInfo", L"info", false, areaInfo, kAreaFields);
    ReadSection(t, L"fundInfo", L"info", false, fundInfo, kFundItemFields, Prices{});
    Section(t, L"chapterInfo", L"info", false, [this](XmlKit::IXMLTree& r) {
        ChartValue v;
        XmlKit::ReadFields(r, v, kChapterFields);
        chapterInfo[std::wstring(XmlKit::AttributeText(r, L"key").GetString())].push_back(v);
    });
    return true;
}

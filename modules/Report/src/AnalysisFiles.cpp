#include "Report/AnalysisFiles.h"

#include <cwchar>
#include <memory>

#include "Waypoints/Waypoints.h"
#include "XmlKit/XMLTreeCreator.h"
#include "XmlKit/XmlLookup.h"
#include "os/Files.h"

namespace {

constexpr const wchar_t* kCrLfMark = L"&&&";

CString Int(int v)
{
    return CString::Formatted(L"%d", v);
}

CString Dbl(double v)
{
    return CString::Formatted(L"%lf", v);
}

CString Text(const std::wstring& s)
{
    return CString(s.c_str());
}

int ReadInt(XmlKit::IXMLTree& t, const wchar_t* name)
{
    return static_cast<int>(std::wcstol(XmlKit::AttributeText(t, name).GetString(), nullptr, 10));
}

double ReadDbl(XmlKit::IXMLTree& t, const wchar_t* name)
{
    return std::wcstod(XmlKit::AttributeText(t, name).GetString(), nullptr);
}

std::wstring ReadText(XmlKit::IXMLTree& t, const wchar_t* name)
{
    return std::wstring(XmlKit::AttributeText(t, name).GetString());
}

// The seven amounts of a cost composition (unit projects, lines, chart funds), in file order.
template <class Fund>
void WritePrices(XmlKit::IXMLTree& t, const Fund& f)
{
    t.SetAttribute(L"SumPrice", Dbl(f.SumPrice));
    t.SetAttribute(L"RgfPrice", Dbl(f.RgfPrice));
    t.SetAttribute(L"ClfPrice", Dbl(f.ClfPrice));
    t.SetAttribute(L"JxfPrice", Dbl(f.JxfPrice));
    t.SetAttribute(L"GlfPrice", Dbl(f.GlfPrice));
    t.SetAttribute(L"LrfPrice", Dbl(f.LrfPrice));
    t.SetAttribute(L"SjfPrice", Dbl(f.SjfPrice));
}

template <class Fund>
void ReadPrices(XmlKit::IXMLTree& t, Fund& f)
{
    f.SumPrice = ReadDbl(t, L"SumPrice");
    f.RgfPrice = ReadDbl(t, L"RgfPrice");
    f.ClfPrice = ReadDbl(t, L"ClfPrice");
    f.JxfPrice = ReadDbl(t, L"JxfPrice");
    f.GlfPrice = ReadDbl(t, L"GlfPrice");
    f.LrfPrice = ReadDbl(t, L"LrfPrice");
    f.SjfPrice = ReadDbl(t, L"SjfPrice");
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
    if (!tree->EnterNode(CString(L"/") + root) || !tree->RemoveNode() || !tree->AddChild(root, CString())) return nullptr;
    return tree;
}

std::unique_ptr<XmlKit::IXMLTree> Document(const CString& path, const wchar_t* root)
{
    std::unique_ptr<XmlKit::IXMLTree> tree;
    if (!os::PathExists(path) || !XmlKit::CXMLTreeCreator::Allocate(tree) || !tree->LoadFile(path)) return nullptr;
    if (!tree->EnterNode(CString(L"/") + root)) return nullptr;
    return tree;
}

// Visits the record elements of a section: by index below the count of the section's children
// (every child node, or only those of the record's name).
template <class Read>
void ForEachRecord(XmlKit::IXMLTree& t, const wchar_t* record, bool allChildren, Read read)
{
    int count = 0;
    if (allChildren)
        t.GetChildNodeCount(count);
    else
        XmlKit::CountChildElements(t, record, count);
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

void WriteSummary(XmlKit::IXMLTree& t, const wchar_t* section, const std::vector<TavrelKVX_DA::SteelSummary>& list)
{
    t.AddChild(section, CString());
    for (const auto& s : list) {
        t.AddChild(L"SteelSummary", CString());
        t.SetAttribute(L"Project", Text(s.Project));
        t.SetAttribute(L"Type", Text(s.Type));
        t.SetAttribute(L"Floor", Text(s.Floor));
        t.SetAttribute(L"Component", Text(s.Component));
        t.SetAttribute(L"Weight", Dbl(s.Weight));
        t.SetAttribute(L"Hooping", Dbl(s.Hooping));
        t.SetAttribute(L"HSort", Int(s.HSort));
        t.SetAttribute(L"VSort", Int(s.VSort));
        t.GoParent();
    }
    t.GoParent();
}

void ReadSummary(XmlKit::IXMLTree& t, std::vector<TavrelKVX_DA::SteelSummary>& list)
{
    ForEachRecord(t, L"SteelSummary", false, [&list](XmlKit::IXMLTree& r) {
        TavrelKVX_DA::SteelSummary s;
        s.Project = ReadText(r, L"Project");
        s.Type = ReadText(r, L"Type");
        s.Floor = ReadText(r, L"Floor");
        s.Component = ReadText(r, L"Component");
        s.Weight = ReadDbl(r, L"Weight");
        s.Hooping = ReadDbl(r, L"Hooping");
        s.HSort = ReadInt(r, L"HSort");
        s.VSort = ReadInt(r, L"VSort");
        list.push_back(s);
    });
}

template <class Joint>
void WriteJoints(XmlKit::IXMLTree& t, const wchar_t* section, const wchar_t* record, const std::vector<Joint>& list)
{
    t.AddChild(section, CString());
    for (const auto& j : list) {
        t.AddChild(record, CString());
        t.SetAttribute(L"Project", Text(j.Project));
        t.SetAttribute(L"Type", Text(j.Type));
        t.SetAttribute(L"Floor", Text(j.Floor));
        t.SetAttribute(L"JointType", Text(j.JointType));
        t.SetAttribute(L"JointCnt", Int(j.JointCnt));
        t.SetAttribute(L"HSort", Int(j.HSort));
        t.SetAttribute(L"VSort", Int(j.VSort));
        t.GoParent();
    }
    t.GoParent();
}

template <class Joint>
void ReadJoints(XmlKit::IXMLTree& t, const wchar_t* section, const wchar_t* record, std::vector<Joint>& list)
{
    Section(t, section, record, false, [&list](XmlKit::IXMLTree& r) {
        Joint j;
        j.Project = ReadText(r, L"Project");
        j.Type = ReadText(r, L"Type");
        j.Floor = ReadText(r, L"Floor");
        j.JointType = ReadText(r, L"JointType");
        j.JointCnt = ReadInt(r, L"JointCnt");
        j.HSort = ReadInt(r, L"HSort");
        j.VSort = ReadInt(r, L"VSort");
        list.push_back(j);
    });
}

void WriteProjQ(XmlKit::IXMLTree& t, const std::vector<TavrelKVX_DA::ProjQ>& list)
{
    t.AddChild(L"ProjQData", CString());
    for (const auto& q : list) {
        t.AddChild(L"ProjQ", CString());
        t.SetAttribute(L"Project", Text(q.Project));
        t.SetAttribute(L"Quantities", Dbl(q.Quantities));
        t.GoParent();
    }
    t.GoParent();
}

void ReadProjQ(XmlKit::IXMLTree& t, std::vector<TavrelKVX_DA::ProjQ>& list)
{
    Section(t, L"ProjQData", L"ProjQ", false, [&list](XmlKit::IXMLTree& r) {
        TavrelKVX_DA::ProjQ q;
        q.Project = ReadText(r, L"Project");
        q.Quantities = ReadDbl(r, L"Quantities");
        list.push_back(q);
    });
}

void WriteConsumption(XmlKit::IXMLTree& t, const wchar_t* section, const wchar_t* record,
                      const std::vector<TavrelKVX_DA::RptDataAZConsumption>& list)
{
    t.AddChild(section, CString());
    for (const auto& c : list) {
        t.AddChild(record, CString());
        t.SetAttribute(L"Index", Int(c.Index));
        t.SetAttribute(L"ItemName", Text(c.ItemName));
        t.SetAttribute(L"CalItem", Text(c.CalItem));
        t.SetAttribute(L"Desc", Text(c.Desc));
        t.SetAttribute(L"Unit", Text(c.Unit));
        WriteProjQ(t, c.projects);
        t.GoParent();
    }
    t.GoParent();
}

void ReadConsumption(XmlKit::IXMLTree& t, const wchar_t* section, const wchar_t* record,
                     std::vector<TavrelKVX_DA::RptDataAZConsumption>& list)
{
    Section(t, section, record, false, [&list](XmlKit::IXMLTree& r) {
        TavrelKVX_DA::RptDataAZConsumption c;
        c.Index = ReadInt(r, L"Index");
        c.ItemName = ReadText(r, L"ItemName");
        c.CalItem = ReadText(r, L"CalItem");
        c.Desc = ReadText(r, L"Desc");
        c.Unit = ReadText(r, L"Unit");
        ReadProjQ(r, c.projects);
        list.push_back(c);
    });
}

void WriteChartItems(XmlKit::IXMLTree& t, const wchar_t* section, const std::vector<TavrelKVX_DA::ChartItem>& list)
{
    t.AddChild(section, CString());
    for (const auto& i : list) {
        t.AddChild(L"info", CString());
        t.SetAttribute(L"mark", Text(i.mark));
        t.SetAttribute(L"title", Text(i.title));
        t.SetAttribute(L"value", Dbl(i.value));
        t.SetAttribute(L"index", Int(i.index));
        t.SetAttribute(L"updating", Int(i.updating ? 1 : 0));
        t.GoParent();
    }
    t.GoParent();
}

void ReadChartItems(XmlKit::IXMLTree& t, const wchar_t* section, std::vector<TavrelKVX_DA::ChartItem>& list)
{
    Section(t, section, L"info", false, [&list](XmlKit::IXMLTree& r) {
        TavrelKVX_DA::ChartItem i;
        i.mark = ReadText(r, L"mark");
        i.title = ReadText(r, L"title");
        i.value = ReadDbl(r, L"value");
        i.index = ReadInt(r, L"index");
        i.updating = ReadInt(r, L"updating") != 0;
        list.push_back(i);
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
    t.SetAttribute(L"analyseType", Int(d.analyseType));
    t.SetAttribute(L"reportType", Int(d.reportType));
    t.SetAttribute(L"reportMode", Int(d.reportMode));
    t.SetAttribute(L"reportSingle", Int(d.reportSingle));
    t.SetAttribute(L"title", d.title);
    t.SetAttribute(L"desc", d.desc);
    t.GoParent();
    if (d.analyseType == kAnalyseGjWeight) {
        WriteSummary(t, L"SteelSummaryData", d.SteelSummaryData);
        WriteSummary(t, L"SteelSummarySumData", d.SteelSummarySumData);
        t.AddChild(L"SteelContrastData", CString());
        for (const auto& c : d.SteelContrastData) {
            t.AddChild(L"SteelContrast", CString());
            t.SetAttribute(L"Project", Text(c.Project));
            t.SetAttribute(L"Type", Text(c.Type));
            t.SetAttribute(L"Floor", Text(c.Floor));
            t.SetAttribute(L"Component", Text(c.Component));
            t.SetAttribute(L"Weight", Dbl(c.Weight));
            t.SetAttribute(L"HSort", Int(c.HSort));
            t.SetAttribute(L"VSort", Int(c.VSort));
            t.GoParent();
        }
        t.GoParent();
    } else if (d.analyseType == kAnalyseGjJoint) {
        WriteJoints(t, L"SteelJointSummaryData", L"SteelJointSummary", d.SteelJointSummaryData);
        WriteJoints(t, L"SteelJointContrastData", L"SteelJointContrast", d.SteelJointContrastData);
    } else {
        t.AddChild(L"ProjectList", CString());
        for (const ProjStruct& p : d.ProjectList) {
            t.AddChild(L"Project", CString());
            t.SetAttribute(L"ProjMark", p.ProjMark);
            t.SetAttribute(L"ProjName", Replaced(p.ProjName, L"\r\n", kCrLfMark));
            t.SetAttribute(L"ProjPrice", Dbl(p.ProjPrice));
            t.GoParent();
        }
        t.GoParent();
        if (d.analyseType == kAnalyseAzxhl) {
            WriteConsumption(t, L"AZConsumptionData", L"AZConsumption", d.AZConsumptionData);
        } else if (d.analyseType == kAnalyseAzShigh) {
            WriteConsumption(t, L"AZSHighData", L"AZSHigh", d.AZConsumptionData);
        } else if (d.analyseType == kAnalyseAzAnnex) {
            t.AddChild(L"AZAnnexData", CString());
            for (const auto& a : d.AZAnnexData) {
                t.AddChild(L"AZAnnex", CString());
                t.SetAttribute(L"Index", Int(a.Index));
                t.SetAttribute(L"ItemName", Text(a.ItemName));
                t.SetAttribute(L"Desc", Text(a.Desc));
                t.SetAttribute(L"Unit", Text(a.Unit));
                WriteProjQ(t, a.projects);
                t.GoParent();
            }
            t.GoParent();
        } else {
            t.AddChild(L"RowList", CString());
            for (const auto& line : d.RowList) {
                t.AddChild(L"Line", CString());
                t.SetAttribute(L"index", Int(line.index));
                t.AddChild(L"LineAttr", CString());
                t.SetAttribute(L"LineType", Int(line.LineType));
                t.SetAttribute(L"serial", Text(line.serial));
                t.SetAttribute(L"name", Text(line.name));
                t.SetAttribute(L"desc", Text(line.desc));
                t.SetAttribute(L"unit", Text(line.unit));
                t.SetAttribute(L"weight", Dbl(line.weight));
                t.SetAttribute(L"TotalAmount", Dbl(line.TotalAmount));
                t.SetAttribute(L"TotalPrice", Dbl(line.TotalPrice));
                t.GoParent();
                auto values = d.LineValue.find(line.index);
                if (values != d.LineValue.end()) {
                    t.AddChild(L"LineValue", CString());
                    for (const auto& v : values->second) {
                        t.AddChild(L"ProjValue", CString());
                        t.SetAttribute(L"Mark", Text(v.Mark));
                        t.SetAttribute(L"Quantities", Dbl(v.Quantities));
                        t.SetAttribute(L"UnitPrice", Dbl(v.UnitPrice));
                        t.SetAttribute(L"SumPrice", Dbl(v.SumPrice));
                        t.GoParent();
                    }
                    t.GoParent();
                }
                t.GoParent();
            }
            t.GoParent();
        }
    }
    if (d.analyseType == kAnalyseZjqd || d.analyseType == kAnalyseZjde) {
        t.AddChild(L"ProjectFund", CString());
        for (const auto& f : d.ProjectFund) {
            t.AddChild(L"UnitProject", CString());
            t.SetAttribute(L"UnitProjKey", f.UnitProjKey);
            t.SetAttribute(L"UnitProjName", Replaced(f.UnitProjName, L"\r\n", kCrLfMark));
            WritePrices(t, f);
            t.GoParent();
        }
        t.GoParent();
        t.AddChild(L"RowFund", CString());
        for (const auto& [index, f] : d.RowFund) {
            t.AddChild(L"LineFund", CString());
            t.SetAttribute(L"LineIndex", Int(index));
            t.SetAttribute(L"Quantities", Dbl(f.Quantities));
            t.SetAttribute(L"UnitPrice", Dbl(f.UnitPrice));
            WritePrices(t, f);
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
        d.analyseType = ReadInt(t, L"analyseType");
        d.reportType = ReadInt(t, L"reportType");
        d.reportMode = ReadInt(t, L"reportMode");
        d.reportSingle = ReadInt(t, L"reportSingle");
        d.title = XmlKit::AttributeText(t, L"title");
        d.desc = XmlKit::AttributeText(t, L"desc");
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
        Section(t, L"SteelContrastData", L"SteelContrast", false, [&d](XmlKit::IXMLTree& r) {
            TavrelKVX_DA::SteelContrast c;
            c.Project = ReadText(r, L"Project");
            c.Type = ReadText(r, L"Type");
            c.Floor = ReadText(r, L"Floor");
            c.Component = ReadText(r, L"Component");
            c.Weight = ReadDbl(r, L"Weight");
            c.HSort = ReadInt(r, L"HSort");
            c.VSort = ReadInt(r, L"VSort");
            d.SteelContrastData.push_back(c);
        });
    } else if (type == kAnalyseGjJoint) {
        ReadJoints(t, L"SteelJointSummaryData", L"SteelJointSummary", d.SteelJointSummaryData);
        ReadJoints(t, L"SteelJointContrastData", L"SteelJointContrast", d.SteelJointContrastData);
    } else {
        Section(t, L"ProjectList", L"Project", true, [&d](XmlKit::IXMLTree& r) {
            ProjStruct p;
            p.ProjMark = XmlKit::AttributeText(r, L"ProjMark");
            p.ProjName = Replaced(XmlKit::AttributeText(r, L"ProjName"), kCrLfMark, L"\r\n");
            p.ProjPrice = ReadDbl(r, L"ProjPrice");
            d.ProjectList.push_back(p);
        });
        if (type == kAnalyseAzxhl) {
            ReadConsumption(t, L"AZConsumptionData", L"AZConsumption", d.AZConsumptionData);
        } else if (type == kAnalyseAzShigh) {
            ReadConsumption(t, L"AZSHighData", L"AZSHigh", d.AZConsumptionData);
        } else if (type == kAnalyseAzAnnex) {
            Section(t, L"AZAnnexData", L"AZAnnex", false, [&d](XmlKit::IXMLTree& r) {
                TavrelKVX_DA::RptDataAZAnnex a;
                a.Index = ReadInt(r, L"Index");
                a.ItemName = ReadText(r, L"ItemName");
                a.Desc = ReadText(r, L"Desc");
                a.Unit = ReadText(r, L"Unit");
                ReadProjQ(r, a.projects);
                d.AZAnnexData.push_back(a);
            });
        } else {
            Section(t, L"RowList", L"Line", true, [&d](XmlKit::IXMLTree& r) {
                const int index = ReadInt(r, L"index");
                if (!XmlKit::EnterChildElement(r, L"LineAttr", 0)) return;
                TavrelKVX_DA::AnalyseAttr line;
                line.index = index;
                line.LineType = ReadInt(r, L"LineType");
                line.serial = ReadText(r, L"serial");
                line.name = ReadText(r, L"name");
                line.desc = ReadText(r, L"desc");
                line.unit = ReadText(r, L"unit");
                line.weight = ReadDbl(r, L"weight");
                line.TotalAmount = ReadDbl(r, L"TotalAmount");
                line.TotalPrice = ReadDbl(r, L"TotalPrice");
                r.GoParent();
                d.RowList.push_back(line);
                std::vector<TavrelKVX_DA::AnalyseValue> values;
                if (Section(r, L"LineValue", L"ProjValue", true, [&values](XmlKit::IXMLTree& v) {
                        TavrelKVX_DA::AnalyseValue value;
                        value.Mark = ReadText(v, L"Mark");
                        value.Quantities = ReadDbl(v, L"Quantities");
                        value.UnitPrice = ReadDbl(v, L"UnitPrice");
                        value.SumPrice = ReadDbl(v, L"SumPrice");
                        values.push_back(value);
                    }))
                    d.LineValue[index] = values;
            });
        }
    }
    if (type == kAnalyseZjqd || type == kAnalyseZjde) {
        Section(t, L"ProjectFund", L"UnitProject", true, [&d](XmlKit::IXMLTree& r) {
            TavrelKVX_DA::UnitProjFund f;
            f.UnitProjKey = XmlKit::AttributeText(r, L"UnitProjKey");
            f.UnitProjName = Replaced(XmlKit::AttributeText(r, L"UnitProjName"), kCrLfMark, L"\r\n");
            ReadPrices(r, f);
            d.ProjectFund.push_back(f);
        });
        Section(t, L"RowFund", L"LineFund", true, [&d](XmlKit::IXMLTree& r) {
            TavrelKVX_DA::AnalyseLineFund f;
            f.Quantities = ReadDbl(r, L"Quantities");
            f.UnitPrice = ReadDbl(r, L"UnitPrice");
            ReadPrices(r, f);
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

bool CChartInfoFile::LoadDefault()
{
    return LoadFrom(GetWaypoints()->GetUserDataDir() + kDefaultFile);
}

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
    WriteChartItems(t, L"project", project);
    WriteChartItems(t, L"levelInfo", levelInfo);
    WriteChartItems(t, L"perInfo", perInfo);
    t.AddChild(L"areaInfo", CString());
    for (const auto& a : areaInfo) {
        t.AddChild(L"info", CString());
        t.SetAttribute(L"mark", Text(a.mark));
        t.SetAttribute(L"name", Text(a.name));
        t.SetAttribute(L"area", Dbl(a.area));
        t.GoParent();
    }
    t.GoParent();
    t.AddChild(L"fundInfo", CString());
    for (const auto& f : fundInfo) {
        t.AddChild(L"info", CString());
        t.SetAttribute(L"projKey", Text(f.projKey));
        t.SetAttribute(L"projName", Text(f.projName));
        WritePrices(t, f);
        t.GoParent();
    }
    t.GoParent();
    t.AddChild(L"chapterInfo", CString());
    for (const auto& [key, values] : chapterInfo) {
        for (const auto& v : values) {
            t.AddChild(L"info", CString());
            t.SetAttribute(L"key", Text(key));
            t.SetAttribute(L"mark", Text(v.mark));
            t.SetAttribute(L"projID", Text(v.projID));
            t.SetAttribute(L"SumPrice", Dbl(v.value));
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
    ReadChartItems(t, L"project", project);
    ReadChartItems(t, L"levelInfo", levelInfo);
    ReadChartItems(t, L"perInfo", perInfo);
    Section(t, L"areaInfo", L"info", false, [this](XmlKit::IXMLTree& r) {
        TavrelKVX_DA::AreaItem a;
        a.mark = ReadText(r, L"mark");
        a.name = ReadText(r, L"name");
        a.area = ReadDbl(r, L"area");
        areaInfo.push_back(a);
    });
    Section(t, L"fundInfo", L"info", false, [this](XmlKit::IXMLTree& r) {
        TavrelKVX_DA::FundItem f;
        f.projKey = ReadText(r, L"projKey");
        f.projName = ReadText(r, L"projName");
        ReadPrices(r, f);
        fundInfo.push_back(f);
    });
    Section(t, L"chapterInfo", L"info", false, [this](XmlKit::IXMLTree& r) {
        TavrelKVX_DA::ChartValue v;
        v.mark = ReadText(r, L"mark");
        v.projID = ReadText(r, L"projID");
        v.value = ReadDbl(r, L"SumPrice");
        chapterInfo[ReadText(r, L"key")].push_back(v);
    });
    return true;
}

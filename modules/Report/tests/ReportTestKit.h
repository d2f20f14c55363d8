#pragma once

#include <unistd.h>
#include <filesystem>
#include <random>
#include <string>

#include "Report/DataTransfer.h"
#include "Report/ReportDataSerialization.h"
#include "Report/ReportRights.h"
#include "Reservoir/IPermissionInfo.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace ReportTestKit {

// The user's rights while it lives: the function names and codes it holds.
class Rights : public KVX_PERMISSION::IPermissionInfo {
public:
    Rights(std::vector<CString> names, std::vector<CString> codes = {})
        : m_names(std::move(names)), m_codes(std::move(codes))
    {
        m_previous = ReportRights::SetRightsForTests(this);
    }
    ~Rights() override { ReportRights::SetRightsForTests(m_previous); }
    bool HasModuleRight(int) override { return true; }
    bool HasFunctionCode(const CString& code) override { return Holds(m_codes, code); }
    bool HasFunctionName(const CString& name) override { return Holds(m_names, name); }

private:
    static bool Holds(const std::vector<CString>& list, const CString& item)
    {
        for (const CString& held : list)
            if (held == item) return true;
        return false;
    }
    std::vector<CString> m_names;
    std::vector<CString> m_codes;
    KVX_PERMISSION::IPermissionInfo* m_previous = nullptr;
};

// The user data folder of a server of this test's own, removed with the fixture; a user without
// rights unless a test says otherwise.
class OwnUserData {
public:
    explicit OwnUserData(const char* name)
    {
        // The process id and a random number: screen tests run in process namespaces of their own, where
        // two programs side by side may have one id.
        GetWaypointsInit()->SetServerName(CString::Formatted(L"%hs-%d-%08x", name, static_cast<int>(getpid()),
                                                             static_cast<unsigned>(std::random_device{}())));
        folder = GetWaypoints()->GetUserDataDir();
        serverFolder = GetWaypoints()->GetServerDataDir();
    }
    ~OwnUserData()
    {
        ReleaseDataTransfer();
        std::error_code ignored;
        std::filesystem::remove_all(os::text::ToUtf8(serverFolder), ignored);
        GetWaypointsInit()->SetServerName(L"");
    }
    std::string File(const wchar_t* name) const { return os::text::ToUtf8(folder + name); }
    // The record as the last report the window shows at its next ShowLastReport.
    bool WriteLastReport(const CReportDataSerialization& r) const
    {
        std::string bytes;
        return TextArchive::SaveToWideText(r, bytes) && os::WriteFile(folder + CDataTransfer::kLastReportFile, bytes);
    }
    Rights noRights{{}};
    CString folder;
    CString serverFolder;
};

// A civil-works bill result (analysis type 4) of two projects: a chapter heading and two items,
// the second absent in the second project.
inline CReportDataSerialization TwoProjectBill(int tableKind)
{
    CReportDataSerialization r;
    r.analyseType = kAnalyseTjqd;
    r.reportType = tableKind;
    r.title = L"土建清单分析";
    ProjStruct a;
    a.ProjMark = L"1$SLMD";
    a.ProjName = L"住宅楼\n主体-模型";
    a.ProjPrice = 1503.5;
    ProjStruct b;
    b.ProjMark = L"2$SLMD";
    b.ProjName = L"商业楼";
    b.ProjPrice = 800;
    r.ProjectList = {a, b};
    TavrelKVX_DA::AnalyseAttr chapter;
    chapter.index = 1;
    chapter.name = L"土石方工程";
    chapter.LineType = TavrelKVX_DA::kChapterLine;
    chapter.TotalPrice = 1500;
    TavrelKVX_DA::AnalyseAttr item;
    item.index = 2;
    item.serial = L"010101001";
    item.name = L"平整场地";
    item.desc = L"三类土";
    item.unit = L"m2";
    item.TotalPrice = 1500;
    item.TotalAmount = 600;
    item.weight = 2.5;
    TavrelKVX_DA::AnalyseAttr other = item;
    other.index = 3;
    other.serial = L"010101002";
    other.name = L"挖一般土方";
    other.TotalPrice = 803.5;
    other.TotalAmount = 100.004;
    other.weight = 8.035;
    r.RowList = {chapter, item, other};
    auto value = [](const wchar_t* mark, double q, double u, double s, bool absent = false) {
        TavrelKVX_DA::AnalyseValue v;
        v.Mark = mark;
        v.Quantities = q;
        v.UnitPrice = u;
        v.SumPrice = s;
        v.absent = absent;
        return v;
    };
    r.LineValue[1] = {value(L"1$SLMD", 0, 0, 700), value(L"2$SLMD", 0, 0, 800)};
    r.LineValue[2] = {value(L"1$SLMD", 300, 2.5, 700), value(L"2$SLMD", 300, 2.5, 800)};
    r.LineValue[3] = {value(L"1$SLMD", 100.004, 8.035, 803.5), value(L"2$SLMD", 0, 0, 0, true)};
    return r;
}

// A cost bill result (analysis type 1) on the fund table: the two-project bill with line funds (a
// line without its own serial, a second line of id 0) and two unit projects' funds.
inline CReportDataSerialization CostDetail()
{
    CReportDataSerialization r = TwoProjectBill(kTableFund);
    r.analyseType = kAnalyseZjqd;
    r.RowList[2].serial.clear();
    r.RowList.push_back(r.RowList[1]);
    r.RowList.back().index = 0;
    TavrelKVX_DA::AnalyseLineFund f;
    f.Quantities = 600;
    f.UnitPrice = 2.5;
    f.SumPrice = 1234.5;
    f.RgfPrice = 100;
    r.RowFund[1] = f;
    r.RowFund[2] = f;
    TavrelKVX_DA::UnitProjFund a;
    a.SumPrice = 1000;
    a.SjfPrice = 10;
    r.ProjectFund = {a, a};
    return r;
}

// An installation result of two models (consumption, or annex items for kAnalyseAzAnnex): a pipe and a
// subtotal row without values.
inline CReportDataSerialization Installation(int type, int tableKind)
{
    CReportDataSerialization r;
    r.analyseType = type;
    r.reportType = tableKind;
    ProjStruct a;
    a.ProjMark = L"11";
    a.ProjName = L"给排水\n主楼-安装模型";
    ProjStruct b;
    b.ProjMark = L"12";
    b.ProjName = L"电气";
    r.ProjectList = {a, b};
    TavrelKVX_DA::RptDataAZConsumption pipe;
    pipe.Index = 1;
    pipe.ItemName = L"镀锌钢管";
    pipe.CalItem = L"管道";
    pipe.Desc = L"DN25$丝接";
    pipe.Unit = L"m";
    pipe.projects = {TavrelKVX_DA::ProjQ{L"11", 12.4, false}, TavrelKVX_DA::ProjQ{L"12", 3, false}};
    TavrelKVX_DA::RptDataAZConsumption none = pipe;
    none.Index = 0;
    none.ItemName = L"小计";
    none.projects = {TavrelKVX_DA::ProjQ{L"11", 0, true}, TavrelKVX_DA::ProjQ{L"12", 0, true}};
    if (type == kAnalyseAzAnnex) {
        for (const auto& row : {pipe, none}) {
            TavrelKVX_DA::RptDataAZAnnex annex;
            annex.Index = row.Index;
            annex.ItemName = row.ItemName;
            annex.Desc = row.Desc;
            annex.Unit = row.Unit;
            annex.projects = row.projects;
            r.AZAnnexData.push_back(annex);
        }
    } else {
        r.AZConsumptionData = {pipe, none};
    }
    return r;
}

// A rebar weight result (analysis type 7) of one project: two grades on two floors, and the comparison
// rows with "总重" and "其中箍筋".
inline CReportDataSerialization RebarWeights(int tableKind)
{
    CReportDataSerialization r;
    r.analyseType = kAnalyseGjWeight;
    r.reportType = tableKind;
    r.SetRebarColumnWidth(1.8);  // the analysis's contrast width, kept as 1
    auto summary = [](const wchar_t* project, const wchar_t* type, const wchar_t* floor, double weight, int h, int v) {
        TavrelKVX_DA::SteelSummary s;
        s.Project = project;
        s.Type = type;
        s.Floor = floor;
        s.Component = L"∮∮梁";
        s.Weight = weight;
        s.Hooping = weight / 10;
        s.HSort = h;
        s.VSort = v;
        return s;
    };
    r.SteelSummaryData = {summary(L"住宅楼", L"2#12", L"1", 100, 1, 1), summary(L"住宅楼", L"3#20", L"2", 200, 2, 2)};
    r.SteelSummarySumData = r.SteelSummaryData;
    auto contrast = [](const wchar_t* type, double weight) {
        TavrelKVX_DA::SteelContrast c;
        c.Project = L"住宅楼";
        c.Type = type;
        c.Floor = L"1";
        c.Component = L"∮∮梁";
        c.Weight = weight;
        return c;
    };
    r.SteelContrastData = {contrast(L"2#12", 100), contrast(L"总重", 300), contrast(L"其中箍筋", 30)};
    return r;
}

// A chart item of a mark, a title and a value.
inline TavrelKVX_DA::ChartItem ChartItem(const wchar_t* mark, const wchar_t* title, double value)
{
    TavrelKVX_DA::ChartItem item;
    item.mark = mark;
    item.title = title;
    item.value = value;
    return item;
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The archive text of a record, as UTF-8 (the file holds it as UTF-16LE).
inline std::string ArchiveText(const CReportDataSerialization& r)
{
    std::string bytes;
    TextArchive::SaveToWideText(r, bytes);
    return os::text::ToUtf8(os::text::FromUtf16Le(bytes));
}

}  // namespace ReportTestKit

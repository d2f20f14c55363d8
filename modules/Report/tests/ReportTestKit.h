#pragma once

#include <filesystem>
#include <string>
#include <unistd.h>

#include "Report/DataTransfer.h"
#include "Report/ReportDataSerialization.h"
#include "Report/ReportRights.h"
#include "Reservoir/IPermissionInfo.h"
#include "Waypoints/Waypoints.h"
#include "os/TextCodec.h"

namespace ReportTestKit {

// The user's rights while it lives: the function names and codes it holds.
class Rights : public KVX_PERMISSION::IPermissionInfo {
public:
    Rights(std::vector<CString> names, std::vector<CString> codes = {}) : m_names(std::move(names)), m_codes(std::move(codes))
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
        GetWaypointsInit()->SetServerName(CString::Formatted(L"%hs-%d", name, static_cast<int>(getpid())));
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

// A chart item of a mark, a title and a value.
inline TavrelKVX_DA::ChartItem ChartItem(const wchar_t* mark, const wchar_t* title, double value)
{
    TavrelKVX_DA::ChartItem item;
    item.mark = mark;
    item.title = title;
    item.value = value;
    return item;
}

inline bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The archive text of a record, as UTF-8 (the file holds it as UTF-16LE).
inline std::string ArchiveText(const CReportDataSerialization& r)
{
    std::string bytes;
    TextArchive::SaveToWideText(r, bytes);
    return os::text::ToUtf8(os::text::FromUtf16Le(bytes));
}

}  // namespace ReportTestKit

#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "LocalStore/LocalStore.h"
#include "Reservoir/FunctionLog.h"
#include "Reservoir/IProjMng.h"
#include "Vedivov/PlanTaskBar.h"
#include "Vedivov/VedivovModule.h"

// Stand-ins of the cockpit's outside objects, shared by the headless and the on-screen tests.
namespace KVX_VEDIVOV {

inline COleDateTime Day(int y, int m, int d) { return COleDateTime(y, m, d, 0, 0, 0); }

// A bill-item task of a floor with its four dates.
inline VedivovItemSummary Task(const wchar_t* label, const wchar_t* floor, COleDateTime planStart, COleDateTime planEnd,
                               COleDateTime actualStart, COleDateTime actualEnd)
{
    VedivovItemSummary t;
    t.label = label;
    t.name = CString(L"任务") + label;
    t.floor = floor;
    t.planStart = planStart;
    t.planEnd = planEnd;
    t.actualStart = actualStart;
    t.actualEnd = actualEnd;
    return t;
}

// The data layer as the cockpit sees it: one unit project's four dates and its loader.
struct DataStandIn : IVedivovData {
    VedivovPeriod period{Day(2024, 3, 1), Day(2024, 12, 31), Day(2024, 3, 4), Day(2024, 12, 20)};
    bool periodOk = true;
    bool known3D = true;
    std::vector<std::string> calls;
    WindowPoster poster;
    // Called inside TerminateLoad, as the frame closes itself.
    std::function<void()> onTerminate;
    COleDateTime loadedUntil;
    bool loaded = false;

    bool IsProjectKnown(int) override { return known3D; }
    bool GetEntirePeriod(int, VedivovPeriod& p) override
    {
        p = period;
        return periodOk;
    }
    bool GetWholePeriod(int, COleDateTime& s, COleDateTime& e) override
    {
        s = period.planStart;
        e = period.planEnd;
        return true;
    }
    bool GetActualPeriod(int, COleDateTime&, COleDateTime&) override { return false; }
    bool GetPlanPeriod(int, COleDateTime&, COleDateTime&) override { return false; }
    // Bill-item tasks by their earlier start: those after `from` up to `to`.
    std::vector<VedivovItemSummary> tasks;
    bool IsQDInfoExist(int) override { return !tasks.empty(); }
    // Item details of every task, the filters last asked with; a call fails while detailOk is false.
    std::vector<StQDDetail> qdDetails;
    std::vector<StDEDetail> deDetails;
    std::vector<DimCondition> detailFilters;
    bool detailOk = true;
    bool GetQDDetail(int, const std::vector<DimCondition>& f, std::vector<StQDDetail>& out) override
    {
        detailFilters = f;
        out = qdDetails;
        return detailOk;
    }
    bool deInfo = false;
    // Norm-item tasks, asked like the bill-item ones.
    std::vector<VedivovItemSummary> deTasks;
    bool IsDEInfoExist(int) override { return deInfo || !deTasks.empty(); }
    bool GetDEDetail(int, const std::vector<DimCondition>& f, std::vector<StDEDetail>& out) override
    {
        detailFilters = f;
        out = deDetails;
        return detailOk;
    }
    // Cost points of the bill items and of the norm items.
    std::vector<StCostInfo> qdCosts, deCosts;
    bool GetQDCostInfo(int, const CString&, std::vector<StCostInfo>& c) override
    {
        c = qdCosts;
        return true;
    }
    bool GetDECostInfo(int, const CString&, std::vector<StCostInfo>& c) override
    {
        c = deCosts;
        return true;
    }
    // The components' records whose begin or end lies after `from` up to `to`.
    std::vector<VedivovEntityView> entities;
    bool GetCompareEntities(int, const COleDateTime& from, const COleDateTime& to,
                            std::vector<VedivovEntityView*>& out) override
    {
        for (VedivovEntityView& e : entities)
            if ((e.dtFirst > from && e.dtFirst <= to) || (e.dtSecond > from && e.dtSecond <= to)) out.push_back(&e);
        return true;
    }
    bool GetPlanEntities(int, const COleDateTime&, const COleDateTime&, std::vector<VedivovEntityView*>&) override
    {
        return false;
    }
    bool GetActualEntities(int, const COleDateTime&, const COleDateTime&, std::vector<VedivovEntityView*>&) override
    {
        return false;
    }
    bool QueryQDCache(int, const COleDateTime& from, const COleDateTime& to,
                      std::vector<VedivovItemSummary*>& out) override
    {
        for (VedivovItemSummary& t : tasks) {
            const COleDateTime start = t.actualStart < t.planStart ? t.actualStart : t.planStart;
            if (start > from && start <= to) out.push_back(&t);
        }
        return !tasks.empty();
    }
    bool QueryDECache(int, const COleDateTime& from, const COleDateTime& to,
                      std::vector<VedivovItemSummary*>& out) override
    {
        for (VedivovItemSummary& t : deTasks) {
            const COleDateTime start = t.actualStart < t.planStart ? t.actualStart : t.planStart;
            if (start > from && start <= to) out.push_back(&t);
        }
        return !deTasks.empty();
    }
    bool StartLoad(int, const CString&, WindowPoster p) override
    {
        calls.push_back("StartLoad");
        poster = std::move(p);
        return true;
    }
    int StopLoad(int) override
    {
        calls.push_back("StopLoad");
        return 0;
    }
    bool GetLoadedUntil(int, COleDateTime& until) override
    {
        until = loadedUntil;
        return loaded;
    }
    int TerminateLoad(int) override
    {
        calls.push_back("TerminateLoad");
        if (onTerminate) onTerminate();
        return 1;
    }
    int ForgetPeriod(int) override
    {
        calls.push_back("ForgetPeriod");
        return 1;
    }
};

struct FilesStandIn : I3DFileMng {
    CString localPath;  // empty: no local file
    CString askedVersion;
    int downloads = 0;
    int GetLocal3DFile(int, CString& path, CString& version) override
    {
        askedVersion = version;
        path = localPath;
        return localPath.IsEmpty() ? 0 : 1;
    }
    int Download3DFile(int) override { return ++downloads; }
    int Delete3DFile(int) override { return 0; }
};

// The attribute list: nick names of two codes.
struct PropertyStandIn : IPropertyModule {
    void GetAttrNames(std::vector<CString>& codes) override { codes = {L"TJ", L"MB"}; }
    void GetAttrNames2(std::vector<CString>& names) override { names = {L"体积", L"模板"}; }
    CString GetAttrNickName(const CString& code) override
    {
        return code == L"TJ" ? L"体积" : code == L"MB" ? L"模板" : L"";
    }
    CString GetAttrName(const CString&) override { return {}; }
    int* GetAttrMap(const CString&) override { return nullptr; }
    void ClearAttrs() override {}
    void CopyAttrMap(const std::map<CString, int>&) override {}
    int FindAttrValue(const CString&) override { return 1; }
    bool DeleteProjectAttr(int, const CString&, const std::vector<CString>&) override { return false; }
    CString GetAttrTitle() override { return {}; }
};

struct FunctionLogStandIn : IQXFunctionLogMgr {
    std::vector<FunctionUseRecord> records;
    void AddFunctionLog(const FunctionUseRecord& r) override { records.push_back(r); }
};

// Clicks the middle of the visible part of the first task bar (not a group's) that shows in the
// chart; false when none does.
inline bool ClickTaskBarInView(CPlanTaskBar& tasks)
{
    uikit::GanttChart& chart = tasks.GetChart();
    const uikit::Rect area = chart.GetChartArea();
    for (int i = 0; i < chart.GetItemCount(); ++i) {
        const uikit::Rect bar = chart.GetBarRect(i);
        const int left = std::max(bar.left, area.left), right = std::min(bar.right, area.right);
        if (chart.GetItem(i).group || right <= left || bar.top < area.top || bar.bottom > area.bottom) continue;
        chart.LButtonDown(uikit::Point{(left + right) / 2, (bar.top + bar.bottom) / 2});
        return true;
    }
    return false;
}

}  // namespace KVX_VEDIVOV

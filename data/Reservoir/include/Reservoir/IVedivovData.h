#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Reservoir/DimCondition.h"
#include "SvcVedivov/VedivovServices.h"
#include "os/CString.h"
#include "os/Export.h"
#include "os/OleDateTime.h"

namespace KVX_VEDIVOV {

// The cockpit add-in's records: a project's four dates, a bill- or norm-item summary and a model
// entity as the services hand them out. A date the server did not give is VedivovUnsetDate()
// (2200-01-01 00:00:00), the no-date value.
using VedivovPeriod = StTimeScope;
using VedivovItemSummary = StItemSummary;
using VedivovEntity = StEntityInfo;

// One entity as the playback shows it in one period: the entity's two texts, the days it marks and
// how its actual end compares with the plan.
struct VedivovEntityView {
    CString strText1;
    CString strText2;
    COleDateTime dtFirst;
    COleDateTime dtSecond;
    int32_t nState = 0;  // 0 on time or not comparable, 1 ended before the plan, 2 ended after it
};

// Posted by the loader to the cockpit's window, both parameters 0: one more 31-day window is loaded,
// or a call failed and the load ended.
constexpr unsigned WM_VEDIVOV_WINDOW_LOADED = 2281;
constexpr unsigned WM_VEDIVOV_LOAD_FAILED = 2282;

// Posts a message to the caller's window (the cockpit passes its window's PostMessage): the data
// layer has no window of its own. Called on the loader thread; it must not call back.
using WindowPoster = std::function<void(unsigned message, uintptr_t wParam, intptr_t lParam)>;

// The cockpit's data: direct calls of the cockpit services, and caches a loader thread fills one
// 31-day window of project time after the other while the cockpit is open. Ids are the unit
// projects' proxy ids. Out lists are appended to; the records the entity and cache queries hand
// out stay the data object's and are valid until the project's caches are cleared.
class KVX_API IVedivovData {
public:
    virtual ~IVedivovData() = default;
    // True when the version (a project id, not its series) has a 3-D model file on the server (the
    // project cache's list).
    virtual bool IsProjectKnown(int nProjId) = 0;
    // The project's four dates, asked once and kept until ForgetPeriod; false when the call failed.
    virtual bool GetEntirePeriod(int nProxyId, VedivovPeriod& period) = 0;
    // The earlier of the starts and the later of the ends (a missing one ignored).
    virtual bool GetWholePeriod(int nProxyId, COleDateTime& dtStart, COleDateTime& dtEnd) = 0;
    // Both the no-date value when either date is missing, still true.
    virtual bool GetActualPeriod(int nProxyId, COleDateTime& dtStart, COleDateTime& dtEnd) = 0;
    // Both the no-date value and false when either date is missing.
    virtual bool GetPlanPeriod(int nProxyId, COleDateTime& dtStart, COleDateTime& dtEnd) = 0;
    virtual bool IsQDInfoExist(int nProxyId) = 0;
    virtual bool GetQDDetail(int nProxyId, const std::vector<DimCondition>& conditions,
                             std::vector<StQDDetail>& details) = 0;
    virtual bool IsDEInfoExist(int nProxyId) = 0;
    virtual bool GetDEDetail(int nProxyId, const std::vector<DimCondition>& conditions,
                             std::vector<StDEDetail>& details) = 0;
    virtual bool GetQDCostInfo(int nProxyId, const CString& strProjType, std::vector<StCostInfo>& costs) = 0;
    virtual bool GetDECostInfo(int nProxyId, const CString& strProjType, std::vector<StCostInfo>& costs) = 0;
    // The entity views of the days (from, to] of the whole, plan or actual period; false when the
    // period has no start or `to` lies past its last day.
    virtual bool GetCompareEntities(int nProxyId, const COleDateTime& dtFrom, const COleDateTime& dtTo,
                                    std::vector<VedivovEntityView*>& views) = 0;
    virtual bool GetPlanEntities(int nProxyId, const COleDateTime& dtFrom, const COleDateTime& dtTo,
                                 std::vector<VedivovEntityView*>& views) = 0;
    virtual bool GetActualEntities(int nProxyId, const COleDateTime& dtFrom, const COleDateTime& dtTo,
                                   std::vector<VedivovEntityView*>& views) = 0;
    // The loaded summaries whose earlier start lies in (from, to], in loading order; false when
    // nothing was loaded for the project.
    virtual bool QueryQDCache(int nProxyId, const COleDateTime& dtFrom, const COleDateTime& dtTo,
                              std::vector<VedivovItemSummary*>& items) = 0;
    virtual bool QueryDECache(int nProxyId, const COleDateTime& dtFrom, const COleDateTime& dtTo,
                              std::vector<VedivovItemSummary*>& items) = 0;
    // Locks the project in use and starts the loader unless one runs (then the id and type are not
    // taken); true when a loader runs afterwards.
    virtual bool StartLoad(int nProxyId, const CString& strProjType, WindowPoster poster) = 0;
    // Unlocks the project, ends the loader and clears the loaded data of its project (the periods
    // stay); 0. Never waits for a call in flight; nothing is merged or posted once it returned.
    virtual int StopLoad(int nProxyId) = 0;
    virtual bool GetLoadedUntil(int nProxyId, COleDateTime& dtUntil) = 0;
    // Ends the loader and keeps what it loaded: a later start goes on after the loaded-until date; 1.
    virtual int TerminateLoad(int nProxyId) = 0;
    // Drops the kept period, so the next GetEntirePeriod asks again; 1.
    virtual int ForgetPeriod(int nProxyId) = 0;
};

// The orders of the merges. A floor's code: its number (+100 for exactly "0", so the ground floor
// sorts after the floors above), truncated, ×100, as "%.5d" ("3" → "00300", "0" → "10000").
KVX_API CString VedivovFloorCode(const CString& strFloor);
// Norm-item labels split at "." (else "-") into numbers compared over the shorter length:
// 1.9 before 1.10, 2-1 before 10-1; equal parts are not "before".
KVX_API bool VedivovLabelBefore(const CString& strLeft, const CString& strRight);

}  // namespace KVX_VEDIVOV

// The registry's object.
KVX_API KVX_VEDIVOV::IVedivovData* GetVedivovData();

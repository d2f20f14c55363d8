/*
 * Answers the cockpit's questions either by a direct service call or from the caches that the
 * loader fills. Existence checks, details and costs go straight to the service, while a project's
 * period is fetched once and kept until ForgetPeriod. Entity queries first get the period, since
 * its start is the day their buckets are counted from, and then read the caches. StartLoad begins
 * the filling, TerminateLoad ends it and keeps what was loaded, and StopLoad also drops the loaded
 * data. The cache lock is recursive, so a method that holds it can call another that takes it.
 */
#include "VedivovData.h"

#include "ProjInfoMng.h"
#include "Reservoir/Reservoir.h"
#include "Reservoir/ServCall.h"

namespace ns = NORQ_WSNS;
using KVX_VEDIVOV::VedivovEntityView;
using KVX_VEDIVOV::VedivovItemSummary;
using KVX_VEDIVOV::VedivovPeriod;
using Lock = std::lock_guard<std::recursive_mutex>;

namespace {

// The existence checks: the getter's boolean.
template <class In, class Out>
bool AskExists(const wchar_t* szKey, int nProxyId)
{
    return CallServ<In, Out>(
        szKey, [&](auto* in) { in->SetProxyId(nProxyId); }, [](auto* out) { return out->GetResult(); });
}

// Serves both detail calls, with the type of `details` deduced from the caller's vector. A nonzero
// result from the getter means success, unlike in AskExists, where the getter's boolean is itself
// the answer.
template <class In, class Out, class Details>
bool AskDetails(const wchar_t* szKey, int nProxyId, const std::vector<DimCondition>& conditions, Details& details)
{
    return CallServ<In, Out>(
        szKey,
        [&](auto* in) {
            in->SetProxyId(nProxyId);
            in->SetVDimFilters(conditions);
        },
        [&](auto* out) { return out->GetResult(details) != 0; });
}

template <class In, class Out>
bool AskCosts(const wchar_t* szKey, int nProxyId, const CString& strProjType, std::vector<StCostInfo>& costs)
{
    return CallServ<In, Out>(
        szKey,
        [&](auto* in) {
            in->SetProxyId(nProxyId);
            in->SetProjType(strProjType);
        },
        [&](auto* out) { return out->GetResult(costs) != 0; });
}

}  // namespace

// The loader is given this object and the shared state while the object is still being built. That
// relies on the member order: the shared state, the period cache and the caches are declared
// before the loader and so exist by then.
CVedivovData::CVedivovData() : m_shared(std::make_shared<VedivovShared>()), m_loader(*this, m_shared) {}

CVedivovData::~CVedivovData()
{
    // The guard is released when the body ends, before the members are destroyed, so the mutex is
    // still there to unlock.
    Lock lock(m_shared->cacheLock);
    m_loader.End();
}

bool CVedivovData::IsProjectKnown(int nProjId) { return GetProjInfoMng()->HasSL3DFileRecord(nProjId); }

bool CVedivovData::FetchPeriod(int nProxyId, VedivovPeriod& period)
{
    return CallServ<ns::IWSIn_getEntirePeriod, ns::IWSOut_getEntirePeriod>(
        ns::kServGetEntirePeriod, [&](auto* in) { in->SetProxyId(nProxyId); },
        [&](auto* out) { return out->GetResult(period) != 0; });
}

// Under the cache lock, also while the service is asked: the loader's merges wait for it.
bool CVedivovData::GetEntirePeriod(int nProxyId, VedivovPeriod& period)
{
    Lock lock(m_shared->cacheLock);
    if (KeptPeriod(nProxyId, period)) return true;
    // Fetched into a local, so a failed call leaves the caller's period untouched and keeps
    // nothing; the next request asks the service again.
    VedivovPeriod fetched;
    {
        // Taken while the cache lock is held. Code that already holds periodCall must therefore
        // not wait for the cache lock, or the two threads would block each other.
        std::lock_guard<std::mutex> call(m_shared->periodCall);
        if (!FetchPeriod(nProxyId, fetched)) return false;
    }
    KeepPeriod(nProxyId, fetched);
    period = fetched;
    return true;
}

// Both dates are left as they were when the period can't be had. True says only that the period
// was obtained: the span itself may still hold missing dates, which the caller has to test.
bool CVedivovData::GetSpan(int nProxyId, VedivovSpan (*spanOf)(const VedivovPeriod&), COleDateTime& dtStart,
                           COleDateTime& dtEnd)
{
    VedivovPeriod period;
    if (!GetEntirePeriod(nProxyId, period)) return false;
    const VedivovSpan span = spanOf(period);
    dtStart = span.dtStart;
    dtEnd = span.dtEnd;
    return true;
}

bool CVedivovData::GetWholePeriod(int nProxyId, COleDateTime& dtStart, COleDateTime& dtEnd)
{
    return GetSpan(nProxyId, VedivovWholeSpan, dtStart, dtEnd);
}

bool CVedivovData::GetActualPeriod(int nProxyId, COleDateTime& dtStart, COleDateTime& dtEnd)
{
    return GetSpan(nProxyId, VedivovActualSpan, dtStart, dtEnd);
}

bool CVedivovData::GetPlanPeriod(int nProxyId, COleDateTime& dtStart, COleDateTime& dtEnd)
{
    VedivovPeriod period;
    // Starts as the no-date value because both dates are written back in every case, also when the
    // period call fails and VedivovPlanSpan is not reached.
    VedivovSpan span{VedivovUnsetDate(), VedivovUnsetDate()};
    const bool bPresent = GetEntirePeriod(nProxyId, period) && VedivovPlanSpan(period, span);
    dtStart = span.dtStart;
    dtEnd = span.dtEnd;
    return bPresent;
}

bool CVedivovData::IsQDInfoExist(int nProxyId)
{
    return AskExists<ns::IWSIn_isQDInfoExist, ns::IWSOut_isQDInfoExist>(ns::kServIsQDInfoExist, nProxyId);
}

bool CVedivovData::GetQDDetail(int nProxyId, const std::vector<DimCondition>& conditions,
                               std::vector<StQDDetail>& details)
{
    return AskDetails<ns::IWSIn_getQDDetail, ns::IWSOut_getQDDetail>(ns::kServGetQDDetail, nProxyId, conditions,
                                                                     details);
}

bool CVedivovData::IsDEInfoExist(int nProxyId)
{
    return AskExists<ns::IWSIn_isDEInfoExist, ns::IWSOut_isDEInfoExist>(ns::kServIsDEInfoExist, nProxyId);
}

bool CVedivovData::GetDEDetail(int nProxyId, const std::vector<DimCondition>& conditions,
                               std::vector<StDEDetail>& details)
{
    return AskDetails<ns::IWSIn_getDEDetail, ns::IWSOut_getDEDetail>(ns::kServGetDEDetail, nProxyId, conditions,
                                                                     details);
}

bool CVedivovData::GetQDCostInfo(int nProxyId, const CString& strProjType, std::vector<StCostInfo>& costs)
{
    return AskCosts<ns::IWSIn_getQDCostInfo, ns::IWSOut_getQDCostInfo>(ns::kServGetQDCostInfo, nProxyId, strProjType,
                                                                       costs);
}

bool CVedivovData::GetDECostInfo(int nProxyId, const CString& strProjType, std::vector<StCostInfo>& costs)
{
    return AskCosts<ns::IWSIn_getDECostInfo, ns::IWSOut_getDECostInfo>(ns::kServGetDECostInfo, nProxyId, strProjType,
                                                                       costs);
}

bool CVedivovData::GetEntities(CVedivovCaches::Kind kind, int nProxyId, const COleDateTime& dtFrom,
                               const COleDateTime& dtTo, std::vector<VedivovEntityView*>& views)
{
    // Held over both steps, so the project can't be cleared between finding its period and reading
    // its buckets. The getters below take the same lock again.
    Lock lock(m_shared->cacheLock);
    COleDateTime dtStart, dtEnd;
    const bool bPeriod = kind == CVedivovCaches::kWhole  ? GetWholePeriod(nProxyId, dtStart, dtEnd)
                         : kind == CVedivovCaches::kPlan ? GetPlanPeriod(nProxyId, dtStart, dtEnd)
                                                         : GetActualPeriod(nProxyId, dtStart, dtEnd);
    // The date test is needed besides the flag: GetActualPeriod returns true with no-date values
    // when an actual date is missing, and no day can be counted from such a start.
    if (!bPeriod || VedivovDateMissing(dtStart)) return false;
    return m_caches.QueryEntities(nProxyId, kind, dtStart, dtFrom, dtTo, views);
}

bool CVedivovData::GetCompareEntities(int nProxyId, const COleDateTime& dtFrom, const COleDateTime& dtTo,
                                      std::vector<VedivovEntityView*>& views)
{
    return GetEntities(CVedivovCaches::kWhole, nProxyId, dtFrom, dtTo, views);
}

bool CVedivovData::GetPlanEntities(int nProxyId, const COleDateTime& dtFrom, const COleDateTime& dtTo,
                                   std::vector<VedivovEntityView*>& views)
{
    return GetEntities(CVedivovCaches::kPlan, nProxyId, dtFrom, dtTo, views);
}

bool CVedivovData::GetActualEntities(int nProxyId, const COleDateTime& dtFrom, const COleDateTime& dtTo,
                                     std::vector<VedivovEntityView*>& views)
{
    return GetEntities(CVedivovCaches::kActual, nProxyId, dtFrom, dtTo, views);
}

bool CVedivovData::QueryQDCache(int nProxyId, const COleDateTime& dtFrom, const COleDateTime& dtTo,
                                std::vector<VedivovItemSummary*>& items)
{
    Lock lock(m_shared->cacheLock);
    // The items still belong to the caches after the lock is released; they stay good until
    // StopLoad clears the project.
    return m_caches.QueryItems(nProxyId, true, dtFrom, dtTo, items);
}

bool CVedivovData::QueryDECache(int nProxyId, const COleDateTime& dtFrom, const COleDateTime& dtTo,
                                std::vector<VedivovItemSummary*>& items)
{
    Lock lock(m_shared->cacheLock);
    return m_caches.QueryItems(nProxyId, false, dtFrom, dtTo, items);
}

bool CVedivovData::StartLoad(int nProxyId, const CString& strProjType, KVX_VEDIVOV::WindowPoster poster)
{
    GetProjectFileLockInterface()->SetLock(nProxyId, 1);
    Lock lock(m_shared->cacheLock);
    // Stored before the loader starts, so that a message posted by its first window already finds
    // the poster.
    m_poster = std::move(poster);
    return m_loader.Start(nProxyId, strProjType);
}

int CVedivovData::StopLoad(int nProxyId)
{
    GetProjectFileLockInterface()->Unlock(nProxyId);
    Lock lock(m_shared->cacheLock);
    // The loader is ended before the clearing, because a later merge would create the project's
    // entry again.
    m_loader.End();
    // The project cleared is the one the loader holds, not the argument. The kept period is not
    // touched; only ForgetPeriod removes it.
    m_caches.Clear(m_loader.ProjectId());
    return 0;
}

bool CVedivovData::GetLoadedUntil(int nProxyId, COleDateTime& dtUntil)
{
    Lock lock(m_shared->cacheLock);
    return m_caches.GetLoadedUntil(nProxyId, dtUntil);
}

int CVedivovData::TerminateLoad(int /*nProxyId*/)
{
    Lock lock(m_shared->cacheLock);
    // The caches stay, so the windows merged so far can still be queried. Whatever load is running
    // is ended, whichever project is passed.
    m_loader.End();
    return 1;
}

int CVedivovData::ForgetPeriod(int nProxyId)
{
    Lock lock(m_shared->cacheLock);
    // The next GetEntirePeriod asks the service again. Day buckets already made keep their old
    // size, since CreateBuckets skips those that exist. The result is 1 even when no period was
    // kept.
    m_periods.erase(nProxyId);
    return 1;
}

bool CVedivovData::KeptPeriod(int nProxyId, VedivovPeriod& period) const
{
    const auto it = m_periods.find(nProxyId);
    if (it == m_periods.end()) return false;
    period = it->second;
    return true;
}

// emplace does not overwrite: if a period is already kept for the project, that one stays and the
// new one is ignored.
void CVedivovData::KeepPeriod(int nProxyId, const VedivovPeriod& period) { m_periods.emplace(nProxyId, period); }

void CVedivovData::Post(unsigned message) const
{
    // Until StartLoad has stored a poster there is nobody to tell, and the message is dropped.
    if (m_poster) m_poster(message, 0, 0);
}

#include "VedivovLoader.h"

#include <system_error>
#include <thread>

#include "Reservoir/ServCall.h"
#include "VedivovData.h"

namespace ns = NORQ_WSNS;
using KVX_VEDIVOV::VedivovPeriod;
using Lock = std::lock_guard<std::recursive_mutex>;

namespace {

constexpr double kWindowDays = 30;  // a window runs from its first day to 30 days later

// One summary or entity call of a window: the project, the conditions, the getter's new records
// into the window's list (which owns them from then on).
template <class In, class Out, class Record>
bool FetchWindow(const wchar_t* szKey, int nProxyId, const std::vector<DimCondition>& conditions,
                 std::vector<std::unique_ptr<Record>>& into)
{
    std::vector<Record*> fetched;
    const bool ok = CallServ<In, Out>(
        szKey,
        [&](auto* in) {
            in->SetProxyId(nProxyId);
            in->SetVDimFilters(conditions);
        },
        [&](auto* out) { return out->GetResult(fetched) != 0; });
    for (Record* record : fetched) into.emplace_back(record);
    return ok;
}

std::vector<DimCondition> WindowConditions(const wchar_t* szDateName, const COleDateTime& dtFrom,
                                           const COleDateTime& dtTo, const CString& strProjType)
{
    return {DimCondition{szDateName, L"<>", {dtFrom.Format(L"%Y-%m-%d"), dtTo.Format(L"%Y-%m-%d")}},
            DimCondition{L"projType", L"==", {strProjType}}};
}

}  // namespace

CVedivovLoader::CVedivovLoader(CVedivovData& owner, std::shared_ptr<VedivovShared> shared)
    : m_owner(owner), m_shared(std::move(shared))
{}

CVedivovLoader::~CVedivovLoader()
{
    Lock lock(m_shared->cacheLock);
    End();
}

bool CVedivovLoader::Start(int nProxyId, const CString& strProjType)
{
    if (m_run && !m_run->bEnded) return true;
    auto run = std::make_shared<Run>();
    run->nProxyId = nProxyId;
    run->strProjType = strProjType;
    try {
        std::thread(Load, m_shared, run, &m_owner).detach();
    } catch (const std::system_error&) {
        return false;
    }
    m_run = run;
    m_nProxyId = nProxyId;
    m_strProjType = strProjType;
    return true;
}

void CVedivovLoader::End()
{
    if (!m_run) return;
    m_run->bStopped = true;
    m_run->bEnded = true;
    m_run.reset();
}

// The owner is touched only under the cache lock and only while the run was not stopped: every
// ending operation stops the run under that lock before it returns, the destructor included.
void CVedivovLoader::Load(std::shared_ptr<VedivovShared> shared, std::shared_ptr<Run> run, CVedivovData* owner)
{
    std::lock_guard<std::mutex> gate(shared->callGate);
    const int id = run->nProxyId;
    const auto stopped = [&] { return run->bStopped.load(); };
    const auto fail = [&] {
        Lock lock(shared->cacheLock);
        if (stopped()) return;
        owner->Post(KVX_VEDIVOV::WM_VEDIVOV_LOAD_FAILED);
        run->bEnded = true;
    };

    VedivovPeriod period;
    bool bKept;
    {
        Lock lock(shared->cacheLock);
        if (stopped()) return;
        bKept = owner->KeptPeriod(id, period);
    }
    if (!bKept) {
        bool ok;
        {
            std::lock_guard<std::mutex> call(shared->periodCall);
            ok = CVedivovData::FetchPeriod(id, period);
        }
        if (!ok) return fail();
    }

    CVedivovCaches::Spans spans;
    COleDateTime cursor;
    {
        Lock lock(shared->cacheLock);
        if (stopped()) return;
        if (!bKept) owner->KeepPeriod(id, period);
        spans[CVedivovCaches::kWhole] = VedivovWholeSpan(period);
        VedivovPlanSpan(period, spans[CVedivovCaches::kPlan]);
        spans[CVedivovCaches::kActual] = VedivovActualSpan(period);
        owner->Caches().CreateBuckets(id, spans);
        COleDateTime loaded;
        cursor = owner->Caches().GetLoadedUntil(id, loaded) ? COleDateTime(loaded.m_dt + 1)
                                                            : spans[CVedivovCaches::kWhole].dtStart;
    }
    const VedivovSpan& whole = spans[CVedivovCaches::kWhole];
    // Without both dates there is no time to load.
    const bool bDated = !VedivovDateMissing(whole.dtStart) && !VedivovDateMissing(whole.dtEnd);

    while (bDated && cursor <= whole.dtEnd) {
        const COleDateTime windowEnd = COleDateTime(cursor.m_dt + kWindowDays) > whole.dtEnd
                                           ? whole.dtEnd
                                           : COleDateTime(cursor.m_dt + kWindowDays);
        VedivovWindow window;
        if (stopped()) return;
        bool ok = FetchWindow<ns::IWSIn_getQDSummary, ns::IWSOut_getQDSummary>(
            ns::kServGetQDSummary, id, WindowConditions(L"sttime", cursor, windowEnd, run->strProjType), window.qd);
        if (ok) {
            if (stopped()) return;
            ok = FetchWindow<ns::IWSIn_getDESummary, ns::IWSOut_getDESummary>(
                ns::kServGetDESummary, id, WindowConditions(L"sttime", cursor, windowEnd, run->strProjType), window.de);
        }
        if (ok) {
            if (stopped()) return;
            ok = FetchWindow<ns::IWSIn_getEntityInfo, ns::IWSOut_getEntityInfo>(
                ns::kServGetEntityInfo, id, WindowConditions(L"edtime", cursor, windowEnd, run->strProjType),
                window.entities);
        }
        if (!ok) return fail();
        {
            Lock lock(shared->cacheLock);
            if (stopped()) return;
            owner->Caches().Merge(id, window, spans, windowEnd);
            owner->Post(KVX_VEDIVOV::WM_VEDIVOV_WINDOW_LOADED);
        }
        cursor = COleDateTime(windowEnd.m_dt + 1);
    }
    Lock lock(shared->cacheLock);
    if (!stopped()) run->bEnded = true;
}

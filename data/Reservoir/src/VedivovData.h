#pragma once

#include <map>
#include <memory>

#include "Reservoir/IVedivovData.h"
#include "VedivovCaches.h"
#include "VedivovLoader.h"

// The cockpit's data: the direct service calls, the period cache and the caches the loader fills.
// One cache lock guards the caches, the period cache, the loaded-until dates and the loader; the
// loader thread holds it only to merge one window.
class CVedivovData : public KVX_VEDIVOV::IVedivovData {
public:
    CVedivovData();
    ~CVedivovData() override;

    bool IsProjectKnown(int nProjId) override;
    bool GetEntirePeriod(int nProxyId, KVX_VEDIVOV::VedivovPeriod& period) override;
    bool GetWholePeriod(int nProxyId, COleDateTime& dtStart, COleDateTime& dtEnd) override;
    bool GetActualPeriod(int nProxyId, COleDateTime& dtStart, COleDateTime& dtEnd) override;
    bool GetPlanPeriod(int nProxyId, COleDateTime& dtStart, COleDateTime& dtEnd) override;
    bool IsQDInfoExist(int nProxyId) override;
    bool GetQDDetail(int nProxyId, const std::vector<DimCondition>& conditions,
                     std::vector<StQDDetail>& details) override;
    bool IsDEInfoExist(int nProxyId) override;
    bool GetDEDetail(int nProxyId, const std::vector<DimCondition>& conditions,
                     std::vector<StDEDetail>& details) override;
    bool GetQDCostInfo(int nProxyId, const CString& strProjType, std::vector<StCostInfo>& costs) override;
    bool GetDECostInfo(int nProxyId, const CString& strProjType, std::vector<StCostInfo>& costs) override;
    bool GetCompareEntities(int nProxyId, const COleDateTime& dtFrom, const COleDateTime& dtTo,
                            std::vector<KVX_VEDIVOV::VedivovEntityView*>& views) override;
    bool GetPlanEntities(int nProxyId, const COleDateTime& dtFrom, const COleDateTime& dtTo,
                         std::vector<KVX_VEDIVOV::VedivovEntityView*>& views) override;
    bool GetActualEntities(int nProxyId, const COleDateTime& dtFrom, const COleDateTime& dtTo,
                           std::vector<KVX_VEDIVOV::VedivovEntityView*>& views) override;
    bool QueryQDCache(int nProxyId, const COleDateTime& dtFrom, const COleDateTime& dtTo,
                      std::vector<KVX_VEDIVOV::VedivovItemSummary*>& items) override;
    bool QueryDECache(int nProxyId, const COleDateTime& dtFrom, const COleDateTime& dtTo,
                      std::vector<KVX_VEDIVOV::VedivovItemSummary*>& items) override;
    bool StartLoad(int nProxyId, const CString& strProjType, KVX_VEDIVOV::WindowPoster poster) override;
    int StopLoad(int nProxyId) override;
    bool GetLoadedUntil(int nProxyId, COleDateTime& dtUntil) override;
    int TerminateLoad(int nProxyId) override;
    int ForgetPeriod(int nProxyId) override;

    // For the loader thread, under the cache lock.
    bool KeptPeriod(int nProxyId, KVX_VEDIVOV::VedivovPeriod& period) const;
    void KeepPeriod(int nProxyId, const KVX_VEDIVOV::VedivovPeriod& period);
    CVedivovCaches& Caches() { return m_caches; }
    void Post(unsigned message) const;

    // One "getEntirePeriod" call; the caller holds the shared periodCall lock.
    static bool FetchPeriod(int nProxyId, KVX_VEDIVOV::VedivovPeriod& period);

private:
    // The span the function takes from the project's period; false when the period call failed.
    bool GetSpan(int nProxyId, VedivovSpan (*spanOf)(const KVX_VEDIVOV::VedivovPeriod&), COleDateTime& dtStart,
                 COleDateTime& dtEnd);
    bool GetEntities(CVedivovCaches::Kind kind, int nProxyId, const COleDateTime& dtFrom, const COleDateTime& dtTo,
                     std::vector<KVX_VEDIVOV::VedivovEntityView*>& views);

    std::shared_ptr<VedivovShared> m_shared;
    std::map<int, KVX_VEDIVOV::VedivovPeriod> m_periods;
    CVedivovCaches m_caches;
    KVX_VEDIVOV::WindowPoster m_poster;
    CVedivovLoader m_loader;  // last: ended first
};

#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Reservoir/IVedivovData.h"

// A period of the playback; either date may be the no-date value.
struct VedivovSpan {
    COleDateTime dtStart;
    COleDateTime dtEnd;
};

// What one 31-day window of the loader fetched; the caches take the records over when it merges.
struct VedivovWindow {
    std::vector<std::unique_ptr<KVX_VEDIVOV::VedivovItemSummary>> qd;
    std::vector<std::unique_ptr<KVX_VEDIVOV::VedivovItemSummary>> de;
    std::vector<std::unique_ptr<KVX_VEDIVOV::VedivovEntity>> entities;
};

// The no-date value counts as missing, and so does a date that is not valid.
bool VedivovDateMissing(const COleDateTime& dt);

// The periods of a project's dates: the whole period (the earlier start and the later end, a
// missing one ignored), the plan period and the actual period (both dates the no-date value when
// either is missing; false then for the plan period).
VedivovSpan VedivovWholeSpan(const KVX_VEDIVOV::VedivovPeriod& period);
bool VedivovPlanSpan(const KVX_VEDIVOV::VedivovPeriod& period, VedivovSpan& span);
VedivovSpan VedivovActualSpan(const KVX_VEDIVOV::VedivovPeriod& period);

// The loaded data of the cockpit's projects: per project the summaries (owned, and in the order of
// the time lists), the entity views of the whole, plan and actual periods (owned, and filed in day
// buckets from each period's first day) and the loaded-until date. Not locked itself: the data
// object holds its cache lock around every call.
class CVedivovCaches {
public:
    enum Kind { kWhole, kPlan, kActual, kKinds };
    using Spans = VedivovSpan[kKinds];

    // Day buckets for each period with both dates whose project has none yet.
    void CreateBuckets(int nProxyId, const Spans& spans);
    // Files a window's records (taking them over) and moves the loaded-until date to its end.
    void Merge(int nProxyId, VedivovWindow& window, const Spans& spans, const COleDateTime& dtWindowEnd);

    // The views of the days (from, to] counted from `dtStart`; false when `to` lies past the buckets.
    bool QueryEntities(int nProxyId, Kind kind, const COleDateTime& dtStart, const COleDateTime& dtFrom,
                       const COleDateTime& dtTo, std::vector<KVX_VEDIVOV::VedivovEntityView*>& views) const;
    // The summaries whose earlier start lies in (from, to]; false when nothing was merged.
    bool QueryItems(int nProxyId, bool bQD, const COleDateTime& dtFrom, const COleDateTime& dtTo,
                    std::vector<KVX_VEDIVOV::VedivovItemSummary*>& items) const;
    bool GetLoadedUntil(int nProxyId, COleDateTime& dtUntil) const;

    // Drops everything of the project.
    void Clear(int nProxyId);

private:
    struct Views {
        std::vector<std::unique_ptr<KVX_VEDIVOV::VedivovEntityView>> owned;
        std::vector<std::vector<KVX_VEDIVOV::VedivovEntityView*>> buckets;
    };
    struct Items {
        std::vector<std::unique_ptr<KVX_VEDIVOV::VedivovItemSummary>> owned;
        std::vector<KVX_VEDIVOV::VedivovItemSummary*> timeList;
    };
    struct Project {
        Views views[kKinds];
        bool bMerged = false;  // the time lists exist
        Items qd;
        Items de;
        bool bLoaded = false;
        COleDateTime dtLoadedUntil;
    };

    void MergeEntity(Project& project, const KVX_VEDIVOV::VedivovEntity& entity, const Spans& spans);
    static void File(Views& views, std::unique_ptr<KVX_VEDIVOV::VedivovEntityView> view, const VedivovSpan& span);

    std::map<int, Project> m_projects;
};

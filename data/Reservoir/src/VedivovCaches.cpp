/*
 * Turns the records of each loaded window into per-project lists and day buckets, and answers
 * date-range queries from them. CreateBuckets sizes the buckets from the periods; Merge then
 * appends the summaries to their time lists and files one to three views per entity by day. The
 * buckets have to come first, because a view filed while there are none is kept but is found by no
 * query. The owned vectors hold the objects, while time lists, buckets and query results carry
 * plain pointers to them, good until Clear.
 */
#include "VedivovCaches.h"

#include <algorithm>
#include <cwchar>

#include "CommonKit/StringUtils.h"

using KVX_VEDIVOV::VedivovEntity;
using KVX_VEDIVOV::VedivovEntityView;
using KVX_VEDIVOV::VedivovItemSummary;

namespace {

// Whole days: a date's day count, and the days from one date to another (truncated toward zero).
int DayOf(const COleDateTime& dt) { return static_cast<int>(dt.m_dt); }
// A date less than a day before dtFrom still counts as day 0: half a day earlier is -0.5, which
// becomes 0, not -1.
long long DaysBetween(const COleDateTime& dtFrom, const COleDateTime& dtTo)
{
    return static_cast<long long>(dtTo.m_dt - dtFrom.m_dt);
}

// An entity's date counts as missing also when it lies past the no-date value.
bool EntityDateMissing(const COleDateTime& dt) { return VedivovDateMissing(dt) || dt > VedivovUnsetDate(); }

// The date a bill-item summary is filed and queried by.
const COleDateTime& EarlierStart(const VedivovItemSummary& item)
{
    return item.actualStart < item.planStart ? item.actualStart : item.planStart;
}

// The numbers of a label, split at dots if it has one, else at dashes: "3.10" gives 3 and 10, and
// "1.2-3" gives 1 and 2, since wcstol stops at the dash. A label with neither separator gives no
// parts, and an empty part counts as 0.
std::vector<long> LabelParts(const CString& label)
{
    std::vector<long> parts;
    const wchar_t separator = label.Find(L'.') >= 0 ? L'.' : (label.Find(L'-') >= 0 ? L'-' : 0);
    if (!separator) return parts;
    size_t start = 0;
    for (;;) {
        const size_t at = label.find(separator, start);
        // For the last part `at` is npos, so the length is larger than what is left and substr
        // stops at the end of the label.
        parts.push_back(std::wcstol(label.substr(start, at - start).c_str(), nullptr, 10));
        if (at == std::wstring::npos) break;
        start = at + 1;
    }
    return parts;
}

// The window's summaries in groups of one day and floor, in ascending text order of "%d%s" (day
// count, floor code), the service's order kept inside a group. Norm items are grouped by plan
// start alone and their runs of one level sorted by label.
void MergeItems(std::vector<std::unique_ptr<VedivovItemSummary>>& records,
                std::vector<std::unique_ptr<VedivovItemSummary>>& owned, std::vector<VedivovItemSummary*>& timeList,
                bool bQD)
{
    std::map<CString, std::vector<VedivovItemSummary*>> groups;
    for (const auto& record : records) {
        const COleDateTime& day = bQD ? EarlierStart(*record) : record->planStart;
        // Day 45000 and floor "3" make the key "4500000300". The map brings together items of one
        // day and floor even when the service sent them apart.
        groups[CString::Formatted(L"%d%s", DayOf(day), KVX_VEDIVOV::VedivovFloorCode(record->floor))].push_back(
            record.get());
    }
    for (auto& group : groups) {
        std::vector<VedivovItemSummary*>& items = group.second;
        if (!bQD) {
            for (auto run = items.begin(); run != items.end();) {
                // The first item always matches its own level, so a run holds at least one item
                // and the loop moves on.
                const auto runEnd = std::find_if(run, items.end(), [&](const VedivovItemSummary* item) {
                    return item->levelInfo != (*run)->levelInfo;
                });
                std::stable_sort(run, runEnd, [](const VedivovItemSummary* a, const VedivovItemSummary* b) {
                    return KVX_VEDIVOV::VedivovLabelBefore(a->label, b->label);
                });
                run = runEnd;
            }
        }
        // Appended after what earlier windows left, so the order holds inside one window and the
        // windows follow each other as they were merged.
        timeList.insert(timeList.end(), items.begin(), items.end());
    }
    // Moving a unique_ptr leaves the summary where it is on the heap, so the pointers just put in
    // the time list stay good.
    for (auto& record : records) owned.push_back(std::move(record));
    records.clear();
}

}  // namespace

bool VedivovDateMissing(const COleDateTime& dt)
{
    return dt.GetStatus() != COleDateTime::valid || dt == VedivovUnsetDate();
}

VedivovSpan VedivovWholeSpan(const KVX_VEDIVOV::VedivovPeriod& period)
{
    const bool actualStart = !VedivovDateMissing(period.actualStart), actualEnd = !VedivovDateMissing(period.actualEnd);
    VedivovSpan span;
    // The plan start is the fallback, so it is returned even when both starts are missing. Plan 1
    // to 31 March with actual 5 March to 10 April gives 1 March to 10 April.
    span.dtStart = actualStart && (VedivovDateMissing(period.planStart) || period.actualStart <= period.planStart)
                       ? period.actualStart
                       : period.planStart;
    span.dtEnd = actualEnd && (VedivovDateMissing(period.planEnd) || period.actualEnd > period.planEnd)
                     ? period.actualEnd
                     : period.planEnd;
    return span;
}

bool VedivovPlanSpan(const KVX_VEDIVOV::VedivovPeriod& period, VedivovSpan& span)
{
    // Half a period is treated as none: with only one of the two dates present, both come back as
    // the no-date value.
    const bool present = !VedivovDateMissing(period.planStart) && !VedivovDateMissing(period.planEnd);
    span.dtStart = present ? period.planStart : VedivovUnsetDate();
    span.dtEnd = present ? period.planEnd : VedivovUnsetDate();
    return present;
}

VedivovSpan VedivovActualSpan(const KVX_VEDIVOV::VedivovPeriod& period)
{
    const bool present = !VedivovDateMissing(period.actualStart) && !VedivovDateMissing(period.actualEnd);
    return {present ? period.actualStart : VedivovUnsetDate(), present ? period.actualEnd : VedivovUnsetDate()};
}

CString KVX_VEDIVOV::VedivovFloorCode(const CString& strFloor)
{
    // A floor beyond the range whose code fits an int is no floor of a building.
    constexpr double kFloorLimit = 21474836;
    double floor = TKVX_TOOLBOX::LeadingDecimal(strFloor);
    // Only the exact text "0" is moved up, to 100, which gives the code "10000".
    if (strFloor == L"0") floor += 100;
    floor = std::clamp(floor, -kFloorLimit, kFloorLimit);
    // The fraction is cut before the multiplication, so 3 and 3.5 both give "00300". At the limit
    // the product is 2147483600, still below the largest 32-bit int.
    return CString::Formatted(L"%.5d", static_cast<int>(floor) * 100);
}

bool KVX_VEDIVOV::VedivovLabelBefore(const CString& strLeft, const CString& strRight)
{
    // Parts compare as numbers, so "1.9" comes before "1.10". When one label runs out with all
    // shared parts equal, as "1.2" against "1.2.3", neither is before the other.
    const std::vector<long> left = LabelParts(strLeft), right = LabelParts(strRight);
    for (size_t i = 0; i < std::min(left.size(), right.size()); ++i)
        if (left[i] != right[i]) return left[i] < right[i];
    return false;
}

void CVedivovCaches::CreateBuckets(int nProxyId, const Spans& spans)
{
    Project& project = m_projects[nProxyId];
    for (int kind = 0; kind < kKinds; ++kind) {
        const VedivovSpan& span = spans[kind];
        auto& buckets = project.views[kind].buckets;
        // Buckets that exist are left alone, since they may already hold views; a changed period
        // takes effect only after Clear.
        if (VedivovDateMissing(span.dtStart) || VedivovDateMissing(span.dtEnd) || !buckets.empty()) continue;
        // Both end days count: day 45000 to day 45004 makes five buckets. An end before the start
        // gives zero or less, and no buckets.
        const int count = DayOf(span.dtEnd) - DayOf(span.dtStart) + 1;
        if (count > 0) buckets.resize(static_cast<size_t>(count));
    }
}

void CVedivovCaches::Merge(int nProxyId, VedivovWindow& window, const Spans& spans, const COleDateTime& dtWindowEnd)
{
    Project& project = m_projects[nProxyId];
    // Set for an empty window too, so QueryItems then succeeds with no items instead of reporting
    // that nothing was merged.
    project.bMerged = true;
    MergeItems(window.qd, project.qd.owned, project.qd.timeList, true);
    MergeItems(window.de, project.de.owned, project.de.timeList, false);
    for (auto& entity : window.entities) MergeEntity(project, *entity, spans);
    window.entities.clear();
    project.bLoaded = true;
    project.dtLoadedUntil = dtWindowEnd;
}

// An entity gives a comparison view, a plan view when it has a plan end and an actual view when it
// has an actual end; the entity itself is not kept.
void CVedivovCaches::MergeEntity(Project& project, const VedivovEntity& entity, const Spans& spans)
{
    const COleDateTime &planStart = entity.date1, &planEnd = entity.date2;
    const COleDateTime &actualStart = entity.date3, &actualEnd = entity.date4;
    const auto view = [&](const COleDateTime& first, const COleDateTime& second, int state) {
        auto v = std::make_unique<VedivovEntityView>();
        v->strText1 = entity.text1;
        v->strText2 = entity.text0;
        v->dtFirst = first;
        v->dtSecond = second;
        v->nState = state;
        return v;
    };
    std::unique_ptr<VedivovEntityView> compare;
    // Without both starts there is nothing to compare, so the view gets a single date: the actual
    // end if the plan start is missing, else the plan end.
    if (EntityDateMissing(actualStart) || EntityDateMissing(planStart)) {
        const COleDateTime& both = EntityDateMissing(planStart) ? actualEnd : planEnd;
        compare = view(both, both, 0);
    } else if (planEnd > actualEnd) {
        // The earlier end goes first, and the state tells which one it was: plan end 10 May and
        // actual end 7 May give 7 May, 10 May and state 1. State 2 means the actual end is the
        // later one.
        compare = view(actualEnd, planEnd, 1);
    } else if (planEnd < actualEnd) {
        compare = view(planEnd, actualEnd, 2);
    } else {
        compare = view(planEnd, planEnd, 0);
    }
    File(project.views[kWhole], std::move(compare), spans[kWhole]);
    if (!EntityDateMissing(planEnd)) File(project.views[kPlan], view(planEnd, planEnd, 0), spans[kPlan]);
    if (!EntityDateMissing(actualEnd)) File(project.views[kActual], view(actualEnd, actualEnd, 0), spans[kActual]);
}

// Into the bucket of its first date and, when the second differs, that of its second date; a view
// whose first date lies past the buckets is filed nowhere, nor is any without a period start.
void CVedivovCaches::File(Views& views, std::unique_ptr<VedivovEntityView> view, const VedivovSpan& span)
{
    VedivovEntityView* filed = view.get();
    // Ownership is taken before any return below, so a view that lands in no bucket still lives
    // until Clear.
    views.owned.push_back(std::move(view));
    if (VedivovDateMissing(span.dtStart)) return;
    const long long count = static_cast<long long>(views.buckets.size());
    const long long first = DaysBetween(span.dtStart, filed->dtFirst);
    if (first > count) return;
    // A first date before the period is skipped, but the second may still be filed: with three
    // buckets from 1 May, a view of 29 April and 2 May has days -2 and 1 and lands in bucket 1
    // only.
    if (first >= 0 && first < count) views.buckets[static_cast<size_t>(first)].push_back(filed);
    if (filed->dtSecond == filed->dtFirst) return;
    const long long second = DaysBetween(span.dtStart, filed->dtSecond);
    if (second >= 0 && second < count) views.buckets[static_cast<size_t>(second)].push_back(filed);
}

bool CVedivovCaches::QueryEntities(int nProxyId, Kind kind, const COleDateTime& dtStart, const COleDateTime& dtFrom,
                                   const COleDateTime& dtTo, std::vector<VedivovEntityView*>& views) const
{
    const auto it = m_projects.find(nProxyId);
    const long long count = it == m_projects.end() ? 0 : static_cast<long long>(it->second.views[kind].buckets.size());
    // The +1 leaves out the `from` day: with a start of 1 May, from 1 May to 4 May reads buckets 1
    // to 3. To get the first day too, `from` must be a day before the start.
    const long long first = DaysBetween(dtStart, dtFrom) + 1, last = DaysBetween(dtStart, dtTo);
    // An unknown project has a count of 0, so it fails here for any `last` of 0 or more; with a
    // negative `last` the loop below does not run, and the end iterator is never read.
    if (last >= count) return false;
    for (long long day = std::max(first, 0LL); day <= last; ++day) {
        const auto& bucket = it->second.views[kind].buckets[static_cast<size_t>(day)];
        views.insert(views.end(), bucket.begin(), bucket.end());
    }
    return true;
}

bool CVedivovCaches::QueryItems(int nProxyId, bool bQD, const COleDateTime& dtFrom, const COleDateTime& dtTo,
                                std::vector<VedivovItemSummary*>& items) const
{
    const auto it = m_projects.find(nProxyId);
    if (it == m_projects.end() || !it->second.bMerged) return false;
    for (VedivovItemSummary* item : (bQD ? it->second.qd : it->second.de).timeList) {
        if (!item) continue;
        // The whole list is scanned, with no early stop, because it is not sorted by this date:
        // norm items are grouped by plan start but are still picked by the earlier start.
        const COleDateTime& day = EarlierStart(*item);
        if (day > dtFrom && day <= dtTo) items.push_back(item);
    }
    return true;
}

bool CVedivovCaches::GetLoadedUntil(int nProxyId, COleDateTime& dtUntil) const
{
    const auto it = m_projects.find(nProxyId);
    if (it == m_projects.end() || !it->second.bLoaded) return false;
    dtUntil = it->second.dtLoadedUntil;
    return true;
}

// Ends the life of every view and summary of the project, so pointers from earlier queries must
// not be used afterwards.
void CVedivovCaches::Clear(int nProxyId) { m_projects.erase(nProxyId); }

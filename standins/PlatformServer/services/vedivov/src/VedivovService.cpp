/*
 * Answers the cockpit's queries from the vedivov tables, reading only. The public methods
 * authorize the session, take the store's read guard and then ask Visible whether the caller may
 * see the series; methods with filters parse them before reading, so a bad filter is refused even
 * for a series the caller cannot see. Task rows come through TasksOf, which filters by project
 * type, and the methods then narrow them by date, label, name or floor in memory. Dates stay
 * optional throughout, and the helpers below decide what an absent one means in a comparison.
 */
#include "PlatformServer/VedivovService.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

namespace platform_server {

namespace {

using Date = VedivovService::Date;
using Filter = VedivovService::Filter;

constexpr const char* kDimStartTime = "sttime";
constexpr const char* kDimEndTime = "edtime";
constexpr const char* kDimProjType = "projType";
constexpr const char* kDimFloor = "floor";
constexpr const char* kDimTimeType = "timetype";
constexpr const char* kDimBeginTime = "begintime";
// Not the same as "edtime" above: this one is a single day that a task's span must end on in
// Details, while "edtime" is a range of days in Entities.
constexpr const char* kDimEndTimeOfSpan = "endtime";
constexpr const char* kModeBetween = "<>";
constexpr const char* kModeEqual = "==";

const char* KindCode(VedivovService::Kind kind) { return kind == VedivovService::Kind::QD ? "QD" : "DE"; }

// Also used for a known filter whose mode, value count or value does not parse, so the caller gets
// the filter's name back in both cases.
ServiceFault Refusal(const std::string& name) { return ServiceFault{VedivovService::kFaultUnknownFilter + name, true}; }

// Local midnight of a "%Y-%m-%d" day; nullopt for a text that is no such day.
std::optional<std::time_t> LocalDay(const std::string& text)
{
    int y = 0, m = 0, d = 0;
    // Catches trailing text: "2024-3-01x" is ten characters long too, but fills this fourth field,
    // so sscanf returns 4 and the day is refused.
    char rest = 0;
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &rest) != 3) return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    // A negative value lets mktime work out whether daylight saving applies on that day.
    tm.tm_isdst = -1;
    const std::time_t when = std::mktime(&tm);
    // mktime rolls impossible days over instead of failing: 2024-02-30 comes back as 2024-03-01,
    // so the changed month shows that the input was no real day.
    if (when == -1 || tm.tm_year != y - 1900 || tm.tm_mon != m - 1 || tm.tm_mday != d) return std::nullopt;
    return when;
}

// The days [first, last] of a "<>" filter as [from, to): local midnights.
bool DayWindow(const Filter& f, std::time_t& from, std::time_t& to)
{
    // On false the caller refuses the filter. A first day after the last still passes, and gives a
    // window that no date falls in.
    if (f.mode != kModeBetween || f.values.size() != 2) return false;
    const auto first = LocalDay(f.values[0]), last = LocalDay(f.values[1]);
    if (!first || !last) return false;
    from = *first;
    std::tm tm{};
    localtime_r(&*last, &tm);
    // Steps the calendar day rather than adding 86400 seconds, as a day with a clock change has 23
    // or 25 hours. The days 2024-03-01 to 2024-03-03 give a window from 03-01 00:00 up to, but not
    // including, 03-04 00:00; mktime carries a month's end over.
    tm.tm_mday += 1;
    tm.tm_isdst = -1;
    to = std::mktime(&tm);
    return true;
}

// A series' kind ("土建预算") matches a project type that is it or its discipline word ("土建"), or
// begins with it; an empty type matches every series.
bool KindMatches(const std::string& seriesKind, const std::string& projType)
{
    // rfind with position 0 tests for a prefix only. Series kind "土建预算" matches the type "土建"
    // through the last test, and a longer type that starts with "土建预算" through the middle one.
    return projType.empty() || projType.rfind(seriesKind, 0) == 0 || seriesKind.rfind(projType, 0) == 0;
}

Date DateOf(const Statement& s, int column)
{
    // NULL has to be told apart before the integer is read, so that an absent date does not turn
    // into a number.
    if (s.IsNull(column)) return std::nullopt;
    return static_cast<std::time_t>(s.Int(column));
}

// Parses the column's text with from_chars, which ignores the locale's decimal sign; text that is
// no number leaves 0.
double NumberOf(const Statement& s, int column)
{
    const std::string text = s.Text(column);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// An absent date gives way to the other one instead of counting as earliest, so the result is
// nullopt only when both are absent. Later does the same.
Date Earlier(Date a, Date b)
{
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}
Date Later(Date a, Date b)
{
    if (!a) return b;
    if (!b) return a;
    return std::max(*a, *b);
}

// Half-open, to fit DayWindow's result; an absent date lies in no window.
bool Within(Date when, std::time_t from, std::time_t to) { return when && *when >= from && *when < to; }

std::string LocalText(Date when)
{
    if (!when) return "";
    std::tm tm{};
    localtime_r(&*when, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// An empty day means no condition and accepts even an absent date. Otherwise the first ten
// characters of the local text are compared, so the time of day does not matter.
bool SameDay(Date when, const std::string& day)
{
    if (day.empty()) return true;
    return when && LocalText(when).compare(0, 10, day) == 0;
}

// One task as the store keeps it.
struct Task {
    std::int64_t id = 0;
    VedivovService::Summary summary;
};

// TasksOf reads these columns by position, and columns 1 to 8 follow the member order of Summary;
// a change to one needs the same change in the others.
const char* const kSelectTasks =
    "SELECT t.id, t.level_info, t.label, t.name, t.floor, t.plan_start, t.plan_end, t.fact_start, t.fact_end, s.kind "
    "FROM vedivov_task t JOIN project_serial s ON s.id = t.serial_id WHERE t.serial_id = ? AND t.kind = ? ORDER BY "
    "t.id";

// Does not check who is asking: callers hold the read guard and have passed Visible first. Rows
// come in id order, which Details and Costs pass on to their results.
std::vector<Task> TasksOf(Store& store, std::int64_t series, VedivovService::Kind kind, const std::string& projType)
{
    std::vector<Task> tasks;
    Statement s(store, kSelectTasks);
    s.Bind(1, series).Bind(2, std::string(KindCode(kind)));
    while (s.Step()) {
        if (!KindMatches(s.Text(9), projType)) continue;
        Task t;
        t.id = s.Int(0);
        t.summary = {s.Text(1),    s.Text(2),    s.Text(3),    s.Text(4),
                     DateOf(s, 5), DateOf(s, 6), DateOf(s, 7), DateOf(s, 8)};
        tasks.push_back(std::move(t));
    }
    return tasks;
}

// The one value of an "==" (or mode-less) filter.
bool OneValue(const Filter& f, std::string& value)
{
    // The value is written only on success, so a refused filter leaves the caller's variable as it
    // was.
    if ((!f.mode.empty() && f.mode != kModeEqual) || f.values.size() != 1) return false;
    value = f.values[0];
    return true;
}

}  // namespace

// The enterprise must match even for an administrator, whose flag only skips the department test.
// An unknown series id finds no row and gives false as well, so callers answer both cases alike.
bool VedivovService::Visible(const Caller& caller, std::int64_t series)
{
    Statement s(store_,
                "SELECT 1 FROM project_serial s WHERE s.id = ?1 AND s.enterprise_id = ?2 AND (?3 OR EXISTS ("
                "SELECT 1 FROM user_department ud WHERE ud.user_id = ?4 AND ud.department_id = s.department_id))");
    s.Bind(1, series).Bind(2, caller.enterpriseId).Bind(3, std::int64_t{caller.admin ? 1 : 0}).Bind(4, caller.userId);
    return s.Step();
}

OrFault<std::vector<VedivovService::Summary>> VedivovService::Summaries(const std::string& sid, Kind kind, int proxyId,
                                                                        const std::vector<Filter>& filters)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightCockpit, caller)) return *refused;
    std::vector<std::pair<std::time_t, std::time_t>> windows;
    std::string projType;
    for (const Filter& f : filters) {
        std::time_t from = 0, to = 0;
        // A "sttime" filter that DayWindow rejects falls through to the else branch and is refused
        // there. Several windows may be given and a task must lie in all of them; of several
        // project types the last one counts.
        if (f.name == kDimStartTime && DayWindow(f, from, to)) windows.emplace_back(from, to);
        else if (!(f.name == kDimProjType && OneValue(f, projType))) return Refusal(f.name);
    }
    auto read = store_.Read();
    if (!Visible(caller, proxyId)) return {};
    std::vector<Summary> rows;
    for (Task& t : TasksOf(store_, proxyId, kind, projType)) {
        // With plan start 03-05 and actual start 03-03 the task counts as starting on 03-03. A
        // task with neither start passes only when no window was given.
        const Date start = Earlier(t.summary.planStart, t.summary.factStart);
        const bool in = std::all_of(windows.begin(), windows.end(),
                                    [&](const auto& w) { return Within(start, w.first, w.second); });
        if (in) rows.push_back(std::move(t.summary));
    }
    // An empty optional compares less than any date, so tasks without a start come first; the
    // stable sort keeps id order among equal starts.
    std::stable_sort(rows.begin(), rows.end(), [](const Summary& a, const Summary& b) {
        return Earlier(a.planStart, a.factStart) < Earlier(b.planStart, b.factStart);
    });
    return rows;
}

OrFault<std::vector<VedivovService::Detail>> VedivovService::Details(const std::string& sid, Kind kind, int proxyId,
                                                                     const std::vector<Filter>& filters)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightCockpit, caller)) return *refused;
    Caller priced;
    // Authorize returns a fault when it refuses, hence the negation. Lacking the price right is no
    // error here: rows are still returned, with unit price 0. The separate Caller leaves the one
    // from the cockpit check untouched for Visible.
    const bool withPrices = !Authorize(sid, kRightPrice, priced);
    const std::string labelDim = kind == Kind::QD ? "projqdlabel" : "projdelabel";
    const std::string nameDim = kind == Kind::QD ? "projqdname" : "projdename";
    // Optional, because an empty label, name or floor is a real value to compare with, while an
    // absent filter selects everything.
    std::optional<std::string> label, name, floor;
    std::string projType, timeType, beginDay, endDay;
    for (const Filter& f : filters) {
        std::string value;
        if (!OneValue(f, value)) return Refusal(f.name);
        if (f.name == labelDim) label = value;
        else if (f.name == nameDim) name = value;
        else if (f.name == kDimFloor) floor = value;
        else if (f.name == kDimProjType) projType = value;
        else if (f.name == kDimTimeType && (value.empty() || value == "plan" || value == "fact")) timeType = value;
        else if (f.name == kDimBeginTime && (value.empty() || LocalDay(value))) beginDay = value;
        else if (f.name == kDimEndTimeOfSpan && (value.empty() || LocalDay(value))) endDay = value;
        else return Refusal(f.name);
    }
    auto read = store_.Read();
    if (!Visible(caller, proxyId)) return {};
    const bool fact = timeType == "fact";
    std::vector<Detail> rows;
    for (const Task& t : TasksOf(store_, proxyId, kind, projType)) {
        const Summary& s = t.summary;
        if ((label && s.label != *label) || (name && s.name != *name) || (floor && s.floor != *floor)) continue;
        // The chosen span is used twice: to test the begin and end days, and as the dates of the
        // task's detail rows.
        const Date begin = fact ? s.factStart : s.planStart, end = fact ? s.factEnd : s.planEnd;
        if (!SameDay(begin, beginDay) || !SameDay(end, endDay)) continue;
        Statement d(store_,
                    "SELECT attr, unit, characteristic, quantity, unit_price FROM vedivov_detail "
                    "WHERE task_id = ? ORDER BY rowid");
        d.Bind(1, t.id);
        while (d.Step())
            rows.push_back(
                {d.Text(0), d.Text(1), d.Text(2), NumberOf(d, 3), withPrices ? NumberOf(d, 4) : 0.0, begin, end});
    }
    return rows;
}

OrFault<std::vector<VedivovService::CostItem>> VedivovService::Costs(const std::string& sid, Kind kind, int proxyId,
                                                                     const std::string& projType)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightCockpit, caller)) return *refused;
    // Unlike in Details, the price right is required here, since the items consist of prices.
    if (auto refused = Authorize(sid, kRightPrice, caller)) return *refused;
    auto read = store_.Read();
    if (!Visible(caller, proxyId)) return {};
    std::vector<CostItem> items;
    for (const Task& t : TasksOf(store_, proxyId, kind, projType)) {
        // Sums per attribute, in the order in which the attributes were first written. Rows of 10
        // × 2.5 and 4 × 5 under one attribute give a price of 45.
        Statement d(store_,
                    "SELECT attr, SUM(quantity * unit_price) FROM vedivov_detail WHERE task_id = ? "
                    "GROUP BY attr ORDER BY MIN(rowid)");
        d.Bind(1, t.id);
        while (d.Step()) {
            const std::string attr = d.Text(0);
            const double price = NumberOf(d, 1);
            // Only a span with both ends yields an item. A task with both spans complete gives two
            // items per attribute with the same price, one begun but not finished gives no actual
            // item, and one with neither span complete gives none.
            if (t.summary.planStart && t.summary.planEnd)
                items.push_back({attr, kTimePlan, price, t.summary.planStart, t.summary.planEnd});
            if (t.summary.factStart && t.summary.factEnd)
                items.push_back({attr, kTimeFact, price, t.summary.factStart, t.summary.factEnd});
        }
    }
    return items;
}

OrFault<bool> VedivovService::HasItems(const std::string& sid, Kind kind, int proxyId)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightCockpit, caller)) return *refused;
    auto read = store_.Read();
    // A hidden series answers false, just like one without tasks of this kind.
    if (!Visible(caller, proxyId)) return false;
    Statement s(store_, "SELECT 1 FROM vedivov_task WHERE serial_id = ? AND kind = ? LIMIT 1");
    s.Bind(1, std::int64_t{proxyId}).Bind(2, std::string(KindCode(kind)));
    return s.Step();
}

OrFault<std::optional<VedivovService::Period>> VedivovService::EntirePeriod(const std::string& sid, int proxyId)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightCockpit, caller)) return *refused;
    auto read = store_.Read();
    if (!Visible(caller, proxyId)) return std::nullopt;
    // MIN and MAX skip NULLs, so each of the four dates is found on its own and may come from a
    // different task or entity.
    Statement s(
        store_,
        "SELECT MIN(plan_start), MAX(plan_end), MIN(fact_start), MAX(fact_end), COUNT(*) FROM ("
        "SELECT plan_start, plan_end, fact_start, fact_end FROM vedivov_task WHERE serial_id = ?1 "
        "UNION ALL SELECT plan_start, plan_end, fact_start, fact_end FROM vedivov_entity WHERE serial_id = ?1) dated");
    s.Bind(1, std::int64_t{proxyId});
    // An aggregate without GROUP BY returns a row even over nothing, so the count tells an empty
    // series from one whose items merely lack dates; the latter gives a Period with absent
    // members.
    if (!s.Step() || s.Int(4) == 0) return std::nullopt;
    return Period{DateOf(s, 0), DateOf(s, 1), DateOf(s, 2), DateOf(s, 3)};
}

OrFault<std::string> VedivovService::Entities(const std::string& sid, int proxyId, const std::vector<Filter>& filters)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightCockpit, caller)) return *refused;
    std::vector<std::pair<std::time_t, std::time_t>> windows;
    std::string projType;
    for (const Filter& f : filters) {
        std::time_t from = 0, to = 0;
        if (f.name == kDimEndTime && DayWindow(f, from, to)) windows.emplace_back(from, to);
        else if (!(f.name == kDimProjType && OneValue(f, projType))) return Refusal(f.name);
    }
    auto read = store_.Read();
    if (!Visible(caller, proxyId)) return {};
    Statement s(
        store_,
        "SELECT e.group_key, e.component, e.plan_start, e.plan_end, e.fact_start, e.fact_end, k.kind "
        "FROM vedivov_entity e JOIN project_serial k ON k.id = e.serial_id WHERE e.serial_id = ? ORDER BY e.id");
    s.Bind(1, std::int64_t{proxyId});
    std::string text;
    while (s.Step()) {
        if (!KindMatches(s.Text(6), projType)) continue;
        // The later of planned and actual end decides: planned 03-10 and finished 03-12 counts as
        // 03-12. Without either end the entity passes only when no window was given.
        const Date end = Later(DateOf(s, 3), DateOf(s, 5));
        if (!std::all_of(windows.begin(), windows.end(), [&](const auto& w) { return Within(end, w.first, w.second); }))
            continue;
        // The component first: the client's record takes field 1 as its first text, the group key.
        text += s.Text(1) + "@" + s.Text(0) + "@" + LocalText(DateOf(s, 2)) + "@" + LocalText(DateOf(s, 3)) + "@" +
                LocalText(DateOf(s, 4)) + "@" + LocalText(DateOf(s, 5)) + "#";
    }
    return text;
}

OrFault<std::vector<int>> VedivovService::With3DFiles(const std::string& sid, const std::vector<int>& ids)
{
    Caller caller;
    // No particular right is named here, unlike in the other methods; what the caller may see is
    // settled by Visible for each version's series.
    if (auto refused = Authorize(sid, nullptr, caller)) return *refused;
    auto read = store_.Read();
    std::vector<int> found;
    // The ids are versions (the client sends every project id of its list and looks its versions
    // up); a version counts with a model of its own: a unit project's model (a cost unit's) is no
    // quantity 3-D file.
    for (int id : ids) {
        Statement s(store_,
                    "SELECT p.serial_id FROM model_3d_file f JOIN project p ON p.id = f.project_id "
                    "WHERE p.id = ? AND p.removed = 0 AND f.unit_id IS NULL LIMIT 1");
        s.Bind(1, std::int64_t{id});
        // Checked per id, as the versions may belong to different series. Ids that are unknown,
        // removed or not visible are left out without a fault, and an id given twice is returned
        // twice.
        if (s.Step() && Visible(caller, s.Int(0))) found.push_back(id);
    }
    return found;
}

}  // namespace platform_server

#include "PlatformServer/AuditService.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "os/NumberFormat.h"

namespace platform_server {

namespace {

// A chosen key: side and attribute, and for the model the time kind it asks for (0 any, 1 plan,
// 2 actual).
struct Key {
    std::string text, side, attr;
    int kind = 0;
};

bool AllOf(const std::string& text, const char* chars)
{
    return !text.empty() && text.find_first_not_of(chars) == std::string::npos;
}

std::optional<Key> ParseKey(const std::string& text)
{
    Key key{text, text.substr(0, 4), "", 0};
    if ((key.side != "SLYS" && key.side != "SLSG") || text.size() < 6 || text[4] != '-') return std::nullopt;
    key.attr = text.substr(5);
    const auto suffix = key.attr.rfind('_');
    if (suffix != std::string::npos) {
        const std::string kind = key.attr.substr(suffix);
        key.attr.resize(suffix);
        if (key.attr != "SLMD" || (kind != "_Plan" && kind != "_Fact")) return std::nullopt;
        key.kind = kind == "_Plan" ? 1 : 2;
    }
    if (!AllOf(key.attr, "ABCDEFGHIJKLMNOPQRSTUVWXYZ")) return std::nullopt;
    return key;
}

// "YYYY-MM" as the local moments of the month's first second and of the next month's.
std::optional<std::pair<std::time_t, std::time_t>> ParseMonth(const std::string& text)
{
    // "2024-04" and the audit window's own "2024-4".
    if ((text.size() != 7 && text.size() != 6) || text[4] != '-' || !AllOf(text.substr(0, 4), "0123456789") ||
        !AllOf(text.substr(5), "0123456789"))
        return std::nullopt;
    const int year = std::stoi(text.substr(0, 4)), month = std::stoi(text.substr(5));
    if (month < 1 || month > 12 || year < 1970) return std::nullopt;
    auto start = [](int y, int m) {
        std::tm t{};
        t.tm_year = y - 1900;
        t.tm_mon = m - 1;
        t.tm_mday = 1;
        t.tm_isdst = -1;
        return std::mktime(&t);
    };
    return std::make_pair(start(year, month), month == 12 ? start(year + 1, 1) : start(year, month + 1));
}

// An area as the seed writes one: "%.3f" without its trailing zeros ("1111.5", "0").
std::string AreaText(double value)
{
    std::string text = os::FormatNumber("%.3f", value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

double Number(const std::string& text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// One fact as the report queries give it: the report's texts, then side, attribute, quantity,
// price and the plan and actual spans (null when the fact has none).
struct Fact {
    std::vector<std::string> texts;
    std::string side, attr;
    double qty = 0, price = 0;
    std::optional<std::pair<std::time_t, std::time_t>> plan, fact;
};

std::vector<Fact> ReadFacts(Store& store, const std::string& sql, int texts, std::int64_t series,
                            const std::string& choice)
{
    auto lock = store.Read();
    Statement s(store, sql.c_str());
    s.Bind(1, series);
    if (sql.find("?2") != std::string::npos) s.Bind(2, choice);
    std::vector<Fact> facts;
    while (s.Step()) {
        Fact f;
        for (int i = 0; i < texts; ++i) f.texts.push_back(s.Text(i));
        f.side = s.Text(texts);
        f.attr = s.Text(texts + 1);
        f.qty = Number(s.Text(texts + 2));
        f.price = Number(s.Text(texts + 3));
        if (!s.IsNull(texts + 4) && !s.IsNull(texts + 5)) f.plan = std::make_pair(s.Int(texts + 4), s.Int(texts + 5));
        if (!s.IsNull(texts + 6) && !s.IsNull(texts + 7)) f.fact = std::make_pair(s.Int(texts + 6), s.Int(texts + 7));
        facts.push_back(std::move(f));
    }
    return facts;
}

bool Matches(const Key& key, const Fact& fact)
{
    if (key.side != fact.side || key.attr != fact.attr) return false;
    return key.kind == 0 || (key.kind == 1 && fact.plan) || (key.kind == 2 && fact.fact);
}

// The discipline a tab selects ("" for all); false for a text that is no tab.
bool Discipline(const std::string& tab, std::string& discipline)
{
    static const std::map<std::string, std::string> tabs = {
        {"", ""}, {"total", ""}, {"tjProj", "土建"}, {"gjProj", "钢筋"}, {"azProj", "安装"}};
    const auto it = tabs.find(tab);
    if (it == tabs.end()) return false;
    discipline = it->second;
    return true;
}

using Report = AuditService::Report;

// What each grouped report reads: its texts, then side, attribute, quantity, price and the plan
// and actual spans. ?1 is the series, ?2 (where used) the report's choice: a discipline ("" for
// all), a quantity kind or a material report.
struct ReportQuery {
    Report report;
    int texts;
    const char* sql;
};
const ReportQuery kReportQueries[] = {
    {Report::Level, 3,
     "SELECT level_path, level_code, discipline, side, attr, qty, price, plan_begin, plan_end, fact_begin, fact_end "
     "FROM audit_item WHERE serial_id = ?1 AND (?2 = '' OR discipline = ?2) ORDER BY rowid"},
    {Report::QtyAndPrice, 8,
     "SELECT CAST(is_qd AS TEXT), code, name, characteristic, unit, discipline, level_path, level_code, side, attr, "
     "qty, price, plan_begin, plan_end, fact_begin, fact_end "
     "FROM audit_item WHERE serial_id = ?1 AND (?2 = '' OR discipline = ?2) ORDER BY rowid"},
    {Report::UnitProjTarget, 2,
     "SELECT s.name, s.kind, i.side, i.attr, i.qty, i.price, i.plan_begin, i.plan_end, i.fact_begin, i.fact_end "
     "FROM audit_item i JOIN project_serial s ON s.id = i.serial_id "
     "WHERE i.serial_id = ?1 AND (?2 = '' OR i.discipline = ?2) ORDER BY i.rowid"},
    {Report::GJMaster, 2,
     "SELECT s.name, s.kind, r.side, r.attr, r.kg, 0, NULL, NULL, NULL, NULL "
     "FROM audit_rebar r JOIN project_serial s ON s.id = r.serial_id WHERE r.serial_id = ?1 ORDER BY r.rowid"},
    {Report::GjQty, 2,
     "SELECT CAST(grade AS TEXT), floor, side, attr, kg, 0, NULL, NULL, NULL, NULL "
     "FROM audit_rebar r WHERE serial_id = ?1 ORDER BY r.grade, r.rowid"},
    {Report::GjGradeDiameter, 2,
     "SELECT CAST(grade AS TEXT), CAST(diameter AS TEXT), side, attr, kg, 0, NULL, NULL, NULL, NULL "
     "FROM audit_rebar r WHERE serial_id = ?1 ORDER BY r.grade, r.diameter, r.rowid"},
    {Report::GjComponent, 3,
     "SELECT floor, component, sub_component, side, attr, kg, 0, NULL, NULL, NULL, NULL "
     "FROM audit_rebar WHERE serial_id = ?1 ORDER BY rowid"},
    {Report::Lap, 2,
     "SELECT lap_type, CAST(diameter AS TEXT), side, attr, count, 0, NULL, NULL, NULL, NULL "
     "FROM audit_lap WHERE serial_id = ?1 ORDER BY rowid"},
    {Report::TJSWL, 3,
     "SELECT name, unit, spec, side, attr, qty, 0, NULL, NULL, NULL, NULL "
     "FROM audit_civil WHERE serial_id = ?1 AND kind = ?2 ORDER BY rowid"},
    {Report::AzMaterial, 8,
     "SELECT profession, component, sub_component, com_name, cal_name, characteristic, unit, com_index, side, attr, "
     "qty, 0, NULL, NULL, NULL, NULL FROM audit_install "
     "WHERE serial_id = ?1 AND (report = ?2 OR (?2 = '' AND report <> 'annex')) ORDER BY rowid"},
    {Report::AzAnnex, 5,
     "SELECT profession, component, com_name, characteristic, unit, side, attr, qty, 0, NULL, NULL, NULL, NULL "
     "FROM audit_install WHERE serial_id = ?1 AND report = 'annex' ORDER BY rowid"},
};

const ReportQuery& QueryOf(Report report)
{
    return *std::find_if(std::begin(kReportQueries), std::end(kReportQueries),
                         [report](const ReportQuery& q) { return q.report == report; });
}

}  // namespace

struct AuditService::Query {
    std::vector<std::int64_t> series;  // the department's series the report covers, in id order
    std::vector<std::string> proxies;
    std::vector<Key> keys;
    std::optional<std::pair<std::time_t, std::time_t>> month;
};

std::optional<ServiceFault> AuditService::Admit(const std::string& sid, Caller& caller)
{
    if (auto fault = Authorize(sid, Need::Right(kRightAudit), caller)) return fault;
    return Authorize(sid, Need::Right(kRightPrice), caller);
}

bool AuditService::Visible(const Caller& caller, std::int64_t series)
{
    auto lock = store_.Read();
    Statement s(store_,
                "SELECT 1 FROM project_serial s WHERE s.id = ?1 AND s.enterprise_id = ?2 AND (?3 = 1 OR "
                "s.department_id IN (SELECT department_id FROM user_department WHERE user_id = ?4))");
    s.Bind(1, series).Bind(2, caller.enterpriseId).Bind(3, caller.admin ? 1 : 0).Bind(4, caller.userId);
    return s.Step();
}

std::vector<std::int64_t> AuditService::SeriesOf(const Caller& caller, std::int64_t department)
{
    auto lock = store_.Read();
    Statement s(store_,
                "SELECT s.id FROM project_serial s WHERE s.department_id = ?1 AND s.enterprise_id = ?2 AND (?3 = 1 OR "
                "s.department_id IN (SELECT department_id FROM user_department WHERE user_id = ?4)) ORDER BY s.id");
    s.Bind(1, department).Bind(2, caller.enterpriseId).Bind(3, caller.admin ? 1 : 0).Bind(4, caller.userId);
    std::vector<std::int64_t> series;
    while (s.Step()) series.push_back(s.Int(0));
    return series;
}

std::optional<ServiceFault> AuditService::Parse(const Caller& caller, const std::vector<Filter>& filters, Query& query)
{
    std::optional<std::int64_t> department;
    for (const Filter& f : filters) {
        if (f.name == kFilterDept) {
            for (const std::string& value : f.values) {
                if (!AllOf(value, "0123456789") || value.size() > 18) return ServiceFault{kFaultBadValue + value, true};
                if (!department) department = std::stoll(value);
            }
        } else if (f.name == kFilterAttr) {
            for (const std::string& value : f.values) {
                auto key = ParseKey(value);
                if (!key) return ServiceFault{kFaultBadValue + value, true};
                query.keys.push_back(*key);
            }
        } else if (f.name == kFilterProxy) {
            for (const std::string& value : f.values) {
                if (!AllOf(value, "0123456789") || value.empty() || value.size() > 18)
                    return ServiceFault{kFaultBadValue + value, true};
                query.proxies.push_back(value);
            }
        } else if (f.name == kFilterMonth) {
            for (const std::string& value : f.values) {
                query.month = ParseMonth(value);
                if (!query.month) return ServiceFault{kFaultBadValue + value, true};
            }
        } else {
            return ServiceFault{kFaultUnknownFilter + f.name, true};
        }
    }
    // The department's series the caller may see (none for another enterprise's department). The
    // sources narrow them: a source that is no series of the department is refused; sources alone
    // name the series they are.
    std::vector<std::int64_t> visible;
    if (department) visible = SeriesOf(caller, *department);
    if (query.proxies.empty()) {
        query.series = visible;
        return std::nullopt;
    }
    for (const std::string& value : query.proxies) {
        const std::int64_t source = std::stoll(value);
        if (department && std::find(visible.begin(), visible.end(), source) == visible.end())
            return ServiceFault{kFaultBadValue + value, true};
        // A series the caller may not see reads as one without facts.
        if (!department && !Visible(caller, source)) continue;
        if (std::find(query.series.begin(), query.series.end(), source) == query.series.end())
            query.series.push_back(source);
    }
    return std::nullopt;
}

double AuditService::TotalArea(const std::vector<std::int64_t>& series)
{
    auto lock = store_.Read();
    double total = 0;
    for (std::int64_t id : series) {
        Statement s(store_, "SELECT total FROM audit_area WHERE serial_id = ?");
        s.Bind(1, id);
        if (s.Step()) total += Number(s.Text(0));
    }
    return total;
}

OrFault<AuditService::Grouped> AuditService::Summarise(const std::string& sid, Report report,
                                                       const std::vector<Filter>& filters, const std::string& text)
{
    Caller caller;
    Query query;
    if (auto refused = Admit(sid, caller)) return *refused;
    if (auto refused = Parse(caller, filters, query)) return *refused;
    Grouped grouped;
    for (const Key& key : query.keys) grouped.keys.push_back(key.text);
    // The report's choice: the tab's discipline, the quantity kind, or the material report.
    std::string choice = text;
    const bool tabbed = report == Report::Level || report == Report::QtyAndPrice || report == Report::UnitProjTarget;
    bool known = !tabbed || Discipline(text, choice);
    if (report == Report::AzMaterial) {
        static const std::map<std::string, std::string> materials = {
            {"", ""}, {"xhlReport", "xhl"}, {"superHighReport", "superHigh"}};
        const auto it = materials.find(text);
        known = it != materials.end();
        if (known) choice = it->second;
    }
    if (!known) {
        return ServiceFault{kFaultUnknownReport + text, true};
    }
    if (query.series.empty()) return grouped;
    grouped.series = query.series.front();

    // The rebar tab of the unit-project report weighs the rebar, as the rebar summary does.
    const Report source = report == Report::UnitProjTarget && text == "gjProj" ? Report::GJMaster : report;
    const ReportQuery& q = QueryOf(source);
    // Groups in the order their first fact comes (series by series); a group only when a chosen key
    // has a fact in it.
    // The per-series reports keep a group per series, as two series may share a name.
    const bool perSeries = source == Report::UnitProjTarget || source == Report::GJMaster;
    std::map<std::pair<std::int64_t, std::vector<std::string>>, size_t> index;
    for (std::int64_t series : query.series)
        for (const Fact& fact : ReadFacts(store_, q.sql, q.texts, series, choice)) {
            for (size_t k = 0; k < query.keys.size(); ++k) {
                if (!Matches(query.keys[k], fact)) continue;
                auto [it, added] =
                    index.emplace(std::make_pair(perSeries ? series : 0, fact.texts), grouped.groups.size());
                if (added)
                    grouped.groups.push_back({fact.texts, std::vector<double>(query.keys.size()),
                                              std::vector<double>(query.keys.size()), series});
                grouped.groups[it->second].qty[k] += fact.qty;
                grouped.groups[it->second].amount[k] += fact.qty * fact.price;
            }
        }
    grouped.area = TotalArea(query.series);
    return grouped;
}

OrFault<AuditService::Timed> AuditService::TimeRows(const std::string& sid, const std::vector<Filter>& filters,
                                                    const std::string& tab)
{
    Caller caller;
    Query query;
    if (auto refused = Admit(sid, caller)) return *refused;
    if (auto refused = Parse(caller, filters, query)) return *refused;
    std::string discipline;
    if (!Discipline(tab, discipline)) {
        return ServiceFault{kFaultUnknownReport + tab, true};
    }
    Timed timed;
    const ReportQuery& items = QueryOf(Report::QtyAndPrice);  // the items with their texts and spans
    for (std::int64_t series : query.series) {
        for (const Fact& fact : ReadFacts(store_, items.sql, items.texts, series, discipline)) {
            for (const Key& key : query.keys) {
                if (!Matches(key, fact)) continue;
                // The model's quantity is drawn twice, by plan and by actual time; another attribute is
                // one curve, so each of its facts comes once: by its actual span, by its plan where it
                // has none. (Both spans of it summed to twice the amount its reports total.)
                const int only = key.kind != 0 ? key.kind : key.attr == "SLMD" ? 0 : fact.fact ? 2 : 1;
                for (int kind = 1; kind <= 2; ++kind) {
                    const auto& span = kind == 1 ? fact.plan : fact.fact;
                    if ((only != 0 && only != kind) || !span) continue;
                    if (query.month && !(span->first < query.month->second && span->second >= query.month->first))
                        continue;
                    timed.rows.push_back({fact.texts, key.text, kind, span->first, span->second, fact.qty, fact.price});
                }
            }
        }
    }
    timed.area = TotalArea(query.series);
    return timed;
}

OrFault<std::optional<AuditService::Areas>> AuditService::AreasOf(const std::string& sid, std::int64_t department)
{
    Caller caller;
    if (auto refused = Admit(sid, caller)) return *refused;
    // The department's areas: its series' areas summed per column.
    double sums[4] = {0, 0, 0, 0};
    bool any = false;
    for (std::int64_t series : SeriesOf(caller, department)) {
        auto lock = store_.Read();
        Statement s(store_, "SELECT total, tj, gj, az FROM audit_area WHERE serial_id = ?");
        s.Bind(1, series);
        if (!s.Step()) continue;
        any = true;
        for (int i = 0; i < 4; ++i) sums[i] += Number(s.Text(i));
    }
    if (!any) return std::nullopt;
    return Areas{AreaText(sums[0]), AreaText(sums[1]), AreaText(sums[2]), AreaText(sums[3])};
}

}  // namespace platform_server

#include "PlatformServer/TJService.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

#include "PlatformServer/ProjectService.h"
#include "PlatformServer/WireText.h"

namespace platform_server {

namespace {

// A model id of a filter or request: decimal digits only, else nothing.
std::optional<std::int64_t> IdOf(const std::string& text)
{
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The row set of a bill-or-norm type: "QD" for a type ending in "清单", "DE" for one ending in
// "定额", nothing otherwise.
std::optional<std::string> RowSetOf(const std::string& type)
{
    if (EndsWith(type, "清单")) return std::string("QD");
    if (EndsWith(type, "定额")) return std::string("DE");
    return std::nullopt;
}

// Values bound in the order a built SQL text asks for them.
struct Param {
    bool text;
    std::int64_t number;
    std::string str;
};
void BindAll(Statement& s, const std::vector<Param>& params)
{
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (params[i].text) s.Bind(static_cast<int>(i + 1), params[i].str);
        else s.Bind(static_cast<int>(i + 1), params[i].number);
    }
}

std::string Placeholders(std::size_t n)
{
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += i ? ", ?" : "?";
    return text;
}

}  // namespace

char* WriteE4(char* out, E4 value)
{
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    if (value < 0) *out++ = '-';
    out = std::to_chars(out, out + 20, magnitude / 10000).ptr;
    std::uint64_t fraction = magnitude % 10000;
    if (!fraction) return out;
    *out++ = '.';
    for (std::uint64_t unit = 1000; fraction; unit /= 10) {
        *out++ = static_cast<char>('0' + fraction / unit);
        fraction %= unit;
    }
    return out;
}

std::string FormatE4(E4 value)
{
    char text[kE4Room];
    return std::string(text, WriteE4(text, value));
}

// The rows an analysis runs over: a WHERE text on tj_row r and its values, and the model of each version it selects
// (one version a model).
struct TJService::Selection {
    std::string where;
    std::vector<Param> params;
    std::map<std::int64_t, std::int64_t> modelOf;
};

std::optional<std::int64_t> TJService::VersionOf(const Caller& caller, std::int64_t ppid)
{
    Statement s(store_,
                "SELECT MAX(p.id) FROM project p JOIN project_serial s ON s.id = p.serial_id "
                "WHERE s.id = ? AND s.enterprise_id = ? AND s.kind = ? AND p.removed = 0 AND p.process_status = ?");
    s.Bind(1, ppid)
        .Bind(2, caller.enterpriseId)
        .Bind(3, std::string(ProjectService::kKindCivil))
        .Bind(4, std::string(ProjectService::kProcessDone));
    if (!s.Step() || s.IsNull(0)) return std::nullopt;
    return s.Int(0);
}

std::vector<std::int64_t> TJService::VersionsOf(const Caller& caller, const std::vector<int>& ppids)
{
    std::vector<std::int64_t> versions;
    for (int ppid : std::set<int>(ppids.begin(), ppids.end()))
        if (auto v = VersionOf(caller, ppid)) versions.push_back(*v);
    return versions;
}

OrFault<std::vector<TJService::Struct>> TJService::StructList(const std::string& sid, std::int64_t ppid)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    auto lock = store_.Read();
    const auto version = VersionOf(caller, ppid);
    if (!version) return {};
    Statement s(store_,
                "SELECT t.floor, t.zone, t.region_type, t.comp_key FROM tj_struct t "
                "LEFT JOIN model_floor f ON f.ppid = ? AND f.floor = t.floor "
                "WHERE t.project_id = ? ORDER BY COALESCE(f.sort, 0), t.floor, t.zone, t.comp_key");
    s.Bind(1, ppid).Bind(2, *version);
    std::vector<Struct> rows;
    while (s.Step()) rows.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3)});
    return rows;
}

OrFault<std::vector<TJService::Component>> TJService::Components(const std::string& sid)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    auto lock = store_.Read();
    Statement s(store_, "SELECT comp_key, big_comp, sub_comp, child_comp FROM tj_component ORDER BY id");
    std::vector<Component> comps;
    while (s.Step()) comps.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3)});
    return comps;
}

// One entry per (floor, component) of the model's structure: the major class (its first catalogue
// id and name) and the component (its catalogue id and minor class).
OrFault<std::vector<TJService::ProjInfo>> TJService::ProjInfos(const std::string& sid, std::int64_t ppid)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    auto lock = store_.Read();
    const auto version = VersionOf(caller, ppid);
    if (!version) return {};
    Statement s(store_,
                "SELECT DISTINCT (SELECT MIN(b.id) FROM tj_component b WHERE b.big_comp = c.big_comp), c.big_comp, "
                "t.floor, c.id, c.sub_comp, COALESCE(f.sort, 0) FROM tj_struct t JOIN tj_component c ON c.comp_key = "
                "t.comp_key "
                "LEFT JOIN model_floor f ON f.ppid = ? AND f.floor = t.floor "
                "WHERE t.project_id = ? ORDER BY COALESCE(f.sort, 0), t.floor, c.id");
    s.Bind(1, ppid).Bind(2, *version);
    std::vector<ProjInfo> infos;
    while (s.Step())
        infos.push_back({static_cast<int>(s.Int(0)), s.Text(1), s.Text(2), static_cast<int>(s.Int(3)), s.Text(4)});
    return infos;
}

OrFault<std::vector<std::string>> TJService::Libraries(const std::string& sid, const std::vector<int>& ppids,
                                                       const std::optional<std::string>& libType)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    std::string kinds = "'QD', 'DE'";
    if (libType && *libType == "QDLIB") kinds = "'QD'";
    else if (libType && *libType == "DELIB") kinds = "'DE'";
    else if (libType && !libType->empty()) return ServiceFault{kFaultUnknownLibType + *libType, true};
    auto lock = store_.Read();
    const auto versions = VersionsOf(caller, ppids);
    if (versions.empty()) return {};
    // The bill libraries first, then the norm libraries, each by name; a name once.
    Statement s(store_, ("SELECT DISTINCT kind, lib_name FROM tj_item WHERE kind IN (" + kinds +
                         ") AND project_id IN (" + Placeholders(versions.size()) + ") ORDER BY kind DESC, lib_name")
                            .c_str());
    for (std::size_t i = 0; i < versions.size(); ++i) s.Bind(static_cast<int>(i + 1), versions[i]);
    std::vector<std::string> names;
    while (s.Step())
        if (std::find(names.begin(), names.end(), s.Text(1)) == names.end()) names.push_back(s.Text(1));
    return names;
}

OrFault<std::vector<TJService::Item>> TJService::Items(const std::string& sid, const std::vector<int>& ppids,
                                                       const std::optional<std::string>& type,
                                                       const std::optional<std::string>& libName)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    std::vector<Param> params;
    std::string where = "1 = 1";
    if (type && !type->empty()) {
        const auto set = RowSetOf(*type);
        if (!set) return ServiceFault{kFaultUnknownType + *type, true};
        where += " AND kind = ?";
        params.push_back({true, 0, *set});
    }
    if (libName && !libName->empty()) {
        where += " AND lib_name = ?";
        params.push_back({true, 0, *libName});
    }
    auto lock = store_.Read();
    const auto versions = VersionsOf(caller, ppids);
    if (versions.empty()) return {};
    where += " AND project_id IN (" + Placeholders(versions.size()) + ")";
    for (std::int64_t v : versions) params.push_back({false, v, {}});
    // Distinct by dimension key: the item of the first model that has it (a model has a key once).
    Statement s(store_, ("SELECT chapter_code, chapter_name, characterist, dim_key, proj_code, proj_name, proj_unit, "
                         "standard_code, standard_name, standard_unit FROM (SELECT *, ROW_NUMBER() OVER (PARTITION BY "
                         "dim_key ORDER BY project_id) AS nth FROM tj_item WHERE " +
                         where + ") first_of_key WHERE nth = 1 ORDER BY kind DESC, dim_key")
                            .c_str());
    BindAll(s, params);
    std::vector<Item> items;
    while (s.Step())
        items.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5), s.Text(6), s.Text(7),
                         s.Text(8), s.Text(9)});
    return items;
}

OrFault<std::vector<TJService::GclItem>> TJService::GclItems(const std::string& sid, const std::vector<int>& ppids,
                                                             const std::optional<std::string>& category)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    auto lock = store_.Read();
    const auto versions = VersionsOf(caller, ppids);
    if (versions.empty()) return {};
    std::vector<Param> params;
    for (std::int64_t v : versions) params.push_back({false, v, {}});
    std::string where = "row_set = 'XH' AND project_id IN (" + Placeholders(versions.size()) + ")";
    // The analysis-object dialog asks with its physical-quantity codes: every category.
    const bool all = !category || category->empty() || *category == "SWL_QD" || *category == "SWL_DE";
    if (!all) {
        where += " AND category = ?";
        params.push_back({true, 0, *category});
    }
    Statement s(store_,
                ("SELECT DISTINCT item_key, spec, unit FROM tj_row WHERE " + where + " ORDER BY 1, 2, 3").c_str());
    BindAll(s, params);
    std::vector<GclItem> items;
    while (s.Step()) items.push_back({s.Text(0), s.Text(1), s.Text(2)});
    return items;
}

// The item filters an analysis-object choice sends: bill or norm dimension keys, and consumption
// items as name&unit&spec.
constexpr const char* kItemFilterLabel = "QDDELabel";
constexpr const char* kItemFilterConsumption = "TJConsumption";

// The filters as one selection. A model of the model filter gives all its rows; another model named
// in position values gives, for each tree that names it, the rows matching one of that tree's
// values (TJ_Floor and TJ_Meta are one tree, Partition the other): values of a tree unite, trees
// intersect. Values that name no model of the caller select nothing. "TimePt" "<>" [start, end]
// keeps the rows whose period month lies in the range.
OrFault<void> TJService::Select(const Caller& caller, const std::vector<Filter>& filters, Selection& selection)
{
    const Filter* window = nullptr;
    for (const Filter& f : filters) {
        if (f.name == "TimePt") {
            if (f.mode != "<>" || f.values.size() != 2) return ServiceFault{kFaultUnknownMode + f.mode, true};
            window = &f;
            continue;
        }
        const bool known = f.name == "TJ_Proj" || f.name == "PPid" || f.name == "TJ_Floor" || f.name == "TJ_Meta" ||
                           f.name == "Partition" || f.name == kItemFilterLabel || f.name == kItemFilterConsumption;
        if (!known) return ServiceFault{kFaultUnknownFilter + f.name, true};
        if (f.mode != "==") return ServiceFault{kFaultUnknownMode + f.mode, true};
    }
    std::set<std::int64_t> whole;
    struct Position {
        std::vector<std::pair<std::string, std::vector<Param>>> floorTree, zoneTree;
    };
    std::map<std::int64_t, Position> partial;
    for (const Filter& f : filters) {
        if (f.name == kItemFilterLabel || f.name == kItemFilterConsumption) continue;  // items, below
        for (const std::string& value : f.values) {
            if (f.name == "TJ_Proj" || f.name == "PPid") {
                if (auto id = IdOf(value)) whole.insert(*id);
                continue;
            }
            const std::vector<std::string> parts = SplitAt(value, '&');
            const auto id = IdOf(parts[0]);
            if (!id) continue;
            Position& p = partial[*id];
            if (f.name == "TJ_Floor" && parts.size() == 2)
                p.floorTree.push_back({"r.floor = ?", {{true, 0, parts[1]}}});
            else if (f.name == "TJ_Meta" && parts.size() == 3)
                p.floorTree.push_back({"(r.floor = ? AND r.comp_key = ?)", {{true, 0, parts[1]}, {true, 0, parts[2]}}});
            else if (f.name == "Partition" && parts.size() == 2)
                p.zoneTree.push_back({"r.zone = ?", {{true, 0, parts[1]}}});
            else partial.erase(*id);  // a malformed value selects nothing of its model
        }
    }
    std::vector<std::string> anyOf;
    std::vector<std::int64_t> wholeVersions;
    for (std::int64_t id : whole)
        if (auto v = VersionOf(caller, id)) {
            wholeVersions.push_back(*v);
            selection.modelOf[*v] = id;
        }
    if (!wholeVersions.empty()) {
        anyOf.push_back("r.project_id IN (" + Placeholders(wholeVersions.size()) + ")");
        for (std::int64_t v : wholeVersions) selection.params.push_back({false, v, {}});
    }
    for (const auto& [id, position] : partial) {
        if (whole.count(id)) continue;
        const auto version = VersionOf(caller, id);
        if (!version) continue;
        selection.modelOf[*version] = id;
        std::string all = "(r.project_id = ?";
        selection.params.push_back({false, *version, {}});
        for (const auto* tree : {&position.floorTree, &position.zoneTree}) {
            if (tree->empty()) continue;
            std::string any;
            for (const auto& [text, values] : *tree) {
                any += (any.empty() ? "" : " OR ") + text;
                selection.params.insert(selection.params.end(), values.begin(), values.end());
            }
            all += " AND (" + any + ")";
        }
        anyOf.push_back(all + ")");
    }
    selection.where = anyOf.empty() ? "1 = 0" : "(";
    for (std::size_t i = 0; i < anyOf.size(); ++i) selection.where += (i ? " OR " : "") + anyOf[i];
    if (!anyOf.empty()) selection.where += ")";
    // An analysis-object choice: the values of one item filter unite, the filters intersect each other
    // and the position filters; a value naming no item selects nothing.
    for (const Filter& f : filters) {
        if (f.name != kItemFilterLabel && f.name != kItemFilterConsumption) continue;
        std::string any;
        for (const std::string& value : f.values) {
            if (f.name == kItemFilterLabel) {
                any += std::string(any.empty() ? "" : " OR ") + "r.item_key = ?";
                selection.params.push_back({true, 0, value});
                continue;
            }
            const std::vector<std::string> parts = SplitAt(value, '&');  // name&unit&spec
            if (parts.size() != 3) continue;
            any += std::string(any.empty() ? "" : " OR ") + "(r.item_key = ? AND r.unit = ? AND r.spec = ?)";
            for (const std::string& part : parts) selection.params.push_back({true, 0, part});
        }
        selection.where += " AND (" + (any.empty() ? std::string("1 = 0") : any) + ")";
    }
    if (window) {
        // The rows whose period month lies between the months of the two dates ("%Y-%m-%d").
        selection.where += " AND r.period BETWEEN substr(?, 1, 7) AND substr(?, 1, 7)";
        selection.params.push_back({true, 0, window->values[0]});
        selection.params.push_back({true, 0, window->values[1]});
    }
    return {};
}

// The selected rows by group: the sums, the new flag, per asked attribute the difference over the rows that carry it
// and (for the bill) the item's unit price and prices, and the periods of the group's rows, from which the periods'
// counts of groups follow. One statement reads the rows in the order of their version and keys, each with its
// quantities and its item's prices (one of each a row at most: the tables' keys), and the groups are summed here as
// the rows come. The statement once grouped them itself (SUM, MAX, GROUP_CONCAT of the periods, a subquery a group
// and price): SQLite's aggregation, the periods' text and the subqueries' cursors took more than the rows' reads.
// Sums of whole ten-thousandths are exact either way.
TJService::Analysis TJService::Aggregate(const Selection& selection, const std::vector<std::string>& keyColumns,
                                         const std::vector<std::string>& attrs, bool withPrices)
{
    std::vector<std::string> asked;
    for (const std::string& a : attrs)
        if (std::find(asked.begin(), asked.end(), a) == asked.end()) asked.push_back(a);
    std::string keys;
    for (const std::string& c : keyColumns) keys += ", " + c;
    std::string columns = "r.project_id" + keys + ", r.plan_e4, r.fact_e4, r.is_new, r.period, " +
                          std::string(withPrices ? "i.unit_price_e4" : "0");
    std::string joins =
        withPrices ? " LEFT JOIN tj_item i ON i.project_id = r.project_id AND i.dim_key = r.item_key" : "";
    std::vector<Param> params;
    for (std::size_t a = 0; a < asked.size(); ++a) {
        const std::string q = "q" + std::to_string(a);
        columns += ", " + q + ".qty_e4";
        joins += " LEFT JOIN tj_row_qty " + q + " ON " + q + ".row_id = r.id AND " + q + ".attr = ?";
        params.push_back({true, 0, asked[a]});
        if (!withPrices) continue;
        const std::string ip = "ip" + std::to_string(a);
        columns += ", " + ip + ".price_e4";
        joins += " LEFT JOIN tj_item_price " + ip + " ON " + ip + ".project_id = r.project_id AND " + ip +
                 ".dim_key = r.item_key AND " + ip + ".attr = ?";
        params.push_back({true, 0, asked[a]});
    }
    params.insert(params.end(), selection.params.begin(), selection.params.end());
    Statement s(store_, ("SELECT " + columns + " FROM tj_row r" + joins + " WHERE " + selection.where +
                         " ORDER BY r.project_id" + keys)
                            .c_str());
    BindAll(s, params);
    // With the snapshot's end (PostgreSQL: in the same round trip).
    Statement::SendTogether({&s}, Statement::Then::Commit);
    const int n = static_cast<int>(keyColumns.size());
    const int perAttr = withPrices ? 2 : 1;
    Analysis analysis;
    // Ascending by the periods' bytes, whatever the store's collation: each period with the number of groups that have
    // rows in it, and the last group it counted (1-based), so that a group counts once in each of its periods. A
    // period's own text is made once, when a first row has it.
    struct PeriodCount {
        int groups = 0;
        std::size_t lastGroup = 0;
    };
    std::map<std::string, PeriodCount, std::less<>> periods;
    // Per asked attribute, the group's difference so far and whether a row carried the attribute.
    std::vector<E4> diffs(asked.size());
    std::vector<char> carried(asked.size());
    std::int64_t version = 0;
    Group* g = nullptr;
    auto close = [&] {
        if (!g) return;
        const auto count = static_cast<std::size_t>(std::count(carried.begin(), carried.end(), 1));
        if (!count) return;
        g->diffs.reserve(count);
        for (std::size_t a = 0; a < asked.size(); ++a)
            if (carried[a]) g->diffs.push_back({asked[a], diffs[a]});
    };
    std::vector<std::string> key(keyColumns.size());
    while (s.Step()) {
        const std::int64_t rowVersion = s.Int(0);
        for (int i = 0; i < n; ++i) key[i] = s.Text(i + 1);
        if (!g || rowVersion != version || key != g->key) {
            close();
            version = rowVersion;
            g = &analysis.groups.emplace_back();
            const auto model = selection.modelOf.find(version);
            g->ppid = model != selection.modelOf.end() ? model->second : 0;
            g->key = key;
            g->unitPrice = s.Int(n + 5);
            if (withPrices) {
                for (std::size_t a = 0; a < asked.size(); ++a) {
                    const int column = n + 7 + static_cast<int>(a) * perAttr;
                    if (s.IsNull(column)) continue;
                    if (g->prices.empty()) g->prices.reserve(asked.size() - a);
                    g->prices.push_back({asked[a], s.Int(column)});
                }
            }
            std::fill(diffs.begin(), diffs.end(), 0);
            std::fill(carried.begin(), carried.end(), 0);
        }
        const E4 plan = s.Int(n + 1);
        g->plan += plan;
        g->fact += s.Int(n + 2);
        g->isNew = g->isNew || s.Int(n + 3) != 0;
        std::string period = s.Text(n + 4);
        const auto at = periods.find(period);
        if (at == periods.end()) periods.emplace(std::move(period), PeriodCount{1, analysis.groups.size()});
        else if (at->second.lastGroup != analysis.groups.size())
            at->second = {at->second.groups + 1, analysis.groups.size()};
        for (std::size_t a = 0; a < asked.size(); ++a) {
            const int column = n + 6 + static_cast<int>(a) * perAttr;
            if (s.IsNull(column)) continue;
            diffs[a] += s.Int(column) - plan;
            carried[a] = 1;
        }
    }
    close();
    // By model, each model's groups (those of its one version) in the statement's order of their keys.
    std::stable_sort(analysis.groups.begin(), analysis.groups.end(),
                     [](const Group& a, const Group& b) { return a.ppid < b.ppid; });
    analysis.periods.reserve(periods.size());
    for (auto& [period, count] : periods) analysis.periods.emplace_back(period, count.groups);
    return analysis;
}

OrFault<TJService::Analysis> TJService::QDDEAnalysis(const std::string& sid, const std::vector<Filter>& filters,
                                                     const std::string& type, const std::vector<std::string>& attrs)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    Caller again;
    const bool priced = !Authorize(sid, Need::Right(kRightPrice), again);
    const auto set = RowSetOf(type);
    if (!set) return ServiceFault{kFaultUnknownType + type, true};
    auto lock = store_.Snapshot();  // the versions, the groups and the periods of one state
    Selection selection;
    if (const auto selected = Select(caller, filters, selection); !selected.ok()) return *selected.fault();
    selection.where += " AND r.row_set = ?";
    selection.params.push_back({true, 0, *set});
    Analysis analysis = Aggregate(selection, {"r.item_key"}, attrs, true);
    if (!priced) {
        for (Group& g : analysis.groups) {
            g.unitPrice = 0;
            for (AttrValue& price : g.prices) price.value = 0;
        }
    }
    return analysis;
}

OrFault<TJService::Analysis> TJService::ConsumptionAnalysis(const std::string& sid, const std::vector<Filter>& filters,
                                                            const std::string& category,
                                                            const std::vector<std::string>& attrs)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    auto lock = store_.Snapshot();  // the versions, the groups and the periods of one state
    Selection selection;
    if (const auto selected = Select(caller, filters, selection); !selected.ok()) return *selected.fault();
    selection.where += " AND r.row_set = 'XH'";
    if (!category.empty()) {
        selection.where += " AND r.category = ?";
        selection.params.push_back({true, 0, category});
    }
    return Aggregate(selection, {"r.item_key", "r.characterist", "r.unit"}, attrs, false);
}

}  // namespace platform_server

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "PlatformServer/Authorize.h"
#include "PlatformServer/GjModule.h"
#include "PlatformServer/ProjectService.h"
#include "PlatformServer/WireText.h"

namespace platform_server {

namespace {

const char* const kFaultUnknownFilter = "未知的过滤维度: ";
const char* const kFaultUnknownMode = "不支持的过滤方式: ";
const char* const kFaultUnknownType = "未知的类型: ";

// Every statement starts with the models of the caller's enterprise: rebar series with a
// processed version. They take the parameters 1 (enterprise), 2 (kind) and 3 (processing state),
// first in the text, so the statement's own "?" number on from 4.
const std::string kWithModels =
    "WITH models AS (SELECT s.id FROM project_serial s WHERE s.enterprise_id = ?1 AND s.kind = ?2 AND EXISTS "
    "(SELECT 1 FROM project p WHERE p.serial_id = s.id AND p.removed = 0 AND p.process_status = ?3)) ";
const std::string kModels = "SELECT id FROM models";

// A statement's parameters after the three of kModels, in the order its text asks for them.
struct Param {
    bool text;
    std::int64_t number;
    std::string str;
};
using Params = std::vector<Param>;

void BindAll(Statement& s, const Caller& caller, const Params& params)
{
    s.Bind(1, caller.enterpriseId)
        .Bind(2, std::string(ProjectService::kKindRebar))
        .Bind(3, std::string(ProjectService::kProcessDone));
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (params[i].text) s.Bind(static_cast<int>(i + 4), params[i].str);
        else s.Bind(static_cast<int>(i + 4), params[i].number);
    }
}

std::string Marks(std::size_t n)
{
    std::string marks;
    for (std::size_t i = 0; i < n; ++i) marks += i ? ", ?" : "?";
    return marks;
}

// The models among the given ids, as a condition on `column`.
std::string ModelsIn(const std::vector<int>& ppids, const char* column, Params& params)
{
    for (int id : ppids) params.push_back({false, id, {}});
    return std::string(column) + " IN (" + Marks(ppids.size()) + ") AND " + column + " IN (" + kModels + ")";
}

double Real(const Statement& s, int column) { return std::strtod(s.Text(column).c_str(), nullptr); }

// A figure as plain decimal text, at most four places: 1.5, -2.25, 0.
std::string PlainDecimal(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    std::string out = text;
    while (!out.empty() && out.back() == '0') out.pop_back();
    if (!out.empty() && out.back() == '.') out.pop_back();
    if (out == "-0") out = "0";
    return out;
}

// A whole number of a filter value, "-N" included; false for anything else.
bool WholeNumber(const std::string& text, std::int64_t& value)
{
    const std::string digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoll(text);
    return true;
}

// The kind of library an item-list type or analysis type names by its ending.
const char* LibraryKind(const std::string& type)
{
    auto endsWith = [&type](const std::string& tail) {
        return type.size() >= tail.size() && type.compare(type.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (endsWith("清单")) return "QD";
    if (endsWith("定额")) return "DE";
    return nullptr;
}

// An item filter an analysis-object choice sends, as one analysis knows it: the name and the row
// columns its "&"-joined value parts compare with.
struct ItemFilter {
    const char* name;
    std::vector<const char*> columns;
};

// The item filters' condition: the values of one filter unite, the filters intersect; a value naming
// nothing, or of another shape, selects nothing.
std::string ItemCondition(const std::vector<GjFilter>& filters, const std::vector<ItemFilter>& known, Params& params)
{
    std::string all;
    for (const GjFilter& f : filters) {
        auto it = std::find_if(known.begin(), known.end(), [&f](const ItemFilter& k) { return f.name == k.name; });
        if (it == known.end()) continue;
        std::string any;
        for (const std::string& value : f.values) {
            std::vector<std::string> parts;
            if (it->columns.size() == 1) parts.push_back(value);
            else parts = SplitAt(value, '&');
            if (parts.size() != it->columns.size()) continue;
            std::string one;
            for (std::size_t i = 0; i < parts.size(); ++i) {
                one += std::string(i ? " AND " : "") + it->columns[i] + " = ?";
                params.push_back({true, 0, parts[i]});
            }
            any += (any.empty() ? "(" : " OR (") + one + ")";
        }
        all += " AND (" + (any.empty() ? std::string("1 = 0") : any) + ")";
    }
    return all;
}

// The rows the filters select, as a condition on the row alias r (columns ppid, comptree_key,
// region_key): every row of a model of the model filter; of a model named only in position values,
// the rows that match one value of each tree that names it. Always of the caller's models. The
// analysis's item filters narrow it further. The fault for a filter name or mode that is not known.
OrFault<void> Selection(const std::vector<GjFilter>& filters, std::string& where, Params& params,
                        const std::vector<ItemFilter>& items = {})
{
    std::set<std::int64_t> whole;
    std::map<std::int64_t, std::map<std::string, std::set<std::string>>> parts;  // model -> tree column -> keys
    for (const GjFilter& f : filters) {
        const bool model = f.name == kGjFilterModel || f.name == kGjFilterModelAlias;
        const char* column = f.name == kGjFilterTree     ? "r.comptree_key"
                             : f.name == kGjFilterRegion ? "r.region_key"
                                                         : nullptr;
        const bool item =
            std::any_of(items.begin(), items.end(), [&f](const ItemFilter& k) { return f.name == k.name; });
        if (item) {
            if (f.mode != kGjFilterMode) return ServiceFault{kFaultUnknownMode + f.mode, true};
            continue;
        }
        if (!model && !column) return ServiceFault{kFaultUnknownFilter + f.name, true};
        if (f.mode != kGjFilterMode) return ServiceFault{kFaultUnknownMode + f.mode, true};
        for (const std::string& value : f.values) {
            std::int64_t id = 0;
            if (model) {
                if (WholeNumber(value, id)) whole.insert(id);
                continue;
            }
            const std::size_t amp = value.find('&');
            if (amp != std::string::npos && WholeNumber(value.substr(0, amp), id))
                parts[id][column].insert(value.substr(amp + 1));
        }
    }
    std::string any = "1 = 0";
    if (!whole.empty()) {
        any += " OR r.ppid IN (" + Marks(whole.size()) + ")";
        for (std::int64_t id : whole) params.push_back({false, id, {}});
    }
    for (const auto& [id, trees] : parts) {
        if (whole.count(id)) continue;
        any += " OR (r.ppid = ?";
        params.push_back({false, id, {}});
        for (const auto& [column, keys] : trees) {
            any += " AND " + column + " IN (" + Marks(keys.size()) + ")";
            for (const std::string& key : keys) params.push_back({true, 0, key});
        }
        any += ")";
    }
    where = "r.ppid IN (" + kModels + ") AND (" + any + ")";
    where += ItemCondition(filters, items, params);
    return {};
}

// One analysis over a row set: the rows of `from` (alias r) that `where` selects, grouped by
// `keys`; per group the `sums`, and per asked attribute that some row carries (attribute rows
// a.row_id, a.attr) the `diffs`. Three statements whatever the number of rows.
struct AnalysisSql {
    std::string from, keys, sums, attrTable, diffs;
    int keyCount, sumCount, diffCount;
};
struct Group {
    std::vector<std::string> keys;
    std::vector<double> sums;
    std::map<std::string, std::vector<double>> diffs;  // by attribute
};

std::string GroupKey(const Statement& s, int count)
{
    std::string key;
    for (int i = 0; i < count; ++i) key += s.Text(i) + '\x1f';
    return key;
}

std::vector<Group> Analyse(Store& store, const Caller& caller, const AnalysisSql& q, const std::string& where,
                           const Params& params, const std::vector<std::string>& attrs, GjTimeTypes& times)
{
    std::vector<Group> groups;
    std::map<std::string, std::size_t> index;
    auto lock = store.Read();
    Statement sums(store, (kWithModels + "SELECT " + q.keys + ", " + q.sums + " FROM " + q.from + " WHERE " + where +
                           " GROUP BY " + q.keys + " ORDER BY " + q.keys)
                              .c_str());
    BindAll(sums, caller, params);
    while (sums.Step()) {
        Group g;
        for (int i = 0; i < q.keyCount; ++i) g.keys.push_back(sums.Text(i));
        for (int i = 0; i < q.sumCount; ++i) g.sums.push_back(Real(sums, q.keyCount + i));
        index[GroupKey(sums, q.keyCount)] = groups.size();
        groups.push_back(std::move(g));
    }
    if (!attrs.empty() && !groups.empty()) {
        Params withAttrs = params;
        for (const std::string& attr : attrs) withAttrs.push_back({true, 0, attr});
        Statement diffs(store, (kWithModels + "SELECT " + q.keys + ", a.attr, " + q.diffs + " FROM " + q.from +
                                " JOIN " + q.attrTable + " a ON a.row_id = r.id WHERE " + where + " AND a.attr IN (" +
                                Marks(attrs.size()) + ") GROUP BY " + q.keys + ", a.attr")
                                   .c_str());
        BindAll(diffs, caller, withAttrs);
        while (diffs.Step()) {
            auto at = index.find(GroupKey(diffs, q.keyCount));
            if (at == index.end()) continue;
            std::vector<double>& figures = groups[at->second].diffs[diffs.Text(q.keyCount)];
            for (int i = 0; i < q.diffCount; ++i) figures.push_back(Real(diffs, q.keyCount + 1 + i));
        }
    }
    Statement periods(store, (kWithModels + "SELECT period, COUNT(*) FROM (SELECT DISTINCT r.period AS period, " +
                              q.keys + " FROM " + q.from + " WHERE " + where + ") kept GROUP BY period ORDER BY period")
                                 .c_str());
    BindAll(periods, caller, params);
    while (periods.Step()) times[periods.Text(0)] = static_cast<int>(periods.Int(1));
    return groups;
}

// The asked attributes once each, in request order.
std::vector<std::string> Distinct(const std::vector<std::string>& attrs)
{
    std::vector<std::string> out;
    for (const std::string& a : attrs)
        if (std::find(out.begin(), out.end(), a) == out.end()) out.push_back(a);
    return out;
}

// The group's figure `which` of every asked attribute it carries, in request order.
std::vector<GjAttrFigure> Differences(const Group& g, const std::vector<std::string>& attrs, std::size_t which)
{
    std::vector<GjAttrFigure> out;
    for (const std::string& attr : attrs) {
        auto at = g.diffs.find(attr);
        if (at != g.diffs.end()) out.push_back({attr, PlainDecimal(at->second[which]), 0});
    }
    return out;
}

}  // namespace

OrFault<std::vector<GjStruct>> GjService::StructList(const std::string& sid, std::int64_t ppid)
{
    std::vector<GjStruct> out;
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    auto lock = store_.Read();
    Statement s(store_, (kWithModels +
                         "SELECT comptree_key, floor, comp_type, component FROM gj_struct WHERE ppid = ? "
                         "AND ppid IN (" +
                         kModels + ") ORDER BY sort")
                            .c_str());
    BindAll(s, caller, {{false, ppid, {}}});
    while (s.Step()) out.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3)});
    return out;
}

OrFault<std::vector<GjRegion>> GjService::RegionList(const std::string& sid, std::int64_t ppid)
{
    std::vector<GjRegion> out;
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    auto lock = store_.Read();
    Statement s(store_, (kWithModels + "SELECT region_key, name, type FROM gj_region WHERE ppid = ? AND ppid IN (" +
                         kModels + ") ORDER BY sort")
                            .c_str());
    BindAll(s, caller, {{false, ppid, {}}});
    while (s.Step()) out.push_back({s.Text(0), s.Text(1), s.Text(2)});
    return out;
}

OrFault<std::vector<GjComponent>> GjService::Components(const std::string& sid)
{
    std::vector<GjComponent> out;
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    auto lock = store_.Read();
    Statement s(store_,
                "SELECT comp_key, comp_name, sys_code, meta_name, comn_name, comn_abbr, comn_meta_name, comn_meta_abbr "
                "FROM gj_component ORDER BY sort");
    while (s.Step())
        out.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5), s.Text(6), s.Text(7)});
    return out;
}

OrFault<std::vector<GjSpec>> GjService::Specs(const std::string& sid, const std::vector<int>& ppids)
{
    std::vector<GjSpec> out;
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    Params params;
    const std::string where = ModelsIn(ppids, "ppid", params);
    auto lock = store_.Read();
    Statement s(store_, (kWithModels + "SELECT DISTINCT grade, diameter FROM gj_coll_row WHERE " + where +
                         " ORDER BY grade, diameter")
                            .c_str());
    BindAll(s, caller, params);
    while (s.Step()) out.push_back({static_cast<int>(s.Int(0)), Real(s, 1)});
    return out;
}

OrFault<std::vector<std::string>> GjService::LapTypes(const std::string& sid, const std::vector<int>& ppids)
{
    std::vector<std::string> out;
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    Params params;
    const std::string where = ModelsIn(ppids, "ppid", params);
    auto lock = store_.Read();
    Statement s(
        store_,
        (kWithModels + "SELECT DISTINCT lap_type FROM gj_lap_row WHERE " + where + " ORDER BY lap_type").c_str());
    BindAll(s, caller, params);
    while (s.Step()) out.push_back(s.Text(0));
    return out;
}

OrFault<std::vector<std::string>> GjService::Libraries(const std::string& sid, const std::vector<int>& ppids,
                                                       const std::string& kind)
{
    std::vector<std::string> out;
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    const char* code = LibraryKind(kind);
    if (!code) return ServiceFault{kFaultUnknownType + kind, true};
    Params params{{true, 0, code}};
    const std::string where = ModelsIn(ppids, "r.ppid", params);
    auto lock = store_.Read();
    Statement s(store_,
                (kWithModels +
                 "SELECT DISTINCT l.name FROM gj_library l JOIN gj_item i ON i.library_id = l.id JOIN gj_qdde_row r "
                 "ON r.dim_key = i.dim_key WHERE l.kind = ? AND " +
                 where + " ORDER BY l.name")
                    .c_str());
    BindAll(s, caller, params);
    while (s.Step()) out.push_back(s.Text(0));
    return out;
}

OrFault<std::vector<GjItem>> GjService::Items(const std::string& sid, const std::vector<int>& ppids,
                                              const std::string& kind, const std::string& library)
{
    std::vector<GjItem> out;
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    const char* code = LibraryKind(kind);
    if (!code) return ServiceFault{kFaultUnknownType + kind, true};
    Params params{{true, 0, code}, {true, 0, library}};
    const std::string where = ModelsIn(ppids, "r.ppid", params);
    auto lock = store_.Read();
    Statement s(store_,
                (kWithModels +
                 "SELECT i.dim_key, i.chapter_code, i.chapter_name, i.characterist, i.proj_code, i.proj_name, "
                 "i.proj_unit, i.standard_code, i.standard_name, i.standard_unit FROM gj_item i JOIN gj_library l "
                 "ON l.id = i.library_id WHERE l.kind = ? AND l.name = ? AND EXISTS (SELECT 1 FROM gj_qdde_row r "
                 "WHERE r.dim_key = i.dim_key AND " +
                 where + ") ORDER BY i.sort")
                    .c_str());
    BindAll(s, caller, params);
    while (s.Step())
        out.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5), s.Text(6), s.Text(7),
                       s.Text(8), s.Text(9)});
    return out;
}

OrFault<std::vector<GjCollRow>> GjService::Collection(const std::string& sid, const std::vector<GjFilter>& filters,
                                                      const std::vector<std::string>& attrs, GjTimeTypes& times)
{
    std::vector<GjCollRow> out;
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    std::string where;
    Params params;
    const auto selected = Selection(filters, where, params, {{"gj_grade_diameter", {"r.grade", "r.diameter"}}});
    if (!selected.ok()) return *selected.fault();
    static const AnalysisSql q{
        "gj_coll_row r JOIN gj_struct s ON s.ppid = r.ppid AND s.comptree_key = r.comptree_key",
        "r.ppid, r.grade, r.diameter, s.comp_type, s.component",
        "round(sum(r.plan), 4), round(sum(r.fact), 4), round(sum(r.hooping_plan), 4), round(sum(r.hooping_fact), 4)",
        "gj_coll_attr",
        "round(sum(a.quantity - r.plan), 4), round(sum(a.hooping - r.hooping_plan), 4)",
        5,
        4,
        2};
    const std::vector<std::string> asked = Distinct(attrs);
    for (const Group& g : Analyse(store_, caller, q, where, params, asked, times)) {
        GjCollRow row;
        row.ppid = std::stoll(g.keys[0]);
        row.grade = std::atoi(g.keys[1].c_str());
        row.diameter = std::strtod(g.keys[2].c_str(), nullptr);
        row.firstLevel = g.keys[3];
        row.secondLevel = g.keys[4];
        row.plan = g.sums[0];
        row.fact = g.sums[1];
        row.hoopingPlan = g.sums[2];
        row.hoopingFact = g.sums[3];
        row.diffs = Differences(g, asked, 0);
        row.hoopingDiffs = Differences(g, asked, 1);
        out.push_back(std::move(row));
    }
    return out;
}

OrFault<std::vector<GjLapRow>> GjService::Joints(const std::string& sid, const std::vector<GjFilter>& filters,
                                                 const std::vector<std::string>& attrs, GjTimeTypes& times)
{
    std::vector<GjLapRow> out;
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    std::string where;
    Params params;
    const auto selected = Selection(filters, where, params, {{"gj_laptype", {"r.lap_type"}}});
    if (!selected.ok()) return *selected.fault();
    static const AnalysisSql q{"gj_lap_row r JOIN gj_struct s ON s.ppid = r.ppid AND s.comptree_key = r.comptree_key",
                               "r.ppid, r.grade, r.diameter, r.lap_type, s.comp_type",
                               "round(sum(r.plan), 4), round(sum(r.fact), 4)",
                               "gj_lap_attr",
                               "round(sum(a.quantity - r.plan), 4)",
                               5,
                               2,
                               1};
    const std::vector<std::string> asked = Distinct(attrs);
    for (const Group& g : Analyse(store_, caller, q, where, params, asked, times)) {
        GjLapRow row;
        row.ppid = std::stoll(g.keys[0]);
        row.grade = std::atoi(g.keys[1].c_str());
        row.diameter = std::strtod(g.keys[2].c_str(), nullptr);
        row.lapType = g.keys[3];
        row.level = g.keys[4];
        row.plan = g.sums[0];
        row.fact = g.sums[1];
        row.diffs = Differences(g, asked, 0);
        out.push_back(std::move(row));
    }
    return out;
}

OrFault<std::vector<GjQddeRow>> GjService::BillAndNorm(const std::string& sid, const std::vector<GjFilter>& filters,
                                                       const std::string& type, const std::vector<std::string>& attrs,
                                                       GjTimeTypes& times)
{
    std::vector<GjQddeRow> out;
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    Caller again;
    const bool priced = !Authorize(sid, Need::Right(kRightPrice), again);
    const char* code = LibraryKind(type);
    if (!code) return ServiceFault{kFaultUnknownType + type, true};
    std::string where;
    Params params;
    const auto selected = Selection(filters, where, params, {{"QDDELabel", {"r.dim_key"}}});
    if (!selected.ok()) return *selected.fault();
    where += " AND l.kind = ?";
    params.push_back({true, 0, code});
    static const AnalysisSql q{
        "gj_qdde_row r JOIN gj_item i ON i.dim_key = r.dim_key JOIN gj_library l ON l.id = i.library_id",
        "r.ppid, r.dim_key",
        "round(sum(r.plan), 4), round(sum(r.fact), 4), max(r.new_add), max(i.unit_price)",
        "gj_qdde_attr",
        "round(sum(a.quantity - r.plan), 4)",
        2,
        4,
        1};
    const std::vector<std::string> asked = Distinct(attrs);
    const std::vector<Group> groups = Analyse(store_, caller, q, where, params, asked, times);
    // The items' own prices under the asked attributes, in one statement.
    std::map<std::string, std::map<std::string, double>> prices;
    if (!asked.empty() && !groups.empty()) {
        Params attrParams;
        for (const std::string& attr : asked) attrParams.push_back({true, 0, attr});
        auto lock = store_.Read();
        Statement p(store_, (kWithModels + "SELECT dim_key, attr, price FROM gj_item_price WHERE attr IN (" +
                             Marks(asked.size()) + ")")
                                .c_str());
        BindAll(p, caller, attrParams);
        while (p.Step()) prices[p.Text(0)][p.Text(1)] = Real(p, 2);
    }
    for (const Group& g : groups) {
        GjQddeRow row;
        row.ppid = std::stoll(g.keys[0]);
        row.dimKey = g.keys[1];
        row.plan = g.sums[0];
        row.fact = g.sums[1];
        row.newAdd = g.sums[2] != 0;
        row.unitPrice = g.sums[3];
        row.diffs = Differences(g, asked, 0);
        const auto& itemPrices = prices[row.dimKey];
        for (const std::string& attr : asked) {
            auto at = itemPrices.find(attr);
            if (at != itemPrices.end()) row.prices.push_back({attr, {}, at->second});
        }
        if (!priced) {
            row.unitPrice = 0;
            for (GjAttrFigure& price : row.prices) price.price = 0;
        }
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace platform_server

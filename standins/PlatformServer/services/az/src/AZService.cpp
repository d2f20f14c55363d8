#include "PlatformServer/AZService.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "PlatformServer/ProjectService.h"
#include "PlatformServer/WireText.h"

namespace platform_server {

namespace {

// The row column an item filter of an analysis-object choice compares with: bill and norm dimension
// keys, consumption and over-height items by their calc item (the component description), accessories
// by their name; null for another filter.
const char* ItemColumn(const std::string& filter)
{
    if (filter == "QDDELabel") return "r.item_key";
    if (filter == "azconsumfilter" || filter == "azshighfilter") return "r.cal_item";
    if (filter == "azattachfilter") return "r.name";
    return nullptr;
}

// The row set's code in az_row.row_set.
const char* SetCode(AZService::RowSet set)
{
    switch (set) {
    case AZService::RowSet::Bill: return "QD";
    case AZService::RowSet::Norm: return "DE";
    case AZService::RowSet::OverHeight: return "SHIGH";
    case AZService::RowSet::Consumption: return "CONSUM";
    case AZService::RowSet::Accessory: return "ATTACH";
    }
    return "";
}

// The kind of az_item that bill or norm rows refer to.
const char* ItemKind(AZService::RowSet set) { return set == AZService::RowSet::Bill ? "清单" : "定额"; }

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Bill or norm rows by a type text that ends in 清单 or 定额.
std::optional<AZService::RowSet> BillOrNorm(const std::string& type)
{
    if (EndsWith(type, "清单")) return AZService::RowSet::Bill;
    if (EndsWith(type, "定额")) return AZService::RowSet::Norm;
    return std::nullopt;
}

// A model id of a filter value: decimal digits only, else nothing.
std::optional<std::int64_t> IdOf(const std::string& text)
{
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

std::string IdList(const std::vector<std::int64_t>& ids)
{
    std::string list;
    for (std::int64_t id : ids) list += (list.empty() ? "" : ",") + std::to_string(id);
    return list.empty() ? "NULL" : list;
}

double Number(const Statement& s, int column) { return std::strtod(s.Text(column).c_str(), nullptr); }

// A sum as the reply gives it: rounded to 4 decimals, no trailing zeros ("1.5", "-2.25", "3").
std::string Plain(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

// The columns a row set groups by, over rows "r".
const char* GroupColumns(AZService::RowSet set)
{
    switch (set) {
    case AZService::RowSet::Bill:
    case AZService::RowSet::Norm: return "r.ppid, r.item_key";
    case AZService::RowSet::Accessory: return "r.ppid, r.prof, r.type, r.com_no, r.characterist, r.unit";
    default: return "r.ppid, r.item_key, r.cal_item, r.characterist, r.unit";
    }
}

std::string GroupKey(AZService::RowSet set)
{
    std::string key;
    for (const std::string& column : SplitAt(GroupColumns(set), ','))
        key += (key.empty() ? "" : " || '\x1f' || ") + column;
    return key;
}

Statement& BindAll(Statement& s, int first, const std::vector<std::string>& texts)
{
    for (std::size_t i = 0; i < texts.size(); ++i) s.Bind(first + static_cast<int>(i), texts[i]);
    return s;
}

std::string Placeholders(std::size_t n)
{
    std::string list;
    for (std::size_t i = 0; i < n; ++i) list += i ? ",?" : "?";
    return list.empty() ? "NULL" : list;
}

}  // namespace

std::vector<std::int64_t> AZService::ModelsOf(const Caller& caller, const std::vector<std::int64_t>& ids)
{
    Statement s(store_, ("SELECT s.id FROM project_serial s WHERE s.id IN (" + IdList(ids) +
                         ") AND s.enterprise_id = ? AND s.kind = ? AND EXISTS (SELECT 1 FROM project p "
                         "WHERE p.serial_id = s.id AND p.process_status = ? AND p.removed = 0) ORDER BY s.id")
                            .c_str());
    s.Bind(1, caller.enterpriseId)
        .Bind(2, std::string(ProjectService::kKindInstall))
        .Bind(3, std::string(ProjectService::kProcessDone));
    std::vector<std::int64_t> models;
    while (s.Step()) models.push_back(s.Int(0));
    return models;
}

std::string AZService::ModelList(const Caller& caller, const std::vector<int>& ppids)
{
    return IdList(ModelsOf(caller, std::vector<std::int64_t>(ppids.begin(), ppids.end())));
}

OrFault<void> AZService::Selection(const Caller& caller, const std::vector<Filter>& filters, std::string& where,
                                   std::vector<std::string>& params)
{
    // Conditions per model and tree; values of one tree unite, trees intersect.
    struct Cond {
        std::string sql;
        std::vector<std::string> texts;
    };
    std::set<std::int64_t> whole, named;
    std::map<std::int64_t, std::map<std::string, std::vector<Cond>>> positions;
    for (const Filter& f : filters) {
        if (f.mode != kModeEqual) return ServiceFault{kFaultUnknownMode + f.mode, true};
        if (ItemColumn(f.name)) continue;  // an item filter: below
        const bool model = f.name == kDimModel || f.name == kDimPpid;
        const char* column = f.name == kDimFloor       ? "r.floor = ?"
                             : f.name == kDimProf      ? "r.comp_key = ?"
                             : f.name == kDimSystem    ? "r.sys_key = ?"
                             : f.name == kDimPartition ? "(r.zone = ? AND r.zone_type = ?)"
                                                       : nullptr;
        if (!model && !column) return ServiceFault{kFaultUnknownFilter + f.name, true};
        for (const std::string& value : f.values) {
            if (model) {
                if (auto id = IdOf(value)) whole.insert(*id);
                continue;
            }
            std::vector<std::string> parts = SplitAt(value, '&');
            const std::size_t want = f.name == kDimPartition ? 3 : 2;
            auto id = IdOf(parts[0]);
            if (!id || parts.size() != want) continue;  // selects nothing
            named.insert(*id);
            positions[*id][f.name].push_back({column, std::vector<std::string>(parts.begin() + 1, parts.end())});
        }
    }
    std::vector<std::int64_t> asked(whole.begin(), whole.end());
    asked.insert(asked.end(), named.begin(), named.end());
    const std::vector<std::int64_t> models = ModelsOf(caller, asked);
    const std::set<std::int64_t> valid(models.begin(), models.end());
    std::vector<std::int64_t> wholeValid;
    for (std::int64_t id : whole)
        if (valid.count(id)) wholeValid.push_back(id);
    where = "(r.ppid IN (" + IdList(wholeValid) + ")";
    for (const auto& [id, trees] : positions) {
        if (!valid.count(id) || whole.count(id)) continue;
        std::string all = "r.ppid = " + std::to_string(id);
        for (const auto& [tree, conds] : trees) {
            std::string any;
            for (const Cond& c : conds) {
                any += (any.empty() ? "" : " OR ") + c.sql;
                params.insert(params.end(), c.texts.begin(), c.texts.end());
            }
            all += " AND (" + any + ")";
        }
        where += " OR (" + all + ")";
    }
    where += ")";
    // An analysis-object choice: the values of one item filter unite, the filters intersect each other
    // and the positions; a value naming nothing selects nothing.
    for (const Filter& f : filters) {
        const char* column = ItemColumn(f.name);
        if (!column) continue;
        std::string any;
        for (const std::string& value : f.values) {
            any += std::string(any.empty() ? "" : " OR ") + column + " = ?";
            params.push_back(value);
        }
        where += " AND (" + (any.empty() ? std::string("1 = 0") : any) + ")";
    }
    return {};
}

AZService::Report AZService::Group(RowSet set, const std::string& where, const std::vector<std::string>& params,
                                   const std::vector<std::string>& attrs)
{
    const bool items = set == RowSet::Bill || set == RowSet::Norm;
    const std::string group = GroupColumns(set), key = GroupKey(set);
    const std::string rowWhere = " WHERE r.row_set = '" + std::string(SetCode(set)) + "' AND " + where;
    const std::string from = " FROM az_row r" + rowWhere;
    Report report;
    std::map<std::string, std::size_t> rowOf;
    {
        Statement s(store_,
                    ("SELECT r.ppid, MIN(r.item_key), MIN(r.prof), MIN(r.com_class), MIN(r.meta_class), "
                     "MIN(r.com_no), MIN(r.cal_item), MIN(r.type), MIN(r.characterist), MIN(r.unit), "
                     "ROUND(SUM(r.plan), 4), ROUND(SUM(r.fact), 4), MAX(r.is_new), " +
                     key + ", MIN(i.unit_price) FROM az_row r LEFT JOIN az_item i ON i.kind = '" + ItemKind(set) +
                     "' AND i.dim_key = r.item_key" + rowWhere + " GROUP BY " + group + " ORDER BY " + group)
                        .c_str());
        BindAll(s, 1, params);
        while (s.Step()) {
            ReportRow row;
            row.ppid = s.Int(0);
            row.key = s.Text(1);
            row.prof = s.Text(2);
            row.comClass = s.Text(3);
            row.metaClass = s.Text(4);
            row.comNo = s.Text(5);
            row.calItem = s.Text(6);
            row.type = s.Text(7);
            row.characterist = s.Text(8);
            row.unit = s.Text(9);
            row.plan = Number(s, 10);
            row.fact = Number(s, 11);
            row.newAdd = s.Int(12) != 0;
            row.unitPrice = items ? Number(s, 14) : 0;
            rowOf[s.Text(13)] = report.rows.size();
            report.rows.push_back(std::move(row));
        }
    }
    if (!attrs.empty()) {
        // Per group and attribute: Σ(attribute quantity − base) over the rows that carry it; the base is
        // the quantity the analysis answers (the plan, the accessories' actual quantity).
        std::map<std::string, std::map<std::string, std::string>> diffs;
        const std::string base = set == RowSet::Accessory ? "r.fact" : "r.plan";
        Statement s(store_, ("SELECT " + key + ", q.attr, ROUND(SUM(q.quantity - " + base +
                             "), 4) FROM az_row r "
                             "JOIN az_row_qty q ON q.ppid = r.ppid AND q.seq = r.seq WHERE r.row_set = '" +
                             SetCode(set) + "' AND " + where + " AND q.attr IN (" + Placeholders(attrs.size()) +
                             ") GROUP BY " + group + ", q.attr")
                                .c_str());
        BindAll(BindAll(s, 1, params), 1 + static_cast<int>(params.size()), attrs);
        while (s.Step()) diffs[s.Text(0)][s.Text(1)] = Plain(Number(s, 2));
        std::map<std::string, double> prices;
        if (items) {
            Statement p(store_,
                        ("SELECT dim_key || '\x1f' || attr, price FROM az_item_price WHERE kind = ? AND attr IN (" +
                         Placeholders(attrs.size()) + ")")
                            .c_str());
            BindAll(p.Bind(1, std::string(ItemKind(set))), 2, attrs);
            while (p.Step()) prices[p.Text(0)] = Number(p, 1);
        }
        for (const auto& [groupKey, index] : rowOf) {
            ReportRow& row = report.rows[index];
            std::set<std::string> done;
            for (const std::string& attr : attrs) {
                if (!done.insert(attr).second) continue;
                auto d = diffs[groupKey].find(attr);
                if (d != diffs[groupKey].end()) row.diffs.push_back({attr, d->second});
                auto price = prices.find(row.key + '\x1f' + attr);
                if (price != prices.end()) row.prices.push_back({attr, price->second});
            }
        }
    }
    Statement t(
        store_,
        ("SELECT r.period, COUNT(DISTINCT " + key + ")" + from + " GROUP BY r.period ORDER BY r.period").c_str());
    BindAll(t, 1, params);
    while (t.Step()) report.timeTypes.emplace_back(t.Text(0), static_cast<int>(t.Int(1)));
    return report;
}

OrFault<AZService::Report> AZService::Analyse(const std::string& sid, RowSet set, const std::vector<Filter>& filters,
                                              const std::vector<std::string>& attrs)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    Caller again;
    const bool priced = !Authorize(sid, Need::Right(kRightPrice), again);
    auto lock = store_.Read();
    std::string where;
    std::vector<std::string> params;
    if (const auto selected = Selection(caller, filters, where, params); !selected.ok()) return *selected.fault();
    return PricedFor(priced, Group(set, where, params, attrs));
}

OrFault<AZService::Report> AZService::AnalyseBillOrNorm(const std::string& sid, const std::string& type,
                                                        const std::vector<Filter>& filters,
                                                        const std::vector<std::string>& attrs)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    Caller again;
    const bool priced = !Authorize(sid, Need::Right(kRightPrice), again);
    const auto set = BillOrNorm(type);
    if (!set) return ServiceFault{kFaultUnknownType + type, true};
    auto lock = store_.Read();
    std::string where;
    std::vector<std::string> params;
    if (const auto selected = Selection(caller, filters, where, params); !selected.ok()) return *selected.fault();
    return PricedFor(priced, Group(*set, where, params, attrs));
}

AZService::Report AZService::PricedFor(bool priced, Report report)
{
    if (priced) return report;
    for (ReportRow& row : report.rows) {
        row.unitPrice = 0;
        for (AttrPrice& price : row.prices) price.price = 0;
    }
    return report;
}

OrFault<std::vector<std::string>> AZService::Libraries(const std::string& sid, RowSet set,
                                                       const std::vector<int>& ppids)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    auto lock = store_.Read();
    Statement s(store_,
                ("SELECT DISTINCT i.lib_name FROM az_item i WHERE i.kind = ? AND EXISTS (SELECT 1 FROM az_row r "
                 "WHERE r.ppid IN (" +
                 ModelList(caller, ppids) +
                 ") AND r.row_set = ? AND r.item_key = i.dim_key) "
                 "ORDER BY i.lib_name")
                    .c_str());
    s.Bind(1, std::string(ItemKind(set))).Bind(2, std::string(SetCode(set)));
    std::vector<std::string> names;
    while (s.Step()) names.push_back(s.Text(0));
    return names;
}

OrFault<std::vector<AZService::Item>> AZService::Items(const std::string& sid, const std::vector<int>& ppids,
                                                       const std::string& type,
                                                       const std::optional<std::string>& library)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    const auto set = BillOrNorm(type);
    if (!set) return ServiceFault{kFaultUnknownType + type, true};
    auto lock = store_.Read();
    Statement s(store_,
                ("SELECT i.dim_key, i.chapter_code, i.chapter_name, i.characterist, i.proj_code, i.proj_name, "
                 "i.proj_unit, i.standard_code, i.standard_name, i.standard_unit FROM az_item i "
                 "WHERE i.kind = ? AND (? OR i.lib_name = ?) AND EXISTS (SELECT 1 FROM az_row r WHERE r.ppid IN (" +
                 ModelList(caller, ppids) + ") AND r.row_set = ? AND r.item_key = i.dim_key) ORDER BY i.dim_key")
                    .c_str());
    s.Bind(1, std::string(ItemKind(*set)))
        .Bind(2, library ? 0 : 1)
        .Bind(3, library.value_or(""))
        .Bind(4, std::string(SetCode(*set)));
    std::vector<Item> items;
    while (s.Step())
        items.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5), s.Text(6), s.Text(7),
                         s.Text(8), s.Text(9)});
    return items;
}

OrFault<std::vector<AZService::NamedItem>> AZService::NamedItems(const std::string& sid, RowSet set,
                                                                 const std::vector<int>& ppids)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    auto lock = store_.Read();
    // Accessories are named by their own name, consumption and over-height items by the calc item.
    const char* name = set == RowSet::Accessory ? "r.name" : "r.cal_item";
    Statement s(store_, ("SELECT DISTINCT r.prof, r.com_class, r.meta_class, r.type, " + std::string(name) +
                         ", r.unit FROM az_row r WHERE r.ppid IN (" + ModelList(caller, ppids) +
                         ") AND r.row_set = ? ORDER BY 1, 2, 3, 4, 5, 6")
                            .c_str());
    s.Bind(1, std::string(SetCode(set)));
    std::vector<NamedItem> items;
    while (s.Step()) items.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5)});
    return items;
}

OrFault<std::vector<AZService::NamedItem>> AZService::ConsumptionItems(const std::string& sid,
                                                                       const std::vector<int>& ppids,
                                                                       std::optional<int> type)
{
    if (type && *type != 0 && *type != 1) {
        Caller caller;
        if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
        return ServiceFault{kFaultUnknownType + std::to_string(*type), true};
    }
    return NamedItems(sid, type.value_or(0) == 1 ? RowSet::OverHeight : RowSet::Consumption, ppids);
}

OrFault<std::vector<AZService::StructEntry>> AZService::Structure(const std::string& sid, int ppid)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    auto lock = store_.Read();
    Statement s(store_, ("SELECT comp_key, floor, sys_key, zone, zone_type FROM az_struct WHERE ppid IN (" +
                         ModelList(caller, {ppid}) + ") ORDER BY seq")
                            .c_str());
    std::vector<StructEntry> entries;
    while (s.Step()) entries.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4)});
    return entries;
}

OrFault<std::vector<AZService::SystemEntry>> AZService::Systems(const std::string& sid, int ppid)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    auto lock = store_.Read();
    Statement s(store_, ("SELECT sys_key, first_sys, second_sys, third_sys FROM az_system WHERE ppid IN (" +
                         ModelList(caller, {ppid}) + ") ORDER BY sys_key")
                            .c_str());
    std::vector<SystemEntry> systems;
    while (s.Step()) systems.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3)});
    return systems;
}

OrFault<std::vector<AZService::Component>> AZService::Components(const std::string& sid)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    auto lock = store_.Read();
    Statement s(store_, "SELECT comp_key, prof, big_comp, sub_comp FROM az_component ORDER BY sort");
    std::vector<Component> components;
    while (s.Step()) components.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3)});
    return components;
}

}  // namespace platform_server

#include "PlatformServer/ZjService.h"

#include <charconv>
#include <map>
#include <set>
#include <tuple>

namespace platform_server {

namespace {

// The unit projects of processed cost versions a caller sees: ?1 its enterprise, ?2 1 when it
// sees every department, ?3 its user id. Further parameters start at ?4.
const char* const kVisibleUnits =
    "SELECT u.id FROM unit_project u JOIN project p ON p.id = u.project_id JOIN project_serial s ON s.id = p.serial_id "
    "WHERE s.enterprise_id = ?1 AND s.kind = '造价工程' AND p.removed = 0 AND (?2 OR s.department_id IN "
    "(SELECT department_id FROM user_department WHERE user_id = ?3))";

void BindCaller(Statement& s, const Caller& caller)
{
    s.Bind(1, caller.enterpriseId).Bind(2, caller.admin ? 1 : 0).Bind(3, caller.userId);
}

// A REAL column, read through its text so that the decimal point never depends on the locale.
double Real(const Statement& s, int column)
{
    const std::string text = s.Text(column);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// A unit-project id of the wire: decimal digits only.
std::optional<std::int64_t> UnitId(const std::string& text)
{
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

std::vector<std::int64_t> UnitIds(const std::vector<std::string>& keys)
{
    std::vector<std::int64_t> ids;
    for (const std::string& key : keys)
        if (auto id = UnitId(key)) ids.push_back(*id);
    return ids;
}

// "YYYY-MM-DD": the form time points are kept in, so they compare as texts.
bool IsDate(const std::string& text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// What the analysis filters select; an unset dimension selects everything.
struct Selection {
    std::optional<std::set<std::int64_t>> units;
    std::optional<std::set<std::string>> libs, labels, resources;
    std::optional<std::pair<std::string, std::string>> period;

    // A label names an item by its code, or by library&code (an analysis-object choice of kinds 3, 4).
    bool Takes(const std::string& lib, const std::string& code, const std::string& timePt) const
    {
        return (!libs || libs->count(lib)) && (!labels || labels->count(code) || labels->count(lib + "&" + code)) &&
               (!period || (timePt >= period->first && timePt <= period->second));
    }
    bool TakesResource(const std::string& code) const { return !resources || resources->count(code); }
};

OrFault<void> Select(const std::vector<ZjService::Filter>& filters, Selection& sel)
{
    auto add = [](auto& target, const auto& value) {
        if (!target) target.emplace();
        target->insert(value);
    };
    for (const ZjService::Filter& f : filters) {
        const bool equal = f.mode == ZjService::kModeEqual;
        if (f.name == ZjService::kDimUnitProj && equal) {
            if (!sel.units) sel.units.emplace();
            for (const std::string& v : f.values) {
                const auto id = UnitId(v);
                if (!id) return ServiceFault{ZjService::kFaultBadValue + v, true};
                sel.units->insert(*id);
            }
        } else if (f.name == ZjService::kDimLibName && equal) {
            for (const std::string& v : f.values) add(sel.libs, v);
            if (f.values.empty()) sel.libs.emplace();
        } else if (f.name == ZjService::kDimLabel && equal) {
            for (const std::string& v : f.values) add(sel.labels, v);
            if (f.values.empty()) sel.labels.emplace();
        } else if (f.name == ZjService::kDimResLabel && equal) {
            for (const std::string& v : f.values) add(sel.resources, v);
            if (f.values.empty()) sel.resources.emplace();
        } else if (f.name == ZjService::kDimTimePt && f.mode == ZjService::kModeBetween) {
            if (f.values.size() != 2 || !IsDate(f.values[0]) || !IsDate(f.values[1]))
                return ServiceFault{ZjService::kFaultBadValue + f.name, true};
            sel.period.emplace(f.values[0], f.values[1]);
        } else {
            return ServiceFault{ZjService::kFaultUnknownFilter + f.name, true};
        }
    }
    return {};
}

}  // namespace

std::optional<ServiceFault> ZjService::Admit(const std::string& sid, Access& access)
{
    if (auto refused = Authorize(sid, Need::Right(kRightOpen), access.caller)) return refused;
    Caller again;
    access.prices = !Authorize(sid, Need::Right(kRightPrice), again);
    return std::nullopt;
}

std::optional<ServiceFault> ZjService::Consumption(const std::string& sid)
{
    Caller caller;
    return Authorize(sid, Need::Right(kRightOpen), caller);
}

bool ZjService::Visible(const Access& access, std::int64_t unitProj)
{
    Statement s(store_, (std::string(kVisibleUnits) + " AND u.id = ?4").c_str());
    BindCaller(s, access.caller);
    s.Bind(4, unitProj);
    return s.Step();
}

std::vector<std::int64_t> ZjService::VisibleOf(const Access& access, const std::vector<std::int64_t>& unitProjs)
{
    std::vector<std::int64_t> visible;
    for (std::int64_t id : unitProjs)
        if (Visible(access, id)) visible.push_back(id);
    return visible;
}

OrFault<bool> ZjService::Structure(const std::string& sid, int version, std::vector<Node>& nodes,
                                   std::vector<Rel>& rels)
{
    Access access;
    if (auto refused = Admit(sid, access)) return *refused;
    auto lock = store_.Read();
    Statement units(store_, (std::string(kVisibleUnits) + " AND p.id = ?4 ORDER BY u.id").c_str());
    BindCaller(units, access.caller);
    units.Bind(4, version);
    std::vector<std::int64_t> ids;
    while (units.Step()) ids.push_back(units.Int(0));
    if (ids.empty()) return false;
    Statement project(store_, "SELECT name FROM project WHERE id = ?");
    project.Bind(1, version);
    const std::string name = project.Step() ? project.Text(0) : std::string();
    const std::string root = "ZJ-" + std::to_string(version);
    const std::string single = root + "-1";
    nodes.push_back({root, name, 1});
    nodes.push_back({single, name + "单项工程", 2});
    rels.push_back({single, root});
    for (std::int64_t id : ids) {
        Statement u(store_,
                    "SELECT u.unit_key, COALESCE(z.name, u.unit_key) FROM unit_project u "
                    "LEFT JOIN zj_unit z ON z.unit_id = u.id WHERE u.id = ?");
        u.Bind(1, id);
        if (!u.Step()) continue;
        const std::string key = u.Text(0), model = std::to_string(id);
        nodes.push_back({key, u.Text(1), 3});
        nodes.push_back({model, u.Text(1), 4});
        rels.push_back({key, single});
        rels.push_back({model, key});
    }
    return true;
}

OrFault<std::vector<int>> ZjService::ModelTypes(const std::string& sid, std::int64_t unitProj)
{
    Access access;
    if (auto refused = Admit(sid, access)) return *refused;
    auto lock = store_.Read();
    if (!Visible(access, unitProj)) return {};
    Statement s(store_, "SELECT model_type FROM zj_model_type WHERE unit_id = ? ORDER BY model_type");
    s.Bind(1, unitProj);
    std::vector<int> types;
    while (s.Step()) types.push_back(static_cast<int>(s.Int(0)));
    return types;
}

OrFault<std::vector<ZjService::Level>> ZjService::Levels(const std::string& sid, std::int64_t unitProj, int modelType)
{
    Access access;
    if (auto refused = Admit(sid, access)) return *refused;
    auto lock = store_.Read();
    if (!Visible(access, unitProj)) return {};
    Statement s(store_, "SELECT lv1, lv2, lv3 FROM zj_level WHERE unit_id = ? AND model_type = ? ORDER BY seq");
    s.Bind(1, unitProj).Bind(2, modelType);
    std::vector<Level> levels;
    while (s.Step()) levels.push_back({s.Text(0), s.Text(1), s.Text(2)});
    return levels;
}

OrFault<std::vector<std::string>> ZjService::Floors(const std::string& sid, std::int64_t unitProj)
{
    Access access;
    if (auto refused = Admit(sid, access)) return *refused;
    auto lock = store_.Read();
    if (!Visible(access, unitProj)) return {};
    Statement s(store_, "SELECT name FROM zj_floor WHERE unit_id = ? ORDER BY seq");
    s.Bind(1, unitProj);
    std::vector<std::string> floors;
    while (s.Step()) floors.push_back(s.Text(0));
    return floors;
}

OrFault<std::vector<ZjService::System>> ZjService::Systems(const std::string& sid, std::int64_t unitProj)
{
    Access access;
    if (auto refused = Admit(sid, access)) return *refused;
    auto lock = store_.Read();
    if (!Visible(access, unitProj)) return {};
    Statement s(store_, "SELECT id, lv1, lv2, lv3 FROM zj_system WHERE unit_id = ? ORDER BY id");
    s.Bind(1, unitProj);
    std::vector<System> systems;
    while (s.Step()) systems.push_back({static_cast<int>(s.Int(0)), s.Text(1), s.Text(2), s.Text(3)});
    return systems;
}

OrFault<std::vector<ZjService::StdItem>> ZjService::StdItems(const std::string& sid, const char* kind,
                                                             const std::vector<std::string>& keys,
                                                             const std::string& libName)
{
    Access access;
    if (auto refused = Admit(sid, access)) return *refused;
    auto lock = store_.Read();
    std::vector<StdItem> items;
    std::set<std::tuple<std::string, std::string, std::string, std::string>> seen;
    for (std::int64_t id : VisibleOf(access, UnitIds(keys))) {
        Statement s(store_,
                    "SELECT code, name, unit, level_label FROM zj_item WHERE unit_id = ?1 AND kind = ?2 "
                    "AND (?3 = '' OR lib_name = ?3) ORDER BY id");
        s.Bind(1, id).Bind(2, std::string(kind)).Bind(3, libName);
        while (s.Step())
            if (seen.insert({s.Text(0), s.Text(1), s.Text(2), s.Text(3)}).second)
                items.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3)});
    }
    return items;
}

OrFault<ZjService::LibRows> ZjService::LibraryRows(const std::string& sid, const char* kind, const std::string& libName,
                                                   int recNum)
{
    Access access;
    if (auto refused = Admit(sid, access)) return *refused;
    auto lock = store_.Read();
    Statement s(store_, (std::string("SELECT i.id, i.lib_name, i.lib_type, u.unit_key, i.chapter_label, i.chapter, "
                                     "i.section_label, i.section, i.code, i.name, i.characteristic, i.unit, i.time_pt, "
                                     "i.unit_id, i.quantity, i.unit_price FROM zj_item i JOIN unit_project u ON "
                                     "u.id = i.unit_id WHERE i.kind = ?4 AND i.lib_name = ?5 AND i.unit_id IN (") +
                         kVisibleUnits + ") ORDER BY i.id")
                            .c_str());
    BindCaller(s, access.caller);
    s.Bind(4, std::string(kind)).Bind(5, libName);
    LibRows result;
    while (s.Step()) {
        LibRow row{std::to_string(s.Int(0)),
                   s.Text(1),
                   s.Text(2),
                   s.Text(3),
                   s.Text(4),
                   s.Text(5),
                   s.Text(6),
                   s.Text(7),
                   s.Text(8),
                   s.Text(9),
                   s.Text(10),
                   s.Text(11),
                   s.Text(12),
                   std::to_string(s.Int(13))};
        row.quantity = Real(s, 14);
        row.unitPrice = access.prices ? Real(s, 15) : 0;
        row.sumPrice = row.quantity * row.unitPrice;
        result.rows.push_back(row);
    }
    if (recNum == static_cast<int>(result.rows.size())) {
        result.same = true;
        result.rows.clear();
    }
    return result;
}

OrFault<std::vector<ZjService::Lib>> ZjService::Libraries(const std::string& sid, const std::vector<std::string>& keys)
{
    Access access;
    if (auto refused = Admit(sid, access)) return *refused;
    auto lock = store_.Read();
    std::vector<Lib> libs;
    std::set<std::pair<std::string, std::string>> seen;
    for (std::int64_t id : VisibleOf(access, UnitIds(keys))) {
        Statement s(store_,
                    "SELECT lib_type, lib_name FROM zj_item WHERE unit_id = ? GROUP BY kind, lib_type, lib_name "
                    "ORDER BY kind DESC, MIN(id)");
        s.Bind(1, id);
        while (s.Step())
            if (seen.insert({s.Text(0), s.Text(1)}).second) libs.push_back({s.Text(0), s.Text(1)});
    }
    return libs;
}

OrFault<std::vector<ZjService::Resource>> ZjService::Resources(const std::string& sid,
                                                               const std::vector<std::int64_t>& unitProjs,
                                                               const std::string& typeName)
{
    Access access;
    if (auto refused = Admit(sid, access)) return *refused;
    auto lock = store_.Read();
    std::vector<Resource> items;
    std::set<std::string> seen;
    for (std::int64_t id : VisibleOf(access, unitProjs)) {
        Statement s(store_,
                    "SELECT code, name, res_type, spec, unit FROM zj_resource WHERE unit_id = ?1 "
                    "AND (?2 = '' OR res_type = ?2) ORDER BY id");
        s.Bind(1, id).Bind(2, typeName);
        while (s.Step())
            if (seen.insert(s.Text(0)).second)
                items.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(2), s.Text(3), s.Text(4), {}});
    }
    return items;
}

namespace {

// The caller's unit projects the selection names, or all it sees.
template <class Visible>
std::vector<std::int64_t> SelectedUnits(Store& store, const Caller& caller, const Selection& sel, Visible&& visible)
{
    std::vector<std::int64_t> units;
    if (sel.units) {
        for (std::int64_t id : *sel.units)
            if (visible(id)) units.push_back(id);
        return units;
    }
    Statement s(store, (std::string(kVisibleUnits) + " ORDER BY u.id").c_str());
    BindCaller(s, caller);
    while (s.Step()) units.push_back(s.Int(0));
    return units;
}

}  // namespace

OrFault<std::vector<ZjService::Analysed>> ZjService::AnalyseItems(const std::string& sid, const std::string& type,
                                                                  const std::vector<Filter>& filters)
{
    Access access;
    if (auto refused = Admit(sid, access)) return *refused;
    Selection sel;
    if (const auto selected = Select(filters, sel); !selected.ok()) return *selected.fault();
    const char* kind = type == kTypeBill ? kKindBill : type == kTypeNorm ? kKindNorm : nullptr;
    if (!kind) return {};
    auto lock = store_.Read();
    std::vector<Analysed> rows;
    for (std::int64_t unit :
         SelectedUnits(store_, access.caller, sel, [&](std::int64_t id) { return Visible(access, id); })) {
        // One row per library and code, in the order of their first item.
        std::map<std::pair<std::string, std::string>, size_t> at;
        Statement s(store_,
                    "SELECT lib_name, code, name, characteristic, unit, level_label, time_pt, quantity, "
                    "unit_price, rgf, clf, jxf, glf, lr, sj FROM zj_item WHERE unit_id = ? AND kind = ? ORDER BY id");
        s.Bind(1, unit).Bind(2, std::string(kind));
        while (s.Step()) {
            if (!sel.Takes(s.Text(0), s.Text(1), s.Text(6))) continue;
            auto [it, added] = at.emplace(std::make_pair(s.Text(0), s.Text(1)), rows.size());
            if (added) {
                Analysed row;
                row.unitProj = unit;
                row.libName = s.Text(0);
                row.code = s.Text(1);
                row.name = s.Text(2);
                row.characteristic = s.Text(3);
                row.unit = s.Text(4);
                row.levelLabel = s.Text(5);
                rows.push_back(row);
            }
            Analysed& row = rows[it->second];
            const double q = Real(s, 7);
            row.quantity += q;
            if (!access.prices) continue;
            row.sumPrice += q * Real(s, 8);
            row.rgf += q * Real(s, 9);
            row.clf += q * Real(s, 10);
            row.jxf += q * Real(s, 11);
            row.glf += q * Real(s, 12);
            row.lr += q * Real(s, 13);
            row.sj += q * Real(s, 14);
        }
    }
    for (Analysed& row : rows)
        if (row.quantity != 0) row.unitPrice = row.sumPrice / row.quantity;
    return rows;
}

OrFault<std::vector<ZjService::Resource>> ZjService::AnalyseResources(const std::string& sid,
                                                                      const std::vector<Filter>& filters)
{
    Access access;
    if (auto refused = Admit(sid, access)) return *refused;
    Selection sel;
    if (const auto selected = Select(filters, sel); !selected.ok()) return *selected.fault();
    auto lock = store_.Read();
    std::vector<Resource> items;
    std::map<std::string, size_t> at;
    for (std::int64_t unit :
         SelectedUnits(store_, access.caller, sel, [&](std::int64_t id) { return Visible(access, id); })) {
        Statement s(store_,
                    "SELECT code, name, res_type, spec, unit, quantity, unit_price FROM zj_resource "
                    "WHERE unit_id = ? ORDER BY id");
        s.Bind(1, unit);
        while (s.Step()) {
            if (!sel.TakesResource(s.Text(0))) continue;
            auto [it, added] = at.emplace(s.Text(0), items.size());
            if (added) items.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(2), s.Text(3), s.Text(4), {}});
            Figure figure{unit, s.Text(2), Real(s, 5), access.prices ? Real(s, 6) : 0, 0};
            figure.sumPrice = figure.quantity * figure.unitPrice;
            items[it->second].projs.push_back(figure);
        }
    }
    return items;
}

OrFault<std::vector<ZjService::DataType>> ZjService::DataTypes(const std::string& sid,
                                                               const std::vector<std::string>& keys)
{
    Access access;
    if (auto refused = Admit(sid, access)) return *refused;
    auto lock = store_.Read();
    std::vector<DataType> types;
    for (std::int64_t id : VisibleOf(access, UnitIds(keys))) {
        Statement s(store_,
                    "SELECT s.projattr, EXISTS (SELECT 1 FROM zj_item WHERE unit_id = ?1 AND kind = 'QD'), "
                    "EXISTS (SELECT 1 FROM zj_item WHERE unit_id = ?1 AND kind = 'DE'), "
                    "EXISTS (SELECT 1 FROM zj_resource WHERE unit_id = ?1) FROM unit_project u "
                    "JOIN project p ON p.id = u.project_id JOIN project_serial s ON s.id = p.serial_id "
                    "WHERE u.id = ?1");
        s.Bind(1, id);
        if (!s.Step()) continue;
        const std::string key = std::to_string(id);
        if (s.Int(1)) types.push_back({kTypeBill, s.Text(0), key});
        if (s.Int(2)) types.push_back({kTypeNorm, s.Text(0), key});
        if (s.Int(3)) types.push_back({kTypeResource, s.Text(0), key});
    }
    return types;
}

}  // namespace platform_server

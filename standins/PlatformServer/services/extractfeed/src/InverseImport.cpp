/*
 * Turns a zip of tab-separated tables into changed quantities, user rows and prices in the store.
 * ReadImportPackage checks the entries' names and sizes, and ParseImportTable checks the text
 * against a fixed layout, so the later code can index fields by plain number. ApplyImportPackage
 * picks the civil, installation or rebar branch by the data-kind code. A branch builds a Scope
 * from the package's condition tables, finds the original rows in it and spreads the given values
 * over them, then replaces user items and lastly sets prices. No transaction is opened here: a
 * failure returns false at once, and statements already run stay unless the caller rolls them
 * back.
 */
#include "PlatformServer/InverseImport.h"

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "Archiver/InflateWhole.h"
#include "PlatformServer/WireText.h"
#include "os/TextCodec.h"

namespace platform_server {

namespace {

// A table's rows: field count for the data-kind code, the column of the code (-1: none) and the
// codes whose packages may hold it.
struct TableSpec {
    // Compared with the part of an entry name after its first 32 characters, so the leading dot
    // belongs to it.
    const char* name;
    int fields;
    // Zero-based, and not always the last field: the two removal tables shared by the item codes
    // have five fields with the code at 3.
    int codeColumn;
    // ParseImportTable refuses the table for a code outside this set, which is what ties the
    // tables without a code column to their one data kind.
    std::set<std::string> codes;
};

// These two codes take the material branch of ApplyCivil; the other civil codes are handled there
// as bill or norm items.
const std::set<std::string> kTjQuantity = {"TJQDSWL", "TJDESWL"};
// This set and the two for installation and rebar also drive the dispatch in ApplyImportPackage.
// They share no code, so the order of the tests there does not matter.
const std::set<std::string> kTjAll = {"TJQD", "TJDE", "TJQDSWL", "TJDESWL"};
const std::set<std::string> kAzAll = {"AZQD", "AZDE", "AZHZSWL", "AZPJSWL", "AZCGSWL"};
const std::set<std::string> kGjAll = {"GJQD", "GJDE", "GJHZSWL", "GJJTSWL"};
// Codes whose packages carry items and prices. The tables listed with this set have one layout for
// civil, installation and rebar alike.
const std::set<std::string> kItems = {"TJQD", "TJDE", "AZQD", "AZDE", "GJQD", "GJDE"};

// Built on the first call and kept until the program ends, so the pointers that SpecOf hands out
// stay valid.
const std::vector<TableSpec>& Specs()
{
    static const std::vector<TableSpec> specs = {
        {".tmp_import_tjswl_model", 9, 8, kTjQuantity},
        {".tmp_import_tjswl_del", 6, 5, kTjQuantity},
        {".tmp_import_tjswl_usrdata", 12, 11, kTjQuantity},
        {".tmp_import_tj_con_r", 5, 4, kTjAll},
        {".tmp_import_tj_con_fc", 5, 4, kTjAll},
        {".tmp_import_tjqd_usrdata", 14, -1, {"TJQD"}},
        {".tmp_import_tjde_usrdata", 13, -1, {"TJDE"}},
        {".tmp_import_azswl_a_model", 11, 10, {"AZPJSWL"}},
        {".tmp_import_azswl_ss_model", 11, 10, {"AZHZSWL", "AZCGSWL"}},
        {".tmp_import_az_con_r", 5, 4, kAzAll},
        {".tmp_import_az_con_c", 4, 3, kAzAll},
        {".tmp_import_az_con_f", 4, 3, kAzAll},
        {".tmp_import_az_con_s", 4, 3, kAzAll},
        {".tmp_import_azqd_usrdata", 15, -1, {"AZQD"}},
        {".tmp_import_azde_usrdata", 15, -1, {"AZDE"}},
        {".tmp_import_gjswl_joint_model", 10, 9, {"GJJTSWL"}},
        {".tmp_import_gjswl_summary_model", 10, 9, {"GJHZSWL"}},
        {".tmp_import_gj_con_r", 4, 3, kGjAll},
        {".tmp_import_gj_con_ct", 4, 3, kGjAll},
        {".tmp_import_gjqd_usrdata", 12, -1, {"GJQD"}},
        {".tmp_import_gjde_usrdata", 11, -1, {"GJDE"}},
        {".tmp_import_qddeprice", 5, 4, kItems},
        {".tmp_import_qdde_model", 7, 6, kItems},
        {".tmp_import_qddeprice_del", 5, 3, kItems},
        {".tmp_import_qdde_del", 5, 3, kItems},
    };
    return specs;
}

// Exact, case-sensitive search; null for an unknown name, which both the archive reader and the
// parser turn into a refusal.
const TableSpec* SpecOf(const std::string& name)
{
    for (const TableSpec& s : Specs())
        if (name == s.name) return &s;
    return nullptr;
}

// Plain comparisons instead of the C library's test, so the locale has no say and a negative char
// from a non-ASCII name is harmless.
bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Undoes EscapeField; false for a backslash that starts no escape.
bool Unescape(std::string_view field, std::string& out)
{
    out.clear();
    // The null marker keeps its two characters so that IsNull can recognise it later. It has to be
    // tested before the loop, where "\N" would be refused as an unknown escape.
    if (field == "\\N") {
        out.assign(field);
        return true;
    }
    // The runs between escapes appended whole.
    for (std::size_t from = 0;;) {
        // For the field a\tb, written with a backslash, the slash is at 1: "a" is appended, then a
        // real tab, and the search goes on at 3, where the rest "b" is appended and the loop ends.
        const std::size_t slash = field.find('\\', from);
        out.append(field.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from));
        if (slash == std::string_view::npos) return true;
        // A backslash as the last character has nothing to escape; returning here also keeps the
        // next line from reading past the field.
        if (slash + 1 == field.size()) return false;
        switch (field[slash + 1]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return false;
        }
        from = slash + 2;
    }
}

bool IsNull(const std::string& field) { return field == "\\N"; }

// Text without a leading number gives 0 instead of an error, so an empty field counts as 0.
double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Fixed-point form with four decimals, rounded to the nearest: 1.23456 becomes 12346.
std::int64_t E4(double value) { return static_cast<std::int64_t>(std::llround(value * 10000.0)); }

// Strips a leading "<series>&" that the condition values may carry.
std::string Local(const std::string& value, std::int64_t serialId)
{
    // The '&' is part of the compared prefix, so for series 12 the value "12&A" becomes "A" while
    // "123&A" stays as it is.
    const std::string prefix = std::to_string(serialId) + "&";
    return value.compare(0, prefix.size(), prefix) == 0 ? value.substr(prefix.size()) : value;
}

// Rows of all tables of that name (a writer may write one name twice).
std::vector<ImportRow> RowsOf(const ImportPackage& package, const char* name)
{
    // Rows come in package order, table after table. A missing table gives an empty list, so
    // callers can loop over optional tables without asking whether they exist.
    std::vector<ImportRow> rows;
    for (const ImportTable& t : package.tables)
        if (t.name == name)
            for (std::size_t i = 0; i < t.rows.size(); ++i) rows.push_back(t.rows[i]);
    return rows;
}

// A WHERE part over the row alias r with its parameters, all text but the first.
struct Scope {
    // Starts as "1 = 1", so that conditions can be appended with AND and the whole can follow an
    // AND even when nothing narrows it.
    std::string where;
    // In the order of the question marks in `where`; whoever appends a mark must append its value
    // at the same time.
    std::vector<std::string> params;
};

// `first` is the one-based number of the scope's first mark, that is, one more than the marks
// standing before the scope in the statement's text.
void BindScope(Statement& s, const Scope& scope, int first)
{
    for (std::size_t i = 0; i < scope.params.size(); ++i) s.Bind(first + static_cast<int>(i), scope.params[i]);
}

// 3 gives "?, ?, ?". The caller skips empty tables, so no empty IN list arises.
std::string Marks(std::size_t n)
{
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += i ? ", ?" : "?";
    return out;
}

// Narrows the scope by each condition table that has rows: its column among the values of the
// rows' first fields (the series' prefix taken off).
void NarrowByLists(Scope& scope, const ImportPackage& package, std::int64_t serialId,
                   std::initializer_list<std::pair<const char*, const char*>> lists)
{
    for (const auto& [name, column] : lists) {
        const auto rows = RowsOf(package, name);
        // An absent or empty condition table means no restriction, not an empty result.
        if (rows.empty()) continue;
        // In series 7, two zone rows "7&Z1" and "7&Z2" add " AND r.zone IN (?, ?)" with the
        // parameters Z1 and Z2. The column name comes from the caller's constants; values from the
        // package are bound, not put into the text.
        scope.where += std::string(" AND ") + column + " IN (" + Marks(rows.size()) + ")";
        for (const ImportRow r : rows) scope.params.push_back(Local(r[0], serialId));
    }
}

// The statement's rows as (id, plan): its first two columns.
std::vector<std::pair<std::int64_t, double>> IdPlans(Statement& s)
{
    // The statement is read to its end before anything is returned, so callers write quantities
    // after the select is exhausted.
    std::vector<std::pair<std::int64_t, double>> rows;
    while (s.Step()) rows.emplace_back(s.Int(0), s.Double(1));
    return rows;
}

// The package's price removals, then its prices, each through `setPrice(key, value)` ("\N" removes).
template <class SetPrice>
bool ApplyPrices(const ImportPackage& package, SetPrice setPrice)
{
    // The callback reports a failure by returning false, which stops the run at that key; the
    // prices handled before it have already been written.
    for (const ImportRow r : RowsOf(package, ".tmp_import_qddeprice_del"))
        if (!setPrice(r[0], "\\N")) return false;
    // Because the removals ran first, a key found in both tables ends up with the price given
    // here.
    for (const ImportRow r : RowsOf(package, ".tmp_import_qddeprice"))
        if (!setPrice(r[0], r[1])) return false;
    return true;
}

// ---- civil ----

// The civil rows the condition tables name: zones from ".tmp_import_tj_con_r", floors (with a
// component, or whole) from ".tmp_import_tj_con_fc". No condition table: every row.
Scope CivilScope(Store& store, const ImportPackage& package, std::int64_t serialId)
{
    Scope scope{"1 = 1", {}};
    // The zone parameters go in before the floor parameters below, as their marks come first in
    // the text.
    NarrowByLists(scope, package, serialId, {{".tmp_import_tj_con_r", "r.zone"}});
    const auto places = RowsOf(package, ".tmp_import_tj_con_fc");
    if (!places.empty()) {
        std::string any;
        for (const ImportRow p : places) {
            // "F1&C2" gives floor F1 and component C2. With "F1" alone the component is taken from
            // the row's second field.
            std::vector<std::string> parts = SplitAt(Local(p[0], serialId), '&');
            const std::string floor = parts.empty() ? std::string() : parts[0];
            std::string comp = parts.size() > 1 ? parts[1] : p[1];
            // The second part counts as a component only when tj_component knows it; otherwise, or
            // when it is empty, the condition covers the whole floor.
            Statement known(store, "SELECT 1 FROM tj_component WHERE comp_key = ?");
            known.Bind(1, comp);
            if (!comp.empty() && known.Step()) {
                any += std::string(any.empty() ? "" : " OR ") + "(r.floor = ? AND r.comp_key = ?)";
                // Floor before component, matching the two marks of the pair just added to the
                // text.
                scope.params.push_back(floor);
                scope.params.push_back(comp);
            } else {
                any += std::string(any.empty() ? "" : " OR ") + "r.floor = ?";
                scope.params.push_back(floor);
            }
        }
        // The parentheses are needed: AND binds tighter than OR, so without them the zone
        // condition would hold for the first place alone.
        scope.where += " AND (" + any + ")";
    }
    return scope;
}

// The attribute quantities of the rows (id, plan) so that they sum to the value, each in
// proportion to its plan; without a plan the table's ratio stands. "\N" removes them (nullopt).
template <class Plan, class Put>
bool SpreadValue(const std::vector<std::pair<std::int64_t, Plan>>& rows, const std::string& value,
                 const std::string& ratioText, double planScale, Put&& put)
{
    // `planScale` brings the plans to plain units: 10000 for the civil rows, whose plans are
    // integers in ten-thousandths, and 1 for the others.
    double plan = 0;
    for (const auto& r : rows) plan += static_cast<double>(r.second);
    plan /= planScale;
    // In ten-thousandths, the rounding's remainder on the last row, so the rows sum to the value.
    const double target = std::round(Number(value) * 10000.0);
    // Value 10 over three equal plans: the target is 100000, the first two rows get 33333 each,
    // and the last gets 100000 - 66666 = 33334. Stored as 3.3333, 3.3333 and 3.3334, they sum to
    // exactly 10.
    double given = 0;
    const bool remove = IsNull(value);
    // Without matching rows nothing is put and the call succeeds, so a value whose rows are not in
    // scope is passed over silently.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& [id, rowPlan] = rows[i];
        if (remove) {
            // The null marker removes the quantity of each row; a value of 0 is different and
            // writes quantities of 0.
            if (!put(id, std::optional<double>())) return false;
            continue;
        }
        double q = 0;
        // A zero sum cannot be divided by. Each row then takes its own plan times the ratio, and
        // the value itself is not used.
        if (plan == 0) {
            q = std::round(static_cast<double>(rowPlan) / planScale * Number(ratioText) * 10000.0);
        } else if (i + 1 == rows.size()) {
            // The last row takes what the rounded shares before it left over; a single row
            // therefore gets the whole target.
            q = target - given;
        } else {
            q = std::round(static_cast<double>(rowPlan) / planScale / plan * target);
            given += q;
        }
        // Handed over in plain units, whatever scale the plans came in; the callback converts if
        // its table stores something else.
        if (!put(id, std::optional<double>(q / 10000.0))) return false;
    }
    return true;
}

// The civil quantities (ten-thousandths in tj_row_qty) of a package's rows: the statements that set
// and remove a row's quantity under the attribute, prepared once and bound again for each row.
class CivilQuantities {
public:
    CivilQuantities(Store& store, const std::string& attr)
        : attr_(attr), put_(store,
                            "INSERT INTO tj_row_qty (row_id, attr, qty_e4) VALUES (?, ?, ?) ON CONFLICT (row_id, attr) "
                            "DO UPDATE SET qty_e4 = "
                            "excluded.qty_e4"),
          drop_(store, "DELETE FROM tj_row_qty WHERE row_id = ? AND attr = ?")
    {}
    // The value spread over the rows (id, plan in ten-thousandths), "\N" removing theirs.
    bool Set(const std::vector<std::pair<std::int64_t, std::int64_t>>& rows, const std::string& value,
             const std::string& ratioText)
    {
        // The plans are in ten-thousandths, hence the scale. SpreadValue returns quantities in
        // plain units, and the callback turns them back into integers.
        return SpreadValue(rows, value, ratioText, 10000.0, [&](std::int64_t id, std::optional<double> q) {
            // Both statements take the row id and the attribute as their first two parameters, so
            // the binding below serves either. The reset is needed because the same statement is
            // used for row after row.
            Statement& s = q ? put_ : drop_;
            s.Reset();
            s.Bind(1, id).BindKept(2, attr_);
            // Rounded rather than cut off: 3.3333 * 10000 may come out just below 33333 in
            // floating point, and truncation would then lose one unit.
            if (q) s.Bind(3, static_cast<std::int64_t>(std::llround(*q * 10000.0)));
            return s.Run();
        });
    }

private:
    // A reference, so the attribute string must outlive this object.
    const std::string& attr_;
    Statement put_, drop_;
};

// The version's original civil rows (id, plan) in scope that also meet `where`, whose parameters
// follow the scope's: one statement for all of a package's rows.
class CivilRows {
public:
    // `where` is joined behind the scope's text, and its marks are therefore numbered after the
    // scope's. User rows are left out by is_new = 0, so they neither receive a share nor change
    // the proportions.
    CivilRows(Store& store, std::int64_t version, const Scope& scope, const std::string& where)
        : scope_(scope),
          select_(store, ("SELECT r.id, r.plan_e4 FROM tj_row r WHERE r.project_id = ? AND r.is_new = 0 AND " +
                          scope.where + " AND " + where)
                             .c_str()),
          version_(version)
    {}
    // The rows of the parameters, which stay as they are until the next call.
    const std::vector<std::pair<std::int64_t, std::int64_t>>& Of(std::initializer_list<const std::string*> params)
    {
        select_.Reset();
        select_.Bind(1, version_);
        // Mark 1 is the version, then come the scope's parameters, then the caller's. With two
        // scope parameters, the caller's first value goes to mark 4.
        int at = 2;
        for (const std::string& p : scope_.params) select_.BindKept(at++, p);
        for (const std::string* p : params) select_.BindKept(at++, *p);
        // The vector is reused between calls, so a caller that needs the rows of two calls at once
        // must copy the first result.
        rows_.clear();
        while (select_.Step()) rows_.emplace_back(select_.Int(0), select_.Int(1));
        return rows_;
    }

private:
    // Also a reference: the scope must outlive this object and stay unchanged, since its
    // parameters are bound again on each call while its text was fixed at construction.
    const Scope& scope_;
    Statement select_;
    std::int64_t version_;
    std::vector<std::pair<std::int64_t, std::int64_t>> rows_;
};

// A new user row of the key at the place of the first row in scope, its quantity under the attribute.
bool AddCivilUserRow(Store& store, std::int64_t version, const Scope& scope, const std::string& set,
                     const std::string& itemKey, const std::string& spec, const std::string& unit,
                     const std::string& attr, const std::string& quantity)
{
    // The row with the lowest id in scope lends its place. It may be an original or a user row, as
    // is_new is not tested here.
    Statement place(store, ("SELECT r.floor, r.zone, r.comp_key, r.period FROM tj_row r WHERE r.project_id = ? AND " +
                            scope.where + " ORDER BY r.id LIMIT 1")
                               .c_str());
    place.Bind(1, version);
    BindScope(place, scope, 2);
    // With no row in scope, the new row is still added, with empty place fields and this fixed
    // period.
    std::string floor, zone, comp, period = "2024-01";
    if (place.Step()) {
        floor = place.Text(0);
        zone = place.Text(1);
        comp = place.Text(2);
        period = place.Text(3);
    }
    // The argument `spec` goes into the characterist column, while the spec column stays empty;
    // DropCivilUserRows matches characterist in the same way. With is_new = 1, later spreads do
    // not see the row.
    Statement add(store,
                  "INSERT INTO tj_row (project_id, row_set, item_key, spec, characterist, unit, floor, zone, comp_key, "
                  "period, plan_e4, fact_e4, is_new) VALUES (?, ?, ?, '', ?, ?, ?, ?, ?, ?, 0, 0, 1) RETURNING id");
    add.Bind(1, version)
        .Bind(2, set)
        .Bind(3, itemKey)
        .Bind(4, spec)
        .Bind(5, unit)
        .Bind(6, floor)
        .Bind(7, zone)
        .Bind(8, comp)
        .Bind(9, period);
    if (!add.Run()) return false;
    // The id comes from the RETURNING clause of the insert just run, so it has to be read from
    // this same statement.
    const std::int64_t id = add.Int(0);
    // An empty or null quantity leaves the row without an entry in tj_row_qty, and that counts as
    // success.
    if (quantity.empty() || IsNull(quantity)) return true;
    Statement qty(store, "INSERT INTO tj_row_qty (row_id, attr, qty_e4) VALUES (?, ?, ?)");
    // A plain insert is enough here, because the row id is new and cannot have a quantity yet.
    return qty.Bind(1, id).Bind(2, attr).Bind(3, E4(Number(quantity))).Run();
}

bool DropCivilUserRows(Store& store, std::int64_t version, const std::string& set, const std::string& itemKey,
                       const std::optional<std::pair<std::string, std::string>>& specUnit)
{
    // The is_new = 1 condition keeps the original rows out of reach. The scope takes no part:
    // matching user rows go from the whole version, wherever they are placed.
    std::string sql = "DELETE FROM tj_row WHERE project_id = ? AND row_set = ? AND is_new = 1 AND item_key = ?";
    // Materials are told apart by key, characteristics and unit together; bill and norm items by
    // their key alone, and their callers pass no pair.
    if (specUnit) sql += " AND characterist = ? AND unit = ?";
    Statement s(store, sql.c_str());
    s.Bind(1, version).Bind(2, set).Bind(3, itemKey);
    if (specUnit) s.Bind(4, specUnit->first).Bind(5, specUnit->second);
    return s.Run();
}

bool ApplyCivil(Store& store, std::int64_t serialId, const std::string& attr, const std::string& code,
                const ImportPackage& package, std::string& reason)
{
    Statement v(
        store,
        "SELECT MAX(p.id) FROM project p WHERE p.serial_id = ? AND p.removed = 0 AND p.process_status = '处理成功'");
    v.Bind(1, serialId);
    // MAX without grouping yields one row even when no project matches, so it is the null test
    // that detects a series without a usable version.
    if (!v.Step() || v.IsNull(0)) {
        reason = "系列没有已处理的版本";
        return false;
    }
    // All changes below go to the series' newest successfully processed version, the one with the
    // highest id; older versions are not touched.
    const std::int64_t version = v.Int(0);
    const Scope scope = CivilScope(store, package, serialId);

    if (kTjQuantity.count(code)) {
        // The three marks are filled from fields 0 to 2 of each model row. Both helpers keep
        // references to `scope` and `attr`, which outlive them here.
        CivilRows rows(store, version, scope,
                       "r.row_set = 'XH' AND r.item_key = ? AND r.characterist = ? AND r.unit = ?");
        CivilQuantities quantities(store, attr);
        for (const ImportRow r : RowsOf(package, ".tmp_import_tjswl_model"))
            if (!quantities.Set(rows.Of({&r[0], &r[1], &r[2]}), r[4], r[5])) return false;
        // Fields 1 and 2 must be given as a pair, since one material key may occur with several
        // characteristics or units.
        for (const ImportRow r : RowsOf(package, ".tmp_import_tjswl_del"))
            if (!DropCivilUserRows(store, version, "XH", r[0], std::make_pair(r[1], r[2]))) return false;
        for (const ImportRow r : RowsOf(package, ".tmp_import_tjswl_usrdata")) {
            // The old user row goes before the new one is added, so applying a package twice
            // leaves one row. If a package names the same key, characteristics and unit twice, the
            // later row stands. The fields are shifted by one against the removal table.
            if (!DropCivilUserRows(store, version, "XH", r[1], std::make_pair(r[2], r[3]))) return false;
            if (!AddCivilUserRow(store, version, scope, "XH", r[1], r[2], r[3], attr, r[8])) return false;
        }
        return true;
    }
    // Bill and norm items.
    const std::string set = code == "TJQD" ? "QD" : "DE";
    // User rows named for removal go first, so a key that is also in the user table below ends up
    // present.
    for (const ImportRow r : RowsOf(package, ".tmp_import_qdde_del"))
        if (!DropCivilUserRows(store, version, set, r[0], std::nullopt)) return false;
    {
        // The extra block ends the life of both helpers' prepared statements before the user items
        // are written. The row set is bound as a parameter because bill and norm items share this
        // query.
        CivilRows rows(store, version, scope, "r.row_set = ? AND r.item_key = ?");
        CivilQuantities quantities(store, attr);
        for (const ImportRow r : RowsOf(package, ".tmp_import_qdde_model"))
            if (!quantities.Set(rows.Of({&set, &r[0]}), r[2], r[3])) return false;
    }
    const char* userTable = code == "TJQD" ? ".tmp_import_tjqd_usrdata" : ".tmp_import_tjde_usrdata";
    for (const ImportRow r : RowsOf(package, userTable)) {
        const bool bill = code == "TJQD";
        const std::string& key = r[1];
        // The bill table has one more field, the features at 10, which moves the quantity from 10
        // to 11. The conditional yields a temporary string, whose life this reference extends to
        // the end of the loop body.
        const std::string& features = bill ? r[10] : std::string();
        const std::string& quantity = r[bill ? 11 : 10];
        // The key is unique within a version. For a known key, the code, name, unit and
        // characteristics are replaced, while its kind and library name stay.
        Statement item(
            store,
            "INSERT INTO tj_item (project_id, kind, lib_name, dim_key, proj_code, proj_name, proj_unit, "
            "characterist) VALUES (?, ?, '用户新增库', ?, ?, ?, ?, ?) ON CONFLICT (project_id, dim_key) DO UPDATE SET "
            "proj_code = excluded.proj_code, proj_name = excluded.proj_name, proj_unit = excluded.proj_unit, "
            "characterist = excluded.characterist");
        item.Bind(1, version).Bind(2, set).Bind(3, key).Bind(4, r[7]).Bind(5, r[8]).Bind(6, r[9]).Bind(7, features);
        if (!item.Run()) return false;
        // Existing user rows of the key are replaced, not added to; the empty pair makes the key
        // alone decide.
        if (!DropCivilUserRows(store, version, set, key, std::nullopt)) return false;
        if (!AddCivilUserRow(store, version, scope, set, key, "", r[9], attr, quantity)) return false;
    }
    // Prices come last, because setting one requires its item to exist, and the item may have been
    // created by the user rows just above.
    return ApplyPrices(package, [&](const std::string& key, const std::string& value) {
        // A removal does not ask whether the item exists; only setting a price does.
        if (IsNull(value)) {
            Statement s(store, "DELETE FROM tj_item_price WHERE project_id = ? AND dim_key = ? AND attr = ?");
            return s.Bind(1, version).Bind(2, key).Bind(3, attr).Run();
        }
        Statement known(store, "SELECT 1 FROM tj_item WHERE project_id = ? AND dim_key = ?");
        known.Bind(1, version).Bind(2, key);
        // One unknown key fails the import, and the reason names it for the caller's message.
        if (!known.Step()) {
            reason = "未知的条目: " + key;
            return false;
        }
        Statement s(store,
                    "INSERT INTO tj_item_price (project_id, dim_key, attr, price_e4) VALUES (?, ?, ?, ?) "
                    "ON CONFLICT (project_id, dim_key, attr) DO UPDATE SET price_e4 = excluded.price_e4");
        return s.Bind(1, version).Bind(2, key).Bind(3, attr).Bind(4, E4(Number(value))).Run();
    });
}

// ---- installation ----

// The installation rows the condition tables name: partitions "<zone>[&<zone type>]", professions
// (component keys), floors and systems, each list narrowing when present.
Scope InstallScope(const ImportPackage& package, std::int64_t serialId)
{
    // The order of the conditions added below must be that of their parameters: partitions, then
    // professions, floors and systems.
    Scope scope{"1 = 1", {}};
    const auto zones = RowsOf(package, ".tmp_import_az_con_r");
    if (!zones.empty()) {
        std::string any;
        for (const ImportRow z : zones) {
            // The part before '&' is what enters the condition: "Z1&T2" narrows to zone Z1.
            const std::vector<std::string> parts = SplitAt(Local(z[0], serialId), '&');
            any += std::string(any.empty() ? "" : " OR ") + "r.zone = ?";
            scope.params.push_back(parts.empty() ? std::string() : parts[0]);
        }
        // Grouped so that the conditions appended afterwards apply to each of the zones and not
        // just to the last.
        scope.where += " AND (" + any + ")";
    }
    NarrowByLists(scope, package, serialId,
                  {{".tmp_import_az_con_c", "r.comp_key"},
                   {".tmp_import_az_con_f", "r.floor"},
                   {".tmp_import_az_con_s", "r.sys_key"}});
    return scope;
}

std::vector<std::pair<std::int64_t, double>> InstallRows(Store& store, std::int64_t serialId, const Scope& scope,
                                                         const std::string& set, const std::string& key)
{
    Statement s(store, ("SELECT r.seq, r.plan FROM az_row r WHERE r.ppid = ? AND r.is_new = 0 AND r.row_set = ? AND "
                        "r.item_key = ? AND " +
                        scope.where)
                           .c_str());
    // Three marks stand before the scope, so its parameters start at 4.
    s.Bind(1, serialId).Bind(2, set).Bind(3, key);
    BindScope(s, scope, 4);
    return IdPlans(s);
}

bool DropInstallUserRows(Store& store, std::int64_t serialId, const std::string& set, const std::string& key)
{
    // The quantities have to go first: they are found through the user rows in az_row, and once
    // those were deleted the subquery would find nothing.
    Statement q(store,
                "DELETE FROM az_row_qty WHERE ppid = ? AND seq IN (SELECT seq FROM az_row WHERE ppid = ? AND "
                "row_set = ? AND is_new = 1 AND item_key = ?)");
    Statement r(store, "DELETE FROM az_row WHERE ppid = ? AND row_set = ? AND is_new = 1 AND item_key = ?");
    return q.Bind(1, serialId).Bind(2, serialId).Bind(3, set).Bind(4, key).Run() &&
           r.Bind(1, serialId).Bind(2, set).Bind(3, key).Run();
}

bool ApplyInstallItems(Store& store, std::int64_t serialId, const std::string& attr, const std::string& code,
                       const ImportPackage& package, std::string& reason)
{
    const Scope scope = InstallScope(package, serialId);
    // Shared by the quantity branches below. An empty optional deletes the row's quantity under
    // the attribute, and a number inserts or overwrites it.
    const auto putQuantity = [&](std::int64_t seq, std::optional<double> q) {
        if (!q) {
            Statement d(store, "DELETE FROM az_row_qty WHERE ppid = ? AND seq = ? AND attr = ?");
            return d.Bind(1, serialId).Bind(2, seq).Bind(3, attr).Run();
        }
        Statement put(store,
                      "INSERT INTO az_row_qty (ppid, seq, attr, quantity) VALUES (?, ?, ?, ?) "
                      "ON CONFLICT (ppid, seq, attr) DO UPDATE SET quantity = excluded.quantity");
        return put.Bind(1, serialId).Bind(2, seq).Bind(3, attr).BindDouble(4, *q).Run();
    };
    // The quantity codes return from their own branches, so the item and price code further down
    // runs for AZQD and AZDE only.
    if (code == "AZPJSWL") {
        // Accessories by profession, type, characteristics, unit and number, spread over their rows'
        // actual quantities (what the accessories analysis answers).
        for (const ImportRow r : RowsOf(package, ".tmp_import_azswl_a_model")) {
            Statement s(
                store,
                ("SELECT r.seq, r.fact FROM az_row r WHERE r.ppid = ? AND r.is_new = 0 AND r.row_set = 'ATTACH' AND "
                 "r.prof = ? AND r.type = ? AND r.characterist = ? AND r.unit = ? AND r.com_no = ? AND " +
                 scope.where)
                    .c_str());
            // Fields 2 to 6 happen to fall on marks 2 to 6; the scope follows from 7. The value to
            // spread is field 8 and the fallback ratio field 9.
            s.Bind(1, serialId).Bind(2, r[2]).Bind(3, r[3]).Bind(4, r[4]).Bind(5, r[5]).Bind(6, r[6]);
            BindScope(s, scope, 7);
            if (!SpreadValue(IdPlans(s), r[8], r[9], 1.0, putQuantity)) return false;
        }
        return true;
    }
    if (code == "AZHZSWL" || code == "AZCGSWL") {
        // Consumption and over-height rows by component, calculation item, characteristics and unit.
        const std::string rowSet = code == "AZHZSWL" ? "CONSUM" : "SHIGH";
        for (const ImportRow r : RowsOf(package, ".tmp_import_azswl_ss_model")) {
            Statement s(store,
                        ("SELECT r.seq, r.plan FROM az_row r WHERE r.ppid = ? AND r.is_new = 0 AND r.row_set = ? AND "
                         "r.comp_key = ? AND r.cal_item = ? AND r.characterist = ? AND r.unit = ? AND " +
                         scope.where)
                            .c_str());
            // Field 3 is passed over: the calculation item is field 4, and six marks precede the
            // scope.
            s.Bind(1, serialId).Bind(2, rowSet).Bind(3, r[2]).Bind(4, r[4]).Bind(5, r[5]).Bind(6, r[6]);
            BindScope(s, scope, 7);
            if (!SpreadValue(IdPlans(s), r[8], r[9], 1.0, putQuantity)) return false;
        }
        return true;
    }
    // az_row tells bill from norm by these short codes, whereas az_item and its prices use the
    // Chinese words in `kind`. Mixing the two would match no rows.
    const std::string set = code == "AZQD" ? "QD" : "DE";
    const std::string kind = code == "AZQD" ? "清单" : "定额";
    for (const ImportRow r : RowsOf(package, ".tmp_import_qdde_del"))
        if (!DropInstallUserRows(store, serialId, set, r[0])) return false;
    for (const ImportRow r : RowsOf(package, ".tmp_import_qdde_model")) {
        // The rows are collected before the spread starts writing, so the select is not open
        // during the inserts.
        const auto rows = InstallRows(store, serialId, scope, set, r[0]);
        const bool ok = SpreadValue(rows, r[2], r[3], 1.0, [&](std::int64_t seq, std::optional<double> q) {
            if (!q) {
                Statement s(store, "DELETE FROM az_row_qty WHERE ppid = ? AND seq = ? AND attr = ?");
                return s.Bind(1, serialId).Bind(2, seq).Bind(3, attr).Run();
            }
            Statement s(store,
                        "INSERT INTO az_row_qty (ppid, seq, attr, quantity) VALUES (?, ?, ?, ?) "
                        "ON CONFLICT (ppid, seq, attr) DO UPDATE SET quantity = excluded.quantity");
            // Rounded to four decimals once more, the precision in which the shares were worked
            // out.
            return s.Bind(1, serialId)
                .Bind(2, seq)
                .Bind(3, attr)
                .BindDouble(4, std::round(*q * 10000.0) / 10000.0)
                .Run();
        });
        if (!ok) return false;
    }
    for (const ImportRow r :
         RowsOf(package, code == "AZQD" ? ".tmp_import_azqd_usrdata" : ".tmp_import_azde_usrdata")) {
        const std::string& key = r[1];
        Statement item(
            store,
            "INSERT INTO az_item (kind, dim_key, lib_name, chapter_code, chapter_name, standard_code, "
            "standard_name, standard_unit, proj_code, proj_name, proj_unit, characterist, unit_price) "
            "VALUES (?, ?, '用户新增库', '', '', ?, ?, ?, ?, ?, ?, ?, 0) ON CONFLICT (kind, dim_key) DO UPDATE SET "
            "proj_code = excluded.proj_code, proj_name = excluded.proj_name, proj_unit = excluded.proj_unit, "
            "characterist = excluded.characterist");
        // Fields 8 to 10 fill both the standard and the project columns of a new item. For an item
        // already known, the conflict clause updates the project columns and leaves the standard
        // ones.
        item.Bind(1, kind)
            .Bind(2, key)
            .Bind(3, r[8])
            .Bind(4, r[9])
            .Bind(5, r[10])
            .Bind(6, r[8])
            .Bind(7, r[9])
            .Bind(8, r[10])
            .Bind(9, r[11]);
        // The item comes before its row and before the prices, whose check looks it up in az_item.
        if (!item.Run() || !DropInstallUserRows(store, serialId, set, key)) return false;
        Statement add(
            store,
            ("INSERT INTO az_row (ppid, seq, row_set, item_key, prof, com_class, meta_class, com_no, cal_item, "
             "type, name, characterist, unit, comp_key, sys_key, floor, zone, zone_type, period, plan, fact, "
             "is_new) SELECT r.ppid, (SELECT COALESCE(MAX(seq), 0) + 1 FROM az_row WHERE ppid = ?), ?, ?, r.prof, "
             "r.com_class, r.meta_class, r.com_no, r.cal_item, r.type, ?, ?, ?, r.comp_key, r.sys_key, r.floor, "
             "r.zone, r.zone_type, r.period, 0, 0, 1 FROM az_row r WHERE r.ppid = ? AND " +
             scope.where + " ORDER BY r.seq LIMIT 1")
                .c_str());
        // The first mark belongs to the subquery for the new seq, one above the series' highest:
        // 42 after 41. The row copies place and classification from the scope's first row, takes
        // name, characteristics and unit from the package, and starts with plan and fact at 0.
        add.Bind(1, serialId).Bind(2, set).Bind(3, key).Bind(4, r[9]).Bind(5, r[11]).Bind(6, r[10]).Bind(7, serialId);
        // Seven marks come before the scope's, including the second one for the series.
        BindScope(add, scope, 8);
        if (!add.Run()) return false;
        // An empty quantity leaves the new row without one and goes on to the next item.
        if (r[12].empty()) continue;
        // MAX(seq) finds the row just added: older user rows of this key were dropped above, and
        // the new one received the highest seq.
        Statement qty(store,
                      "INSERT INTO az_row_qty (ppid, seq, attr, quantity) SELECT ?, MAX(seq), ?, ? FROM az_row "
                      "WHERE ppid = ? AND is_new = 1 AND item_key = ? AND row_set = ?");
        if (!qty.Bind(1, serialId)
                 .Bind(2, attr)
                 .BindDouble(3, Number(r[12]))
                 .Bind(4, serialId)
                 .Bind(5, key)
                 .Bind(6, set)
                 .Run())
            return false;
    }
    // Keyed by kind, key and attribute without the series, so a later import under the same
    // attribute overwrites the price, whichever series it is for.
    auto setPrice = [&](const std::string& key, const std::string& value) {
        if (IsNull(value)) {
            Statement s(store, "DELETE FROM az_item_price WHERE kind = ? AND dim_key = ? AND attr = ?");
            return s.Bind(1, kind).Bind(2, key).Bind(3, attr).Run();
        }
        Statement known(store, "SELECT 1 FROM az_item WHERE kind = ? AND dim_key = ?");
        known.Bind(1, kind).Bind(2, key);
        if (!known.Step()) {
            reason = "未知的条目: " + key;
            return false;
        }
        Statement s(store,
                    "INSERT INTO az_item_price (kind, dim_key, attr, price) VALUES (?, ?, ?, ?) "
                    "ON CONFLICT (kind, dim_key, attr) DO UPDATE SET price = excluded.price");
        return s.Bind(1, kind).Bind(2, key).Bind(3, attr).BindDouble(4, Number(value)).Run();
    };
    // Runs after the user items for the same reason as on the civil side: a new item's price needs
    // the item to be there.
    return ApplyPrices(package, setPrice);
}

// ---- rebar ----

// The rebar rows the condition tables name: regions and project-tree items ("<floor key>" or a
// comptree key), each list narrowing when present.
Scope RebarScope(const ImportPackage& package, std::int64_t serialId)
{
    // The scope is used on three different tables, so each table given the alias r must have both
    // region_key and comptree_key.
    Scope scope{"1 = 1", {}};
    NarrowByLists(scope, package, serialId,
                  {{".tmp_import_gj_con_r", "r.region_key"}, {".tmp_import_gj_con_ct", "r.comptree_key"}});
    return scope;
}

bool DropRebarUserRows(Store& store, std::int64_t serialId, const std::string& key)
{
    // Original rows have new_add = 0 and stay. The scope is not applied, so the key's user rows go
    // from the whole series.
    Statement s(store, "DELETE FROM gj_qdde_row WHERE ppid = ? AND new_add = 1 AND dim_key = ?");
    return s.Bind(1, serialId).Bind(2, key).Run();
}

// Joint counts and summary weights: the rows of a (floor, lap type or component type, grade, diameter)
// cell, their floor through the structure, take the value spread over their plans.
bool ApplyRebarQuantities(Store& store, std::int64_t serialId, const std::string& attr, const std::string& code,
                          const ImportPackage& package, const Scope& scope)
{
    // The two quantity tables hold the same kind of cell in different columns. Joints: floor 2,
    // type 3, grade 4, diameter 5. Summary: grade 2, diameter 3, type 4, floor 5.
    const bool joints = code == "GJJTSWL";
    for (const ImportRow r :
         RowsOf(package, joints ? ".tmp_import_gjswl_joint_model" : ".tmp_import_gjswl_summary_model")) {
        const std::string& floor = joints ? r[2] : r[5];
        const std::string& group = joints ? r[3] : r[4];
        const std::string& grade = joints ? r[4] : r[2];
        const std::string& diameter = joints ? r[5] : r[3];
        // Pieced together from constants; the cell's values are bound. Joints select a constant 0
        // as third column, so the reading loop can take three columns in both cases.
        const std::string sql =
            std::string("SELECT r.id, r.plan") + (joints ? ", 0" : ", r.hooping_plan") + " FROM " +
            (joints ? "gj_lap_row" : "gj_coll_row") +
            " r JOIN gj_struct t ON t.ppid = r.ppid AND t.comptree_key = r.comptree_key WHERE r.ppid = ? AND "
            "t.floor = ? AND " +
            (joints ? "r.lap_type" : "t.comp_type") + " = ? AND r.grade = ? AND r.diameter = ? AND " + scope.where;
        Statement s(store, sql.c_str());
        // Grade and diameter are converted and bound as numbers, not as text; the scope follows
        // from mark 6.
        s.Bind(1, serialId)
            .Bind(2, floor)
            .Bind(3, group)
            .Bind(4, static_cast<std::int64_t>(std::atoll(grade.c_str())))
            .BindDouble(5, Number(diameter));
        BindScope(s, scope, 6);
        std::vector<std::pair<std::int64_t, double>> rows;
        // SpreadValue passes just the id to its callback, so both plans are kept by id for working
        // out the hooping there.
        std::map<std::int64_t, std::pair<double, double>> plans;  // plan, hooping plan
        while (s.Step()) {
            rows.emplace_back(s.Int(0), s.Double(1));
            plans[s.Int(0)] = {s.Double(1), s.Double(2)};
        }
        // The value is field 7 and the ratio field 8 here, one lower than in the installation
        // tables.
        const bool ok = SpreadValue(rows, r[7], r[8], 1.0, [&](std::int64_t id, std::optional<double> q) {
            if (!q) {
                Statement d(store, joints ? "DELETE FROM gj_lap_attr WHERE row_id = ? AND attr = ?"
                                          : "DELETE FROM gj_coll_attr WHERE row_id = ? AND attr = ?");
                return d.Bind(1, id).Bind(2, attr).Run();
            }
            if (joints) {
                Statement put(store,
                              "INSERT INTO gj_lap_attr (row_id, attr, quantity) VALUES (?, ?, ?) "
                              "ON CONFLICT (row_id, attr) DO UPDATE SET quantity = excluded.quantity");
                return put.Bind(1, id).Bind(2, attr).BindDouble(3, *q).Run();
            }
            // The hooping follows its row's weight in proportion.
            const auto [plan, hooping] = plans[id];
            // A row with plan 200 and hooping plan 50 that receives 300 gets hooping 50 * 300 /
            // 200 = 75. A zero plan gives hooping 0, as there is no proportion to follow.
            const double hoop = plan != 0 ? std::round(hooping * *q / plan * 10000.0) / 10000.0 : 0;
            Statement put(
                store,
                "INSERT INTO gj_coll_attr (row_id, attr, quantity, hooping) VALUES (?, ?, ?, ?) "
                "ON CONFLICT (row_id, attr) DO UPDATE SET quantity = excluded.quantity, hooping = excluded.hooping");
            return put.Bind(1, id).Bind(2, attr).BindDouble(3, *q).BindDouble(4, hoop).Run();
        });
        if (!ok) return false;
    }
    return true;
}

bool ApplyRebarItems(Store& store, std::int64_t serialId, const std::string& attr, const std::string& code,
                     const ImportPackage& package, std::string& reason)
{
    const Scope scope = RebarScope(package, serialId);
    // Quantity packages end here; they have no item or price tables, as the table list admits
    // those for the bill and norm codes only.
    if (code == "GJJTSWL" || code == "GJHZSWL")
        return ApplyRebarQuantities(store, serialId, attr, code, package, scope);
    for (const ImportRow r : RowsOf(package, ".tmp_import_qdde_del"))
        if (!DropRebarUserRows(store, serialId, r[0])) return false;
    for (const ImportRow r : RowsOf(package, ".tmp_import_qdde_model")) {
        Statement s(
            store, ("SELECT r.id, r.plan FROM gj_qdde_row r WHERE r.ppid = ? AND r.new_add = 0 AND r.dim_key = ? AND " +
                    scope.where)
                       .c_str());
        // Two marks precede the scope, so it starts at 3.
        s.Bind(1, serialId).Bind(2, r[0]);
        BindScope(s, scope, 3);
        const bool ok = SpreadValue(IdPlans(s), r[2], r[3], 1.0, [&](std::int64_t id, std::optional<double> q) {
            if (!q) {
                Statement d(store, "DELETE FROM gj_qdde_attr WHERE row_id = ? AND attr = ?");
                return d.Bind(1, id).Bind(2, attr).Run();
            }
            Statement put(store,
                          "INSERT INTO gj_qdde_attr (row_id, attr, quantity) VALUES (?, ?, ?) "
                          "ON CONFLICT (row_id, attr) DO UPDATE SET quantity = excluded.quantity");
            // Four decimals, matching the steps of the spread.
            return put.Bind(1, id).Bind(2, attr).BindDouble(3, std::round(*q * 10000.0) / 10000.0).Run();
        });
        if (!ok) return false;
    }
    const bool bill = code == "GJQD";
    for (const ImportRow r : RowsOf(package, bill ? ".tmp_import_gjqd_usrdata" : ".tmp_import_gjde_usrdata")) {
        const std::string& key = r[1];
        const std::string features = bill ? r[8] : std::string();
        // The features field exists in the bill table alone and shifts the quantity by one, from 8
        // to 9.
        const std::string& quantity = r[bill ? 9 : 8];
        // A user item joins the first library of its kind, which the item lists then name.
        Statement item(
            store,
            "INSERT INTO gj_item (dim_key, library_id, chapter_code, chapter_name, standard_code, "
            "standard_name, standard_unit, proj_code, proj_name, proj_unit, characterist, unit_price, sort) "
            "SELECT ?, MIN(id), '', '', ?, ?, ?, ?, ?, ?, ?, 0, 1000000 FROM gj_library WHERE kind = ? "
            "ON CONFLICT (dim_key) DO UPDATE SET proj_code = excluded.proj_code, proj_name = excluded.proj_name, "
            "proj_unit = excluded.proj_unit, characterist = excluded.characterist");
        // Fields 5 to 7 fill the standard and the project columns alike. The last mark chooses the
        // library's kind, and MIN makes the select yield one row, so one item is inserted.
        item.Bind(1, key)
            .Bind(2, r[5])
            .Bind(3, r[6])
            .Bind(4, r[7])
            .Bind(5, r[5])
            .Bind(6, r[6])
            .Bind(7, r[7])
            .Bind(8, features)
            .Bind(9, std::string(bill ? "QD" : "DE"));
        if (!item.Run() || !DropRebarUserRows(store, serialId, key)) return false;
        Statement add(store,
                      ("INSERT INTO gj_qdde_row (ppid, dim_key, comptree_key, region_key, period, plan, fact, new_add) "
                       "SELECT r.ppid, ?, r.comptree_key, r.region_key, r.period, 0, 0, 1 FROM gj_qdde_row r WHERE "
                       "r.ppid = ? AND " +
                       scope.where + " ORDER BY r.id LIMIT 1")
                          .c_str());
        // The new row takes its tree item, region and period from the scope's row with the lowest
        // id, and starts with plan and fact at 0.
        add.Bind(1, key).Bind(2, serialId);
        BindScope(add, scope, 3);
        if (!add.Run()) return false;
        if (quantity.empty()) continue;
        // After the drop above, the highest id among the key's user rows is the row just inserted.
        Statement qty(store,
                      "INSERT INTO gj_qdde_attr (row_id, attr, quantity) SELECT MAX(id), ?, ? FROM gj_qdde_row "
                      "WHERE ppid = ? AND new_add = 1 AND dim_key = ?");
        if (!qty.Bind(1, attr).BindDouble(2, Number(quantity)).Bind(3, serialId).Bind(4, key).Run()) return false;
    }
    // gj_item is looked up by key alone, so unlike the installation prices no kind is needed.
    auto setPrice = [&](const std::string& key, const std::string& value) {
        if (IsNull(value)) {
            Statement s(store, "DELETE FROM gj_item_price WHERE dim_key = ? AND attr = ?");
            return s.Bind(1, key).Bind(2, attr).Run();
        }
        Statement known(store, "SELECT 1 FROM gj_item WHERE dim_key = ?");
        known.Bind(1, key);
        if (!known.Step()) {
            reason = "未知的条目: " + key;
            return false;
        }
        Statement s(store,
                    "INSERT INTO gj_item_price (dim_key, attr, price) VALUES (?, ?, ?) "
                    "ON CONFLICT (dim_key, attr) DO UPDATE SET price = excluded.price");
        return s.Bind(1, key).Bind(2, attr).BindDouble(3, Number(value)).Run();
    };
    return ApplyPrices(package, setPrice);
}

// The bytes of a listed entry of at most `fileBytes` raw bytes (the package's file size; 0: unknown): a deflated
// one inflated at once, another read through libzip's stream; none when it cannot be read or its check sum
// differs.
std::optional<std::string> EntryText(zip_t* archive, zip_uint64_t index, const zip_stat_t& st, std::uintmax_t fileBytes)
{
    // libzip marks in `valid` which members it filled in. Each of these is used below, so the
    // direct way is taken only when all of them are present.
    constexpr zip_uint64_t kListed =
        ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    // A compressed size larger than the package itself cannot be true, so such an entry goes to
    // the stream instead. The same holds for empty, encrypted or differently compressed entries.
    if ((st.valid & kListed) == kListed && st.comp_method == ZIP_CM_DEFLATE && st.encryption_method == ZIP_EM_NONE &&
        st.size > 0 && st.comp_size > 0 && st.comp_size <= fileBytes)
        return PACKER_NS::InflateWhole(archive, index, st.size, st.crc, st.comp_size);
    // The smart pointer closes the entry on every way out, including a failed read.
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive, index, 0), zip_fclose);
    if (!file) return std::nullopt;
    // Allocates the listed size at once; the caller must have compared it with its limits before.
    std::string text(static_cast<std::size_t>(st.size), '\0');
    // One read may return less than asked for, hence the loop. An end or an error before the
    // listed size means failure; an entry of size 0 skips the loop and gives empty text.
    for (std::size_t got = 0; got < text.size();) {
        const zip_int64_t n = zip_fread(file.get(), text.data() + got, text.size() - got);
        if (n <= 0) return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    return text;
}

}  // namespace

// Checks table name, data kind and encoding before any row, then splits the text row by row. The
// first fault ends it with false and a reason, usually with the line; the table may then hold the
// rows before the fault, or part of the faulty one. Empty text is valid and gives no rows.
bool ParseImportTable(const std::string& text, const std::string& tableName, const std::string& kindCode,
                      ImportTable& table, std::string& reason)
{
    const TableSpec* spec = SpecOf(tableName);
    if (!spec) {
        reason = "未知的导入表: " + tableName;
        return false;
    }
    if (!spec->codes.count(kindCode)) {
        reason = "导入表 " + tableName + " 不属于数据类型 " + kindCode;
        return false;
    }
    // The byte scan below depends on this: in UTF-8, every byte of a multi-byte character is at
    // least 0x80, so a tab, CR, LF or backslash byte is that character itself.
    if (!os::text::IsValidUtf8(text)) {
        reason = "导入表 " + tableName + " 不是UTF-8文本";
        return false;
    }
    const auto fields = static_cast<std::size_t>(spec->fields);
    table.name = tableName;
    const std::string_view all(text);
    constexpr std::size_t npos = std::string_view::npos;
    // Room for a row a line end, as many as rows of the field count fit in the text (a tab between two fields,
    // CR LF after the last).
    std::size_t lineEnds = 0;
    for (std::size_t lf = all.find('\n'); lf != npos; lf = all.find('\n', lf + 1)) ++lineEnds;
    // A row of 4 fields takes at least 3 tabs, CR and LF, so 100 bytes hold at most 20. The
    // smaller figure wins, and a text of bare line feeds does not reserve room for as many rows.
    table.rows.Reset(fields, std::min(lineEnds, all.size() / (fields + 1)));
    std::vector<std::size_t> ends(fields);  // where a row's fields end, from its start
    std::size_t at = 0;
    int line = 0;
    while (at < all.size()) {
        ++line;
        // One pass over the row to its first LF: the ends of as many fields as the table has (the tabs past them
        // only counted), the fields with a backslash, the CRs.
        std::size_t count = 0, crs = 0;
        std::uint32_t escaped = 0;  // bit i: field i holds a backslash (the table has at most 15 fields)
        std::size_t i = at;
        for (; i < all.size(); ++i) {
            const auto c = static_cast<unsigned char>(all[i]);
            // Quick way past ordinary bytes: tab, LF and CR are all at most CR, and the backslash
            // is the one exception above it. The unsigned cast keeps non-ASCII bytes from looking
            // negative and small.
            if (c > '\r' && c != '\\') continue;
            if (c == '\n') break;
            if (c == '\t') {
                // The test keeps surplus tabs from writing past `ends`, while the count goes on so
                // that the message can state the real number.
                if (count < fields) ends[count] = i - at;
                ++count;
            } else if (c == '\r') {
                ++crs;
            } else if (c == '\\' && count < fields) {
                // The number of tabs seen so far is the index of the current field, so it serves
                // as the bit number.
                escaped |= 1u << count;
            }
        }
        // The row ends at that LF, which follows its one CR; a bare CR or LF before the first CR LF is a fault, and
        // so is a row without one.
        if (i == all.size() || i == at || all[i - 1] != '\r' || crs != 1) {
            // Picks the wording: with no CR LF anywhere from this row on, the ending is missing;
            // if one does follow, a line break inside the row was not escaped.
            reason = "导入表 " + tableName + " 第" + std::to_string(line) +
                     (all.find("\r\n", at) == npos ? "行没有以CR LF结束" : "行含有未转义的换行");
            return false;
        }
        // Leaves out the CR and LF; `at` then moves behind the LF, to the start of the next row.
        const std::string_view row = all.substr(at, i - 1 - at);
        at = i + 1;
        // No tab follows the last field, so its end is the end of the row. The increment below
        // turns the number of tabs into the number of fields: 3 tabs are 4 fields.
        if (count < fields) ends[count] = row.size();
        if (++count != fields) {
            reason = "导入表 " + tableName + " 第" + std::to_string(line) + "行有" + std::to_string(count) +
                     "个字段，应为" + std::to_string(fields);
            return false;
        }
        // Each unescaped where it lies; one without a backslash is itself.
        std::string* values = table.rows.Add();
        // For "ab", tab, "c", tab the ends are 2, 4 and 5, which gives "ab", "c" and an empty
        // third field. Each next field starts one past the previous end, skipping the tab.
        for (std::size_t k = 0, from = 0; k < count; from = ends[k++] + 1) {
            const std::string_view field = row.substr(from, ends[k] - from);
            if (!(escaped >> k & 1u)) {
                values[k].assign(field);
            } else if (!Unescape(field, values[k])) {
                reason = "导入表 " + tableName + " 第" + std::to_string(line) + "行有错误的转义";
                return false;
            }
        }
        // Compared after unescaping. One row with another code refuses the whole table, so rows of
        // different data kinds cannot mix.
        if (spec->codeColumn >= 0 && values[static_cast<std::size_t>(spec->codeColumn)] != kindCode) {
            reason = "导入表 " + tableName + " 第" + std::to_string(line) + "行的数据类型为 " +
                     values[static_cast<std::size_t>(spec->codeColumn)] + "，应为" + kindCode;
            return false;
        }
    }
    return true;
}

// Stops at the first fault with the reason set in the package; tables parsed before it are still
// in there, so a caller must look at the reason before using them.
ImportPackage ReadImportPackage(const std::string& path, const std::string& kindCode, const ImportPackageLimits& limits)
{
    ImportPackage package;
    int error = 0;
    // Discarding suits an archive opened for reading: it frees the handle without trying to write
    // anything back.
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(zip_open(path.c_str(), ZIP_RDONLY, &error), zip_discard);
    if (!archive) {
        package.reason = "导入包不是zip文件";
        return package;
    }
    std::error_code noSize;
    // The overload with an error code does not throw when the size cannot be read.
    const std::uintmax_t fileBytes = std::filesystem::file_size(path, noSize);
    const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
    // A negative count is tested first, since the cast would make it a huge number. The limit
    // applies before any entry is looked at.
    if (entries < 0 || static_cast<std::uint64_t>(entries) > limits.maxEntries) {
        package.reason = "导入包的文件过多";
        return package;
    }
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // The name and the size must both be marked as filled in, because the checks below rest on
        // them.
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            package.reason = "导入包无法读取";
            return package;
        }
        std::string name = st.name;
        // The packer stores folders as entries of their own; they hold nothing.
        if (!name.empty() && name.back() == '/' && st.size == 0) continue;
        // Entries stay in the package's one folder.
        if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
            name.find("..") != std::string::npos) {
            package.reason = "导入包含有不允许的路径: " + name;
            return package;
        }
        // An entry is named by 32 hex digits followed by the table name. The length test comes
        // first, so that the range of 32 characters exists and something is left for the name.
        if (name.size() <= 32 || !std::all_of(name.begin(), name.begin() + 32, IsHex)) {
            package.reason = "未知的导入文件: " + name;
            return package;
        }
        const std::string tableName = name.substr(32);
        // Checked here as well as in the parser, so an entry of an unknown table is refused before
        // its content is read.
        if (!SpecOf(tableName)) {
            package.reason = "未知的导入表: " + tableName;
            return package;
        }
        // The listed sizes are added up and compared before the entry is read, so no memory is
        // taken for an entry beyond the limits.
        total += st.size;
        if (st.size > limits.maxEntryBytes || total > limits.maxTotalBytes) {
            package.reason = "导入包过大";
            return package;
        }
        const std::optional<std::string> text = EntryText(archive.get(), static_cast<zip_uint64_t>(i), st, fileBytes);
        if (!text) {
            package.reason = "导入包无法读取";
            return package;
        }
        ImportTable table;
        // The parser writes its reason straight into the package. A table refused here is not
        // added to the list.
        if (!ParseImportTable(*text, tableName, kindCode, table, package.reason)) return package;
        package.tables.push_back(std::move(table));
    }
    return package;
}

// Runs one of the three branches by data kind and, if it succeeds, releases the status entry of
// the series and attribute. The package should have been read with the same code, since the
// branches pick fields by the layout that code implies.
bool ApplyImportPackage(Store& store, std::int64_t serialId, const std::string& attr, const std::string& kindCode,
                        const ImportPackage& package, std::string& reason)
{
    bool applied = false;
    if (kTjAll.count(kindCode)) applied = ApplyCivil(store, serialId, attr, kindCode, package, reason);
    else if (kAzAll.count(kindCode)) applied = ApplyInstallItems(store, serialId, attr, kindCode, package, reason);
    else if (kGjAll.count(kindCode)) applied = ApplyRebarItems(store, serialId, attr, kindCode, package, reason);
    else {
        reason = "数据类型 " + kindCode + " 不能导入";
        return false;
    }
    if (!applied) {
        // A failed statement returns false without a reason, so a general text stands in; specific
        // reasons, such as an unknown item, are kept.
        if (reason.empty()) reason = "导入失败";
        return false;
    }
    // Comes last, so a failed import leaves the status at 1. An entry with another status is not
    // changed, and its time stays too.
    Statement release(store,
                      "UPDATE inverse_status SET status = 0, rectime = ? WHERE serial_id = ? AND attribute = ? AND "
                      "status = 1");
    // The values are given in the order of the marks: time, series, attribute.
    return release.BindAll(std::time(nullptr), serialId, attr).Run();
}

}  // namespace platform_server

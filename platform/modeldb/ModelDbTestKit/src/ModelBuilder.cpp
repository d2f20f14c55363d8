#include "ModelDbTestKit/ModelBuilder.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "ModelSchema/ModelSchemaSql.h"
#include "QVIMModel/QVIMComponentType.h"
#include "os/TextCodec.h"

namespace ModelDbTestKit {

namespace {

using Bound = std::variant<std::nullptr_t, long long, double, std::string>;

Bound Text(const std::wstring& text) { return os::text::ToUtf8(text); }
Bound Int(long long value) { return value; }

class Writer {
public:
    explicit Writer(const std::string& path)
    {
        std::remove(path.c_str());
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    ~Writer() { sqlite3_close(db_); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool Ok() const { return db_ && ok_; }
    void Exec(const char* sql)
    {
        if (ok_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
    }
    void Insert(const char* sql, const std::vector<Bound>& values)
    {
        if (!ok_) return;
        sqlite3_stmt*& stmt = statements_[sql];
        if (!stmt && sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) return Fail();
        sqlite3_reset(stmt);
        for (size_t i = 0; i < values.size(); ++i) {
            const int at = static_cast<int>(i) + 1;
            const Bound& v = values[i];
            if (const auto* n = std::get_if<long long>(&v)) sqlite3_bind_int64(stmt, at, *n);
            else if (const auto* d = std::get_if<double>(&v)) sqlite3_bind_double(stmt, at, *d);
            else if (const auto* t = std::get_if<std::string>(&v))
                sqlite3_bind_text(stmt, at, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
            else sqlite3_bind_null(stmt, at);
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) Fail();
    }
    void Finish()
    {
        for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
        statements_.clear();
    }

private:
    void Fail()
    {
        if (db_) std::fprintf(stderr, "ModelBuilder: %s\n", sqlite3_errmsg(db_));
        ok_ = false;
    }

    sqlite3* db_ = nullptr;
    bool ok_ = true;
    std::map<std::string, sqlite3_stmt*> statements_;
};

struct Ids {
    long long component = 0, curve = 0, grid = 0, part = 0;
};

void WriteAttributes(Writer& w, const char* kind, long long id, const Attributes& a)
{
    for (const auto& [discipline, values] : a.values)
        for (const auto& [number, value] : values)
            w.Insert("insert into attr_value values (?, ?, ?, ?, ?)",
                     {std::string(kind), Int(id), Int(discipline), Int(number), Text(value)});
    for (size_t seq = 0; seq < a.user.size(); ++seq)
        for (const auto& [field, value] : a.user[seq])
            w.Insert("insert into user_attr values (?, ?, ?, ?, ?)",
                     {std::string(kind), Int(id), Int(static_cast<long long>(seq)), Int(field), Text(value)});
}

void WriteParameters(Writer& w, const char* kind, long long id, const Parameters& p)
{
    for (const auto& [entry, texts] : p.properties)
        w.Insert("insert into param_prop values (?, ?, ?, ?, ?)",
                 {std::string(kind), Int(id), Int(entry), Text(texts.first), Text(texts.second)});
    for (size_t seq = 0; seq < p.list.size(); ++seq)
        for (const auto& [entry, value] : p.list[seq])
            w.Insert("insert into param values (?, ?, ?, ?, ?)",
                     {std::string(kind), Int(id), Int(static_cast<long long>(seq)), Int(entry), Text(value)});
}

Bound CurveId(Writer& w, Ids& ids, const std::optional<Curve>& curve)
{
    if (!curve) return nullptr;
    const long long id = ++ids.curve;
    std::vector<Bound> values = {Int(id), Int(curve->type)};
    const bool polyline = curve->type == 92;
    for (size_t i = 0; i < 4; ++i)
        for (int c : {0, 1, 2}) {
            if (polyline || i >= curve->points.size()) {
                values.push_back(nullptr);
                continue;
            }
            const Point& p = curve->points[i];
            values.push_back(c == 0 ? p.x : c == 1 ? p.y : p.z);
        }
    w.Insert("insert into curve values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", values);
    if (polyline)
        for (size_t i = 0; i < curve->points.size(); ++i)
            w.Insert(
                "insert into curve_point values (?, ?, ?, ?, ?)",
                {Int(id), Int(static_cast<long long>(i)), curve->points[i].x, curve->points[i].y, curve->points[i].z});
    return id;
}

Bound OptionalText(const std::wstring& text) { return text.empty() ? Bound(nullptr) : Text(text); }

void WriteComponent(Writer& w, Ids& ids, const Component& c, long long seq, const std::wstring& parentKey)
{
    const long long id = c.id ? c.id : ids.component + 1;
    ids.component = std::max(ids.component, id);
    w.Insert("insert into component values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {Int(id), Text(c.key), Int(seq), OptionalText(c.floorId), Int(c.domain), Int(c.type), Text(c.nameText),
              Text(c.pathText), Text(c.refText), OptionalText(c.hostKey), Int(c.dependent ? 1 : 0),
              OptionalText(parentKey), Text(c.text), Text(c.templateKey), Text(c.handle)});
    for (size_t i = 0; i < c.relations.size(); ++i)
        w.Insert("insert into relation values (?, ?, ?, ?)", {Text(c.key), Int(static_cast<long long>(i)),
                                                              Text(c.relations[i].first), Text(c.relations[i].second)});
    WriteAttributes(w, "C", id, c.attributes);
    WriteParameters(w, "C", id, c.parameters);
    if (c.box)
        w.Insert("insert into comp_bbox values (?, ?, ?, ?, ?, ?, ?)",
                 {Text(c.key), c.box->min.x, c.box->min.y, c.box->min.z, c.box->max.x, c.box->max.y, c.box->max.z});
    for (size_t i = 0; i < c.children.size(); ++i)
        WriteComponent(w, ids, c.children[i], static_cast<long long>(i), c.key);
}

void WriteList(Writer& w, const char* table, size_t fields, const std::vector<ListRow>& rows)
{
    std::string sql = std::string("insert into ") + table + " values (?";
    for (size_t i = 0; i < fields; ++i) sql += ", ?";
    sql += ")";
    for (size_t seq = 0; seq < rows.size(); ++seq) {
        std::vector<Bound> values = {Int(static_cast<long long>(seq))};
        for (size_t i = 0; i < fields; ++i) {
            if (i >= rows[seq].size()) {
                values.push_back(nullptr);
                continue;
            }
            const Field& f = rows[seq][i];
            if (const auto* n = std::get_if<long long>(&f)) values.push_back(*n);
            else if (const auto* d = std::get_if<double>(&f)) values.push_back(*d);
            else values.push_back(Text(std::get<std::wstring>(f)));
        }
        w.Insert(sql.c_str(), values);
    }
}

// The oldest layout: the side tables did not exist and components had no text, template key or
// handle.
void DowngradeToVersion0(Writer& w)
{
    for (const char* table :
         {"relation",     "lib_setting", "bq_model",  "template",     "template_part",   "attr_value", "user_attr",
          "param_prop",   "param",       "axis_grid", "axis_line",    "floor_axis_line", "curve",      "curve_point",
          "result_floor", "az_row",      "gj_folder", "gj_component", "gj_same",         "gj_rebar",   "comp_bbox"})
        w.Exec(("drop table " + std::string(table)).c_str());
    for (const char* column : {"text", "template_key", "handle"})
        w.Exec(("alter table component drop column " + std::string(column)).c_str());
}

bool ReadBytes(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out.flush());
}

}  // namespace

bool WriteModelDatabase(const Model& m, const std::string& dbPath)
{
    Writer w(dbPath);
    // A fixed page layout and no journal, so two runs write the same bytes.
    w.Exec("pragma journal_mode = off");
    w.Exec("begin");
    w.Exec(ModelSchema::kSchemaSql);
    w.Insert("insert into meta values ('schema_version', ?)", {Int(m.schemaVersion)});
    w.Insert("insert into meta values ('product_type', ?)", {Int(m.product)});
    if (!m.projectGuid.empty()) w.Insert("insert into meta values ('project_guid', ?)", {Text(m.projectGuid)});
    for (const std::string& fault : m.faults) w.Insert("insert into meta values (?, '1')", {"fault." + fault});
    for (const VersionRow& v : m.versions)
        w.Insert("insert into \"QVIMModel_Version\" values (?, ?, ?)",
                 {Int(v.productId), v.qvimVersion, v.productVersion ? Bound(*v.productVersion) : Bound(nullptr)});
    for (size_t i = 0; i < m.floors.size(); ++i) {
        const Floor& f = m.floors[i];
        w.Insert("insert into floor values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {Text(f.id), Int(static_cast<long long>(i)), Text(f.code), Text(f.name), Text(f.count.text),
                  Text(f.height.text), Int(f.height.unit), Text(f.elev1.text), Int(f.elev1.unit), Text(f.elev2.text),
                  Int(f.elev2.unit), Text(f.top.text), Int(f.top.unit), Text(f.area.text), Int(f.area.unit)});
    }
    Ids ids;
    for (size_t i = 0; i < m.components.size(); ++i)
        WriteComponent(w, ids, m.components[i], static_cast<long long>(i), L"");
    if (m.schemaVersion > 0) {
        for (size_t i = 0; i < m.templates.size(); ++i) {
            const Template& t = m.templates[i];
            w.Insert("insert into template values (?, ?, ?, ?, ?, ?)",
                     {Int(static_cast<long long>(i) + 1), Text(t.name), Int(static_cast<long long>(i)), Int(t.domain),
                      Int(t.type), Text(t.text)});
            WriteAttributes(w, "T", static_cast<long long>(i) + 1, t.attributes);
            WriteParameters(w, "T", static_cast<long long>(i) + 1, t.parameters);
            for (size_t j = 0; j < t.parts.size(); ++j) {
                const TemplatePart& p = t.parts[j];
                const long long id = ++ids.part;
                w.Insert("insert into template_part values (?, ?, ?, ?, ?, ?, ?)",
                         {Int(id), Text(t.name), Int(static_cast<long long>(j)), Text(p.name), Text(p.text),
                          Int(p.domain), Int(p.type)});
                WriteAttributes(w, "P", id, p.attributes);
            }
        }
        for (const AxisGrid& g : m.grids) {
            const long long gridId = ++ids.grid;
            w.Insert("insert into axis_grid values (?, ?, ?, ?)",
                     {Int(gridId), Text(g.name), Int(gridId - 1), g.floorId ? Text(*g.floorId) : Bound(nullptr)});
            for (size_t i = 0; i < g.lines.size(); ++i)
                w.Insert("insert into axis_line values (?, ?, ?, ?)",
                         {Int(gridId), Int(static_cast<long long>(i)), Text(g.lines[i].label),
                          CurveId(w, ids, g.lines[i].curve)});
        }
        for (size_t i = 0; i < m.floorAxisLines.size(); ++i) {
            const FloorAxisLine& l = m.floorAxisLines[i];
            w.Insert("insert into floor_axis_line values (?, ?, ?, ?)",
                     {Int(static_cast<long long>(i)), Text(l.floorId), Text(l.label), CurveId(w, ids, l.curve)});
        }
        for (const LibSetting& s : m.libSettings)
            w.Insert(
                "insert into lib_setting values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {Int(s.mode), Text(s.billGuid), Text(s.billName), Text(s.billText3), Text(s.billFallback),
                 Text(s.quotaGuid), Text(s.quotaName), Text(s.quotaText3), Text(s.quotaNumber), Text(s.quotaFallback)});
        for (size_t i = 0; i < m.billModels.size(); ++i)
            w.Insert("insert into bq_model values (?, 'QD', ?, ?)",
                     {Int(m.product), Int(static_cast<long long>(i)), Text(m.billModels[i])});
        for (size_t i = 0; i < m.quotaModels.size(); ++i)
            w.Insert("insert into bq_model values (?, 'DE', ?, ?)",
                     {Int(m.product), Int(static_cast<long long>(i)), Text(m.quotaModels[i])});
        for (size_t i = 0; i < m.resultFloors.size(); ++i)
            w.Insert("insert into result_floor values (?, ?, ?)",
                     {Int(static_cast<long long>(i)), Text(m.resultFloors[i].first), Text(m.resultFloors[i].second)});
        std::map<int, long long> seqs;
        for (const ResultRow& r : m.resultRows) {
            std::vector<Bound> values = {Int(r.kind), Int(seqs[r.kind]++), Int(r.ival)};
            for (size_t t = 0; t < 26; ++t) values.push_back(t < r.texts.size() ? Text(r.texts[t]) : Bound(nullptr));
            w.Insert(
                "insert into az_row values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?)",
                values);
        }
        WriteList(w, "gj_folder", 9, m.folders);
        WriteList(w, "gj_component", 13, m.listComponents);
        WriteList(w, "gj_same", 4, m.sameComponents);
        WriteList(w, "gj_rebar", 30, m.rebars);
    }
    w.Finish();
    if (m.schemaVersion == 0) DowngradeToVersion0(w);
    w.Exec("commit");
    if (m.schemaVersion == 0) w.Exec("vacuum");
    return w.Ok();
}

bool WriteModelPackage(const Model& model, const std::string& packagePath, const std::string& dbMember,
                       const std::vector<TestKit::ZipEntry>& extra)
{
    const std::string dbFile = packagePath + ".tmp-db";
    std::string db;
    const bool written = WriteModelDatabase(model, dbFile) && ReadBytes(dbFile, db);
    std::remove(dbFile.c_str());
    if (!written) return false;
    std::vector<TestKit::ZipEntry> entries = {{dbMember, db}};
    entries.insert(entries.end(), extra.begin(), extra.end());
    return TestKit::WriteZip(packagePath, entries);
}

bool WriteSqliteTables(const std::string& dbPath, const std::vector<SqliteTable>& tables)
{
    Writer w(dbPath);
    w.Exec("pragma journal_mode = off");
    w.Exec("begin");
    for (const SqliteTable& t : tables) {
        std::string create = "create table \"" + t.name + "\" (", insert = "insert into \"" + t.name + "\" values (";
        for (size_t i = 0; i < t.columns.size(); ++i) {
            create += (i ? ", \"" : "\"") + t.columns[i] + "\" text";
            insert += i ? ", ?" : "?";
        }
        w.Exec((create + ")").c_str());
        insert += ")";
        for (const auto& row : t.rows) {
            std::vector<Bound> values;
            for (size_t i = 0; i < t.columns.size(); ++i)
                values.push_back(i < row.size() ? Text(row[i]) : Bound(nullptr));
            w.Insert(insert.c_str(), values);
        }
    }
    w.Finish();
    w.Exec("commit");
    return w.Ok();
}

bool WriteConfiguration(const std::string& folder, const std::vector<int>& products)
{
    Model empty;
    bool ok = WriteModelDatabase(empty, folder + "/" + kTemplateDbName);
    std::string load = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QVIMDataLoadConfig>\n";
    for (int product : products) {
        std::string domains;
        for (int d : QVIM::Product::GetProductDomains(product))
            domains += (domains.empty() ? "" : ",") + std::to_string(d);
        load += "  <Product Type=\"" + std::to_string(product) + "\" Domains=\"" + domains + "\"/>\n";
    }
    load += "</QVIMDataLoadConfig>\n";
    ok = ok && WriteBytes(folder + "/" + kLoadConfigName, load);
    return ok && WriteBytes(folder + "/" + kSaveConfigName,
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QVIMDataSaveConfig/>\n");
}

}  // namespace ModelDbTestKit

#include "Upgrade.h"

#include <sqlite3.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "ModelLog.h"
#include "Sqlite.h"
#include "UntrustedSqlite/UntrustedSqlite.h"
#include "os/FileStamp.h"
#include "os/TextCodec.h"

namespace QVIMEXPIMP::Interface {

namespace {

// The template is the installation's own file, opened plainly; the model is the package's copy, opened
// through the untrusted opener for its upgrade in place.
class Connection {
public:
    Connection(const std::wstring& path, int flags)
    {
        if (sqlite3_open_v2(os::text::ToUtf8(path).c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            error_ = os::text::FromUtf8(db_ ? sqlite3_errmsg(db_) : "out of memory");
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    explicit Connection(const std::wstring& path)
    {
        std::string why;
        db_ = untrusted_sqlite::Open(os::text::ToUtf8(path), why, {}, untrusted_sqlite::Access::Upgrade);
        error_ = os::text::FromUtf8(why);
        untrusted_ = true;
    }
    ~Connection()
    {
        if (untrusted_) untrusted_sqlite::Close(db_);
        else sqlite3_close(db_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    sqlite3* get() const { return db_; }
    // The connection, no longer closed here.
    sqlite3* Release() { return std::exchange(db_, nullptr); }
    std::wstring Error() const
    {
        if (!db_) return error_;
        return os::text::FromUtf8(untrusted_ ? untrusted_sqlite::ErrorText(db_) : std::string(sqlite3_errmsg(db_)));
    }

private:
    sqlite3* db_ = nullptr;
    std::wstring error_;
    bool untrusted_ = false;
};

std::string Quoted(const std::string& name)
{
    std::string quoted = "\"";
    for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

struct SchemaItem {
    std::string type, name, sql;
};

std::vector<SchemaItem> Items(sqlite3* db)
{
    std::vector<SchemaItem> items;
    Stmt stmt(db,
              "select type, name, sql from sqlite_master where type in ('table', 'index') and sql is not null "
              "order by type desc, rowid");
    while (stmt.Step()) items.push_back({stmt.Utf8(0), stmt.Utf8(1), stmt.Utf8(2)});
    return items;
}

std::vector<std::pair<std::string, std::string>> Columns(sqlite3* db, const std::string& table)
{
    std::vector<std::pair<std::string, std::string>> columns;
    Stmt stmt(db, ("select name, type from pragma_table_info(" + Quoted(table) + ")").c_str());
    while (stmt.Step()) columns.emplace_back(stmt.Utf8(0), stmt.Utf8(1));
    return columns;
}

// What an upgrade takes from the template: its tables and indexes and its schema version (a table's
// columns are read from the file when a model's table differs).
struct TemplateSchema {
    std::vector<SchemaItem> items;
    bool hasVersion = false;
    std::string version;
};

// `quiet`: a failure is not logged (a read ahead of the bind, which then reads and logs as always).
bool ReadTemplate(const std::wstring& templateDb, TemplateSchema& schema, bool quiet)
{
    Connection tmpl(templateDb, SQLITE_OPEN_READONLY);
    if (!tmpl.get()) {
        if (!quiet) WriteModelLog(templateDb + L"-" + tmpl.Error());
        return false;
    }
    schema.items = Items(tmpl.get());
    Stmt version(tmpl.get(), "select value from meta where key = 'schema_version'");
    schema.hasVersion = version.Step();
    if (schema.hasVersion) schema.version = version.Utf8(0);
    return true;
}

// The template read last, kept while its file stays as it was: every bind of a worker upgrades from
// the same installed template, and opening it parsed its schema each time.
struct KeptTemplate {
    std::wstring path;
    os::FileStamp stamp;
    std::shared_ptr<const TemplateSchema> schema;
};
std::mutex g_keptTemplateGuard;
KeptTemplate g_keptTemplate;

std::shared_ptr<const TemplateSchema> Template(const std::wstring& templateDb, bool quiet = false)
{
    const os::FileStamp before = os::StampOfPath(templateDb);
    {
        std::lock_guard<std::mutex> lock(g_keptTemplateGuard);
        if (before.size >= 0 && g_keptTemplate.path == templateDb && g_keptTemplate.stamp == before)
            return g_keptTemplate.schema;
    }
    auto schema = std::make_shared<TemplateSchema>();
    if (!ReadTemplate(templateDb, *schema, quiet)) return nullptr;
    // Kept only when the file did not change while it was read.
    if (before.size >= 0 && os::StampOfPath(templateDb) == before) {
        std::lock_guard<std::mutex> lock(g_keptTemplateGuard);
        g_keptTemplate = KeptTemplate{templateDb, before, schema};
    }
    return schema;
}

// The connection of the upgraded database (opened for its upgrade); null on any failure (logged).
std::unique_ptr<Connection> UpgradedConnection(const std::wstring& dbPath, const std::wstring& templateDb)
{
    const std::shared_ptr<const TemplateSchema> tmpl = Template(templateDb);
    if (!tmpl) return nullptr;
    auto kept = std::make_unique<Connection>(dbPath);
    Connection& model = *kept;
    if (!model.get()) {
        WriteModelLog(dbPath + L"-" + model.Error());
        return nullptr;
    }
    // A trigger would run statements of the package's own with the upgrade's writes; models have none.
    {
        Stmt triggers(model.get(), "select name from sqlite_master where type = 'trigger'");
        if (triggers.Step()) {
            WriteModelLog(dbPath + L"-模型数据库含有触发器\"" + triggers.Text(0) + L"\"，不予升级");
            return nullptr;
        }
    }
    auto fail = [&]() {
        WriteModelLog(dbPath + L"-升级失败-" + model.Error());
        sqlite3_exec(model.get(), "rollback", nullptr, nullptr, nullptr);
        return std::unique_ptr<Connection>();
    };
    // The database is the bind's own unpacked copy, gone with the bind: its commits need no flush
    // to disk (the journal still undoes a failed upgrade). Each flush cost milliseconds a bind.
    sqlite3_exec(model.get(), "pragma synchronous = off", nullptr, nullptr, nullptr);
    // The transaction begins at the first change: a copy that has the template's tables, indexes,
    // columns and schema version already (every current package) is only read, without the journal
    // file a transaction creates and removes.
    bool began = false;
    auto change = [&](const char* sql) {
        if (!began && sqlite3_exec(model.get(), "begin immediate", nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        began = true;
        return sql == nullptr || sqlite3_exec(model.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    std::map<std::string, std::string> present;  // "type:name" to its statement
    for (SchemaItem& item : Items(model.get())) present.emplace(item.type + ":" + item.name, std::move(item.sql));
    std::unique_ptr<Connection> tmplFile;  // opened for the first table that differs
    // Tables come before indexes, so an added index finds its table and columns.
    for (const SchemaItem& item : tmpl->items) {
        const auto have = present.find(item.type + ":" + item.name);
        if (have == present.end()) {
            if (!change(item.sql.c_str())) return fail();
            continue;
        }
        // The stored statement follows every added column, so the same statement has the same columns.
        if (item.type != "table" || have->second == item.sql) continue;
        std::set<std::string> columns;
        for (const auto& column : Columns(model.get(), item.name)) columns.insert(column.first);
        if (!tmplFile) tmplFile = std::make_unique<Connection>(templateDb, SQLITE_OPEN_READONLY);
        if (!tmplFile->get()) {
            WriteModelLog(templateDb + L"-" + tmplFile->Error());
            sqlite3_exec(model.get(), "rollback", nullptr, nullptr, nullptr);
            return nullptr;
        }
        for (const auto& [name, type] : Columns(tmplFile->get(), item.name)) {
            if (columns.count(name)) continue;
            const std::string sql = "alter table " + Quoted(item.name) + " add column " + Quoted(name) + " " + type;
            if (!change(sql.c_str())) return fail();
        }
    }
    if (tmpl->hasVersion) {
        bool current = false;
        {
            Stmt version(model.get(), "select value from meta where key = 'schema_version'");
            current = version.Step() && version.Utf8(0) == tmpl->version;
        }
        if (!current) {
            if (!change(nullptr)) return fail();
            Stmt set(model.get(), "insert or replace into meta (key, value) values ('schema_version', ?)");
            set.Bind(1, tmpl->version.c_str());
            if (!set.Run()) return fail();
        }
    }
    if (!began) return kept;
    if (sqlite3_exec(model.get(), "commit", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    return kept;
}

}  // namespace

bool ReadUpgradeTemplateAhead(const std::wstring& templateDb) { return Template(templateDb, true) != nullptr; }

bool UpgradeModelFile(const std::wstring& dbPath, const std::wstring& templateDb)
{
    return UpgradedConnection(dbPath, templateDb) != nullptr;
}

sqlite3* UpgradeAndOpenModelFile(const std::wstring& dbPath, const std::wstring& templateDb)
{
    const std::unique_ptr<Connection> model = UpgradedConnection(dbPath, templateDb);
    if (!model) return nullptr;
    if (!untrusted_sqlite::ToReadOnly(model->get())) {
        WriteModelLog(dbPath + L"-" + model->Error());
        return nullptr;
    }
    return model->Release();
}

}  // namespace QVIMEXPIMP::Interface

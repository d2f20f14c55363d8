#include "Upgrade.h"

#include <sqlite3.h>

#include <map>
#include <set>
#include <vector>

#include "ModelLog.h"
#include "Sqlite.h"
#include "os/TextCodec.h"

namespace QVIMEXPIMP::Interface {

namespace {

class Connection {
public:
    Connection(const std::wstring& path, int flags)
    {
        if (sqlite3_open_v2(os::text::ToUtf8(path).c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            error_ = os::text::FromUtf8(db_ ? sqlite3_errmsg(db_) : "out of memory");
            sqlite3_close(db_);
            db_ = nullptr;
            return;
        }
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    sqlite3* get() const { return db_; }
    std::wstring Error() const { return db_ ? os::text::FromUtf8(sqlite3_errmsg(db_)) : error_; }

private:
    sqlite3* db_ = nullptr;
    std::wstring error_;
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
    Stmt stmt(db, "select type, name, sql from sqlite_master where type in ('table', 'index') and sql is not null "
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

}  // namespace

bool UpgradeModelFile(const std::wstring& dbPath, const std::wstring& templateDb)
{
    Connection tmpl(templateDb, SQLITE_OPEN_READONLY);
    if (!tmpl.get()) {
        WriteModelLog(templateDb + L"-" + tmpl.Error());
        return false;
    }
    Connection model(dbPath, SQLITE_OPEN_READWRITE);
    if (!model.get()) {
        WriteModelLog(dbPath + L"-" + model.Error());
        return false;
    }
    // A trigger would run statements of the package's own with the upgrade's writes; models have none.
    {
        Stmt triggers(model.get(), "select name from sqlite_master where type = 'trigger'");
        if (triggers.Step()) {
            WriteModelLog(dbPath + L"-模型数据库含有触发器\"" + triggers.Text(0) + L"\"，不予升级");
            return false;
        }
    }
    auto fail = [&]() {
        WriteModelLog(dbPath + L"-升级失败-" + model.Error());
        sqlite3_exec(model.get(), "rollback", nullptr, nullptr, nullptr);
        return false;
    };
    // The database is the bind's own unpacked copy, gone with the bind: its commits need no flush
    // to disk (the journal still undoes a failed upgrade). Each flush cost milliseconds a bind.
    sqlite3_exec(model.get(), "pragma synchronous = off", nullptr, nullptr, nullptr);
    if (sqlite3_exec(model.get(), "begin immediate", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    std::map<std::string, std::string> present;  // "type:name" to its statement
    for (SchemaItem& item : Items(model.get())) present.emplace(item.type + ":" + item.name, std::move(item.sql));
    // Tables come before indexes, so an added index finds its table and columns.
    for (const SchemaItem& item : Items(tmpl.get())) {
        const auto have = present.find(item.type + ":" + item.name);
        if (have == present.end()) {
            if (sqlite3_exec(model.get(), item.sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
            continue;
        }
        // The stored statement follows every added column, so the same statement has the same columns.
        if (item.type != "table" || have->second == item.sql) continue;
        std::set<std::string> columns;
        for (const auto& column : Columns(model.get(), item.name)) columns.insert(column.first);
        for (const auto& [name, type] : Columns(tmpl.get(), item.name)) {
            if (columns.count(name)) continue;
            const std::string sql = "alter table " + Quoted(item.name) + " add column " + Quoted(name) + " " + type;
            if (sqlite3_exec(model.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
        }
    }
    Stmt version(tmpl.get(), "select value from meta where key = 'schema_version'");
    if (version.Step()) {
        Stmt set(model.get(), "insert or replace into meta (key, value) values ('schema_version', ?)");
        set.Bind(1, version.Utf8(0).c_str());
        if (!set.Run()) return fail();
    }
    if (sqlite3_exec(model.get(), "commit", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    return true;
}

}  // namespace QVIMEXPIMP::Interface

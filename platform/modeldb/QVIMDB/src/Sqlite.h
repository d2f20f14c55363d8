#pragma once

#include <sqlite3.h>

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ModelLog.h"
#include "UntrustedSqlite/UntrustedSqlite.h"
#include "os/TextCodec.h"

namespace QVIMEXPIMP::Interface {

// Prepared statements of the connections that keep them (the bound models'), for reuse: preparing is
// most of the cost of the many short queries a model's readers make. A connection is enabled after it
// opens and disabled (its statements finalised) before it closes.
class StmtCache {
public:
    static void Enable(sqlite3* db)
    {
        std::lock_guard<std::mutex> lock(Guard());
        Pools()[db];
    }
    static void Disable(sqlite3* db)
    {
        std::lock_guard<std::mutex> lock(Guard());
        auto it = Pools().find(db);
        if (it == Pools().end()) return;
        for (auto& [sql, stmts] : it->second)
            for (sqlite3_stmt* s : stmts) sqlite3_finalize(s);
        Pools().erase(it);
    }
    // A statement of `sql` for `db`, *kept set when it goes back to the cache.
    static sqlite3_stmt* Take(sqlite3* db, const char* sql, bool* kept)
    {
        {
            std::lock_guard<std::mutex> lock(Guard());
            auto it = Pools().find(db);
            *kept = it != Pools().end();
            if (*kept) {
                auto& stmts = it->second[sql];
                if (!stmts.empty()) {
                    sqlite3_stmt* s = stmts.back();
                    stmts.pop_back();
                    return s;
                }
            }
        }
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        return s;
    }
    static void Give(sqlite3* db, sqlite3_stmt* s)
    {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        std::lock_guard<std::mutex> lock(Guard());
        auto it = Pools().find(db);
        if (it != Pools().end()) it->second[sqlite3_sql(s)].push_back(s);
        else sqlite3_finalize(s);
    }

private:
    static std::mutex& Guard()
    {
        static std::mutex m;
        return m;
    }
    static std::map<sqlite3*, std::map<std::string, std::vector<sqlite3_stmt*>>>& Pools()
    {
        static auto* pools = new std::map<sqlite3*, std::map<std::string, std::vector<sqlite3_stmt*>>>;
        return *pools;
    }
};

// A prepared statement with bound parameters only; finalised with its scope, or handed back to the
// connection's cache.

class Stmt {
public:
    Stmt(sqlite3* db, const char* sql) : db_(db)
    {
        if (db) stmt_ = StmtCache::Take(db, sql, &kept_);
    }
    ~Stmt()
    {
        if (stmt_ && kept_) StmtCache::Give(db_, stmt_);
        else sqlite3_finalize(stmt_);
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    bool Ok() const { return stmt_ != nullptr; }
    Stmt& Bind(int at, long long value)
    {
        sqlite3_bind_int64(stmt_, at, value);
        return *this;
    }
    Stmt& Bind(int at, std::wstring_view text)
    {
        const std::string utf8 = os::text::ToUtf8(text);
        sqlite3_bind_text(stmt_, at, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& Bind(int at, const char* text)
    {
        sqlite3_bind_text(stmt_, at, text, -1, SQLITE_TRANSIENT);
        return *this;
    }
    void Reset()
    {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    // A call that fails (a value past the reader's length, the step budget) ends the rows as the end
    // of the rows does; the log says which file failed and why.
    bool Step() { return stmt_ && Checked(sqlite3_step(stmt_)) == SQLITE_ROW; }
    // Runs a statement that returns no rows.
    bool Run() { return stmt_ && Checked(sqlite3_step(stmt_)) == SQLITE_DONE; }

    bool IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    long long Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    double Double(int col) const { return sqlite3_column_double(stmt_, col); }
    std::string Utf8(int col) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
    }
    // The column's bytes, valid until the next step.
    std::string_view Utf8View(int col) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
                    : std::string_view();
    }
    // Decoded from the statement's own bytes, without a copy of them first.
    std::wstring Text(int col) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return text ? os::text::FromUtf8(std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))))
                    : std::wstring();
    }
    int ColumnType(int col) const { return sqlite3_column_type(stmt_, col); }
    int ColumnCount() const { return sqlite3_column_count(stmt_); }
    sqlite3_stmt* Raw() const { return stmt_; }

private:
    int Checked(int rc) const
    {
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            const char* file = sqlite3_db_filename(db_, "main");
            WriteModelLog(os::text::FromUtf8(file ? file : "") + L"-" +
                          os::text::FromUtf8(untrusted_sqlite::ErrorText(db_)));
        }
        return rc;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    bool kept_ = false;
};

}  // namespace QVIMEXPIMP::Interface

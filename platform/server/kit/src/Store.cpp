/*
 * Wraps one SQLite connection and its prepared statements, and brings a database file's schema up
 * to date on opening. Opening checks the list of steps, sets up the connection, reads the recorded
 * version and runs the later steps, one transaction for each. A statement prepares its SQL when
 * constructed, takes bound values and finalizes itself at the end of its scope. Failures gather in
 * one flag that makes further steps return false, so a chain of binds needs a single check at its
 * end.
 */
#include "PlatformServer/Store.h"

#include <sqlite3.h>

#include <iostream>

namespace platform_server {

namespace {

constexpr int kBusyTimeoutMs = 5000;

}  // namespace

bool CheckMigrations(const std::vector<Migration>& migrations, std::string& error)
{
    // Starting from 0 refuses a first step below 1. Gaps are allowed: 1, 2, 5 passes, while 2, 1
    // stops at the 1.
    int last = 0;
    for (const auto& m : migrations) {
        if (m.version <= last) {
            error = "schema step " + std::to_string(m.version) + " follows step " + std::to_string(last) +
                    ": step numbers must be unique and increasing from 1";
            return false;
        }
        last = m.version;
    }
    return true;
}

Store::~Store() { Close(); }

bool Store::Open(const std::string& path, const std::vector<Migration>& migrations, std::string& error)
{
    // A step out of order would be skipped on files that passed it, or run twice.
    if (!CheckMigrations(migrations, error)) return false;
    auto lock = Lock();
    Close();
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite mostly leaves a handle even when opening fails; it carries the message and still
        // has to be closed.
        error = "cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        Close();
        return false;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (!Exec("PRAGMA foreign_keys = ON", &error) || !Exec("PRAGMA journal_mode = WAL", &error) ||
        !Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", &error)) {
        Close();
        return false;
    }
    int current = SchemaVersion();
    int newest = 0;
    for (const auto& m : migrations) newest = std::max(newest, m.version);
    // A file recorded at 2 is refused when the newest known step is 1, because its tables may not
    // fit this code.
    if (current > newest) {
        error = path + " has schema version " + std::to_string(current) + ", newer than this server (" + std::to_string(newest) + ")";
        Close();
        return false;
    }
    for (const auto& m : migrations) {
        if (m.version <= current) continue;
        std::string stepError;
        // The step and its version number commit together, so a failure leaves the file at the
        // step before, while earlier steps stay.
        bool ok = Exec("BEGIN IMMEDIATE", &stepError) && Exec(m.sql, &stepError);
        if (ok) {
            Statement clear(*this, "DELETE FROM schema_version");
            Statement set(*this, "INSERT INTO schema_version (version) VALUES (?)");
            ok = clear.Run() && set.Bind(1, m.version).Run();
            if (!ok) stepError = sqlite3_errmsg(db_);
        }
        if (!ok || !Exec("COMMIT", &stepError)) {
            Exec("ROLLBACK");
            error = "schema step " + std::to_string(m.version) + " failed: " + stepError;
            Close();
            return false;
        }
        current = m.version;
    }
    return true;
}

void Store::Close()
{
    // With sqlite3_close_v2 a connection lingers until its last statement is finalized. The null
    // handle makes a second Close do nothing.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

int Store::SchemaVersion()
{
    // Open calls this with the lock already held, so one thread must be able to take it twice.
    auto lock = Lock();
    Statement s(*this, "SELECT MAX(version) FROM schema_version");
    // MAX over an empty table gives one row holding NULL, so a new file counts as version 0.
    if (s.Step() && !s.IsNull(0)) return static_cast<int>(s.Int(0));
    return 0;
}

bool Store::Exec(const char* sql, std::string* error)
{
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        if (error) *error = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return false;
    }
    return true;
}

Statement::Statement(Store& store, const char* sql) : db_(store.Handle())
{
    // Only the first statement of the text is compiled; scripts of several belong in Exec.
    if (!db_ || sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        std::cerr << "PlatformServer: bad statement: " << (db_ ? sqlite3_errmsg(db_) : "no database") << '\n';
        ok_ = false;
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::Bind(int index, std::int64_t value)
{
    if (stmt_ && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) ok_ = false;
    return *this;
}

Statement& Statement::Bind(int index, const std::string& value)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so temporaries may be bound.
    if (stmt_ && sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK) ok_ = false;
    return *this;
}

Statement& Statement::BindNull(int index)
{
    if (stmt_ && sqlite3_bind_null(stmt_, index) != SQLITE_OK) ok_ = false;
    return *this;
}

// False means either no more rows or a failure; the flag tells them apart.
bool Statement::Step()
{
    if (!stmt_ || !ok_) return false;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        ok_ = false;
        std::cerr << "PlatformServer: statement failed: " << sqlite3_errmsg(db_) << '\n';
    }
    return false;
}

bool Statement::Run()
{
    Step();
    return ok_;
}

void Statement::Reset()
{
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    // sqlite3_reset alone keeps the old bindings.
    sqlite3_clear_bindings(stmt_);
    ok_ = true;
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::Text(int column) const
{
    // The text is fetched before its length, since fetching may convert the value and change the
    // byte count. NULL becomes an empty string.
    const unsigned char* t = sqlite3_column_text(stmt_, column);
    int n = sqlite3_column_bytes(stmt_, column);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(n)) : std::string();
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::int64_t LastInsertId(Store& store) { return sqlite3_last_insert_rowid(store.Handle()); }

int Changes(Store& store) { return sqlite3_changes(store.Handle()); }

}  // namespace platform_server

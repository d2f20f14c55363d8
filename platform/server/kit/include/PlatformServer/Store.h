#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform_server {

// One schema step. Steps run in version order, each in a transaction of its own; the table
// schema_version holds the version reached.
struct Migration {
    int version;
    const char* sql;
};

// True when the versions are unique and increasing from 1; false with the reason otherwise.
bool CheckMigrations(const std::vector<Migration>& migrations, std::string& error);

// The server's SQLite store: one file, one connection shared by every thread under one lock.
// Outside values always go in as bound parameters (Statement::Bind), never into SQL text.
class Store {
public:
    Store() = default;
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Opens (creating when missing) and brings the schema up to the last migration. Refuses
    // migrations out of order (CheckMigrations) and a file whose schema is newer than they are.
    bool Open(const std::string& path, const std::vector<Migration>& migrations, std::string& error);
    void Close();

    int SchemaVersion();

    // Every use of the connection holds this lock, statements included.
    std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock<std::recursive_mutex>(mutex_); }
    sqlite3* Handle() const { return db_; }

    // Runs SQL without parameters (schema, transactions); false with the error text.
    bool Exec(const char* sql, std::string* error = nullptr);

private:
    sqlite3* db_ = nullptr;
    std::recursive_mutex mutex_;
};

// A prepared statement with bound parameters (1-based), used under Store::Lock.
class Statement {
public:
    Statement(Store& store, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, const std::string& value);
    Statement& BindNull(int index);

    // True while a row is available; false at the end or on an error (see Ok).
    bool Step();
    // Runs a statement that returns no rows; false on an error.
    bool Run();
    void Reset();
    bool Ok() const { return ok_; }

    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool ok_ = true;
};

// The id of the last inserted row and the rows changed by the last statement.
std::int64_t LastInsertId(Store& store);
int Changes(Store& store);

}  // namespace platform_server

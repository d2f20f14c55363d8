#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "os/TextCodec.h"

// A prepared statement with bound parameters only; finalised with its scope.
namespace QVIMEXPIMP::Interface {

class Stmt {
public:
    Stmt(sqlite3* db, const char* sql)
    {
        if (db) sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Stmt() { sqlite3_finalize(stmt_); }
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
    bool Step() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
    // Runs a statement that returns no rows.
    bool Run() { return stmt_ && sqlite3_step(stmt_) == SQLITE_DONE; }

    bool IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    long long Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    double Double(int col) const { return sqlite3_column_double(stmt_, col); }
    std::string Utf8(int col) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
    }
    std::wstring Text(int col) const { return os::text::FromUtf8(Utf8(col)); }
    int ColumnType(int col) const { return sqlite3_column_type(stmt_, col); }
    int ColumnCount() const { return sqlite3_column_count(stmt_); }
    sqlite3_stmt* Raw() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace QVIMEXPIMP::Interface

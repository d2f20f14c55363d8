#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "os/TextCodec.h"

// The library file: one SQLite database marked with our application id, a profile row and two
// tables (chapters, items in list order). Writer and reader share these texts.
namespace ItemVault {

constexpr int kApplicationId = 0x4B565849;  // "KVXI"
constexpr int kFormat = 1;

constexpr const char* kSchema =
    "CREATE TABLE profile(format INTEGER NOT NULL, kind INTEGER NOT NULL, code_length INTEGER NOT NULL,"
    " serial_length INTEGER NOT NULL);"
    "CREATE TABLE chapters(seq INTEGER PRIMARY KEY, id INTEGER NOT NULL, parent INTEGER NOT NULL, code TEXT,"
    " name TEXT, chapter_set INTEGER NOT NULL);"
    "CREATE TABLE items(seq INTEGER PRIMARY KEY, kind INTEGER, flags INTEGER, price REAL, weight REAL,"
    " chapter INTEGER, t1 TEXT, t2 TEXT, t3 TEXT, t4 TEXT, t5 TEXT, t6 TEXT, t7 TEXT, t8 TEXT, t9 TEXT,"
    " t10 TEXT, t11 TEXT);";

// A prepared statement, finalised with its scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (db) sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return m_stmt != nullptr; }
    void Bind(int at, long long value) { sqlite3_bind_int64(m_stmt, at, value); }
    void Bind(int at, double value) { sqlite3_bind_double(m_stmt, at, value); }
    void Bind(int at, std::wstring_view text)
    {
        const std::string utf8 = os::text::ToUtf8(text);
        sqlite3_bind_text(m_stmt, at, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_MISUSE; }
    void Reset() { sqlite3_reset(m_stmt); }

    // Whatever a column holds is taken as the type asked for: a file of ours never fails a read
    // because a value has another type.
    int Int(int col) const { return static_cast<int>(sqlite3_column_int64(m_stmt, col)); }
    double Double(int col) const { return sqlite3_column_double(m_stmt, col); }
    CString Text(int col) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        if (!text) return CString();
        return CString(
            os::text::FromUtf8(std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, col)))));
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

}  // namespace ItemVault

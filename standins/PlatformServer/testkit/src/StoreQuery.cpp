#include "ServerTestKit/StoreQuery.h"

#include <sqlite3.h>

namespace ServerTestKit {

std::vector<std::vector<std::string>> QueryStoreRows(const std::string& dbPath, const std::string& sql,
                                                     std::string* error)
{
    std::vector<std::vector<std::string>> rows;
    std::string failure;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::vector<std::string> row;
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    const unsigned char* v = sqlite3_column_text(st, c);
                    row.push_back(v ? reinterpret_cast<const char*>(v) : "");
                }
                rows.push_back(std::move(row));
            }
        } else {
            failure = sqlite3_errmsg(db);
        }
        sqlite3_finalize(st);
    } else {
        failure = db ? sqlite3_errmsg(db) : "cannot open " + dbPath;
    }
    sqlite3_close(db);
    if (error) *error = failure;
    return rows;
}

std::string QueryStore(const std::string& dbPath, const std::string& sql)
{
    std::string error;
    const std::vector<std::vector<std::string>> rows = QueryStoreRows(dbPath, sql, &error);
    if (!error.empty()) return error;
    std::string text;
    for (const std::vector<std::string>& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) text += (c ? "|" : "") + row[c];
        text += ";";
    }
    return text;
}

bool ExecStore(const std::string& dbPath, const std::string& sql, std::string* error)
{
    sqlite3* db = nullptr;
    char* message = nullptr;
    bool ok = sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_busy_timeout(db, 10000) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok && error) *error = message ? message : (db ? sqlite3_errmsg(db) : "cannot open " + dbPath);
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}

}  // namespace ServerTestKit

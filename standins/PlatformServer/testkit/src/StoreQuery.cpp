#include "ServerTestKit/StoreQuery.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstring>

namespace ServerTestKit {

namespace {

bool IsPostgresql(const std::string& address)
{
    return address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0;
}

// The rows of a query on a PostgreSQL store, each value's text as SQLite's of the same value would read (a
// truth value as 1 or 0); the server's error text when it fails.
std::vector<std::vector<std::string>> QueryPostgresql(const std::string& address, const std::string& sql,
                                                      std::string& failure)
{
    std::vector<std::vector<std::string>> rows;
    PGconn* c = PQconnectdb(address.c_str());
    PGresult* r = PQstatus(c) == CONNECTION_OK ? PQexec(c, sql.c_str()) : nullptr;
    if (r && PQresultStatus(r) == PGRES_TUPLES_OK) {
        for (int row = 0; row < PQntuples(r); ++row) {
            std::vector<std::string> values;
            for (int column = 0; column < PQnfields(r); ++column) {
                std::string v = PQgetvalue(r, row, column);
                if (PQftype(r, column) == 16 && !PQgetisnull(r, row, column)) v = v == "t" ? "1" : "0";
                values.push_back(std::move(v));
            }
            rows.push_back(std::move(values));
        }
    } else if (!r || PQresultStatus(r) != PGRES_COMMAND_OK) {
        failure = r ? PQresultErrorMessage(r) : PQerrorMessage(c);
        if (failure.empty()) failure = "the query failed";
    }
    PQclear(r);
    PQfinish(c);
    return rows;
}

}  // namespace

std::vector<std::vector<std::string>> QueryStoreRows(const std::string& dbPath, const std::string& sql,
                                                     std::string* error)
{
    std::vector<std::vector<std::string>> rows;
    std::string failure;
    if (IsPostgresql(dbPath)) {
        rows = QueryPostgresql(dbPath, sql, failure);
        if (error) *error = failure;
        return rows;
    }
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

std::string QueryStoreList(const std::string& dbPath, const std::string& sql, const std::string& separator)
{
    std::string error;
    const std::vector<std::vector<std::string>> rows = QueryStoreRows(dbPath, sql, &error);
    if (!error.empty()) return error;
    std::string text;
    for (std::size_t r = 0; r < rows.size(); ++r) text += (r ? separator : "") + (rows[r].empty() ? "" : rows[r][0]);
    return text + ";";
}

bool ExecStore(const std::string& dbPath, const std::string& sql, std::string* error)
{
    if (IsPostgresql(dbPath)) {
        std::string failure;
        QueryPostgresql(dbPath, sql, failure);
        if (error) *error = failure;
        return failure.empty();
    }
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

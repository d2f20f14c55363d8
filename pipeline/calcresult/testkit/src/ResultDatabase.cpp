/*
 * Builds and inspects SQLite result files for tests. CreateEmptyDatabase and MakeHostile only
 * choose the SQL and hand it to RunSql, which opens the file, runs the script and closes it again.
 * QueryRows uses a read-only connection of its own. No connection outlives a call, so the
 * functions share nothing but the file.
 */
#include "QVResultTestKit/ResultDatabase.h"

#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace QVResultTestKit {

bool RunSql(const std::string& path, const std::string& sql, std::string* error)
{
    sqlite3* db = nullptr;
    // A file that does not exist is created, which CreateEmptyDatabase relies on after removing
    // the old one.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        if (error) *error = db ? sqlite3_errmsg(db) : "out of memory";
        // SQLite can hand back a handle even when opening fails, so it must be closed here too;
        // closing null does nothing.
        sqlite3_close(db);
        return false;
    }
    char* message = nullptr;
    // Runs the statements in turn and stops at the first error; those before it stay in effect
    // unless the script opened a transaction.
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok && error) *error = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}

bool CreateEmptyDatabase(const std::string& path, int version)
{
    std::ifstream in(std::string(QVRESULT_SCHEMA_DIR) + "/CalResult-v" + std::to_string(version) + ".sql");
    // Checked before the old file is removed, so a version without a script leaves that file
    // untouched.
    if (!in) return false;
    std::stringstream script;
    script << in.rdbuf();
    std::remove(path.c_str());
    return RunSql(path, script.str());
}

bool MakeHostile(const std::string& path, Hostility how, std::string* error)
{
    switch (how) {
    // The view takes the table's name, so readers query it unchanged; its recursion has no end
    // condition.
    case Hostility::RecursiveResultView:
        return RunSql(path,
                      "DROP TABLE ResultTable_QD; CREATE VIEW ResultTable_QD AS WITH RECURSIVE r(n) AS (SELECT 1 UNION "
                      "ALL SELECT n + 1 FROM r) SELECT n AS ID, '' AS ResultItems, '' AS ResultZengJias, '' AS "
                      "ResultKouJians, 0 AS CalResultType, '' AS UserEditResult, 0 AS UnitType, 1 AS MutiType, 1 AS "
                      "IsQD, '' AS Category, 0 AS QdListIndex FROM r",
                      error);
    // hex() writes two characters a byte, so 400,000,000 zero bytes become 800,000,000 characters.
    // VIRTUAL means they are computed when the column is read and take no room in the file.
    case Hostility::GeneratedFloorColumn:
        // Written into the schema as a hostile file is made: SQLite itself would compute the column for
        // each row it inserts.
        return RunSql(path,
                      "CREATE TABLE hostile (ID INTEGER PRIMARY KEY AUTOINCREMENT, [QualityFloor] varchar(255), "
                      "[FloorUnderLevel] FLOAT, [FloorHeight] FLOAT); INSERT INTO hostile SELECT ID, QualityFloor, "
                      "FloorUnderLevel, FloorHeight FROM FloorTable_QD; DROP TABLE FloorTable_QD; ALTER TABLE hostile "
                      "RENAME TO FloorTable_QD; PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = "
                      "replace(sql, '[FloorHeight] FLOAT)', '[FloorHeight] FLOAT, [EngFloor] TEXT GENERATED ALWAYS AS "
                      "(hex(zeroblob(400000000))) VIRTUAL)') WHERE name = 'FloorTable_QD'; PRAGMA writable_schema = "
                      "OFF",
                      error);
    case Hostility::LongResultText:
        // Changes just the row with the lowest ID: 600,000 bytes become 1,200,000 characters. On
        // an empty table nothing changes and the call still succeeds.
        return RunSql(path,
                      "UPDATE ResultTable_QD SET ResultItems = hex(zeroblob(600000)) WHERE ID = (SELECT min(ID) FROM "
                      "ResultTable_QD)",
                      error);
    }
    return false;
}

std::vector<std::string> QueryRows(const std::string& path, const std::string& sql)
{
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    // Opened read-only so that a wrong path does not create a file; a failed open or prepare gives
    // an empty list, just like a query without rows.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                std::string row;
                for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                    if (i) row += "|";
                    const auto* v = sqlite3_column_text(stmt, i);
                    // The column text is null for an SQL null, and a std::string must not be built
                    // from a null pointer.
                    row += v ? reinterpret_cast<const char*>(v) : "";
                }
                rows.push_back(row);
            }
        }
        // Also reached when prepare failed; finalizing a null statement does nothing.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

}  // namespace QVResultTestKit

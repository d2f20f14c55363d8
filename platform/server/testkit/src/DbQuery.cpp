#include "ServerTestKit/DbQuery.h"

#include <sqlite3.h>

namespace ServerTestKit {

std::string Query(const std::string& dbPath, const char* sql)
{
    sqlite3* db = nullptr;
    std::string text;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    const unsigned char* v = sqlite3_column_text(st, c);
                    text += (c ? "|" : "") + std::string(v ? reinterpret_cast<const char*>(v) : "");
                }
                text += ";";
            }
        } else {
            text = sqlite3_errmsg(db);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return text;
}

}  // namespace ServerTestKit

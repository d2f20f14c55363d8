#include "UntrustedSqlite/UntrustedSqlite.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace untrusted_sqlite {

namespace {

// How many steps pass between two looks at the connection's statements.
constexpr int kStepsBetweenLooks = 100000;

// The budget of one connection. SQLite adds a statement's steps to its count when a call of
// sqlite3_step returns, so the counts of all statements together change whenever a call ends: the
// looks since the last change are the steps of the call under way (only one runs at a time on a
// connection; a statement the reader steps between the rows of another is a call of its own).
struct Budget {
    sqlite3* db = nullptr;
    long long limit = kStepBudget;
    bool exceeded = false;
    std::uint64_t lastCounts = 0;
    long long looks = 0;
};

std::mutex budgetsMutex;
std::map<sqlite3*, std::unique_ptr<Budget>> budgets;

int OnProgress(void* context)
{
    auto* budget = static_cast<Budget*>(context);
    // The statements and their counts as one value: a call that ended changes a count, a statement
    // made or finalized the set.
    std::uint64_t counts = 0;
    for (sqlite3_stmt* s = sqlite3_next_stmt(budget->db, nullptr); s; s = sqlite3_next_stmt(budget->db, s))
        counts = counts * 1099511628211ull + reinterpret_cast<std::uintptr_t>(s) +
                 static_cast<unsigned>(sqlite3_stmt_status(s, SQLITE_STMTSTATUS_VM_STEP, 0));
    if (counts != budget->lastCounts || budget->exceeded) {
        budget->lastCounts = counts;
        budget->looks = 0;
        budget->exceeded = false;
    }
    if (++budget->looks * kStepsBetweenLooks <= budget->limit) return 0;
    budget->exceeded = true;
    return 1;  // SQLite ends the statement with SQLITE_INTERRUPT
}

Budget* BudgetOf(sqlite3* db)
{
    std::lock_guard<std::mutex> guard(budgetsMutex);
    auto it = budgets.find(db);
    return it == budgets.end() ? nullptr : it->second.get();
}

// Makes an open connection so; the budget's state lives until Close.
void Harden(sqlite3* db, const Limits& limits, Access access)
{
    // No module, so no virtual table of the file's connects (their code would read the file's shadow
    // tables); the pragmas' own tables are made as they are asked for.
    sqlite3_drop_modules(db, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, limits.length);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, limits.sqlLength);
    sqlite3_limit(db, SQLITE_LIMIT_COLUMN, limits.columns);
    sqlite3_limit(db, SQLITE_LIMIT_EXPR_DEPTH, limits.exprDepth);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    if (access == Access::ReadOnly) sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    auto budget = std::make_unique<Budget>();
    budget->db = db;
    budget->limit = limits.stepBudget;
    sqlite3_progress_handler(db, kStepsBetweenLooks, OnProgress, budget.get());
    {
        std::lock_guard<std::mutex> guard(budgetsMutex);
        budgets[db] = std::move(budget);
    }
    // The cache after the schema is read (the pragma reads it): the file's header names a size of its own.
    const std::string pragmas = "PRAGMA cell_size_check=ON; PRAGMA mmap_size=0; PRAGMA cache_size=-" +
                                std::to_string(limits.cacheKib) + ";" +
                                (access == Access::ReadOnly ? " PRAGMA query_only=ON;" : "");
    sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr);
}

// The first column of the statement's first row, or empty; `failed` when it did not run.
std::string First(sqlite3* db, const char* sql, bool& failed)
{
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    failed = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK;
    if (!failed) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        failed = rc != SQLITE_ROW && rc != SQLITE_DONE;
    }
    sqlite3_finalize(stmt);
    return out;
}

// What of the file's schema no reader takes: a virtual table (its module's code would run over the
// file's shadow tables), a generated column (its expression runs within one step of the reader's, and
// one such column made gigabytes of a file of kilobytes) or a hidden one. Empty when there is none.
std::string Refusal(sqlite3* db)
{
    bool failed = false;
    std::string found = First(db,
                              "SELECT name || ' is a virtual table' FROM pragma_table_list "
                              "WHERE schema = 'main' AND type NOT IN ('table', 'view') LIMIT 1",
                              failed);
    if (failed) return ErrorText(db);
    if (!found.empty()) return found;
    // A generated column is declared with the keyword AS and a hidden one with HIDDEN, each in ASCII
    // letters of any case: the columns of a table whose statement holds neither (LIKE folds ASCII case)
    // cannot be either, and are not listed (a table's list prepares a statement of its own). A
    // statement stored as anything but a text is listed.
    found = First(db,
                  "SELECT s.name || '.' || x.name || CASE x.hidden WHEN 1 THEN ' is a hidden column' "
                  "ELSE ' is a generated column' END FROM main.sqlite_schema AS s, pragma_table_xinfo(s.name, 'main') "
                  "AS x WHERE s.type = 'table' AND (typeof(s.sql) <> 'text' OR s.sql LIKE '%as%' OR "
                  "s.sql LIKE '%hidden%') AND x.hidden <> 0 LIMIT 1",
                  failed);
    return failed ? ErrorText(db) : found;
}

}  // namespace

sqlite3* Open(const std::string& path, std::string& error, const Limits& limits, Access access)
{
    sqlite3* db = nullptr;
    const int flags = (access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    Harden(db, limits, access);
    error = Refusal(db);
    if (error.empty()) return db;
    Close(db);
    return nullptr;
}

bool ToReadOnly(sqlite3* db)
{
    int triggers = 1;
    return db && sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &triggers) == SQLITE_OK && triggers == 0 &&
           sqlite3_exec(db, "PRAGMA query_only=ON", nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool HasTables(sqlite3* db, const std::vector<std::string>& names, std::string& error)
{
    sqlite3_stmt* stmt = nullptr;
    if (!db || sqlite3_prepare_v2(db, "SELECT type FROM main.sqlite_schema WHERE name = ? COLLATE NOCASE", -1, &stmt,
                                  nullptr) != SQLITE_OK) {
        error = db ? ErrorText(db) : "no database";
        return false;
    }
    bool ok = true;
    for (const auto& name : names) {
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) {
            error = rc == SQLITE_DONE ? "no table " + name : ErrorText(db);
            ok = false;
            break;
        }
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (!type || std::string(type) != "table") {
            error = name + " is a " + (type ? type : "nothing") + ", not a table";
            ok = false;
            break;
        }
    }
    sqlite3_finalize(stmt);
    return ok;
}

bool OverBudget(sqlite3* db)
{
    Budget* budget = BudgetOf(db);
    return budget && budget->exceeded;
}

std::string ErrorText(sqlite3* db)
{
    if (!db) return "no database";
    const int code = sqlite3_errcode(db);
    if (code == SQLITE_INTERRUPT && OverBudget(db))
        return "the file takes too many steps to read (more than the reader's budget)";
    // SQLite gives one text for a value of the file and for a statement of the reader's.
    if (code == SQLITE_TOOBIG)
        return "a value or statement past the reader's lengths (values " +
               std::to_string(sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1)) + " bytes, statements " +
               std::to_string(sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, -1)) + " bytes): " + sqlite3_errmsg(db);
    if (code == SQLITE_NOMEM && sqlite3_hard_heap_limit64(-1) > 0)
        return "the file takes more memory to read than the process gives SQLite (" +
               std::to_string(sqlite3_hard_heap_limit64(-1)) + " bytes): " + sqlite3_errmsg(db);
    return sqlite3_errmsg(db);
}

void Close(sqlite3* db)
{
    if (!db) return;
    // A statement still alive keeps the connection until it is finalized; none runs after this.
    sqlite3_close_v2(db);
    std::lock_guard<std::mutex> guard(budgetsMutex);
    budgets.erase(db);
}

void BoundProcessHeap(long long bytes)
{
    const sqlite3_int64 now = sqlite3_hard_heap_limit64(-1);
    if (now <= 0 || now > bytes) sqlite3_hard_heap_limit64(bytes);
}

}  // namespace untrusted_sqlite

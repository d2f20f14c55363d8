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

}  // namespace

void Guard(sqlite3* db, long long stepBudget)
{
    if (!db) return;
    Harden(db, stepBudget);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_exec(db, "PRAGMA query_only=ON;", nullptr, nullptr, nullptr);
}

void Harden(sqlite3* db, long long stepBudget)
{
    if (!db) return;
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_exec(db, "PRAGMA cell_size_check=ON;", nullptr, nullptr, nullptr);
    auto budget = std::make_unique<Budget>();
    budget->db = db;
    budget->limit = stepBudget;
    sqlite3_progress_handler(db, kStepsBetweenLooks, OnProgress, budget.get());
    std::lock_guard<std::mutex> guard(budgetsMutex);
    budgets[db] = std::move(budget);
}

sqlite3* Open(const std::string& path, std::string& error, long long stepBudget)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    Guard(db, stepBudget);
    return db;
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
    if (sqlite3_errcode(db) == SQLITE_INTERRUPT && OverBudget(db))
        return "the file takes too many steps to read (more than the reader's budget)";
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

}  // namespace untrusted_sqlite

#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

// A SQLite file that came from elsewhere is read as hostile input: read-only and defensive (no
// writes, no schema functions with side effects, no extensions, every cell checked as it is read),
// the tables a reader names checked to be tables (a view of that name would run the file's own
// query), and each call of sqlite3_step bounded in steps, so no file keeps a reader busy for ever.
namespace untrusted_sqlite {

// The virtual machine steps one call of sqlite3_step may take: seconds of work, far more than a row,
// or the sort before the first row, of a file of some gigabytes takes.
constexpr long long kStepBudget = 500'000'000;

// Opens `path` (UTF-8) so. Null with the reason in `error`; close it with Close.
sqlite3* Open(const std::string& path, std::string& error, long long stepBudget = kStepBudget);

// Makes an open connection so (the budget's state lives until Close); the same settings as Open.
void Guard(sqlite3* db, long long stepBudget = kStepBudget);
// The same but for writes, for a file from elsewhere that its reader also upgrades in place (a results
// database): not read-only, and its triggers stay on (a write may fire them; with trusted_schema off
// they call no function with side effects, and the budget bounds them); its views stay off.
void Harden(sqlite3* db, long long stepBudget = kStepBudget);

// True when every name is a table of the file's main schema; otherwise false with the reason (a
// view, a missing table).
bool HasTables(sqlite3* db, const std::vector<std::string>& names, std::string& error);

// True when the last statement that failed on `db` was stopped by the step budget.
bool OverBudget(sqlite3* db);

// Closes a connection opened or guarded here (null is nothing).
void Close(sqlite3* db);

// The message of an error that stopped a read: SQLite's, or that the file took too many steps.
std::string ErrorText(sqlite3* db);

}  // namespace untrusted_sqlite

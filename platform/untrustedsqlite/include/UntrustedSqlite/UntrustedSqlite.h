#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

// A SQLite file that came from elsewhere is read as hostile input: read-only and defensive (no
// writes, no schema functions with side effects, no extensions, no virtual tables, every cell checked
// as it is read), refused at the open when a table holds a generated or hidden column (a generated
// column runs the file's own expression within one step of the reader's), the tables a reader names
// checked to be tables (a view of that name would run the file's own query), every value, statement
// and row bounded in length, and each call of sqlite3_step bounded in steps, so no file keeps a reader
// busy for ever or makes it take more memory than the file holds.
namespace untrusted_sqlite {

// The virtual machine steps one call of sqlite3_step may take: seconds of work, far more than a row,
// or the sort before the first row, of a file of some gigabytes takes.
constexpr long long kStepBudget = 500'000'000;

// What one connection takes of a file. The defaults are a model or results database's: no field of
// ours comes near a mebibyte (the longest are the results' list texts, some kilobytes); a reader whose
// fields are shorter (an item library's names and codes) gives its own.
struct Limits {
    int length = 1 << 20;     // the longest text or blob, in bytes (also the longest row a sort builds)
    int sqlLength = 1 << 20;  // the longest statement (the readers' longest lists of keys: some 400 KB)
    int columns = 128;        // the most columns of a table, a result or an index (ours: 45)
    int exprDepth = 200;      // the deepest expression, of the file's schema or of a reader's statement
    int cacheKib = 2048;      // the page cache (the file's header may ask for any size)
    long long stepBudget = kStepBudget;
};

// Read-only, or written by its reader too (a results or model database upgraded in place): then not
// query-only and its triggers on (a write may fire them; with trusted_schema off they call no
// function with side effects, and the budget bounds them); its views stay off either way.
enum class Access { ReadOnly, Upgrade };

// Opens `path` (UTF-8) so. Null with the reason in `error` (SQLite's, or what of the file is refused:
// "FloorTable_QD.EngFloor is a generated column", "docs is a virtual table"); close it with Close.
sqlite3* Open(const std::string& path, std::string& error, const Limits& limits = {}, Access access = Access::ReadOnly);

// Makes a connection this opener opened for Access::Upgrade read-only as Access::ReadOnly opens it (query
// only, its triggers off), for its reader once the upgrade is done: the same file is then not opened and
// checked again. Its limits, budget and refusals stay as opened. False when the connection refused it.
bool ToReadOnly(sqlite3* db);

// True when every name is a table of the file's main schema; otherwise false with the reason (a
// view, a missing table).
bool HasTables(sqlite3* db, const std::vector<std::string>& names, std::string& error);

// True when the last statement that failed on `db` was stopped by the step budget.
bool OverBudget(sqlite3* db);

// Closes a connection opened here (null is nothing).
void Close(sqlite3* db);

// The message of an error that stopped a read: SQLite's, or that the file took too many steps, held a
// value longer than the reader takes, or took more memory than the process gives SQLite.
std::string ErrorText(sqlite3* db);

// What a worker process gives SQLite in all: every connection of the process together (SQLite's heap
// limit is the process's). A read past it fails with SQLITE_NOMEM instead of taking the machine.
constexpr long long kWorkerHeap = 256ll << 20;

// Bounds SQLite's heap for the whole process (sqlite3_hard_heap_limit64), for a process whose SQLite
// files all come from elsewhere (the pipeline's worker); a process that reads files of its own beside
// them (the client) keeps each connection's bounds alone. A lower bound already set stays.
void BoundProcessHeap(long long bytes = kWorkerHeap);

}  // namespace untrusted_sqlite

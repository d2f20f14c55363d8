#pragma once

#include <string>
#include <vector>

// Result databases for tests and benchmarks.
namespace QVResultTestKit {

// Writes an empty result database of version 5, 4 or 3 (all tables, VersionTable holding the
// version) at `path`, replacing any file there; false when the script cannot be run.
bool CreateEmptyDatabase(const std::string& path, int version);

// Runs SQL on the file directly (fixtures and checks); false and the error in `error` on failure.
bool RunSql(const std::string& path, const std::string& sql, std::string* error = nullptr);

// How a results database from elsewhere may be hostile, as a hostile package's "CalResult.mdb" was:
// its bill results table a view that recurses for ever; its bill floor table's floor text a column
// generated as 800 MB of text a row; one bill result's text longer than any reader takes (1.2 MB).
enum class Hostility { RecursiveResultView, GeneratedFloorColumn, LongResultText };
// Makes the database at `path` (with its tables, rows or not) so; false and the error on failure.
bool MakeHostile(const std::string& path, Hostility how, std::string* error = nullptr);

// The rows of a query as texts ("" for null), each row's columns joined by "|".
std::vector<std::string> QueryRows(const std::string& path, const std::string& sql);

}  // namespace QVResultTestKit

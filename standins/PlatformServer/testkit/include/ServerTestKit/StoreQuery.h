#pragma once

#include <string>
#include <vector>

namespace ServerTestKit {

// The rows of a query on a server's database (ServerProcess::DbPath()), read-only beside the
// running server: columns joined by "|", each row ended by ";". The SQLite error text when the
// query fails.
std::string QueryStore(const std::string& dbPath, const std::string& sql);

// The same rows, each as its columns' texts; with the SQLite error text in `error` when the query fails
// (the rows read until then).
std::vector<std::vector<std::string>> QueryStoreRows(const std::string& dbPath, const std::string& sql,
                                                     std::string* error = nullptr);

// The first column of the rows joined by `separator` and ended by ";" (as QueryStore gives a list aggregated in
// one row, which the two stores write differently), in the query's order; the error text when it fails.
std::string QueryStoreList(const std::string& dbPath, const std::string& sql, const std::string& separator = ",");

// Runs set-up statements on a server's database beside the running server; false with the error.
bool ExecStore(const std::string& dbPath, const std::string& sql, std::string* error = nullptr);

}  // namespace ServerTestKit

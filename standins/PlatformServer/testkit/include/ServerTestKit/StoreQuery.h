#pragma once

#include <string>

namespace ServerTestKit {

// The rows of a query on a server's database (ServerProcess::DbPath()), read-only beside the
// running server: columns joined by "|", each row ended by ";". The SQLite error text when the
// query fails.
std::string QueryStore(const std::string& dbPath, const std::string& sql);

// Runs set-up statements on a server's database beside the running server; false with the error.
bool ExecStore(const std::string& dbPath, const std::string& sql, std::string* error = nullptr);

}  // namespace ServerTestKit

#pragma once

#include <string>

namespace ServerTestKit {

// The rows of a query on a server's database (ServerProcess::DbPath()), read-only: columns joined
// by "|", each row ended by ";"; SQLite's message when the query cannot run.
std::string QueryRows(const std::string& dbPath, const std::string& sql);

}  // namespace ServerTestKit

#pragma once

#include <string>

namespace ServerTestKit {

// The rows of a query on a server's database (opened read-only), columns joined by "|", each row
// ended by ";"; the database's message when the query cannot be prepared. Tests compare the tables
// a service changed.
std::string Query(const std::string& dbPath, const char* sql);

}  // namespace ServerTestKit

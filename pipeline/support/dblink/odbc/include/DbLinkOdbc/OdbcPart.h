#pragma once

#include "DbLink/Database.h"

// The ODBC connection is a library of its own, libDbLinkOdbc.so, which libDbLink.so loads from beside
// itself at the first ODBC connection made: a process that only opens SQLite files never maps the
// driver manager (unixODBC and libltdl). The library exports its one entry by this name.
namespace dblink {

inline constexpr const wchar_t* kOdbcPart = L"libDbLinkOdbc.so";
// `connection` is a new, closed ODBC connection.
inline constexpr const char* kNewOdbcConnectionEntry = "DbLinkNewOdbcConnection";
using NewOdbcConnectionEntry = void (*)(ConnectionPtr& connection);

}  // namespace dblink

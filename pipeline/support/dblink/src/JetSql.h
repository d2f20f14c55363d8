#pragma once

#include "os/CString.h"

// The parts of the Access dialect that the SQLite connection carries out itself.
namespace dblink {

// "ALTER TABLE t ALTER COLUMN [c] <type and default>" (already translated): the table, the column
// (without brackets) and what follows the column name, without the final semicolon.
bool ParseAlterColumn(const CString& sql, CString& table, CString& column, CString& definition);

// The table definition `createSql` (as SQLite stores it) under the name `newName`, with the column
// `column` defined as `[column] definition`; false when the definition has no such column.
bool ReplaceColumnDefinition(const CString& createSql, const CString& column, const CString& definition,
                             const CString& newName, CString& out);

}  // namespace dblink

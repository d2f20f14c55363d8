#pragma once

#include <sqlite3.h>

#include <string>

namespace QVIMEXPIMP::Interface {

// Adds to the database at `dbPath` every table, column and index of the template database it
// lacks, and takes the template's schema version. Logs and gives false on any failure, and before
// any statement of the upgrade when the database holds a trigger.
bool UpgradeModelFile(const std::wstring& dbPath, const std::wstring& templateDb);

// Reads the template's tables, indexes and schema version and keeps them, as an upgrade does, for the
// upgrades after it (while the file stays as it was). Logs nothing: false when it cannot be read, and
// the upgrade then reads it itself and logs as always.
bool ReadUpgradeTemplateAhead(const std::wstring& templateDb);

// As UpgradeModelFile, then gives the upgrade's connection to the database's reader, made read-only
// (untrusted_sqlite::ToReadOnly): the file is opened and checked once for both. Close it with
// untrusted_sqlite::Close; null on any failure (logged).
sqlite3* UpgradeAndOpenModelFile(const std::wstring& dbPath, const std::wstring& templateDb);

}  // namespace QVIMEXPIMP::Interface

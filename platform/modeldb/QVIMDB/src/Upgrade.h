#pragma once

#include <string>

namespace QVIMEXPIMP::Interface {

// Adds to the database at `dbPath` every table, column and index of the template database it
// lacks, and takes the template's schema version. Logs and gives false on any failure.
bool UpgradeModelFile(const std::wstring& dbPath, const std::wstring& templateDb);

}  // namespace QVIMEXPIMP::Interface

#pragma once

#include <string>

namespace QVIMEXPIMP::Interface {

// Adds to the database at `dbPath` every table, column and index of the template database it
// lacks, and takes the template's schema version. Logs and gives false on any failure, and before
// any statement of the upgrade when the database holds a trigger.
bool UpgradeModelFile(const std::wstring& dbPath, const std::wstring& templateDb);

}  // namespace QVIMEXPIMP::Interface

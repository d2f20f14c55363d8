#pragma once

#include <map>
#include <string>

namespace AttrCatalog {

// Attribute number to the English key the definition files and user attributes use.
using AttrKeyTable = std::map<int, std::wstring>;

// Built from the constant table of 459 rows (a number given twice keeps its first row).
AttrKeyTable BuildAttrKeyTable();
// The number of rows of the constant table.
int AttrKeyTableRows();

}  // namespace AttrCatalog

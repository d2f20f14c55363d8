#pragma once

#include <map>
#include <string>
#include <vector>

namespace AttrCatalog {

// Attribute number to the English key the definition files and user attributes use.
using AttrKeyTable = std::map<int, std::wstring>;

// Built from the constant table of 459 rows (a number given twice keeps its first row).
AttrKeyTable BuildAttrKeyTable();
// The number of rows of the constant table.
int AttrKeyTableRows();

// A key of the table with its GBK bytes, which the definitions' look-ups take.
struct AttrKeyName {
    int number = 0;
    std::wstring key;
    std::string gbk;
    int rank = 0;  // the key's place among the table's keys in key order (a key of two numbers has one)
};
// The table's keys by number (the first row of a number), built once for the process.
const std::vector<AttrKeyName>& AttrKeyNames();
// The key of a number; null for none.
const AttrKeyName* FindAttrKey(int number);

}  // namespace AttrCatalog

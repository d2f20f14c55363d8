#pragma once

#include <map>
#include <string>
#include <unordered_map>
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
// The table keys' ranks by their GBK bytes, built once for the process.
const std::unordered_multimap<std::string, int>& AttrKeyRanksByGbk();
// The key of a number; null for none.
const AttrKeyName* FindAttrKey(int number);
// Calls `take(rank)` for the rank of each table key whose GBK bytes are `gbk` (none, one, or more
// when keys differ only where GBK has no character).
template <class Take>
void ForEachAttrKeyRank(const std::string& gbk, Take take)
{
    const auto [first, last] = AttrKeyRanksByGbk().equal_range(gbk);
    for (auto it = first; it != last; ++it) take(it->second);
}

}  // namespace AttrCatalog

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Scrutiny/ReportEvents.h"

// What the report families share inside the module: the records the data layer hands over, the
// level paths, and the item reports' order and groups.
namespace Scrutiny {

// Between the parts of a level path.
inline const wchar_t* const kPathSeparator = L"φ";

// Takes the records a data call hands over (the caller owns them) into `owned`; nothing without
// the data object. `call(data, records)` makes the call.
template <class Row, class Call>
void TakeRecords(KVX_SCRUTINY::IScrutinyData* data, std::vector<std::unique_ptr<Row>>& owned, Call call)
{
    std::vector<Row*> records;
    if (data) call(*data, records);
    for (Row* r : records) owned.emplace_back(r);
}

// The parts of a path: each part before a separator (empty ones kept), then the rest unless empty.
std::vector<CString> SplitPath(const CString& path);

// Adds values into a list: a name the list holds is summed into its first value (written by the
// format), a new name appended; empty and "-" values skipped.
void SumValuesInto(KVX_SCRUTINY::AttrValues& target, const KVX_SCRUTINY::AttrValues& source, const wchar_t* format);

// The row order of the item reports: sort code, then the code (natural order for norm items).
bool ItemRowLess(const ItemRow& a, const ItemRow& b, bool plain);

// The groups an item hangs under: its discipline group, then its level path's parts.
std::vector<CString> GroupPathParts(const ItemRow& row);

// Walks the parts from the root: a known group goes to `existing`, a new one is made with `make`'s
// row and recorded under its joined path. The deepest group.
RowNode* FindOrAddGroups(RowNode& root, std::map<CString, RowNode*>& groups, const std::vector<CString>& parts,
                         const std::function<void(RowNode& group)>& existing,
                         const std::function<std::unique_ptr<ItemRow>(const CString& part)>& make);

// Hangs a row under a group, after its other children.
void AddLeaf(RowNode& group, std::unique_ptr<ItemRow> row);

}  // namespace Scrutiny

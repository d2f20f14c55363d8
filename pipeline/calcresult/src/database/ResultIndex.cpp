#include "database/ResultIndex.h"

#include "tool/ComTool.h"

bool IsGradeKeyedType(int compType) { return compType == 109 || compType == 1010; }

void InsertResultIndexEntry(ResultIndex& index, const CalResultEntry& entry, int position, int compType,
                            const AttrRecordRow& record, const ResultRow& result)
{
    ResultKey key{entry.EngIndex, entry.FloorIndex, entry.ComponentIndex, entry.AttrIndex, result.QdListIndex, {}};
    // The tool has no state: its grade rule is called directly.
    if (IsGradeKeyedType(compType)) ConcreteGradeText(record.ItemType, result, key.GradeText);
    if (result.IsQD) {
        if (index.Groups.count(key)) return;  // a second bill result of the key is dropped
        std::vector<int> taken;
        auto pending = index.Pending.find(key);
        if (pending != index.Pending.end()) {
            taken = std::move(pending->second);
            index.Pending.erase(pending);
        }
        index.Groups.emplace(std::move(key), ResultGroup{position, std::move(taken)});
        return;
    }
    auto group = index.Groups.find(key);
    if (group != index.Groups.end()) group->second.Entries.push_back(position);
    else index.Pending[key].push_back(position);
}

void HandOverResultIndex(ResultIndex& index, std::vector<ResultGroup>& groups, std::vector<int>& loose)
{
    for (auto& [key, positions] : index.Pending) loose.insert(loose.end(), positions.begin(), positions.end());
    index.Pending.clear();
    groups.reserve(groups.size() + index.Groups.size());
    for (auto& [key, group] : index.Groups) groups.push_back(std::move(group));
    index.Groups.clear();
}

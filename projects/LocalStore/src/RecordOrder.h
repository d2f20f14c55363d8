#pragma once

#include <algorithm>
#include <map>
#include <vector>

namespace LOCAL_STORE {

// The records of a project-keyed file as the stores write it: one per ProjID (of several, the later
// one in the file), in ascending ProjID.
template <typename Record>
void OnePerProject(std::vector<Record>& records)
{
    std::map<int, Record> byId;
    for (const Record& r : records) byId[r.ProjID] = r;
    records.clear();
    for (auto& [id, r] : byId) records.push_back(std::move(r));
}

// Drops every record of the project.
template <typename Record>
void DropProject(std::vector<Record>& records, int projId)
{
    records.erase(std::remove_if(records.begin(), records.end(), [&](const Record& r) { return r.ProjID == projId; }),
                  records.end());
}

}  // namespace LOCAL_STORE

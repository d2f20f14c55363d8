#pragma once

#include <vector>

#include "PlanItem.h"

// The names of a list of tasks, for comparing lists in tests.
inline std::vector<CString> Names(const planintake::PlanItemList& list)
{
    std::vector<CString> out;
    for (const auto& t : list) out.push_back(t->name);
    return out;
}

inline std::vector<CString> Names(const std::vector<PlanTaskInfo>& list)
{
    std::vector<CString> out;
    for (const auto& t : list) out.push_back(t.name);
    return out;
}

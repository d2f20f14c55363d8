#pragma once

#include <memory>
#include <vector>

#include "PlanIntake/PlanIntake.h"

namespace planintake {

// A node of a task tree: the task's fields, its children, the outline level a schedule file gave it
// and how it was matched (-1 not, -2 automatically, k >= 0 by the user to row k of the other grid).
struct PlanItem : PlanTaskInfo {
    std::vector<std::shared_ptr<PlanItem>> children;
    std::int32_t outlineLevel = 0;
    std::int32_t matchState = -1;
};

using PlanItemPtr = std::shared_ptr<PlanItem>;
using PlanItemList = std::vector<PlanItemPtr>;

// "2200-1-1 00:00:00", "2200-1-1" and the empty text are no date.
bool IsEmptyDate(const CString& date);

}  // namespace planintake

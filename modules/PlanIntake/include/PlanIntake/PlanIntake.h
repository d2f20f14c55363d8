#pragma once

#include <cstdint>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// The plan import: the timing plan passes its tasks, runs the import and reads the tasks to add, to
// update and the ids to delete.

// A task as exchanged with the caller. A new record's dates are "2200-1-1 00:00:00" (no date).
struct PlanTaskInfo {
    CString id;
    CString parentId;
    CString name;
    CString planStart = L"2200-1-1 00:00:00";
    CString planEnd = L"2200-1-1 00:00:00";
    CString actualStart = L"2200-1-1 00:00:00";
    CString actualEnd = L"2200-1-1 00:00:00";
    std::int32_t orderNo = 0;
    std::int32_t hasChildren = 0;
};

class IPlanIntakeInterface {
public:
    virtual ~IPlanIntakeInterface() = default;
    // The whole import; false when the user cancels the file choice or the binding dialog.
    virtual bool RunImport() = 0;
    virtual void SetSoftPlan(const std::vector<PlanTaskInfo>& tasks) = 0;
    virtual void GetAddedTasks(std::vector<PlanTaskInfo>& tasks) = 0;
    virtual void GetDeletedTasks(std::vector<CString>& ids) = 0;
    virtual void GetUpdatedTasks(std::vector<PlanTaskInfo>& tasks) = 0;
};

// The process's plan import (never freed by the caller).
KVX_API IPlanIntakeInterface* GetPlanIntakeInterface();

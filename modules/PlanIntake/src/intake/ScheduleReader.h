#pragma once

#include "PlanItem.h"

namespace planintake {

// Reads the tasks of a schedule file through the schedule program's automation into `tasks`
// (appended, nested by outline level). False, after a box, when the program is not installed, the
// file does not open or a call fails (tasks read before stay). `serverTable` is the automation's
// table of servers (the installation's by default).
bool ReadProjectFile(const CString& path, const CString& fileName, PlanItemList& tasks, const CString& serverTable);

}  // namespace planintake

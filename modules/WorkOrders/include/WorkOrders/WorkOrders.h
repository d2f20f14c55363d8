#pragma once

#include "os/Export.h"

// Opens the dispatch window "施工管理" of a dispatch project (edit nonzero: for editing, under the
// project's dispatch lock) and returns true once it has closed. Called by the module that hosts the
// dispatch bills (no deliverable of this system does; WorkOrdersHost stands for it).
KVX_API bool ShowDispatchDlg(int project, int edit);

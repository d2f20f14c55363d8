#pragma once

#include <functional>
#include <vector>

#include "os/CString.h"

namespace uikit {
class Window;
}
struct StructEditServices;

// A project checked in the active tree, as the tab window hands it to the edit command.
struct StructEditProject {
    int nProjectId = 0;
    CString strName;
};

// The tab window's "编辑项目结构" command (button 9102): with exactly one project checked, locks its
// structure on the server, runs the structure editor, unlocks and, when the editor changed anything,
// calls reloadProject so the quantity tree shows the new structure; then writes the operation-log
// entry. Every refusal and failure is told in a box owned by the owner. A failed unlock is told last,
// after the reload and the log entry, so the tree is never left stale.
void RunStructEditCommand(uikit::Window* owner, const std::vector<StructEditProject>& checked,
                          const std::function<void()>& reloadProject);

// The same with the given data-layer objects (tests).
void RunStructEditCommand(uikit::Window* owner, const std::vector<StructEditProject>& checked,
                          const std::function<void()>& reloadProject, const StructEditServices& services);

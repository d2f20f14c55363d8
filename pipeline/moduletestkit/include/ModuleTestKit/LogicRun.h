#pragma once

// A preprocessing module's run in process, its frame played by the module's recording tool (a test
// class with the work record `info`): the project folder, the work folder, a project key and id.

#include <memory>
#include <optional>
#include <ostream>

#include "Crunch/ProcessModule.h"
#include "os/CString.h"

namespace ModuleTestKit {

template <class Logic, class Tool>
struct LogicRun {
    std::optional<RunResult> result;  // empty until run
    Tool tool;
    Logic logic;

    // Set up, not run yet.
    LogicRun(const CString& projectPath, const CString& workPath, const CString& key, int id)
    {
        tool.info.strWorkPath = workPath;
        tool.info.strProjKey = key;
        tool.info.nProjId = id;
        logic.SetTool(&tool);
        logic.SetProjectPath(projectPath);
    }
    RunResult Run() { return *(result = logic.Run()); }

    // Made and run in a fixture package's work folder.
    template <class Package>
    static std::unique_ptr<LogicRun> Over(const Package& package, const CString& projectPath, const CString& key,
                                          int id)
    {
        auto run = std::make_unique<LogicRun>(projectPath, package.WorkPath(), key, id);
        run->Run();
        return run;
    }
};

}  // namespace ModuleTestKit

// For test messages.
inline void PrintTo(RunResult r, std::ostream* os)
{
    *os << (r == RunResult::Done ? "Done" : r == RunResult::Failed ? "Failed" : "Paused");
}

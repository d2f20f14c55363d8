#pragma once

#include <string>
#include <vector>

#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"

namespace TestKit {

// A throw-away installation tree in a new folder under /tmp: <root>/inst/bin/ is the program folder
// (with common/template/ inside), so a program copied there takes <root>/ as its install base. The
// destructor removes the whole tree.
//
//   TestKit::InstallTree tree("kvx-waypoints");
//   ASSERT_TRUE(tree.Ok());
//   ASSERT_TRUE(tree.CopyFromBuild("WaypointsProbe"));
//   TestKit::ProgramRun run = tree.Run("WaypointsProbe", {"host:8080/x"});
class InstallTree {
public:
    // `prefix` names the folder: /tmp/<prefix>-XXXXXX/. `programFolder` is the program folder's path
    // below the root ("shell" for the launcher, whose tree's root is the installation root).
    explicit InstallTree(const std::string& prefix, const std::string& programFolder = "inst/bin");
    InstallTree(const InstallTree&) = delete;
    InstallTree& operator=(const InstallTree&) = delete;

    bool Ok() const { return !root_.empty(); }
    const std::string& Root() const { return root_; }      // with a trailing '/'
    const std::string& ExeDir() const { return exeDir_; }  // Root() + the program folder + "/"

    // The build's program folder, where every program, library and shipped file of the build lands.
    static std::string BuildDir();
    // Copies `relPath` (relative to the build's program folder) to the same place in ExeDir().
    bool CopyFromBuild(const std::string& relPath) const;
    // Puts a link to `relPath` of the build's program folder at the same place in ExeDir().
    bool LinkFromBuild(const std::string& relPath) const;

    // Runs ExeDir() + `program`. Its own libraries come from the build's program folder
    // (LD_LIBRARY_PATH); of this process's environment only the test's folders are passed on (RunProgram).
    ProgramRun Run(const std::string& program, const std::vector<std::string>& args) const;

    // Starts ExeDir() + `program` without waiting, as Run does, with this process's display
    // (DISPLAY, XAUTHORITY), runtime folder (XDG_RUNTIME_DIR), HOME, TZ and KVX_CONFIG_DIR passed on, and `env` added;
    // output and errors go to Root() + <program>-<n>.log; its input is `inputFile` when given
    // (StartProgram).
    std::unique_ptr<StartedProgram> Start(const std::string& program, const std::vector<std::string>& args,
                                          const std::vector<std::string>& env = {},
                                          const std::string& inputFile = {}) const;

private:
    TempFolder folder_;
    std::string root_;
    std::string exeDir_;
};

}  // namespace TestKit

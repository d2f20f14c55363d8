#pragma once

#include <cstdlib>
#include <vector>

#include "CrunchHarness.h"
#include "config/SchedulerCfg.h"
#include "config/SchedulerPath.h"
#include "log/SchedulerLog.h"
#include "os/Files.h"

// The scheduler's workers started from a harness's installation tree: the tree is the scheduler's
// folder, and the variables the workers inherit point into it.
namespace WorkerTree {

// Every stage of the civil works served by the all-stage stand-in.
inline const std::vector<CrunchTest::CfgEntry> kStandInCfg = {
    {L"TJMODULE", L"PRE_PROCESS", L"KvxTestStandIn.dll"},
    {L"TJMODULE", L"BLOCK_PROCESS", L"KvxTestStandIn.dll"},
    {L"TJMODULE", L"COMMON_PROCESS", L"KvxTestStandIn.dll"},
};

inline void Use(const CrunchTest::WorkerHarness& tree)
{
    setenv("KVX_TEST_WORKER_PAUSE_MS", "10", 1);
    setenv("KVX_TEST_MODULE_SCRIPT", os::NativePath(tree.Root(L"script.ini")).c_str(), 1);
    os::CreateDirectory(tree.Root(L"tmp"));
    setenv("TMPDIR", os::NativePath(tree.Root(L"tmp")).c_str(), 1);
    // The copied worker takes its libraries from the build, as InstallTree's programs do.
    setenv("LD_LIBRARY_PATH", TestKit::InstallTree::BuildDir().c_str(), 1);
    setenv("KVX_TEST_CONDUCTOR_WAIT_MS", "20000", 1);
    conductor::UseSchedulerFolder(tree.Exe(L""));
}

// What a preprocessing module leaves in a project's work folder: "input.pubdata" and `blocks` block
// files in "blocksfile-<blocks + 1>" (or "blocksfile-<named>").
inline void WriteBlocks(int agentId, const CString& key, int blocks, int named = 0)
{
    CString folder;
    folder.Format(L"%sblocksfile-%d", conductor::GetSchedulerPath().GetProjectDir(agentId, key),
                  named ? named : blocks + 1);
    os::CreateDirectory(folder);
    os::WriteFile(folder + L"/input.pubdata", "public data");
    for (int i = 1; i <= blocks; ++i) {
        CString name;
        name.Format(L"/%d.block", i);
        os::WriteFile(folder + name, "floor " + std::to_string(i));
    }
}

inline void Leave()
{
    conductor::ReleaseSchedulerLog();
    conductor::ReleaseWorkspace();
    conductor::ReleaseSchedulerCfgPath();
    conductor::ReleaseSchedulerPath();
    for (const char* name : {"KVX_TEST_MODULE_SCRIPT", "TMPDIR", "LD_LIBRARY_PATH", "KVX_TEST_CONDUCTOR_WAIT_MS"})
        unsetenv(name);
}

}  // namespace WorkerTree

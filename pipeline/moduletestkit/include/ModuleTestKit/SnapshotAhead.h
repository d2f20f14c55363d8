#pragma once

// What a preprocessing leaves for the common stage that follows it on the worker: SnapshotTool parked
// (a GoogleTest header: test programs only, of modules that link EtlKit).

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "EtlKit/HoopsQvg.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/Process.h"

namespace ModuleTestKit {

// The SnapshotTool processes whose parent is this test program (a parked one among them).
inline std::set<os::process::ProcessId> OwnSnapshotTools()
{
    std::set<os::process::ProcessId> own;
    for (const os::process::ProcessId pid : os::process::FindByName(L"SnapshotTool")) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        std::istringstream rest(close == std::string::npos ? std::string() : line.substr(close + 1));
        std::string state;
        long parent = 0;
        if (rest >> state >> parent && parent == long(::getpid())) own.insert(pid);
    }
    return own;
}

// A preprocessing run (`preprocess`, to its successful result) leaves SnapshotTool parked for the common
// stage: one process of this program's, kept, which the common stage's own start ahead keeps as it is and
// whose drop ends it.
inline void ExpectTheRunParksTheSnapshot(const std::function<void()>& preprocess)
{
    const std::wstring snapshot = (os::GetProgramFolder() + L"SnapshotTool").GetString();
    ASSERT_TRUE(os::PathExists(snapshot.c_str()));
    DropHoopsQvgAppAhead();
    ASSERT_FALSE(os::process::IsKeptAhead(snapshot));
    ASSERT_NO_FATAL_FAILURE(preprocess());
    EXPECT_TRUE(os::process::IsKeptAhead(snapshot));
    const std::set<os::process::ProcessId> parked = OwnSnapshotTools();
    EXPECT_EQ(parked.size(), 1u);
    StartHoopsQvgAppAhead();
    EXPECT_TRUE(os::process::IsKeptAhead(snapshot));
    EXPECT_EQ(OwnSnapshotTools(), parked);
    DropHoopsQvgAppAhead();
    EXPECT_FALSE(os::process::IsKeptAhead(snapshot));
    EXPECT_TRUE(OwnSnapshotTools().empty());
}

}  // namespace ModuleTestKit

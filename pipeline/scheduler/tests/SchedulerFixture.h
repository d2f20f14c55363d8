#pragma once

#include <string>

#include <gtest/gtest.h>

#include "TestKit/TempFolder.h"
#include "config/SchedulerCfg.h"
#include "config/SchedulerPath.h"
#include "log/SchedulerLog.h"
#include "os/TextCodec.h"

// A throw-away host folder for the scheduler's tree; the process-wide objects are dropped after
// each test, so every test starts as a fresh loading.
class SchedulerFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.Ok());
        conductor::UseSchedulerFolder(W(tmp_.Path()));
    }
    void TearDown() override
    {
        conductor::ReleaseSchedulerLog();
        conductor::ReleaseWorkspace();
        conductor::ReleaseSchedulerCfgPath();
        conductor::ReleaseSchedulerPath();
    }
    static CString W(const std::string& utf8) { return os::text::FromUtf8(utf8); }
    static std::string U(const CString& text) { return os::text::ToUtf8(text.GetString()); }
    std::string Root() const { return tmp_.Path(); }

    TestKit::TempFolder tmp_{"kvx-conductor"};
};

// The database lock is shared by every process of the user. The test programs run side by side
// (one process per test), so each takes a runtime folder of its own: a test that holds the lock,
// or waits for it briefly, never meets another test's holder. Children inherit the folder.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>

#include "TestKit/TempFolder.h"

namespace {

class PrivateLockFolder : public ::testing::Environment {
public:
    void SetUp() override
    {
        folder_ = std::make_unique<TestKit::TempFolder>("calresult-run");
        setenv("XDG_RUNTIME_DIR", folder_->Path().c_str(), 1);
    }
    void TearDown() override { folder_.reset(); }

private:
    std::unique_ptr<TestKit::TempFolder> folder_;
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new PrivateLockFolder);

}  // namespace

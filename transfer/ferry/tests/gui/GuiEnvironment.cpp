#include <gtest/gtest.h>

#include "uikit/Application.h"

namespace {

// The display the on-screen tests of this program share.
class UiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static char name[] = "FerryGuiTests";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(uikit::InitUi(1, argv)) << "needs a display (run under xvfb-run -a)";
    }
};

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new UiEnvironment);

}  // namespace

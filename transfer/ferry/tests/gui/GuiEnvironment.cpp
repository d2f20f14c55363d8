#include <gtest/gtest.h>

#include "TestKit/ScreenTestEnv.h"
#include "uikit/Application.h"

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("FerryGuiTests"));

}  // namespace

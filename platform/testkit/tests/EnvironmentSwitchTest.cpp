// A switch's Set and Clear change its value where the environment holds it: the environment's array,
// which threads of the test program read meanwhile, stays where it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestKit/EnvironmentSwitch.h"

extern char** environ;

namespace {

// Made before main, as a test program's switches are.
const TestKit::EnvironmentSwitch probeSwitch("KVX_TESTKIT_PROBE_SWITCH");

TEST(EnvironmentSwitch, SetAndClearLeaveTheEnvironmentsArrayWhereItIs)
{
    ASSERT_NE(std::getenv("KVX_TESTKIT_PROBE_SWITCH"), nullptr);
    EXPECT_STREQ(std::getenv("KVX_TESTKIT_PROBE_SWITCH"), "");
    char** const array = environ;
    for (const std::string& value : {std::string("1000"), std::string(300, 'x'), std::string("2000")}) {
        probeSwitch.Set(value);
        EXPECT_EQ(environ, array) << value.size();
        EXPECT_EQ(std::getenv("KVX_TESTKIT_PROBE_SWITCH"), value);
        probeSwitch.Clear();
        EXPECT_EQ(environ, array);
        EXPECT_STREQ(std::getenv("KVX_TESTKIT_PROBE_SWITCH"), "");
    }
}

}  // namespace

// A test body run in a process of its own: what fails there fails the test, and says why.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <thread>

#include "TestKit/OwnProcess.h"

// Each test runs one body: the child runs the test again up to its own body, so a check of an
// expected failure before it would fail there.
TEST(OwnProcess, AFailedCheckInTheChildFailsTheTestWithItsMessageAndTrace)
{
    EXPECT_NONFATAL_FAILURE(TestKit::ExpectPassesInAProcessOfItsOwn([] {
                                SCOPED_TRACE("the case");
                                EXPECT_EQ(1 + 1, 3) << "counted in the child";
                            }),
                            "the case");
}

TEST(OwnProcess, AFatalFailureInTheChildFailsTheTestWithItsMessage)
{
    EXPECT_NONFATAL_FAILURE(TestKit::ExpectPassesInAProcessOfItsOwn([] { ASSERT_TRUE(false) << "stopped early"; }),
                            "stopped early");
}

TEST(OwnProcess, AFailureOnAnotherThreadOfTheChildFailsTheTestWithItsMessage)
{
    EXPECT_NONFATAL_FAILURE(TestKit::ExpectPassesInAProcessOfItsOwn(
                                [] { std::thread([] { ADD_FAILURE() << "on a thread of its own"; }).join(); }),
                            "on a thread of its own");
}

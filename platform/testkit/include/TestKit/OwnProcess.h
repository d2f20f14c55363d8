#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "TestKit/TempFolder.h"

namespace TestKit {

// Runs `body` in a child that starts the test program afresh with only the calling test (its
// fixture set up again there), and expects it to pass there and exit cleanly: for a test of what a
// process reads once and keeps, or of how it ends, which must not meet what the tests before it in
// the same process left loaded or cached.
template <class Body>
void ExpectPassesInAProcessOfItsOwn(Body body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // started afresh, not forked from this one
    const ChildTempFolder childTemp;                 // what the child's fixture makes there goes with it
    EXPECT_EXIT(
        {
            body();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace TestKit

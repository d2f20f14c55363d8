#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "TestKit/TempFolder.h"

namespace TestKit {

// Runs `body` in a child that starts the test program afresh with only the calling test (its
// fixture set up again there), and expects it to pass there and exit cleanly: for a test of what a
// process reads once and keeps, or of how it ends, which must not meet what the tests before it in
// the same process left loaded or cached. The child's failures are written to its standard error,
// which the parent shows when the child fails (a child of a death test reports nothing itself).
template <class Body>
void ExpectPassesInAProcessOfItsOwn(Body body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // started afresh, not forked from this one
    const ChildTempFolder childTemp;                 // what the child's fixture makes there goes with it
    EXPECT_EXIT(
        {
            ::testing::TestPartResultArray results;
            {
                using Reporter = ::testing::ScopedFakeTestPartResultReporter;
                const Reporter others(Reporter::INTERCEPT_ALL_THREADS, &results);
                const Reporter here(Reporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
                body();
            }
            bool failed = ::testing::Test::HasFailure();
            for (int i = 0; i < results.size(); ++i) {
                const ::testing::TestPartResult& r = results.GetTestPartResult(i);
                if (!r.failed()) continue;
                failed = true;
                std::fprintf(stderr, "%s:%d: Failure\n%s\n", r.file_name() ? r.file_name() : "(unknown file)",
                             r.line_number(), r.message());
            }
            std::exit(failed ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace TestKit

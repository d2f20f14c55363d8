#pragma once

// The value of a service half's call that a test expects to be answered, not refused.

#include <gtest/gtest.h>

#include "PlatformServer/ServiceFault.h"

namespace server_testing {

// The value of `r`; a refusal fails the test (with its text) and gives a default value.
template <class T>
T Given(const platform_server::OrFault<T>& r)
{
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.fault()->text);
    return r.ok() ? *r : T();
}

}  // namespace server_testing

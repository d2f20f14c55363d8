#include <gtest/gtest.h>

#include "Scrutiny/Conversions.h"

using namespace Scrutiny;

TEST(Conversions, Placeholder) { EXPECT_TRUE(PeriodLess(L"2024-2", L"2024-10")); }

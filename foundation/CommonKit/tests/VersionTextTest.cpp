/*
 * Checks that version texts compare piece by piece as numbers, with missing pieces counted as 0,
 * and that the result is exactly -1, 0 or 1.
 */
#include <gtest/gtest.h>

#include "CommonKit/VersionText.h"

using TKVX_TOOLBOX::CompareVersionText;

namespace {

TEST(VersionText, ComparesPiecesPaddedToThree)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int expected;
    };
    const Case cases[] = {
        {L"22.1.5", L"23.0.0", -1},  {L"23.0.0", L"23.0.0", 0},
        {L"23.1", L"23.0.0", 1},                             // 23.1.0
        {L"23.1", L"23.1.0", 0},     {L"24", L"23.0.0", 1},  // 24.0.0
        {L"24", L"23.9.9", 1},       {L"22.5.9", L"23.0.0", -1},
        {L" 23.0.0 ", L"23.0.0", 0},  // blanks before a piece are skipped, after it ignored
        {L"abc", L"23.0.0", -1},      // no digits: 0
        {L"", L"0.0.0", 0},          {L"21.5.10", L"21.5.9", 1},
        {L"21.0.5", L"22.1.0", -1},  {L"23.0.1234", L"23.1.0", -1},  // a piece of four digits stays in its place
        {L"23.0.0.1", L"23.0.0", 1}, {L"23.0.0.0", L"23.0.0", 0},
        {L"23.", L"23.0.0", 0},      {L"22.1.0x", L"22.1.0", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareVersionText(c.a, c.b), c.expected) << CString(c.a).c_str() << " vs " << CString(c.b).c_str();
        // Swapping the sides must flip the sign, which also runs each padding case from the other
        // side.
        EXPECT_EQ(CompareVersionText(c.b, c.a), -c.expected);
    }
}

}  // namespace

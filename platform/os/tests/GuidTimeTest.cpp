/*
 * Checks the two text forms of a Guid, that a thousand new ones differ, and that FormatLocalTime
 * expands its pattern for a given time.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "os/Guid.h"
#include "os/Time.h"

using namespace os;

namespace {

TEST(Guid, FormsAndUniqueness)
{
    Guid g;
    g.data1 = 0x0123ABCD;
    g.data2 = 0x0A0B;
    g.data3 = 0x00FF;
    const uint8_t tail[8] = {0, 1, 2, 0xAB, 4, 5, 6, 0xFE};
    std::copy(std::begin(tail), std::end(tail), g.data4);
    EXPECT_EQ(GuidToHex32(g), L"0123ABCD0A0B00FF000102AB040506FE");
    // The dash falls after the second byte of data4: 00 01, then 02 AB 04 05 06 FE.
    EXPECT_EQ(GuidToString(g), L"{0123ABCD-0A0B-00FF-0001-02AB040506FE}");

    std::set<CString> seen;
    for (int i = 0; i < 1000; ++i) {
        const CString hex = GuidToHex32(NewGuid());
        ASSERT_EQ(hex.GetLength(), 32);
        // SpanIncluding stops at the first other character, so equality means upper-case hex
        // throughout.
        EXPECT_EQ(hex.SpanIncluding(L"0123456789ABCDEF"), hex);
        seen.insert(hex);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(Time, FormatsLocalTime)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // 2024-02-29 13:05:09 UTC
    EXPECT_EQ(FormatLocalTime(L"%Y-%m-%d %H:%M:%S", 1709211909), L"2024-02-29 13:05:09");
    EXPECT_EQ(FormatLocalTime(L"[%Y-%m-%d %H:%M:%S]删除文件：", 0), L"[1970-01-01 00:00:00]删除文件：");
    EXPECT_EQ(FormatLocalTime(L""), L"");
    // With no time passed, only the year's length is predictable.
    EXPECT_EQ(FormatLocalTime(L"%Y").GetLength(), 4);
}

}  // namespace

/*
 * Runs sheet::FormatNumber over tables of value, format code and expected text. One table passes
 * the codes directly; another first turns a built-in id into its code with BuiltinFormatCode, so a
 * failing row there may come from either function. The remaining tests cover the 1904 date system,
 * chosen by a third argument, malformed codes, and what IsDateFormat takes for a date.
 */
#include <gtest/gtest.h>

#include "SheetKit/NumberFormat.h"

using sheet::BuiltinFormatCode;
using sheet::FormatNumber;

namespace {

struct Case {
    double value;
    const char* code;
    const char* shown;
};

TEST(FormatNumber, ShowsWhatTheSpreadsheetProgramShows)
{
    // Two rows pin rules that plain arithmetic would miss. 2.675 is stored slightly below that
    // value, yet its 15 digits read 2.67500000000000, so two decimals give 2.68. Serial 60 shows
    // 1900-02-29, a day the real calendar lacks, and the serials from 61 on count that extra day.
    const Case cases[] = {
        // General: up to 11 characters, scientific when longer.
        {0, "General", "0"},
        {1234.5, "General", "1234.5"},
        {-1234.5, "General", "-1234.5"},
        {1.0 / 3, "General", "0.333333333"},
        {2.0 / 3, "General", "0.666666667"},
        {1e12, "General", "1E+12"},
        {123456789012.0, "General", "1.23457E+11"},
        {12345678901.0, "General", "12345678901"},
        {0.0001, "General", "0.0001"},
        {1.5e-10, "General", "1.5E-10"},
        {0.000012345678, "General", "1.23457E-05"},
        {42, "", "42"},
        // Digits, grouping, decimals, percent, scaling.
        {1234.5, "#,##0.00", "1,234.50"},
        {-1234.5, "#,##0.00", "-1,234.50"},
        {1234567.891, "#,##0", "1,234,568"},
        {0.5, "0.00", "0.50"},
        // Half away from zero on the 15 digits shown, whether or not the number has more
        // decimals than the code, and a carry through every digit.
        {2.675, "0.00", "2.68"},
        {0.005, "0.00", "0.01"},
        {0.07, "0.00", "0.07"},
        {999.995, "#,##0.00", "1,000.00"},
        {123456789012.25, "#,##0.0", "123,456,789,012.3"},
        {0.1 + 0.2, "0.0000000000000000", "0.3000000000000000"},
        {0.5, "#.##", ".5"},
        {3, "0.0#", "3.0"},
        {3.14159, "0.0#", "3.14"},
        {7, "000", "007"},
        {0.125, "0.0%", "12.5%"},
        {0.5, "0%", "50%"},
        {1234567, "#,##0,", "1,235"},
        {1234567, "0.0,,", "1.2"},
        {12345.678, "0.00E+00", "1.23E+04"},
        {0.00012345, "0.00E+00", "1.23E-04"},
        {12345.678, "##0.0E+0", "12.3E+3"},
        {5551234, "000-0000", "555-1234"},
        // Sections, literals, escapes, tags.
        {-5, "0;(0)", "(5)"},
        {0, "0;-0;\"零\"", "零"},
        {-2.5, "#,##0.00;[Red]-#,##0.00", "-2.50"},
        {12, "\"共\"0\"项\"", "共12项"},
        {12, "0\\m", "12m"},
        {12, "[$¥-804]#,##0.00", "¥12.00"},
        {12, "[Blue]0_);(0)", "12 "},
        {3, "[>100]0;0.0", "3.0"},
        {1234.5, "@", "1234.5"},
        // Fractions.
        {1.5, "# ?/?", "1 1/2"},
        {0.75, "?/?", "3/4"},
        {2, "# ?/?", "2"},
        // Dates and times (1900 system).
        {42068, "yyyy/m/d", "2015/3/5"},
        {42068, "yyyy\"年\"m\"月\"d\"日\"", "2015年3月5日"},
        {42068, "yyyy-mm-dd", "2015-03-05"},
        {42068.60422453703, "yyyy-mm-dd hh:mm:ss", "2015-03-05 14:30:05"},
        {42068.60422453703, "h:mm AM/PM", "2:30 PM"},
        {42068.25, "上午/下午h\"时\"mm\"分\"", "上午6时00分"},
        {42068, "d-mmm-yy", "5-Mar-15"},
        {42068, "dddd, mmmm d", "Thursday, March 5"},
        {1.5, "[h]:mm:ss", "36:00:00"},
        {0.000011574, "mm:ss.0", "00:01.0"},
        {60, "yyyy-mm-dd", "1900-02-29"},
        {61, "yyyy-mm-dd", "1900-03-01"},
        {1, "yyyy-mm-dd", "1900-01-01"},
        {42068.99999999, "yyyy-mm-dd hh:mm:ss", "2015-03-06 00:00:00"},
        // No "####": a date code on a negative number shows the number.
        {-1, "yyyy/m/d", "-1"},
    };
    // EXPECT lets the later rows run after a failure.
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value, c.code), c.shown) << c.value << " as " << c.code;
}

TEST(FormatNumber, BuiltinIdsAreThoseOfTheChineseLocale)
{
    const struct {
        int id;
        double value;
        const char* shown;
    } cases[] = {
        {0, 0.5, "0.5"},
        {1, 2.6, "3"},
        {2, 2.6, "2.60"},
        {3, 1234.5, "1,235"},
        {4, 1234.5, "1,234.50"},
        {9, 0.256, "26%"},
        {10, 0.256, "25.60%"},
        {11, 1234.5, "1.23E+03"},
        {14, 42068, "2015/3/5"},
        {20, 0.5, "12:00"},
        {22, 42068.5, "2015/3/5 12:00"},
        {27, 42068, "2015年3月"},
        {31, 42068, "2015年3月5日"},
        {32, 0.5, "12时00分"},
        {33, 0.5, "12时00分00秒"},
        {49, 12, "12"},
        {58, 42068, "3月5日"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value, BuiltinFormatCode(c.id)), c.shown) << "id " << c.id;
    // An id without a code gives an empty string, which FormatNumber shows as General: 42 with an
    // empty code is "42" in the table above.
    EXPECT_EQ(BuiltinFormatCode(23), "");
}

TEST(FormatNumber, The1904SystemCountsFromItsOwnFirstDay)
{
    // Serial 0 is already a day here, whereas the 1900 system puts 1900-01-01 at serial 1.
    EXPECT_EQ(FormatNumber(0, "yyyy-mm-dd", true), "1904-01-01");
    // The two systems lie 1,462 days apart: 40606 + 1462 = 42068, the serial of the same date in
    // the 1900 system.
    EXPECT_EQ(FormatNumber(40606, "yyyy/m/d", true), "2015/3/5");
    EXPECT_EQ(FormatNumber(40606, "dddd", true), "Thursday");
}

TEST(FormatNumber, CodesItCannotReadFallBackToGeneral)
{
    // The check is that formatting returns without throwing; the text it returns is left open.
    for (const char* code : {"\"unterminated", "[", ";;;;", "*", "\\"})
        EXPECT_NO_THROW(FormatNumber(1.25, code)) << code;
    // A colour tag alone leaves no digit places, so the number shows as under General.
    EXPECT_EQ(FormatNumber(1.25, "[Green]"), "1.25");
    EXPECT_TRUE(sheet::IsDateFormat("yyyy/m/d"));
    EXPECT_FALSE(sheet::IsDateFormat("#,##0.00"));
    // The d stands in quotes and is literal text, so it must not count as a day.
    EXPECT_FALSE(sheet::IsDateFormat("\"d\"0"));
}

}  // namespace

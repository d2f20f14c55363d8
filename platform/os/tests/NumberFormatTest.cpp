/*
 * Checks the text that numbers are printed as, through FormatNumber, the parse and append pair
 * below it, the wire forms and CString's own formatting. The exponent forms are compared with
 * fixed strings, since they carry at least three exponent digits where C's printf is content with
 * two. Forms without an exponent are compared with snprintf itself over edge values and many
 * random ones. These sweeps are there for the shortcuts in the fixed and "%.17g" forms, which must
 * give the same digits as the general way.
 */
#include "os/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "os/CString.h"

namespace {

// One conversion and the text it must give; an empty `expected` means that the spec is refused.
struct Case {
    const char* spec;
    double value;
    const char* expected;
};

TEST(NumberFormat, PrintsAsThePlatformRuntime)
{
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        // archive doubles: 17 significant digits, general form
        {"%.17g", 2.0, "2"},
        {"%.17g", 0.1, "0.10000000000000001"},
        {"%.17g", 1e-5, "1.0000000000000001e-005"},
        {"%.17g", 1e20, "1e+020"},
        {"%.17g", -1000000000.0, "-1000000000"},
        {"%.17g", 2147483647.0, "2147483647"},
        {"%.17g", 3000.5, "3000.5"},
        {"%.17g", 0.0, "0"},
        {"%.17g", 1e16, "10000000000000000"},
        {"%.17g", 1e17, "1e+017"},
        {"%.17g", 1e300, "1.0000000000000001e+300"},
        {"%.17g", 5e-324, "4.9406564584124654e-324"},
        // the wire's upper-case form
        {"%.17lG", 1e-5, "1.0000000000000001E-005"},
        {"%.17lG", 1.5, "1.5"},
        {"%.17lG", 1e20, "1E+020"},
        // plain %g and %f
        {"%g", 1e20, "1e+020"},
        {"%g", 0.0001, "0.0001"},
        {"%g", 0.00001, "1e-005"},
        {"%g", 123456789.0, "1.23457e+008"},
        {"%g", 100.0, "100"},
        {"%f", 1.5, "1.500000"},
        {"%f", 0.0, "0.000000"},
        {"%lf", -3.25, "-3.250000"},
        {"%.2f", 2.5, "2.50"},
        {"%.0f", 2.75, "3"},
        {"%e", 1.5, "1.500000e+000"},
        {"%.3E", -12345.678, "-1.235E+004"},
        // flags and width are applied after the exponent is widened
        {"%12.3e", 1.5, "  1.500e+000"},
        {"%-12.3e|", 1.5, ""},
        {"%012.3e", -1.5, "-01.500e+000"},
        {"%+g", 2.0, "+2"},
        {"% g", 2.0, " 2"},
        {"%#g", 2.0, "2.00000"},
        {"%#.3g", 1e20, "1.00e+020"},
        {"%#.0f", 3.0, "3."},
        {"%8.2f", -1.0, "   -1.00"},
        // printf's words for the non-finite values
        {"%g", inf, "inf"},
        {"%G", -inf, "-INF"},
        {"%f", std::nan(""), "nan"},
        {"%08g", inf, "     inf"},
        // not a floating-point conversion
        {"%d", 1.0, ""},
        {"%*g", 1.0, ""},
        {"g", 1.0, ""},
    };
    // A spec must be one whole conversion. "%-12.3e|" is refused for the bar after it, and "%*g"
    // because there is no argument to take the width from.
    for (const Case& c : cases) EXPECT_EQ(os::FormatNumber(c.spec, c.value), c.expected) << c.spec << " " << c.value;

    // Left alignment is checked through the two steps, parse and append: "1.500e+000" has 10
    // characters, so two blanks follow to fill the 12.
    os::NumberSpec spec;
    ASSERT_TRUE(os::ParseNumberSpec("%-12.3e", spec));
    std::string left;
    os::AppendNumber(left, 1.5, spec);
    EXPECT_EQ(left, "1.500e+000  ");
}

// The fixed form takes a short way for values whose scaled form fits an integer: every value, near
// the edges of that way (exact ties, the largest scaled values) and at random, prints as C printf
// prints it.
TEST(NumberFormat, FixedFormIsPrintfs)
{
    // 0.0078125 is exactly 2^-7, so at six decimals it is a true tie, as 2.5 is at none; 2.675
    // only looks like one, for its double lies a little below. Scaled by 10^6, 4503599627.370495
    // and 4503599627.370497 land on either side of 2^52 = 4503599627370496, from where on a double
    // holds no fraction.
    const double edges[] = {0.0,
                            -0.0,
                            0.06,
                            2.1,
                            3.25,
                            1e-6,
                            5e-7,
                            4.9999999e-7,
                            1.5e-6,
                            2.5e-6,
                            1e-7,
                            0.0000015,
                            0.1234565,
                            0.1234575,
                            123456.7890125,
                            4294967295.5,
                            4294967296.0,
                            4294967296.25,
                            8589934592.125,
                            1e15 + 0.3,
                            2.675,
                            1.005,
                            0.5,
                            1.5,
                            2.5,
                            -2.5,
                            999999.9999995,
                            0.000001,
                            123.456,
                            0.0078125,
                            0.0234375,
                            -0.0078125,
                            0.125,
                            0.375,
                            4503599627.370495,
                            4503599627.370497,
                            4503599.6273704955,
                            4503599627370495.5,
                            -4503599627370495.5,
                            1e-320,
                            -1e-9};
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(49);
    std::vector<double> values(std::begin(edges), std::end(edges));
    for (int i = 0; i < 20000; ++i) {
        // The powers run from 10^-10 to 10^11, and the factor below from -1 to 1 in steps of a
        // millionth.
        const double magnitude = std::pow(10.0, static_cast<double>(random() % 22) - 10.0);
        const double v = (static_cast<double>(random() % 2000001) - 1000000.0) / 1000000.0 * magnitude;
        values.push_back(v);
        values.push_back(std::round(v * 1000.0) / 1000.0);  // few decimals: the short way
    }
    // The fixed form has no exponent, so snprintf's text can be the measure as it stands.
    for (const char* spec : {"%f", "%.0f", "%.2f", "%.6f", "%.7f", "%.9f", "%.10f", "%#.0f", "%10.3f"}) {
        for (double v : values) {
            char expected[512];
            std::snprintf(expected, sizeof expected, spec, v);
            ASSERT_EQ(os::FormatNumber(spec, v), expected) << spec << " " << v;
        }
    }
}

// The archive's "%.17g" takes a short way for values between 1e-4 and 1e16: every value, at the
// edges of that way (powers of ten, ties at the 18th digit, digits rounding up to one more, integers
// about 2^53) and at random, prints as C printf prints it and as the long way does.
TEST(NumberFormat, ArchiveDoublesArePrintfs)
{
    // 123456789012345.125 and 123456789012345.375 are held exactly and have 18 digits ending in 5,
    // so 17 digits cut them at a tie. Rounding to even takes the first down to .12 and the second
    // up to .38; always rounding up would get the first wrong. 9007199254740992 is 2^53, the end
    // of the range in which doubles hold all integers.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1e-4,
                                  9.9999999999999991e-5,
                                  1e16,
                                  9999999999999998.0,
                                  1e15 + 0.5,
                                  123456789012345.125,
                                  123456789012345.375,
                                  0.99999999999999989,
                                  9.9999999999999982,
                                  0.1,
                                  0.3,
                                  1.2345,
                                  2.0004999,
                                  3000.5,
                                  9007199254740991.0,
                                  9007199254740992.0,
                                  4503599627370495.5,
                                  1e-5,
                                  1e20,
                                  0.5,
                                  1.0 / 3.0,
                                  2.0 / 3.0,
                                  1e-3,
                                  5e-4};
    // The powers reach past both ends of the short way, 1e-4 and 1e16. Each comes with the doubles
    // next to it, where a wrong guess of the decimal exponent would show.
    for (int e = -5; e <= 17; ++e) {
        const double p = std::pow(10.0, e);
        for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300)}) values.push_back(v);
    }
    std::mt19937_64 random(64);
    for (int i = 0; i < 100000; ++i) {
        // From 10^-6 to 10^17, so some values fall outside the short way and must still come out
        // right.
        const double magnitude = std::pow(10.0, static_cast<double>(random() % 24) - 6.0);
        const double v = static_cast<double>(random() % 2000001) / 1000000.0 * magnitude;
        values.push_back(v);
        values.push_back(-std::round(v * 1000.0) / 1000.0);
        // Shifting by 11 leaves 53 bits, which a double holds exactly; ldexp then scales them by
        // 2^-100 up to 2^19 without rounding. Such values use the full precision, unlike the
        // decimal ones above.
        values.push_back(std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 120) - 100));
    }
    for (double v : values) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.17g", v);
        std::string longWay = os::FormatNumber("%.17g", v), shortWay;
        os::AppendDouble17(shortWay, v);
        // With an exponent snprintf's text differs in its width, 1e+20 against 1e+020, so there
        // only the long way can be the measure.
        if (longWay.find('e') == std::string::npos) {
            ASSERT_EQ(shortWay, expected) << v;
        }
        ASSERT_EQ(shortWay, longWay) << v;
    }
}

TEST(NumberFormat, WireFormsNameTheNonFiniteValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double max = std::numeric_limits<double>::max();
    EXPECT_EQ(os::FormatWireDouble(std::nan("")), "NaN");
    EXPECT_EQ(os::FormatWireDouble(inf), "INF");
    // The largest finite double is written as INF too. The next one below it still prints its
    // digits, which puts the limit exactly there.
    EXPECT_EQ(os::FormatWireDouble(max), "INF");
    EXPECT_EQ(os::FormatWireDouble(-inf), "-INF");
    EXPECT_EQ(os::FormatWireDouble(0.1), "0.10000000000000001");
    EXPECT_EQ(os::FormatWireDouble(100.0), "100");
    EXPECT_EQ(os::FormatWireDouble(1e20), "1E+020");
    EXPECT_EQ(os::FormatWireDouble(std::nextafter(max, 0.0)), "1.7976931348623155E+308");
    EXPECT_EQ(os::FormatWireFloat(std::numeric_limits<float>::infinity()), "INF");
    // A float gets nine significant digits, enough to read the same float back; 17 would only show
    // more of its binary error.
    EXPECT_EQ(os::FormatWireFloat(0.1f), "0.100000001");
    EXPECT_EQ(os::FormatWireFloat(1e10f), "1E+010");
}

TEST(NumberFormat, CStringFormatUsesIt)
{
    EXPECT_EQ(CString::Formatted(L"%g|%.17g|%e", 1e20, 1e-5, 2.0), L"1e+020|1.0000000000000001e-005|2.000000e+000");
    // Each star takes an int from the arguments ahead of the value: width 7, then precision 1, so
    // 2.26 becomes "2.3" behind four blanks.
    EXPECT_EQ(CString::Formatted(L"[%10.2f][%-6g][%*.*f]", 3.14159, 0.5, 7, 1, 2.26), L"[      3.14][0.5   ][    2.3]");
    EXPECT_EQ(CString::Formatted(L"%.17lG", 1e-5), L"1.0000000000000001E-005");
    // The L makes the argument a long double, which has to be fetched from the list as that type.
    EXPECT_EQ(CString::Formatted(L"%Lg", static_cast<long double>(1e20)), L"1e+020");
    // other conversions around them keep their arguments in step
    EXPECT_EQ(CString::Formatted(L"%d %s %.1f %I64d %hs %c %x %%", -3, L"文字", 0.5, 1LL << 40, "ab", L'中', 255u),
              L"-3 文字 0.5 1099511627776 ab 中 ff %");
    EXPECT_EQ(CString::Formatted(L"%hs", "\xd6\xd0\xce\xc4"), L"中文");  // narrow text is GBK
    // The precision cuts "xyz" to "x" before the width of 5 pads it.
    EXPECT_EQ(CString::Formatted(L"%5.1s|%-3d|", L"xyz", 7), L"    x|7  |");
}

}  // namespace

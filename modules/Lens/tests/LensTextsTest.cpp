/*
 * Checks the text functions behind the selection without any dialog or data source: ranks of kind
 * keys, conversion of records to and from keys joined by "&", the digit-aware comparison with its
 * sort key, and the names other modules bind to. Many cases sit in tables that are walked in a
 * loop. Parse tests fill the output record beforehand, so a refused key can be seen to leave it
 * untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <type_traits>

#include "KeyTexts.h"
#include "KindOrder.h"
#include "Lens/Lens.h"
#include "SortAssist.h"

using namespace lens;

TEST(KindOrder, RanksByPlaceAndZeroForAnUnknownKey)
{
    // Ranks count from 1 to KindCount(), so 0 stays free to mean "not found".
    EXPECT_EQ(KindCount(), 219);
    struct Case {
        const wchar_t* key;
        int rank;
    } cases[] = {
        {L"砼墙@墙体@建筑", 1},
        {L"其他项目@其他项目@弱电", 219},
        {L"套管@附件@给排水", 33},
        {L"套管@附件@电气", 71},
        {L"套管@水附件@暖通", 139},
        {L"套管@附件@消防", 178},
        {L"套管@附件@弱电", 210},
        {L"母线·馈线@电缆桥架@电气", 64},
        {L"门@门.窗.洞@建筑", 6},
        {L"套管 @附件@弱电", 0},
        {L"", 0},
    };
    // The whole key has to match. One leading part has a different rank under each of five trades,
    // and a single space before the first "@" turns rank 210 into 0.
    for (const auto& c : cases) EXPECT_EQ(KindRank(c.key), c.rank) << c.key;
}

TEST(KeyTexts, GradeCaptionsKeysAndParses)
{
    XKBSpecItem item;
    item.grade = 3;
    item.diameter = 12;
    EXPECT_EQ(GradeDiameterText(item), L"3-12");
    EXPECT_EQ(GradeDiameterKey(item), L"3&12");
    item.diameter = 8.5f;
    EXPECT_EQ(GradeDiameterText(item), L"3-8.5");
    struct Caption {
        int grade;
        double diameter;
        const wchar_t* text;
    } captions[] = {{1, 25, L"一级钢直径25"},
                    {35, 8.5, L"预应力五级钢直径8.5"},
                    {8, 10, L"直径10"},
                    {16, 10, L"直径10"},
                    {36, 10, L"直径10"}};
    // Grades 8, 16 and 36 have no name of their own, so their caption is the diameter alone.
    for (const auto& c : captions) EXPECT_EQ(GradeCaption(c.grade, c.diameter), c.text);

    struct Parse {
        const wchar_t* key;
        int result, grade;
        float diameter;
    } parses[] = {{L"2&16", 1, 2, 16}, {L"&12", 1, 0, 12}, {L"3&", 0, 9, 9},
                  {L"3&1&2", 0, 9, 9}, {L"312", 0, 9, 9},  {L"99999999999&12", 1, INT_MAX, 12}};
    // "3&" gives 0 and both 9s survive: a refused key does not even store the grade it could read.
    // An empty grade is accepted as 0, and one too large for int stops at INT_MAX.
    for (const auto& p : parses) {
        XKBSpecItem out;
        out.grade = 9;
        out.diameter = 9;
        EXPECT_EQ(ParseGradeDiameterKey(p.key, out), p.result) << p.key;
        EXPECT_EQ(out.grade, p.grade) << p.key;
        EXPECT_EQ(out.diameter, p.diameter) << p.key;
    }
}

TEST(KeyTexts, ThreeTextAndPairKeys)
{
    // The first text takes no part in the key, in either direction.
    FourTexts item{L"1", L"模板", L"m2", L"1.2m"};
    EXPECT_EQ(ThreeTextKey(item), L"模板&m2&1.2m");
    FourTexts out{L"x", L"a", L"b", L"c"};
    // Two parts are enough: the missing third one empties the field, so the old "c" must not
    // survive.
    EXPECT_EQ(ParseThreeTextKey(L"混凝土&m3", out), 1);
    EXPECT_EQ(out.second, L"混凝土");
    EXPECT_EQ(out.third, L"m3");
    EXPECT_EQ(out.fourth, L"");
    EXPECT_EQ(ParseThreeTextKey(L"a&b&c&d", out), 0);
    EXPECT_EQ(out.second, L"混凝土");
    EXPECT_EQ(ParseThreeTextKey(L"没有分隔", out), 0);
    std::pair<CString, CString> pair;
    EXPECT_EQ(PairKey({L"给水管", L"m"}), L"给水管&m");
    EXPECT_EQ(ParsePairKey(L"给水管&m", pair), 1);
    EXPECT_EQ(pair.second, L"m");
    EXPECT_EQ(ParsePairKey(L"给水管", pair), 0);
}

TEST(KeyTexts, DigitAwareOrderAndTheSortKey)
{
    struct Case {
        const wchar_t *a, *b;
        int sign;
    } cases[] = {{L"A9", L"A10", -1},
                 {L"A10", L"A9", 1},
                 {L"A10", L"A10", 0},
                 {L"A1", L"A1-2", -1},
                 {L"1-2", L"2", -1},
                 {L"2", L"10", -1},
                 // Runs beyond the range of int read as its end, so the characters decide.
                 {L"A2147483648", L"A2147483647", 1},
                 {L"011001001001", L"010702001001", 1},
                 {L"010702001001", L"011001001001", -1}};
    for (const auto& c : cases) {
        // Only the sign of the result is promised, so it is reduced to -1, 0 or 1 before
        // comparing.
        const int r = CompareDigitAware(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
    }
    // The norm order of 2, 10 and 1-2 is 1-2, 2, 10.
    std::vector<CString> codes{L"2", L"10", L"1-2"};
    std::sort(codes.begin(), codes.end(),
              [](const CString& x, const CString& y) { return CompareDigitAware(x, y) < 0; });
    EXPECT_EQ(codes, (std::vector<CString>{L"1-2", L"2", L"10"}));

    CSortAssist sort;
    sort.Split(L"DN25给水管12345678");
    // The run 25 is padded to six digits, while the eight digits of 12345678 are kept whole, not
    // cut.
    EXPECT_EQ(sort.GetKey(), L"DN000025给水管12345678");
    sort.Split(L"");
    EXPECT_EQ(sort.GetKey(), L"");
}

TEST(LensHeader, TheModulesBindingNamesStayAsTheyAre)
{
    EXPECT_STREQ(kGetLensImplSymbol, "GetLensImpl");
    EXPECT_EQ(CString(kLensLibrary), L"Lens.dll");
    // Checked at compile time: making the destructor accessible breaks the build, not just a test
    // run.
    static_assert(!std::is_destructible_v<ILens>, "nobody deletes the selection object through ILens");
}

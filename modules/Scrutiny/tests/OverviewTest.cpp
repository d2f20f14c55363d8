/*
 * Checks the overview table: the columns of a tab, amounts scaled to ten thousands or tonnes, the
 * total row, the shares and the row order. BuildOverview takes the keys and pointers to the
 * records, and returns the cells with a parallel list that maps a row to its record, where -1
 * marks the total row. The fixture rebuilds the shared indexes first, since a key still processing
 * would blank its cells. The last test holds the number reader and writer against the general
 * library ones.
 */
#include <gtest/gtest.h>

#include <cwchar>

#include "Scrutiny/AttrKeys.h"
#include "Scrutiny/Overview.h"
#include "ScrutinyStandIns.h"

using namespace Scrutiny;
using ScrutinyTest::AuditWorld;
using ScrutinyTest::Target;

namespace {

// Two keys with captions; nothing processing.
struct TwoKeys : ::testing::Test {
    AuditWorld world;
    std::vector<CString> keys = {L"SLYS-ZB", L"SLSG-ZB"};
    // The world has no sources or statuses yet, so rebuilding clears what an earlier test may have
    // left in the shared instances. The key store comes last because it reads the analysis cache.
    void SetUp() override
    {
        world.AddAttr(L"ZB", L"中标");
        AnalysisKeyCache::Instance().Rebuild(1);
        InverseStatusIndex::Instance().Rebuild(1);
        AttrKeyStore::Instance().Rebuild();
    }
};

// The pointers lead into the caller's vector, which must stay alive and must not grow while they
// are in use.
std::vector<KVX_SCRUTINY::UnitProjTarget*> Pointers(std::vector<KVX_SCRUTINY::UnitProjTarget>& records)
{
    std::vector<KVX_SCRUTINY::UnitProjTarget*> out;
    for (auto& r : records) out.push_back(&r);
    return out;
}

}  // namespace

TEST_F(TwoKeys, ColumnsPerTab)
{
    const std::vector<OverviewColumn> civil = OverviewColumns(1, keys);
    // Two fixed columns and two for each key: 2 + 2 * 2 = 6.
    ASSERT_EQ(civil.size(), 6u);
    EXPECT_EQ(civil[0].caption, L"工程");
    EXPECT_EQ(civil[0].width, 202);
    EXPECT_FALSE(civil[1].visible);
    EXPECT_EQ(civil[2].caption, L"总造价(万元)");
    EXPECT_EQ(civil[3].caption, L"造价比例(%)");
    EXPECT_EQ(civil[2].group, L"预算-中标");
    EXPECT_EQ(civil[5].group, L"施工-中标");
    // The second column is hidden on this tab, so just the name is frozen; the summary shows it
    // and freezes both.
    EXPECT_EQ(OverviewFrozenColumns(1), 1);
    const std::vector<OverviewColumn> summary = OverviewColumns(0, keys);
    EXPECT_EQ(summary[0].width, 143);
    EXPECT_TRUE(summary[1].visible);
    EXPECT_EQ(OverviewFrozenColumns(0), 2);
    const std::vector<OverviewColumn> rebar = OverviewColumns(2, keys);
    EXPECT_EQ(rebar[0].width, 220);
    EXPECT_EQ(rebar[2].caption, L"总量(t)");
    EXPECT_EQ(rebar[3].caption, L"工程量比例(%)");
}

TEST_F(TwoKeys, AmountsInTenThousandsOrTonnesWithTotalsAndShares)
{
    // The second key has a dash, an empty text and a zero. None of these counts as an amount, so
    // its cells, total and shares all stay empty.
    std::vector<KVX_SCRUTINY::UnitProjTarget> records = {
        Target(2, L"B楼", L"土建预算", {{L"SLYS-ZB", L"76540"}, {L"SLSG-ZB", L"-"}}),
        Target(1, L"A楼", L"土建预算", {{L"SLYS-ZB", L"123460"}, {L"SLSG-ZB", L""}}),
        Target(3, L"C楼", L"安装预算", {{L"SLSG-ZB", L"0"}}),
    };
    const OverviewTable cost = BuildOverview(1, keys, Pointers(records));
    ASSERT_EQ(cost.cells.size(), 4u);
    // The numbers are positions in the input: id 1 sits at position 1 and goes ahead of id 2 at
    // position 0.
    EXPECT_EQ(cost.order, (std::vector<int>{-1, 1, 0, 2}));  // type, then id
    // 123460 and 76540 divided by 10000 give 12.346 and 7.654, together 20.000. The shares follow
    // as 12.346 / 20 = 61.73 and 7.654 / 20 = 38.27 percent.
    EXPECT_EQ(cost.cells[0], (std::vector<CString>{L"合计", L"", L"20.000", L"100.00", L"", L""}));
    EXPECT_EQ(cost.cells[1], (std::vector<CString>{L"A楼", L"土建预算", L"12.346", L"61.73", L"", L""}));
    EXPECT_EQ(cost.cells[2], (std::vector<CString>{L"B楼", L"土建预算", L"7.654", L"38.27", L"", L""}));
    EXPECT_EQ(cost.cells[3], (std::vector<CString>{L"C楼", L"安装预算", L"", L"", L"", L""}));

    std::vector<KVX_SCRUTINY::UnitProjTarget> rebar = {Target(1, L"A楼", L"钢筋预算", {{L"SLYS-ZB", L"123456.7"}})};
    // The rebar tab divides by 1000 and the summary by 10000, so 123456.7 reads 123.457 here and
    // 12.346 there.
    EXPECT_EQ(BuildOverview(2, keys, Pointers(rebar)).cells[1][2], L"123.457");
    std::vector<KVX_SCRUTINY::UnitProjTarget> one = {Target(1, L"A楼", L"土建预算", {{L"SLYS-ZB", L"123456.7"}})};
    EXPECT_EQ(BuildOverview(0, keys, Pointers(one)).cells[1][2], L"12.346");
    // Without records there is no total row either.
    EXPECT_TRUE(BuildOverview(0, keys, {}).cells.empty());
}

// Disciplines compare by UTF-16 code units: a character beyond U+FFFF (a surrogate pair) sorts
// before one of U+E000..U+FFFF; equal ones go by record id.
TEST_F(TwoKeys, RecordsSortByDisciplineInUtf16Order)
{
    std::vector<KVX_SCRUTINY::UnitProjTarget> records = {
        Target(3, L"甲", L"\uFF21预算", {}), Target(2, L"乙", L"\U00020000预算", {}),
        Target(1, L"丙", L"\uFF21预算", {}), Target(4, L"丁", L"安装预算", {})};
    // The first code units are 5B89 for the record at position 3, D840 for the surrogate pair at
    // position 1, and FF21 for the other two, where id 1 goes before id 3.
    EXPECT_EQ(BuildOverview(1, keys, Pointers(records)).order, (std::vector<int>{-1, 3, 1, 2, 0}));
}

TEST_F(TwoKeys, AZeroTotalGivesZeroShares)
{
    // The amounts are present but add up to 0, which cannot serve as a divisor. The shares are
    // then written as 0.00, unlike those of a key without amounts, which stay empty.
    std::vector<std::vector<CString>> cells = {
        {L"合计", L"", L"", L""}, {L"A", L"", L"0.000", L""}, {L"B", L"", L"0.000", L""}};
    ComputeTotalsAndShares(cells);
    EXPECT_EQ(cells[0][2], L"0.000");
    EXPECT_EQ(cells[0][3], L"0.00");
    EXPECT_EQ(cells[1][3], L"0.00");
    EXPECT_EQ(cells[2][3], L"0.00");
}

TEST_F(TwoKeys, AKeyStillProcessingLeavesItsCellsEmpty)
{
    world.AddSource(1, 10, L"SLYS", L"土建预算");
    world.AddStatus(10, L"ZB");
    // The index reads sources and statuses when it is rebuilt, so the one from SetUp does not know
    // the two lines above.
    InverseStatusIndex::Instance().Rebuild(1);
    std::vector<KVX_SCRUTINY::UnitProjTarget> records = {
        Target(1, L"A楼", L"土建预算", {{L"SLYS-ZB", L"10000"}, {L"SLSG-ZB", L"20000"}})};
    const OverviewTable civil = BuildOverview(1, keys, Pointers(records));
    // The first key is blank although its record holds 10000, and the other key is not affected:
    // 20000 / 10000 = 2.000, the whole of its total.
    EXPECT_EQ(civil.cells[1], (std::vector<CString>{L"A楼", L"土建预算", L"", L"", L"2.000", L"100.00"}));
    // The rebar tab does not hold the civil status.
    EXPECT_EQ(BuildOverview(2, keys, Pointers(records)).cells[1][2], L"10.000");
}

// The reports' number reading and writing give what the locale's parser and CString::Formatted give.
TEST(NumberTexts, AgreeWithTheGeneralParserAndFormatter)
{
    const wchar_t* texts[] = {L"12.5",  L"-3.250", L"0.125", L"1e3", L"-0",   L"  7.5",  L"+4",
                              L"0x1A",  L"-0x10",  L"abc",   L"",    L"-",    L".5",     L"5.",
                              L"1e999", L"12.5万", L"null",  L"inf", L"0.00", L"1.5e-3", L"99999999999999999999.5"};
    for (const wchar_t* text : texts) {
        wchar_t* end = nullptr;
        const double expected = std::wcstod(text, &end);
        // When nothing can be read, end stays at the start of the text and 0 is expected, as for
        // "abc" or "-". Trailing text is ignored, so "12.5万" gives 12.5.
        EXPECT_EQ(NumberOf(text), end == text ? 0.0 : expected) << CString(text);
    }
    const wchar_t* formats[] = {L"%.2f", L"%.3f", L"%.f", L"%f", L"%.0f", L"%.12f", L"%g", L"%.2e"};
    // Many of these sit on or near a rounding edge. 2.675 is stored slightly below its written
    // value and gives 2.67 with two decimals, and -0.0004 keeps its sign as "-0.00".
    const double values[] = {
        0.0, -0.0, 0.005, 0.015, 2.675, -1.005, 1234567.125, 1e-7, -0.0004, 1e22, 123456789012345678.0, 0.5, 1.5, 2.5};
    for (const wchar_t* format : formats)
        for (double value : values)
            EXPECT_EQ(NumberText(format, value), CString::Formatted(format, value)) << CString(format) << " " << value;
}

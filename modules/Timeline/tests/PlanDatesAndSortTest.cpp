/*
 * Checks date helpers and the ordering rules for civil, rebar and installation paths, floors,
 * segments and time dimensions. The tests call the functions directly on tables of cases and share
 * no fixture. A comparator takes pointers to two strings and answers whether the first goes before
 * the second, so the path cases are run both ways round. The last test sorts whole time
 * dimensions, where the floor, segment and path rules meet.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "FakeTimelineData.h"
#include "os/TextCodec.h"
#include "plan/PlanDates.h"
#include "plan/SortTools.h"

using namespace Timeline;

TEST(PlanDates, SpansTextsAndTheImportForms)
{
    const COleDateTime unset = GetUnsetDate();
    // Both end days count and the time of day does not: 1 to 5 March is 5 days, also from 08:00 to
    // 23:59:59. A reversed span counts both ends below zero, so 2 March back to 1 March is -2, not
    // -1. One unset end gives 0.
    struct Span {
        COleDateTime start, end;
        int days;
    } spans[] = {
        {Day(2024, 3, 1), Day(2024, 3, 1), 1},
        {Day(2024, 3, 2), Day(2024, 3, 1), -2},
        {Day(2024, 3, 1), Day(2024, 3, 5), 5},
        {COleDateTime(2024, 3, 1, 8, 0, 0), COleDateTime(2024, 3, 5, 23, 59, 59), 5},
        {unset, Day(2024, 3, 1), 0},
        {Day(2024, 3, 1), unset, 0},
    };
    for (const Span& s : spans)
        EXPECT_EQ(GetDaySpan(s.start, s.end), s.days) << s.start.Format() << " " << s.end.Format();

    EXPECT_EQ(FormatPlanDate(unset), CString());
    EXPECT_EQ(FormatPlanDate(COleDateTime(2024, 3, 1, 23, 59, 59)), CString(L"2024-03-01"));
    EXPECT_TRUE(IsUnsetDate(COleDateTime(2200, 1, 1, 0, 0, 0)));
    // m_dt counts days, so dividing by 86400 turns seconds into its unit.
    EXPECT_TRUE(IsUnsetDate(COleDateTime(unset.m_dt + 0.4 / 86400)));  // within half a second
    EXPECT_FALSE(IsUnsetDate(COleDateTime(unset.m_dt + 0.6 / 86400)));

    // The three forms a schedule file brings through the import; a text that does not read is invalid.
    for (const wchar_t* text : {L"2015-3-5", L"2015/3/5", L"2015年3月5日"}) {
        COleDateTime date = ParsePlanDate(text);
        ASSERT_EQ(date.GetStatus(), COleDateTime::valid) << text;
        EXPECT_EQ(date.Format(L"%Y-%m-%d"), CString(L"2015-03-05")) << text;
    }
    // An unreadable text gives an invalid date, which is a different state from the unset date. A
    // caller has to test for both.
    COleDateTime bad = ParsePlanDate(L"三月五日");
    EXPECT_EQ(bad.GetStatus(), COleDateTime::invalid);
    EXPECT_FALSE(IsUnsetDate(bad));

    // The tolerance of one millionth is inclusive on both sides of zero.
    EXPECT_TRUE(IsZeroReal(0.000001));
    EXPECT_TRUE(IsZeroReal(-0.000001));
    EXPECT_FALSE(IsZeroReal(0.0000011));
}

TEST(SortTools, RankTablesHoldTheirRowsOnce)
{
    struct Table {
        const std::vector<const wchar_t*>& rows;
        size_t count;
    } tables[] = {
        {CivilKinds(), 82}, {CivilItems(), 130}, {RebarKinds(), 50}, {InstallKinds(), 183}, {InstallItems(), 34}};
    for (const Table& t : tables) {
        EXPECT_EQ(t.rows.size(), t.count);
        // Copied into CString so that sorting and comparing go by text; the raw pointers would
        // compare by address. Once sorted, equal rows are neighbours and adjacent_find catches a
        // duplicate.
        std::vector<CString> names(t.rows.begin(), t.rows.end());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    }
    // A row is written from the innermost part outwards, joined with "@", which is the reverse of
    // the path order.
    EXPECT_EQ(CString(InstallKinds().front()), CString(L"砼墙@墙体@建筑"));
}

TEST(SortTools, CivilRebarAndInstallationPaths)
{
    auto before = [](const CBaseSortTool& tool, const wchar_t* p, const wchar_t* q) {
        CString a(p), b(q);
        return tool(&a, &b);
    };
    // The flag picks the leading criterion. With false the kind decides first, so everything under
    // 墙 precedes 柱; with true the item decides first, so 实体 of 柱 precedes 实体模板 of 墙.
    CTJSortTool civil(false), civilItemFirst(true);
    struct Case {
        // The tools made inside the braces live as long as the array, because brace initialisation
        // of an aggregate extends a temporary bound to a reference member.
        const CBaseSortTool& tool;
        const wchar_t* first;
        const wchar_t* second;
    } ordered[] = {
        {civil, L"墙\\砼外墙\\实体", L"墙\\砼外墙\\实体模板"},
        {civil, L"墙\\砼外墙\\实体模板", L"墙\\砼外墙\\实体脚手架"},
        {civil, L"墙\\砼外墙\\实体脚手架", L"柱\\砼柱\\实体"},
        {civilItemFirst, L"柱\\砼柱\\实体", L"墙\\砼外墙\\实体模板"},
        {civil, L"墙\\砼外墙\\实体", L"墙\\砼外墙\\没有的项"},        // an item outside the table comes last
        {civil, L"基础\\砼条基\\实体", L"没有的构件\\砼条基\\实体"},  // so does a kind
        {civil, L"墙\\砼外墙\\实体", L"墙砼外墙实体"},                // a path without "\" has empty parts
        {CGJSortTool(), L"*自定义\\墙", L"墙\\剪力墙"},               // "*" before every row
        {CGJSortTool(), L"墙\\剪力墙", L"柱\\框架柱"},
        {CAZSortTool(false), L"给排水\\管道\\给水管\\管长", L"给排水\\管道\\热给水管\\构件长度"},
        {CAZSortTool(false), L"给排水\\管道\\给水管\\构件长度", L"给排水\\管道\\给水管\\管长"},
        {CAZSortTool(true), L"给排水\\管道\\热给水管\\构件长度", L"给排水\\管道\\给水管\\管长"},
        {CAZSortTool(false), L"电气\\管线\\照明导线\\构件长度", L"电气\\管线\\照明导线"},        // no key: last
        {CAZSortTool(false), L"给排水\\管道\\给水管\\管长", L"给排水\\管道\\给水管\\没有的项"},  // item not listed
        {CAZSortTool(true), L"给排水\\管道\\热给水管\\构件长度", L"给排水\\管道\\给水管\\没有的项"},
    };
    for (const Case& c : ordered) {
        EXPECT_TRUE(before(c.tool, c.first, c.second))
            << os::text::ToUtf8(c.first) << " < " << os::text::ToUtf8(c.second);
        // The reverse must be false as well; a comparator that answers true both ways would break
        // std::sort.
        EXPECT_FALSE(before(c.tool, c.second, c.first)) << os::text::ToUtf8(c.second);
    }
    // Equal paths are not before each other, as a strict ordering requires.
    EXPECT_FALSE(before(civil, L"墙\\砼外墙\\实体", L"墙\\砼外墙\\实体"));
    const CString* none = nullptr;
    CString some(L"墙");
    EXPECT_FALSE(civil(none, &some));

    CString a, b, c;
    // Surplus parts stay in the last field of a civil or installation path, while the rebar split
    // drops what follows its second part.
    SplitCivilPath(L"墙\\砼外墙\\实体\\多余", a, b, c);
    EXPECT_EQ(c, CString(L"实体\\多余"));
    CGJSortTool::SplitRebarPath(L"墙\\剪力墙\\水平筋", a, b);
    EXPECT_EQ(b, CString(L"剪力墙"));
    CString key, p1, p2, p3, p4;
    // The first three parts are also turned round into the key, in the form the rank table uses.
    SplitInstallPath(L"电气\\管线\\照明导线\\构件长度\\x", key, p1, p2, p3, p4);
    EXPECT_EQ(key, CString(L"照明导线@管线@电气"));
    EXPECT_EQ(p4, CString(L"构件长度\\x"));
}

TEST(SortTools, FloorsSegmentsAndTimeDimensions)
{
    const wchar_t* floors[] = {L"0", L"-1", L"1", L"10", L"屋面"};
    for (size_t i = 0; i + 1 < std::size(floors); ++i)
        EXPECT_LT(CBaseSortTool::GetFloorRank(floors[i]), CBaseSortTool::GetFloorRank(floors[i + 1])) << i;
    // "0" alone ranks lowest. The positive numbers here follow 100000000 + n * 1000000, so 2.5
    // gives 102500000, and names without a usable number share 500000000.
    EXPECT_EQ(CBaseSortTool::GetFloorRank(L"0"), 0);
    EXPECT_EQ(CBaseSortTool::GetFloorRank(L"0层"), 500000000);
    EXPECT_EQ(CBaseSortTool::GetFloorRank(L"1"), 101000000);
    // Only a leading decimal number counts; a rank never leaves the int range.
    for (const wchar_t* name : {L"0x10", L"inf", L"nan", L"B1"})
        EXPECT_EQ(CBaseSortTool::GetFloorRank(name), 500000000) << name;
    EXPECT_EQ(CBaseSortTool::GetFloorRank(L"2.5层"), 102500000);
    // Values beyond the int range are clamped to its ends.
    EXPECT_EQ(CBaseSortTool::GetFloorRank(L"1e300"), std::numeric_limits<int>::max());
    EXPECT_EQ(CBaseSortTool::GetFloorRank(L"-1e300"), std::numeric_limits<int>::min());

    EXPECT_TRUE(CBaseSortTool::IsSegmentBefore(L"A区", L"B区"));
    EXPECT_TRUE(CBaseSortTool::IsSegmentBefore(L"B区", L"未分区"));
    EXPECT_FALSE(CBaseSortTool::IsSegmentBefore(L"未分区", L"A区"));
    EXPECT_FALSE(CBaseSortTool::IsSegmentBefore(L"未分区", L"未分区"));

    // Grouped by floor, then segment, then kind and item.
    std::vector<StTPLTimeDim> dims{
        {L"k1", L"2", L"A区", L"", L"柱\\砼柱\\实体"},   {L"k2", L"1", L"未分区", L"", L"墙\\砼外墙\\实体"},
        {L"k3", L"1", L"B区", L"", L"柱\\砼柱\\实体"},   {L"k4", L"1", L"B区", L"", L"墙\\砼外墙\\实体模板"},
        {L"k5", L"1", L"A区", L"", L"梁\\框架梁\\实体"},
    };
    std::vector<const StTPLTimeDim*> order;
    for (const auto& d : dims) order.push_back(&d);
    // The pointers are reordered, not the records. Floor 1 comes first: A区 (k5), then B区 with 墙
    // (k4) before 柱 (k3), then 未分区 (k2); floor 2 (k1) closes the list.
    SortTimeDims(L"土建预算", order);
    std::vector<CString> keys;
    for (const auto* d : order) keys.push_back(d->timeDimKey);
    EXPECT_EQ(keys, (std::vector<CString>{L"k5", L"k4", L"k3", L"k2", L"k1"}));
    // Another discipline keeps the order given.
    std::vector<const StTPLTimeDim*> kept;
    for (const auto& d : dims) kept.push_back(&d);
    SortTimeDims(L"造价", kept);
    EXPECT_EQ(kept.front()->timeDimKey, CString(L"k1"));
}

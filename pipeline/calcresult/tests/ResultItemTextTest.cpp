/*
 * Checks the display texts, feature lists, number helpers and result index of the tool code on
 * sets built in memory, without a database file. The text tests use a set with a single result and
 * vary its component type, item type and user edits. The index tests turn a table of cases into
 * entries at the same positions, so the numbers in the expected groups and loose lists are
 * positions in that table. Output objects are often reused or filled beforehand, which shows that
 * old content is replaced.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "database/ResultIndex.h"
#include "tool/ComTool.h"

namespace {

// A set of one result: component type, attribute record and result row as the case needs.
struct OneResult {
    // Fills only the rows the display text needs; the entry's other indices keep their defaults.
    // The grade C30 is always present, so a text without it shows that the tool left it out.
    OneResult(int compType, const wchar_t* name, int itemType, bool isQD)
    {
        set.Components.resize(1);
        set.Components[0].CompType = compType;
        set.AttrRecords.resize(1);
        set.AttrRecords[0].Name = name;
        set.AttrRecords[0].ItemType = itemType;
        set.Results.push_back(std::make_unique<ResultRow>());
        set.Results[0]->IsQD = isQD;
        set.Results[0]->ResultItems = {{0, L"砼等级", L"C30", 0}};
        entry.ComponentIndex = entry.AttrRecordIndex = entry.ResultIndex = 0;
    }
    // The set owns the row through a pointer; the reference lets a test edit it in place before
    // asking for the text.
    ResultRow& result() { return *set.Results[0]; }
    CalResultSet set;
    CalResultEntry entry;
};

}  // namespace

TEST(ResultItemText, DisplayTexts)
{
    CQVDMComTool tool;
    // edit5 replaces the name and edit6 the grade. The grade shows for types 109 and 1010 with
    // item type 95, but not for item type 96 or component type 22: an edit5 of 改名 with an edit6 of
    // C50 gives 改名[C50] on type 1010.
    const struct {
        int compType, itemType;
        bool isQD;
        const wchar_t *edit5, *edit6, *text;
    } cases[] = {
        {109, 95, true, L"", L"", L"混凝土[C30]"},    {109, 96, true, L"", L"", L"混凝土"},
        {109, 95, true, L"", L"C50", L"混凝土[C50]"}, {22, 95, true, L"", L"", L"混凝土"},
        {22, 95, false, L"改名", L"", L"改名"},       {1010, 95, false, L"改名", L"C50", L"改名[C50]"},
        {1010, 95, false, L"", L"", L"混凝土[C30]"},  {22, 95, false, L"", L"", L"混凝土"},
    };
    for (const auto& c : cases) {
        OneResult one(c.compType, L"混凝土", c.itemType, c.isQD);
        one.result().UserEditResult[5] = c.edit5;
        one.result().UserEditResult[6] = c.edit6;
        EXPECT_EQ(tool.GetResultItemText(one.entry, one.set), c.text) << c.compType << "/" << c.itemType;
    }
    OneResult strip(109, L"混凝土", 95, false);
    AttrRecordRow named;
    named.Name = L"别名";
    EXPECT_EQ(tool.GetResultItemTextEx(named, strip.entry, strip.set), L"别名[C30]");
    // The edit text itself does not appear, but its presence drops the grade: 别名[C30] becomes 别名.
    strip.result().UserEditResult[5] = L"not used";
    EXPECT_EQ(tool.GetResultItemTextEx(named, strip.entry, strip.set), L"别名");
    OneResult wall(22, L"混凝土", 95, false);
    EXPECT_EQ(tool.GetResultItemTextEx(named, wall.entry, wall.set), L"别名");
}

TEST(ResultItemText, FeatureLists)
{
    CQVDMComTool tool;
    // A leading 1## is cut from a value, so 1##C30 gives C30. The value 0##a stays whole, and so
    // does 1#, which lacks the full prefix.
    FeatureSourceRecord features{L"默认", {{L"材质", L"1##C30"}, {L"做法", L"0##a"}, {L"短", L"1#"}}};
    EXPECT_EQ(tool.GetListText(features), L"材质:C30\r\n做法:0##a\r\n短:1#");
    TextListRecord record;
    tool.FillTextList(record, features);
    EXPECT_FALSE(record.UseText);
    EXPECT_EQ(record.Text, L"默认");
    EXPECT_EQ(tool.FormatLines(record), L"材质:C30\r\n做法:0##a\r\n短:1#");
    // Text with line breaks wins over the pairs beside it. The record is reused, so the pairs of
    // the first fill must go, and the empty lines at the end are dropped.
    FeatureSourceRecord text{L"a\r\nb\r\n\r\n", {{L"x", L"y"}}};
    tool.FillTextList(record, text);
    EXPECT_TRUE(record.UseText);
    EXPECT_TRUE(record.Pairs.empty());
    EXPECT_EQ(tool.FormatLines(record), L"a\r\nb");
    EXPECT_EQ(tool.FormatLines(TextListRecord{}), L"");

    std::vector<ParamItem> items;
    // Of four lines two survive: 备注 has no colon and 厚度: has no value. In :x:y the name is empty
    // and the value ends at the second colon, leaving x.
    EXPECT_TRUE(tool.ParseLines(items, FeatureSourceRecord{L"材质:C30\r\n备注\r\n厚度:\r\n:x:y", {}}));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Part1, L"");
    EXPECT_EQ(items[0].Part2, L"材质");
    EXPECT_EQ(items[0].Part3, L"C30");
    EXPECT_EQ(items[1].Part2, L"");
    EXPECT_EQ(items[1].Part3, L"x");

    std::vector<AreaRecord> areas = {{L"1", L"FL_MainArea", 1}, {L"2", L"FL_YTArea", 2}, {L"3", L"FL_MainArea", 3}};
    // Four elements beforehand show that the output is replaced, not appended to; the matches 1
    // and 3 keep their order.
    std::vector<AreaRecord> out(4);
    tool.GetMainAreaItems(areas, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].Value, 3);
    tool.GetYTAreaItems(areas, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Text1, L"2");
    // No match still empties the output, which held one item from the call before.
    tool.GetMainAreaItems({{L"x", L"FL_YTArea"}}, out);
    EXPECT_TRUE(out.empty());
}

TEST(ResultItemText, ValueHelpers)
{
    // Halves go up, toward positive infinity, not away from zero: 112.5 becomes 113, but -12.5
    // becomes -12. Both inputs are exact in binary, so these are true halves.
    EXPECT_DOUBLE_EQ(RoundToDecimals(1.125, 2), 1.13);
    EXPECT_DOUBLE_EQ(RoundToDecimals(-1.25, 1), -1.2);
    // The two codes choose the divisor: 1 with 3 divides by 1000, 2 with 1 by 1000000, and 9 with
    // 0 leaves the value alone.
    EXPECT_DOUBLE_EQ(ConvertUnitValue(1500, 1, 3), 1.5);
    EXPECT_DOUBLE_EQ(ConvertUnitValue(2500000, 2, 1), 2.5);
    EXPECT_DOUBLE_EQ(ConvertUnitValue(7, 9, 0), 7);
    // Both limits are exclusive, and the sign does not matter to IsNearZero. NaN compares false
    // with everything, so it is not near zero.
    EXPECT_FALSE(IsNearZero(1e-6));
    EXPECT_TRUE(IsNearZero(-9e-7));
    EXPECT_FALSE(IsNearZero(std::nan("")));
    EXPECT_TRUE(IsWithinTolerance(0.0009));
    EXPECT_FALSE(IsWithinTolerance(0.001));
    std::array<CString, kUserEditTexts> texts;
    EXPECT_TRUE(AreAllTextsEmpty(texts));
    texts[9] = L"x";
    EXPECT_FALSE(AreAllTextsEmpty(texts));
}

namespace {

// Entries of one engineering row and floor; results given as (component, attribute, IsQD,
// QdListIndex, grade or empty).
struct IndexCase {
    int component, attr;
    bool isQD;
    int listIndex;
    const wchar_t* grade;
    // Last and defaulted, so that cases which do not test the engineering row can omit it.
    int eng = 0;
};

// Only indices and the fields of the key matter here, so the engineering rows and floors are never
// filled. There are three components, so a case may name component 0 to 2.
CalResultSet MakeSet(const std::vector<IndexCase>& cases, int compType)
{
    CalResultSet set;
    set.Components.resize(3);
    for (auto& c : set.Components) c.CompType = compType;
    set.AttrRecords.resize(1);
    set.AttrRecords[0].ItemType = 95;
    for (const auto& c : cases) {
        auto r = std::make_unique<ResultRow>();
        r->IsQD = c.isQD;
        r->QdListIndex = c.listIndex;
        // An empty grade means no grade item at all, not an item with empty text.
        if (*c.grade) r->ResultItems = {{0, L"砼等级", c.grade, 0}};
        CalResultEntry e;
        e.EngIndex = c.eng;
        e.FloorIndex = 0;
        e.ComponentIndex = c.component;
        e.AttrIndex = c.attr;
        e.AttrRecordIndex = 0;
        // Taken before the push, so it is the position the result is about to get; entry, result
        // and case then share one number.
        e.ResultIndex = static_cast<int>(set.Results.size());
        set.Results.push_back(std::move(r));
        set.Entries.push_back(e);
    }
    return set;
}

}  // namespace

TEST(ResultIndex, Groups)
{
    CQVDMComTool tool;
    CalResultSet set = MakeSet(
        {
            {0, 0, false, 1, L""},  // 0: norm before its bill result
            {0, 0, true, 1, L""},   // 1: bill
            {0, 0, false, 1, L""},  // 2: norm after
            {0, 0, true, 1, L""},   // 3: second bill of the key: dropped
            {0, 0, false, 2, L""},  // 4: other list position, no bill: loose
            {2, 0, false, 0, L""},  // 5: loose, larger key
            {1, 0, false, 0, L""},  // 6: loose, smaller key than 5
            {1, 0, false, 0, L""},  // 7: same key as 6
        },
        22);
    // Leftovers from an earlier index, which the build must discard.
    set.ResultGroups.resize(2);
    set.LooseEntries = {99};
    tool.BuildResultIndex(set);
    ASSERT_EQ(set.ResultGroups.size(), 1u);
    EXPECT_EQ(set.ResultGroups[0].MainEntry, 1);
    EXPECT_EQ(set.ResultGroups[0].Entries, (std::vector<int>{0, 2}));
    // Entry 3 is in neither list. The loose entries go by key, component 0 before 1 before 2, and
    // entries 6 and 7 with equal keys keep their order.
    EXPECT_EQ(set.LooseEntries, (std::vector<int>{4, 6, 7, 5}));

    // Post-cast strips are keyed by grade too; other types are not.
    CalResultSet strips = MakeSet({{0, 0, true, 0, L"C30"}, {0, 0, false, 0, L"C40"}, {0, 0, false, 0, L"C30"}}, 109);
    tool.BuildResultIndex(strips);
    ASSERT_EQ(strips.ResultGroups.size(), 1u);
    EXPECT_EQ(strips.ResultGroups[0].Entries, (std::vector<int>{2}));
    EXPECT_EQ(strips.LooseEntries, (std::vector<int>{1}));
    // Grades order by UTF-16 code unit: a character above U+FFFF (a surrogate pair) before U+E000.
    CalResultSet planes = MakeSet({{0, 0, false, 0, L"\uE000"}, {0, 0, false, 0, L"\U00010000"}}, 1010);
    tool.BuildResultIndex(planes);
    EXPECT_EQ(planes.LooseEntries, (std::vector<int>{1, 0}));
    // A list position of -1 before 0, and no grade before any grade.
    CalResultSet lists = MakeSet({{0, 0, false, 0, L"C30"}, {0, 0, false, 0, L""}, {0, 0, false, -1, L"C30"}}, 109);
    tool.BuildResultIndex(lists);
    EXPECT_EQ(lists.LooseEntries, (std::vector<int>{2, 1, 0}));
    // On type 22 the grade is no part of the key, so the C30 bill result takes the C40 norm.
    CalResultSet walls = MakeSet({{0, 0, true, 0, L"C30"}, {0, 0, false, 0, L"C40"}}, 22);
    tool.BuildResultIndex(walls);
    EXPECT_EQ(walls.ResultGroups[0].Entries, (std::vector<int>{1}));

    // Keys in order of the engineering row first, whatever order the entries come in.
    CalResultSet rows = MakeSet(
        {
            {0, 0, false, 0, L"", 1},  // 0: norm of the bill result 3
            {2, 0, false, 0, L"", 0},  // 1: loose, after 2 and 4
            {1, 0, false, 0, L"", 0},  // 2: loose
            {0, 0, true, 0, L"", 1},   // 3: bill
            {1, 0, false, 0, L"", 0},  // 4: same key as 2
            {0, 0, false, 0, L"", 2},  // 5: loose, last row
            {0, 0, false, 0, L"", 0},  // 6: loose, first key
        },
        22);
    tool.BuildResultIndex(rows);
    ASSERT_EQ(rows.ResultGroups.size(), 1u);
    EXPECT_EQ(rows.ResultGroups[0].MainEntry, 3);
    EXPECT_EQ(rows.ResultGroups[0].Entries, (std::vector<int>{0}));
    // Row 0 gives 6, then 2 and 4, then 1 by component. Entry 5 is last despite its component 0,
    // because its row 2 counts first.
    EXPECT_EQ(rows.LooseEntries, (std::vector<int>{6, 2, 4, 1, 5}));

    CalResultSet empty;
    tool.BuildResultIndex(empty);
    EXPECT_TRUE(empty.ResultGroups.empty());
    EXPECT_TRUE(empty.LooseEntries.empty());
}

/*
 * Checks the shared helper class through its public methods: type names and paths, grades,
 * component and record lookups, and copying a file. Most cases sit in small tables, one row per
 * input with its expected result. Outputs are often seeded with a marker such as "kept" or 42
 * before the call, which shows whether a method wrote them, left them or emptied them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestKit/TempFolder.h"
#include "Utf8Text.h"
#include "database/ResultIndex.h"
#include "os/TextCodec.h"
#include "tool/ComTool.h"

namespace {

AttrRow WithParams(std::vector<ParamItem> params)
{
    AttrRow a;
    a.Paramters = std::move(params);
    return a;
}

}  // namespace

TEST(ComTool, TypeNames)
{
    CQVDMComTool tool;
    // The row with 999 shows that an unknown sub code falls back to the type's own path; 1013 is a
    // known type whose paths are both empty.
    const struct {
        int type, sub;
        bool ok;
        const wchar_t *shortPath, *namePath;
    } names[] = {
        {35, 310, true, L"J\\TTJ\\DC", L"基础\\砼条基\\垫层"},
        {22, 310, true, L"Q\\TWQ\\DC", L"墙\\砼外墙\\垫层"},
        {7777, -1, true, L"QTXM", L"其他项目"},
        {1013, -1, true, L"", L""},
        {1107, 999, true, L"JH\\GZ", L"几何构件\\钢柱"},
        {99, -1, false, L"kept", L"kept"},
    };
    for (const auto& c : names) {
        // Fresh markers for each row: success with empty paths and failure with untouched texts
        // would otherwise look alike.
        CString s = L"kept", n = L"kept";
        EXPECT_EQ(tool.GetTypeNames(c.type, c.sub, s, n), c.ok) << c.type;
        EXPECT_EQ(s, c.shortPath) << c.type;
        EXPECT_EQ(n, c.namePath) << c.type;
    }
    int rows = 0;
    for (auto* t = ComponentTypesBegin(); t != ComponentTypesEnd(); ++t) ++rows;
    // Walks the table from begin to end; adding or removing a component type means changing this
    // number.
    EXPECT_EQ(rows, 110);

    // Not the reverse of GetTypeNames: "Q\TWQ\DC" loses its last level here while "J\TTJ\DC" keeps
    // it, and "QTXM" is refused although type 7777 has that path.
    const struct {
        const wchar_t* from;
        bool ok;
        const wchar_t* to;
    } toName[] = {
        {L"J\\TTJ\\DC", true, L"基础\\砼条基\\垫层"},
        {L"J\\TTJ", true, L"基础\\砼条基实体"},
        {L"Q\\TWQ\\DC", true, L"墙\\砼外墙"},
        {L"QTXM", false, L"kept"},
        {L"", false, L"kept"},
    };
    for (const auto& c : toName) {
        CString out = L"kept";
        EXPECT_EQ(tool.ShortPathToNamePath(c.from, out), c.ok) << U8(c.from);
        EXPECT_EQ(out, c.to) << U8(c.from);
    }
    // The name "基础\砼条基实体", which the other direction returns for "J\TTJ", is refused here; "实体"
    // must be a level of its own. A trailing backslash changes nothing.
    const struct {
        const wchar_t* from;
        bool ok;
        const wchar_t* to;
    } toShort[] = {
        {L"基础\\砼条基\\实体", true, L"J\\TTJ"},
        {L"墙\\砼外墙\\垫层", true, L"Q\\TWQ\\DC"},
        {L"基础\\砼条基实体", false, L"kept"},
        {L"墙\\砼外墙\\", true, L"Q\\TWQ"},
    };
    for (const auto& c : toShort) {
        CString out = L"kept";
        EXPECT_EQ(tool.NamePathToShortPath(c.from, out), c.ok) << U8(c.from);
        EXPECT_EQ(out, c.to) << U8(c.from);
    }
    int type = 0, sub = 0;
    EXPECT_TRUE(tool.ShortPathToTypeCodes(L"LX\\LGFW\\LG", type, sub));
    EXPECT_EQ(type, 1016);
    EXPECT_EQ(sub, 1013);
    // The marker shows that a found path may set the type alone: type becomes 22 and sub stays 42.
    sub = 42;
    EXPECT_TRUE(tool.ShortPathToTypeCodes(L"Q\\TWQ\\DC", type, sub));
    EXPECT_EQ(type, 22);
    EXPECT_EQ(sub, 42);
    EXPECT_FALSE(tool.ShortPathToTypeCodes(L"QTXM", type, sub));
}

TEST(ComTool, Grades)
{
    CQVDMComTool tool;
    // ConcreteGrade appears twice, so the C30 results below also prove that the first parameter of
    // a name wins.
    AttrRow attr = WithParams({{L"", L"MortarGrade", L"M5"},
                               {L"", L"ConcreteGrade", L"C30"},
                               {L"", L"DianCengConcreteGrade", L"C15"},
                               {L"", L"ConcreteGrade", L"second"}});
    EXPECT_EQ(tool.GetMortarGrade(false, 1, 24, attr), L"M5");
    // Each of the next three calls changes one argument of the one above that gives M5: the item,
    // the flag, then the type.
    EXPECT_EQ(tool.GetMortarGrade(false, 2, 24, attr), L"");
    EXPECT_EQ(tool.GetMortarGrade(true, 1, 24, attr), L"");
    EXPECT_EQ(tool.GetMortarGrade(false, 1, 22, attr), L"");
    // Item 89 on type 11 takes the DianCengConcreteGrade parameter, hence C15. Item 50 gives a
    // grade on type 54 but none on type 11, so item and type decide together.
    const struct {
        bool flag;
        int item, type;
        const wchar_t* grade;
    } concrete[] = {
        {false, 1, 53, L""},    {false, 33, 53, L"C30"}, {false, 50, 54, L"C30"}, {false, 89, 11, L"C15"},
        {false, 1, 11, L"C30"}, {false, 50, 11, L""},    {true, 1, 11, L""},
    };
    for (const auto& c : concrete)
        EXPECT_EQ(tool.GetConcreteGrade(c.flag, c.item, c.type, attr), c.grade) << c.item << "/" << c.type;

    ResultRow r;
    // The first item has the right name but number 1, so it is passed over; of the two with number
    // 0 the earlier one counts.
    r.ResultItems = {{1, L"砼等级", L"no", 0}, {0, L"砼等级", L"C30", 0}, {0, L"砼等级", L"C40", 0}};
    CString grade = L"stale";
    EXPECT_TRUE(tool.GetConcreteGradeText(95, r, grade));
    EXPECT_EQ(grade, L"C30");
    // `grade` still holds C30 from the call before, which shows that a type without a grade
    // empties it.
    EXPECT_FALSE(tool.GetConcreteGradeText(96, r, grade));
    EXPECT_EQ(grade, L"");
}

TEST(ComTool, ComponentsAndRecords)
{
    CQVDMComTool tool;
    auto comp = [](const wchar_t* floor, const wchar_t* guid, int type, std::vector<RelativeItem> rel) {
        ComponentRow c;
        c.EngFloor = floor;
        c.CompGUID = guid;
        c.CompType = type;
        c.RelativeItems = std::move(rel);
        return c;
    };
    // W1 lists W2 and W3, and W3 lists W1 back. The kind 3 item "no" must never turn up in a
    // group, and W2 itself is stored on another floor.
    std::vector<ComponentRow> rows = {
        comp(L"1F", L"A", 11, {{5, L"X"}}),
        comp(L"1F", L"W1", 22, {{5, L"W2"}, {3, L"no"}, {5, L"W3"}}),
        comp(L"1F", L"W3", 22, {{5, L"W1"}}),
        comp(L"2F", L"W2", 22, {}),
    };
    EXPECT_EQ(tool.FindComponentIndex(rows, L"W2", L"2F"), 3);
    EXPECT_EQ(tool.FindComponentIndex(rows, L"W2", L"1F"), -1);
    // For W3 the row of W1 is met first, so the group is W1 followed by W1's list without W3
    // itself: {W1, W2}.
    const struct {
        const wchar_t *guid, *floor;
        std::vector<CString> out;
    } groups[] = {
        {L"W1", L"1F", {L"W2", L"W3"}},  // the component itself
        {L"W3", L"1F", {L"W1", L"W2"}},  // listed by W1, which comes first
        {L"X", L"1F", {}},               // listed only by a type that is not grouped
        {L"W2", L"2F", {}},
    };
    for (const auto& g : groups) {
        std::vector<CString> out;
        // True is expected for the empty groups too.
        EXPECT_TRUE(tool.CollectGroupGuids(rows, g.guid, g.floor, out));
        EXPECT_EQ(out, g.out) << U8(g.guid);
    }
    // `a` and `b` share only the GUID, `a` and `c` everything but the GUID and the leading number;
    // either is enough to be the same record.
    AttrRecordRow a{1, L"G", L"1", L"n", L"m", 2, L"e"}, b{2, L"G", L"9", L"x", L"y", 3, L"z"},
        c{3, L"H", L"1", L"n", L"m", 2, L"e"};
    EXPECT_TRUE(tool.IsSameAttrRecord(a, b));
    EXPECT_TRUE(tool.IsSameAttrRecord(a, c));
    // With the GUID already different, one differing field makes the records distinct.
    c.Unit = L"m2";
    EXPECT_FALSE(tool.IsSameAttrRecord(a, c));

    std::vector<CalResultEntry> entries(3);
    entries[0].ComponentIndex = 2;
    entries[2].ComponentIndex = 2;
    // The 9 put in beforehand must survive, since the positions are appended.
    std::vector<int> found{9};
    tool.CollectComponentEntries(entries, 2, found);
    EXPECT_EQ(found, (std::vector<int>{9, 0, 2}));

    std::vector<EngRow> engs(1);
    engs[0].QDCode = L"q";
    engs[0].DECode = L"d";
    int at = 0;
    // The bill code differs here, so a match proves that it is ignored when isQD is false; the
    // next call differs in that flag alone.
    EXPECT_TRUE(tool.MatchEngCodes(at, engs, L"other", L"d", false));
    EXPECT_FALSE(tool.MatchEngCodes(at, engs, L"other", L"d", true));
    EXPECT_TRUE(tool.MatchEngCodes(at, engs, L"q", L"d", true));

    CString guid = tool.CreateGuidText();
    // 32 digits and 4 dashes in groups of 8-4-4-4-12, without braces.
    ASSERT_EQ(guid.size(), 36u);
    for (int dash : {8, 13, 18, 23}) EXPECT_EQ(guid[dash], L'-');
    EXPECT_NE(guid, tool.CreateGuidText());
    EXPECT_EQ(tool.GetInvalidIndex(3, 4), -1);
}

TEST(ComTool, CopyFileIfMissing)
{
    CQVDMComTool tool;
    TestKit::TempFolder dir("comtool");
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before anything is copied.
    std::ofstream((std::filesystem::path(dir.Path()) / "src").string()) << "source";
    std::ofstream((std::filesystem::path(dir.Path()) / "dst").string()) << "kept";
    auto path = [&](const char* name) {
        return CString(os::text::FromUtf8((std::filesystem::path(dir.Path()) / name).string()));
    };
    // Success alone would not show whether the target was overwritten, so its content is read back
    // below.
    EXPECT_TRUE(tool.CopyFileIfMissing(path("dst"), path("src")));
    std::ifstream kept((std::filesystem::path(dir.Path()) / "dst").string());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
    EXPECT_TRUE(tool.CopyFileIfMissing(path("new"), path("src")));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir.Path()) / "new"));
    // Neither file exists here: with nothing to copy from, the call has to fail.
    EXPECT_FALSE(tool.CopyFileIfMissing(path("other"), path("missing")));
}

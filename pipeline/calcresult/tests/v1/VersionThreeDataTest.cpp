/*
 * Exercises the version-3 layout from saving to export, and the helper tool's lookups. Most
 * database tests generate the small set, save it through db_, run one load, deletion, edit or
 * query, and compare row counts or keys with numbers that follow from the generator options;
 * changing those options changes the expected numbers. The export test also loads the sibling
 * library and lets it read the same file. The tool tests build their rows in memory and need no
 * database.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "ResultFileTest.h"

#include "QVResultTestKit/ResultGenerator.h"
#include "tool/ComTool.h"

using QVResultTestKit::EntryText;
using QVResultTestKit::GenerateResultSet;
using QVResultTestKit::GeneratorOptions;

namespace {

// One text for each entry, sorted, so two sets compare equal whatever order a load returns.
// Duplicates are kept, so an entry lost or read twice still shows.
std::vector<std::wstring> Texts(const CalResultSet& set)
{
    std::vector<std::wstring> out;
    for (const auto& e : set.Entries) out.push_back(EntryText(set, e));
    std::sort(out.begin(), out.end());
    return out;
}

// Goes through the entries, so a component loaded without any result does not appear. Sorting
// comes first because unique drops only neighbouring duplicates.
std::vector<CString> Guids(const CalResultSet& set)
{
    std::vector<CString> out;
    for (const auto& e : set.Entries) out.push_back(set.Components[e.ComponentIndex].CompGUID);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Two floors with two components give 4 components, 4 attribute sets, 8 records and 16 results,
// each with one mapping row. The counts in the tests below rest on these numbers, four mappings to
// a component.
GeneratorOptions Small()
{
    GeneratorOptions o;
    o.engRows = 3;
    o.floors = 2;
    o.componentsPerFloor = 2;
    o.attrsPerComponent = 1;
    o.recordsPerAttr = 2;
    o.resultsPerRecord = 2;
    return o;
}

class VersionThreeData : public ResultFileTest {
protected:
    // The table name is pasted into the statement. COUNT(*) always gives one row, so taking the
    // first is valid even for an empty table.
    int Count(const std::string& table) { return std::stoi(Rows("SELECT COUNT(*) FROM " + table)[0]); }
};

}  // namespace

// A version-3 file stores the set in its own columns and gives back every field, in both loads.
TEST_F(VersionThreeData, SaveAndLoadRoundTrip)
{
    CalResultSet set = GenerateResultSet(Small());
    ASSERT_TRUE(db_.SaveResultData(set));
    // Each of the four components has its own type path, with a single backslash in the stored
    // text.
    EXPECT_EQ(Rows("SELECT DISTINCT [CompIndex] FROM ComponentTable_QD ORDER BY 1"),
              (std::vector<std::string>{"B\\XB", "L\\KL", "Q\\TQ", "Z\\KZ"}));
    EXPECT_EQ(Rows("SELECT [QDCode],[DECode] FROM EngTable_QD WHERE ID=1"), std::vector<std::string>{"10401000|4000"});
    // IsQD is stored as a number, with -1 for true.
    EXPECT_EQ(Rows("SELECT [AttrName],[IsQD],[QDIndex],[UnitType],[MutiType] FROM AttrRecordTable_QD WHERE ID=2"),
              std::vector<std::string>{"G-0000-000000~属性0|-1|1|1|2"});
    // Reals of the list texts are "%g" here.
    EXPECT_EQ(Rows("SELECT [ResultItems] FROM ResultTable_QD WHERE ID=1")[0].rfind(
                  "0~~砼等级~~C20~~0@@1~~长度~~L~~3.25@@", 0),
              0u);

    // Both load variants must give the same entries; their order is not compared.
    for (bool ordered : {false, true}) {
        SCOPED_TRACE(ordered);
        CalResultSet loaded;
        ASSERT_TRUE(db_.LoadResultData(loaded, ordered));
        EXPECT_EQ(Texts(loaded), Texts(set));
    }
    CalResultSet floors;
    ASSERT_TRUE(db_.LoadFloorResults({L"1F"}, floors));
    // One of two floors: 8 of the 16 entries and 2 of the 4 components.
    EXPECT_EQ(floors.Entries.size(), set.Entries.size() / 2);
    EXPECT_EQ(floors.Components.size(), 2u);

    // A second save reuses the components and attribute sets but adds records and results.
    CalResultSet again = GenerateResultSet(Small());
    ASSERT_TRUE(db_.SaveResultData(again));
    // The components and attribute sets stay at 4 each, while the records grow from 8 to 16.
    EXPECT_EQ(Count("ComponentTable_QD"), 4);
    EXPECT_EQ(Count("AttrTable_QD"), 4);
    EXPECT_EQ(Count("AttrRecordTable_QD"), 16);
}

// The loads by component: integer codes, and beams that tie components of other floors to this one
// bring those components' results in a second pass.
TEST_F(VersionThreeData, LoadsByComponentAndTie)
{
    CalResultSet set = GenerateResultSet(Small());
    // Component 2 (on 2F, type "Q\TQ") is held by beam 0 on 1F; component 3 names 1F without a beam.
    set.Components[2].RelativeItems = {{4, L"G-0000-000000", L"1F", L"", L""}};
    // Tied to component 1 and not to beam 0, so no load of beam 0 below may return it.
    set.Components[3].RelativeItems = {{4, L"G-0000-000001", L"1F", L"", L""}};
    ASSERT_TRUE(db_.SaveResultData(set));

    struct Case {
        const wchar_t* floor;
        int qdCode;
        std::vector<CString> guids;
    };
    // The first pass finds beam 0 by its GUID. With floor 1F, the second pass adds component 2,
    // whose tie names that beam and that floor. A code of 0 sets no condition; 10401001 still
    // matches results of both components.
    const Case cases[] = {
        {L"1F", 0, {L"G-0000-000000", L"G-0001-000002"}},
        {L"", 0, {L"G-0000-000000"}},  // no floor: no second pass
        {L"1F", 10401001, {L"G-0000-000000", L"G-0001-000002"}},
        {L"1F", 10409999, {}},  // a code no result has
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qdCode);
        CalResultSet loaded;
        ASSERT_TRUE(db_.LoadResultsByComponents({L"G-0000-000000"}, c.floor, c.qdCode, 0, loaded));
        EXPECT_EQ(Guids(loaded), c.guids);
    }

    CalResultSet related;
    ASSERT_TRUE(db_.LoadRelatedResults(L"G-0000-000001", L"1F", 0, 0, related));
    // Returns the component that names G-0000-000001 in its ties, without that component itself.
    EXPECT_EQ(Guids(related), std::vector<CString>{L"G-0001-000003"});
    // The GUID and the floor are both required: leaving either empty makes the call fail instead
    // of widening the search.
    EXPECT_FALSE(db_.LoadRelatedResults(L"", L"1F", 0, 0, related));
    EXPECT_FALSE(db_.LoadRelatedResults(L"G-0000-000001", L"", 0, 0, related));
}

TEST_F(VersionThreeData, RelatedComponentsWithIntegerCodes)
{
    CalResultSet set = GenerateResultSet(Small());
    ASSERT_TRUE(db_.SaveResultData(set));
    RelatedComponents found;
    ASSERT_TRUE(db_.FindRelatedComponents(L"G-0000-000001", L"1F", 0, 4000, found));
    EXPECT_EQ(found.CompGUID, L"G-0000-000000");  // it ties to component 1
    EXPECT_EQ(found.RelatedGUIDs, std::vector<CString>{L"G-0000-000001"});
    // Same component and floor as above, but with a norm code that no result has: nothing found is
    // reported as false.
    EXPECT_FALSE(db_.FindRelatedComponents(L"G-0000-000001", L"1F", 0, 4999, found));
    std::vector<RelatedComponents> all;
    ASSERT_TRUE(db_.GetRelatedComponents(L"2F", 0, 0, all));
    EXPECT_FALSE(all.empty());
    // The bill code goes in as a bare number, and the norm code of 0 leaves no condition at all.
    // The ESCAPE clause makes the backslash the escape sign of the LIKE pattern.
    EXPECT_EQ(db_.BuildGetRelated(L"2F", 7, 0),
              L"SELECT ComponentTable_QD.[CompGUID],ComponentTable_QD.[RelativeItems] FROM "
              L"ComponentTable_QD,ResultMappingTable_QD,EngTable_QD "
              L"WHERE ResultMappingTable_QD.[EngID]=EngTable_QD.[ID] AND "
              L"ResultMappingTable_QD.[ComponentID]=ComponentTable_QD.[ID] AND "
              L"ComponentTable_QD.[EngFloor]='2F' AND EngTable_QD.[QDCode]=7 AND ComponentTable_QD.[RelativeItems] "
              L"LIKE '%5~~2F~~%' "
              L"ESCAPE '\\';");
}

// Deletions select components by type path; deleting outside a selection keeps the object numbers.
TEST_F(VersionThreeData, DeletionsAndObjectNumbers)
{
    CalResultSet set = GenerateResultSet(Small());
    ASSERT_TRUE(db_.SaveResultData(set));
    // One row for a type path that is deleted below and one for a path that is removed by floor,
    // so both deletions could wrongly reach this table.
    ASSERT_TRUE(db_.SaveObjectNums({{L"L\\KL", L"1F", L"KL1", L"A", L"1"}, {L"Z\\KZ", L"2F", L"KZ1", L"B", L"2"}}));
    std::vector<ObjectNumRow> nums;
    ASSERT_TRUE(db_.LoadObjectNums(nums));
    ASSERT_EQ(nums.size(), 2u);
    EXPECT_EQ(nums[1].Index, L"Z\\KZ");

    ResultFilter beams;
    beams.ComponentFilters = {ComponentFilter{L"L\\KL", {}, {}}};
    ASSERT_TRUE(db_.DeleteResultsIn(beams));
    // The beam path fits one component, whose four mappings go: 16 - 4 = 12.
    EXPECT_EQ(Count("ResultMappingTable_QD"), 12);
    // The deletion above takes the mapping rows; components that no mapping names any more go only
    // with this call.
    ASSERT_TRUE(db_.PurgeUnmappedRows());
    EXPECT_EQ(Rows("SELECT [CompIndex] FROM ComponentTable_QD ORDER BY ID"),
              (std::vector<std::string>{"Z\\KZ", "Q\\TQ", "B\\XB"}));

    ResultFilter keep;
    keep.EngFloors = {L"2F"};
    ASSERT_TRUE(db_.DeleteResultsNotIn({keep}));
    // Keeping 2F removes the four mappings of the remaining 1F component: 12 - 4 = 8. Both object
    // numbers stay, although one is of 1F.
    EXPECT_EQ(Count("ResultMappingTable_QD"), 8);
    EXPECT_EQ(Count("ObjectNumTable"), 2);

    ResultDeleteKeys keys;
    keys.EngFloor = L"2F";
    keys.QualityFloor = L"第2层";
    // The group names two components, but its type path must fit as well, so only the four
    // mappings of component 3 go.
    keys.Groups = {ComponentGuidGroup{L"G-0001-000003", {L"G-0001-000002"}, {}, L"B\\XB"}};  // only 3 has the path
    ASSERT_TRUE(db_.DeleteResultsByKeys(L"", L"", keys));
    EXPECT_EQ(Count("ResultMappingTable_QD"), 4);

    // An apostrophe in a value is doubled, while the backslash of a type path goes into the
    // statement as it is.
    EXPECT_EQ(CQVDMDatabaseOper::BuildDeleteObjectNums({L"1F"}, {L"L\\KL", L"Q'Q"}),
              L"DELETE * FROM ObjectNumTable  WHERE 1=1  AND [ByFloor] IN ( '1F') AND [Index] IN ( 'L\\KL','Q''Q');");
    // An empty floor list sets no condition, so the type path alone selects the row.
    ASSERT_TRUE(db_.DeleteObjectNums({}, {L"L\\KL"}));
    EXPECT_EQ(Rows("SELECT [Index] FROM ObjectNumTable"), std::vector<std::string>{"Z\\KZ"});
}

// An edit gives the result a new row of the user's texts (the old row stays); an added edit books a
// result of kind 1 to the same rows. A mapping key that names no row changes nothing.
TEST_F(VersionThreeData, UserEditedResults)
{
    CalResultSet set = GenerateResultSet(Small());
    ASSERT_TRUE(db_.SaveResultData(set));
    const int results = Count("ResultTable_QD");
    UserEditEntry edit;
    edit.MappingID = 3;
    edit.UserEditResult[2] = L"it's 7";
    ASSERT_TRUE(db_.UpdateUserEditResults({edit}));
    EXPECT_EQ(Count("ResultTable_QD"), results + 1);
    // Mapping 3 now points to the new row, whose kind is still 0; the texts are ten slots joined
    // by "~~".
    EXPECT_EQ(Rows("SELECT r.[CalResultType], r.[UserEditResult] FROM ResultMappingTable_QD m, ResultTable_QD r WHERE "
                   "m.ID=3 AND r.ID=m.ResultID"),
              std::vector<std::string>{"0|~~~~it's 7~~~~~~~~~~~~~~"});

    const int key = db_.AddUserEditedResult(edit);
    // The set has 16 mappings, so the added one gets key 17.
    EXPECT_EQ(key, 17);
    // The new mapping must name the same component as mapping 3, and its result has kind 1.
    EXPECT_EQ(Rows("SELECT m.[ComponentID], r.[CalResultType] FROM ResultMappingTable_QD m, ResultTable_QD r WHERE "
                   "m.ID=17 AND r.ID=m.ResultID"),
              std::vector<std::string>{Rows("SELECT [ComponentID] FROM ResultMappingTable_QD WHERE ID=3")[0] + "|1"});

    UserEditEntry nowhere = edit;
    nowhere.MappingID = 999;
    const int before = Count("ResultTable_QD");
    EXPECT_EQ(db_.AddUserEditedResult(nowhere), -1);
    // The first entry is valid and would add a row by itself. The unchanged count below shows that
    // the unknown key takes it back too.
    EXPECT_FALSE(db_.UpdateUserEditResults({edit, nowhere}));
    EXPECT_EQ(Count("ResultTable_QD"), before);
    EXPECT_EQ(Count("ResultMappingTable_QD"), 17);
}

// The three value queries over results of unit type 3 (2 each, the one of MutiType 2 counted twice)
// and backfill items.
TEST_F(VersionThreeData, ValueQueries)
{
    // One floor with five components and a single result each, so entry i can be given its own
    // item type.
    GeneratorOptions o = Small();
    o.floors = 1;
    o.componentsPerFloor = 5;
    o.recordsPerAttr = 1;
    o.resultsPerRecord = 1;
    CalResultSet set = GenerateResultSet(o);
    ASSERT_EQ(set.Entries.size(), 5u);
    // Entries 0 and 4 are both of type 1, but entry 4 gets unit type 1 below and must stay out of
    // the sums.
    const int itemTypes[] = {1, 20, 22, 22, 1};
    for (std::size_t i = 0; i < set.Entries.size(); ++i) {
        const CalResultEntry& e = set.Entries[i];
        // A reference into the set, not a copy: these changes are what SaveResultData writes.
        AttrRecordRow& rec = set.AttrRecords[e.AttrRecordIndex];
        rec.ItemType = itemTypes[i];
        rec.Expression = L"A";
        rec.UnitType = i == 4 ? 1 : 3;
        rec.MutiType = i == 3 ? 2 : 1;
        ResultRow& r = *set.Results[e.ResultIndex];
        // Edited texts, additions and deductions are cleared so that the sums depend on the items
        // alone. The stored 2e9 is expected back as 2, and the 3e9 of the HUITIAN item as 3.
        r.CalResultType = 0;
        r.UserEditResult = {};
        r.ResultItems = {{1, L"", L"2", 2e9}, {2, L"HUITIAN", L"", i == 0 ? 3e9 : 0.0}};
        r.ResultZengJias.clear();
        r.ResultKouJians.clear();
    }
    ASSERT_TRUE(db_.SaveResultData(set));

    struct Case {
        const char* name;
        double value;
        double expected;
    };
    // The queries run while this table is built, after the save. Type 1 counts entry 0 alone (2),
    // types 1 and 20 add entry 1 (4), and type 22 takes entries 2 and 3 (4), of which the bill
    // code leaves one (2).
    const Case cases[] = {
        {"type 1", db_.GetResultValueByType(true, L"", L"", false, 0), 2},
        {"types 1 and 20", db_.GetResultValueByType(true, L"", L"", true, 0), 4},
        {"type 1, norm records", db_.GetResultValueByType(false, L"", L"", true, 0), 0},
        {"type 1, DE code", db_.GetResultValueByType(true, L"", L"4000", true, 0), 2},
        {"type 22", db_.GetResultValueByCodes(true, L"", L""), 2 + 2},
        {"type 22, QD code", db_.GetResultValueByCodes(true, L"10401002", L""), 2},
        {"backfill", db_.GetBackfillValue(true, L"", L""), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.value, c.expected);
    }
    // Codes go into the statements unquoted: anything but a whole number fails.
    EXPECT_TRUE(std::isnan(db_.GetResultValueByCodes(true, L"1 OR 1=1", L"")));
    // A failure is reported as NaN because 0 is a valid sum, as the norm records above show.
    EXPECT_TRUE(std::isnan(db_.GetBackfillValue(true, L"", L"A4-1")));
    EXPECT_TRUE(std::isnan(db_.GetResultValueByType(true, L"1.5", L"", false, 0)));
    ASSERT_TRUE(QVResultTestKit::RunSql(file_, "DROP TABLE ResultTable_QD;"));
    EXPECT_TRUE(std::isnan(db_.GetResultValueByCodes(true, L"", L"")));
}

// A version-1 file is brought to version 3, filled, and listed through the library's own entry.
TEST_F(VersionThreeData, VersionOneFileExportedThroughTheEntry)
{
    // Lowers the number and drops the column from both tables; the upgrade has to add it to each
    // of them.
    ASSERT_TRUE(QVResultTestKit::RunSql(
        file_,
        "UPDATE VersionTable SET VersionNumber=1; ALTER TABLE ComponentTable_QD DROP COLUMN AddInfoItems; "
        "ALTER TABLE ComponentTable_DE DROP COLUMN AddInfoItems;"));
    CalResultSet set = GenerateResultSet(Small());
    ASSERT_FALSE(db_.SaveResultData(set));  // no AddInfoItems yet
    // The upgrade runs on the connection that just failed to save, and the next save must already
    // see the new column.
    ASSERT_TRUE(db_.CheckDatabaseVersion());
    ASSERT_TRUE(db_.SaveResultData(set));

    void* lib = dlopen((std::string(KVX_BIN_DIR) + "/libQVResultBase1.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    using Export = bool (*)(const wchar_t*, const wchar_t*, int, const wchar_t*);
    // dlsym returns an untyped pointer, so the signature written above has to agree with the
    // exported function; the cast checks nothing.
    auto exportDetail = reinterpret_cast<Export>(dlsym(lib, "ExportDBToHaveDetailByMod_V1"));
    ASSERT_NE(exportDetail, nullptr);
    const std::string out = dir_.Path() + "detail.txt";
    // The converted paths are temporaries that live until the call returns, so the pointers stay
    // valid for its duration. The library opens the file by its path and shares no object with
    // db_.
    ASSERT_TRUE(exportDetail(os::text::FromUtf8(file_).c_str(), os::text::FromUtf8(out).c_str(), 0x101, nullptr));
    std::ifstream in(out, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::size_t lines = 0;
    for (std::string line; std::getline(text, line);) {
        ++lines;
        // getline cuts at the line feed only, so a remaining '\r' shows that lines end in CR LF.
        // The file is read in binary mode to keep it.
        EXPECT_EQ(line.back(), '\r');
        EXPECT_NE(line.find("##"), std::string::npos);
    }
    // One line for each saved entry, 16 here, with no heading line.
    EXPECT_EQ(lines, set.Entries.size());
}

// The helper tool's version-3 type codes, grade keys and its search in slot 0.
TEST(VersionThreeTool, TypesGradesAndSearch)
{
    CQVDMComTool tool;
    AttrRow attr;
    attr.Paramters = {{L"", L"AM_TyGradeSj", L"M5"},
                      {L"", L"AM_TyGradeT", L"C30"},
                      {L"", L"AM_TyGradeDc", L"C15"},
                      {L"", L"ConcreteGrade", L"X"}};
    // The grade comes from the parameter chosen by the type code: 202 reads the mortar key, while
    // 14 has none and gives an empty text.
    EXPECT_EQ(tool.GetMortarGrade(false, 1, 202, attr), L"M5");
    EXPECT_EQ(tool.GetMortarGrade(false, 1, 14, attr), L"");
    EXPECT_EQ(tool.GetConcreteGrade(false, 1, 101, attr), L"C30");
    // Same type code 101 as the line before, but 20 as second argument selects another key, C15 in
    // place of C30. The plain "ConcreteGrade" entry is not used in either case.
    EXPECT_EQ(tool.GetConcreteGrade(false, 20, 101, attr), L"C15");
    for (int type : {101, 102, 301, 305, 307, 309, 704, 707, 712}) EXPECT_TRUE(tool.IsGroupedType(type)) << type;
    for (int type : {21, 306, 310, 703, 708}) EXPECT_FALSE(tool.IsGroupedType(type)) << type;
    ResultRow result;
    result.ResultItems = {{0, L"砼等级", L"C25", 0}};
    CString grade;
    // The item named 砼等级 supplies the grade for type 110; for 137 the same result is refused.
    EXPECT_TRUE(tool.GetConcreteGradeText(110, result, grade));
    EXPECT_EQ(grade, L"C25");
    EXPECT_FALSE(tool.GetConcreteGradeText(137, result, grade));

    std::vector<EngRow> rows(3);
    rows[1].QDCode = L"12";
    rows[1].DECode = L"7";
    rows[2].QDCode = L"12";
    rows[2].DECode = L"7";
    // Row 0 has empty codes, and rows 1 and 2 are equal, so 1 shows that the first match wins.
    // Both codes have to agree: 12 with 8 finds nothing.
    EXPECT_EQ(tool.FindEngRow(rows, 12, 7), 1);
    EXPECT_EQ(tool.FindEngRow(rows, 12, 8), -1);
    int at = 2;
    // With false only the norm code 7 is compared; with true the bill code is too, and 99 differs
    // from the row's 12.
    EXPECT_TRUE(tool.MatchEngCodes(at, rows, 99, 7, false));
    EXPECT_FALSE(tool.MatchEngCodes(at, rows, 99, 7, true));
}

// Item texts: the bill flag is the record's, and a post-cast strip (found by its type path) adds
// its grade.
TEST(VersionThreeTool, ItemTextsByPathAndRecord)
{
    CalResultSet set;
    set.Components.resize(2);
    set.Components[0].CompIndex = L"LX\\JCHJD";
    set.Components[1].CompIndex = L"L\\KL";
    set.AttrRecords.resize(2);
    set.AttrRecords[0].Name = L"混凝土";
    set.AttrRecords[0].ItemType = 95;
    // The two records differ in the bill flag alone, so any difference between their texts comes
    // from that flag.
    set.AttrRecords[1] = set.AttrRecords[0];
    set.AttrRecords[1].IsQD = true;
    set.Results.push_back(std::make_unique<ResultRow>());
    set.Results[0]->ResultItems = {{0, L"砼等级", L"C30", 0}};
    struct Case {
        int component, record;
        const wchar_t* text;
    };
    // Each component is paired with each record. The grade follows the component's path in both
    // rows of component 0, and the bill flag makes no difference while there is no edited name.
    const Case cases[] = {{0, 0, L"混凝土[C30]"}, {1, 0, L"混凝土"}, {0, 1, L"混凝土[C30]"}, {1, 1, L"混凝土"}};
    CQVDMComTool tool;
    for (const Case& c : cases) {
        CalResultEntry e;
        e.ComponentIndex = c.component;
        e.AttrRecordIndex = c.record;
        e.ResultIndex = 0;
        EXPECT_EQ(tool.GetResultItemText(e, set), c.text) << c.component << c.record;
    }
    // Slot 5 carries the edited item name. Both entries below share this one result, so only the
    // record's flag decides whether the name is used.
    set.Results[0]->UserEditResult[5] = L"改名";
    CalResultEntry edited;
    edited.ComponentIndex = 1;
    edited.AttrRecordIndex = 0;
    edited.ResultIndex = 0;
    EXPECT_EQ(tool.GetResultItemText(edited, set), L"改名");  // a norm result shows the edited name
    edited.AttrRecordIndex = 1;
    EXPECT_EQ(tool.GetResultItemText(edited, set), L"混凝土");  // a bill result keeps the record's
}

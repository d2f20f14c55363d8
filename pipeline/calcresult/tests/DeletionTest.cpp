/*
 * Checks the deletions of stored results at two levels: the condition and statement texts that are
 * built, and the rows left in a real database file after they run. Deleting results removes rows
 * of the mapping table; PurgeUnmappedRows then clears the rows of the other tables that no mapping
 * row names. The tests therefore save generated results, delete through db_, and count with
 * separate SQL on file_ so that the check does not depend on the code under test. SetItemKind
 * decides whether the bill tables (_QD) or the norm tables (_DE) are worked on, and has to be set
 * before anything is built or deleted.
 */
#include <gtest/gtest.h>

#include "ResultFileTest.h"

#include <fstream>

#include "QVResultTestKit/ResultDatabase.h"
#include "QVResultTestKit/ResultGenerator.h"
#include "TestKit/TempFolder.h"
#include "Utf8Text.h"
#include "database/DatabaseOper.h"
#include "database/ListText.h"
#include "os/TextCodec.h"

using QVResultTestKit::QueryRows;
using QVResultTestKit::RunSql;

namespace {

class DeletionTest : public ResultFileTest {
protected:
    int Count(const std::string& table) const
    {
        return std::stoi(QueryRows(file_, "SELECT COUNT(*) FROM " + table)[0]);
    }
    // The whole file as raw bytes, so that a rolled-back deletion can be shown to leave no trace
    // at all, which row counts could not prove.
    std::string Bytes() const
    {
        std::ifstream in(file_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// The conditions that together match every ID outside the set. They are meant to be joined with
// OR, or run one after another.
std::vector<CString> Complement(std::set<int> ids)
{
    std::vector<CString> out;
    CQVDMDatabaseOper::BuildIdComplementConditions(ids, out);
    return out;
}

}  // namespace

TEST_F(DeletionTest, FilterTexts)
{
    // A code of "0" and a component type of -1 both mean "not set" and add no condition. The
    // second alternative needs no brackets of its own, since AND binds tighter than OR in SQL.
    ResultFilter alternatives;
    alternatives.QDCode = L"0";
    alternatives.ComponentFilters = {{5, {}, {}}, {-1, {L"g1", L"g2"}, {1, 3}}};
    EXPECT_EQ(db_.BuildFilterWhere(alternatives),
              L" 1=1  AND (ComponentTable_QD.[CompType]=5 OR ComponentTable_QD.[CompGUID] IN ('g1','g2') AND "
              L"AttrRecordTable_QD.[ItemType] IN (1,3))");
    // An alternative without conditions is skipped. BuildFilterWhere puts the remaining ones in
    // one bracket, while BuildFilterWheres gives a separate text for each.
    ResultFilter emptyFirst;
    emptyFirst.ComponentFilters = {{}, {7, {}, {}}};
    EXPECT_EQ(db_.BuildFilterWhere(emptyFirst), L" 1=1  AND (ComponentTable_QD.[CompType]=7)");
    std::vector<CString> wheres;
    db_.BuildFilterWheres(emptyFirst, wheres);
    EXPECT_EQ(wheres, (std::vector<CString>{L" 1=1  AND ComponentTable_QD.[CompType]=7"}));
    ResultFilter floors;
    floors.QDCode = L"010";
    floors.EngFloors = {L"B'1"};
    EXPECT_EQ(db_.BuildFilterWhere(floors),
              L" 1=1  AND EngTable_QD.[QDCode]='010' AND FloorTable_QD.[EngFloor] IN ('B''1')");

    // Under norm items the condition moves to EngTable_DE and DECode, and a QDCode that is set has
    // no effect.
    CQVDMDatabaseOper norm;
    norm.SetItemKind(false);
    ResultFilter code;
    code.QDCode = L"ignored";
    code.DECode = L"A-1";
    EXPECT_EQ(norm.BuildFilterWhere(code), L" 1=1  AND EngTable_DE.[DECode]='A-1'");

    // For 3, 5, 6, 10, 20 the two open ends come first, then the lone key 4, then the ranges 7 to
    // 9 and 11 to 19; the neighbours 5 and 6 leave no gap. An empty set excludes nothing, hence
    // the condition that is true for every row.
    EXPECT_EQ(Complement({}), (std::vector<CString>{L"1=1"}));
    EXPECT_EQ(Complement({5}), (std::vector<CString>{L"[ID]<>5"}));
    EXPECT_EQ(Complement({3, 5, 6, 10, 20}), (std::vector<CString>{L"[ID]<3", L"[ID]>20", L"[ID]=4",
                                                                   L"[ID]>=7 AND [ID]<=9", L"[ID]>=11 AND [ID]<=19"}));
    // A gap of two, here 2 and 3, is written as single keys; a gap of three, such as 7 to 9 above,
    // becomes a range.
    EXPECT_EQ(CQVDMDatabaseOper::JoinConditionsWithOr(Complement({1, 4})), L"([ID]<1) OR ([ID]>4) OR [ID]=2 OR [ID]=3");
    // Index 2 is the condition after the two open ends and holds the single keys: 24 of them come
    // as an IN list, 9 as a chain of ORs.
    std::set<int> twelve, nine;
    for (int i = 0; i <= 36; i += 3) twelve.insert(i);  // gaps of two: 24 single keys
    for (int i = 0; i <= 18; i += 2) nine.insert(i);    // gaps of one: 9 single keys
    EXPECT_EQ(Complement(twelve)[2].Find(L" [ID] IN (1,2,4,5,"), 0);
    EXPECT_EQ(Complement(nine)[2],
              L"[ID]=1 OR [ID]=3 OR [ID]=5 OR [ID]=7 OR [ID]=9 OR [ID]=11 OR [ID]=13 OR [ID]=15 OR [ID]=17");
    EXPECT_EQ(CQVDMDatabaseOper::JoinConditionsWithOr({}), L"");
}

TEST_F(DeletionTest, DeleteWhereBatchesAndReportsFailures)
{
    for (int i = 1; i <= 120; ++i)
        ASSERT_TRUE(RunSql(file_, "INSERT INTO FloorTable_QD (ID, EngFloor) VALUES (" + std::to_string(i) + ", 'f')"));
    dblink::ConnectionPtr conn;
    ASSERT_TRUE(db_.Connect(conn));
    // The 101 conditions run as three statements, for IDs 1 to 50, 51 to 100 and 101. Index 60
    // lies in the second, so that one deletes nothing, and 50 + 1 = 51 rows go.
    std::vector<CString> conditions;
    for (int i = 1; i <= 101; ++i) conditions.push_back(CString::Formatted(L"[ID]=%d", i));
    testing::internal::CaptureStderr();
    conditions[60] = L"[Nope]=1";  // the second statement fails; the others still run
    EXPECT_FALSE(db_.DeleteWhere(*conn, L"FloorTable_QD", conditions));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count("FloorTable_QD"), 120 - 51);
    // An empty list of conditions deletes nothing and succeeds; it does not mean the whole table.
    EXPECT_TRUE(db_.DeleteWhere(*conn, L"FloorTable_QD", {}));
    EXPECT_TRUE(db_.DeleteWhere(*conn, L"FloorTable_QD", {L"[ID]>100"}));
    // IDs 101 to 120 are twenty rows, of which 101 was already gone, so nineteen go here and 51 to
    // 100 remain.
    EXPECT_EQ(Count("FloorTable_QD"), 120 - 51 - 19);  // 101 went with the third statement
}

TEST_F(DeletionTest, DeleteByKeysInOneTransaction)
{
    // The group's first GUID and its list of further GUIDs end up in one IN list, and its last
    // number becomes the component type. The code "-1" counts as not set, so QDCode must not occur
    // in the statement.
    ResultDeleteKeys keys{L"1F", L"第1层", {{L"g1", {L"g2"}, {1, 3}, 5}}};
    const auto one = db_.BuildDeleteByKeys(L"-1", L"", keys);
    ASSERT_EQ(one.size(), 1u);
    const CString clause =
        L" AND ( (ComponentTable_QD.[CompType]=5 AND ComponentTable_QD.[CompGUID] IN ( 'g1', 'g2') AND "
        L"AttrRecordTable_QD.[ItemType] IN (1,3))) );";
    EXPECT_EQ(one[0].Right(static_cast<int>(clause.size())), clause) << U8(one[0]);
    EXPECT_EQ(one[0].Find(L"DELETE * FROM ResultMappingTable_QD WHERE ResultMappingTable_QD.[ID] IN ( SELECT"), 0);
    EXPECT_EQ(one[0].Find(L"QDCode"), -1);
    // With the second floor name empty there is nothing to delete, and the call still reports
    // success.
    EXPECT_TRUE(db_.DeleteResultsByKeys(L"", L"", ResultDeleteKeys{L"1F", L"", keys.Groups}));

    QVResultTestKit::GeneratorOptions options;
    // One floor with 120 components and a single result each gives 120 keys, enough for more than
    // one statement.
    options.floors = 1;
    options.componentsPerFloor = 120;
    options.attrsPerComponent = 1;
    options.recordsPerAttr = 1;
    options.resultsPerRecord = 1;
    CalResultSet set = QVResultTestKit::GenerateResultSet(options);
    ASSERT_TRUE(db_.SaveResultData(set));
    ResultDeleteKeys all{L"1F", L"第1层", {}};
    // One group per component. The component at index 70 falls in the second of the three
    // statements, which is why the trigger below names its ID. RAISE(ABORT) undoes just the
    // statement it stops, so without a surrounding transaction the first statement's deletions
    // would stay.
    for (const auto& c : set.Components) all.Groups.push_back({c.CompGUID, {}, {}, c.CompType});
    ASSERT_EQ(db_.BuildDeleteByKeys(L"", L"", all).size(), 3u);
    // The second statement fails: the first is rolled back, the file stays as it was.
    ASSERT_TRUE(RunSql(file_, "CREATE TRIGGER refuse BEFORE DELETE ON ResultMappingTable_QD WHEN OLD.ComponentID = " +
                                  std::to_string(set.Components[70].ID) +
                                  " BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    // Taken after the trigger is created, because creating it changes the file too.
    const std::string before = Bytes();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(db_.DeleteResultsByKeys(L"", L"", all));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Bytes(), before);
    ASSERT_TRUE(RunSql(file_, "DROP TRIGGER refuse"));
    EXPECT_TRUE(db_.DeleteResultsByKeys(L"", L"", all));
    EXPECT_EQ(Count("ResultMappingTable_QD"), 0);
    // With the mapping table empty no row is referenced any more, so the purge has to empty all
    // six tables.
    EXPECT_TRUE(db_.PurgeUnmappedRows());
    for (const char* t :
         {"EngTable_QD", "FloorTable_QD", "ComponentTable_QD", "AttrTable_QD", "AttrRecordTable_QD", "ResultTable_QD"})
        EXPECT_EQ(Count(t), 0) << t;
}

TEST_F(DeletionTest, PurgeKeepsWhatIsMapped)
{
    // Nine engineering rows, of which the mapping names 3, 5 and 6; the purge has to remove IDs
    // below 3, above 6, and 4 in between.
    for (int i = 1; i <= 9; ++i)
        ASSERT_TRUE(RunSql(file_, "INSERT INTO EngTable_QD (ID) VALUES (" + std::to_string(i) + ")"));
    ASSERT_TRUE(
        RunSql(file_,
               "INSERT INTO ResultMappingTable_QD (EngID, FloorID, ComponentID, AttrID, AttrRecordID, ResultID) VALUES "
               "(3,1,1,1,1,1), (5,1,1,1,1,1), (6,1,1,1,1,1)"));
    EXPECT_TRUE(db_.PurgeUnmappedRows());
    EXPECT_EQ(QueryRows(file_, "SELECT ID FROM EngTable_QD ORDER BY ID"), (std::vector<std::string>{"3", "5", "6"}));
    // Without the mapping rows nothing is deleted.
    ASSERT_TRUE(RunSql(file_, "DROP TABLE ResultMappingTable_QD"));
    // A missing mapping table must not be taken for an empty one: that would make every row look
    // unmapped and delete the three that are left.
    EXPECT_FALSE(db_.PurgeUnmappedRows());
    EXPECT_EQ(Count("EngTable_QD"), 3);
}

TEST_F(DeletionTest, DeleteInAndOutsideASelection)
{
    QVResultTestKit::GeneratorOptions options;
    options.floors = 2;
    CalResultSet set = QVResultTestKit::GenerateResultSet(options);
    ASSERT_TRUE(db_.SaveResultData(set));
    // The floor "it's" gets an object number and a variable but no results, so its handling shows
    // in those two tables alone.
    ASSERT_TRUE(db_.SaveObjectNums({{1, L"1F"}, {1, L"2F"}, {1, L"it's"}}));
    ASSERT_TRUE(db_.SaveSysVariables({{L"1F", L"a"}, {L"2F", L"a"}, {L"it's", L"a"}}));
    const int total = Count("ResultMappingTable_QD");

    // Keeping 1F and the floor with an apostrophe deletes the rest, object numbers and variables too.
    ResultFilter keep1, keepQuote;
    keep1.EngFloors = {L"1F"};
    keepQuote.EngFloors = {L"it's"};
    ASSERT_TRUE(db_.DeleteResultsNotIn({keep1, keepQuote}));
    // The filters add up: a row stays if either of them selects it. The results of 2F go, and they
    // are half of the total.
    EXPECT_EQ(Count("ResultMappingTable_QD"), total / 2);
    EXPECT_EQ(QueryRows(file_, "SELECT ByFloor FROM ObjectNumTable ORDER BY ByFloor"),
              (std::vector<std::string>{"1F", "it's"}));
    EXPECT_EQ(QueryRows(file_, "SELECT EngFloor FROM SysVariableTable ORDER BY EngFloor"),
              (std::vector<std::string>{"1F", "it's"}));

    // A code selection, with one component excluded.
    ResultFilter byCode;
    byCode.QDCode = set.Engs[0].QDCode;
    byCode.ExcludedCompGUIDs = {set.Components[0].CompGUID};
    // The expected number comes from a join written out here, independent of the statement that
    // db_ builds.
    const int coded =
        std::stoi(QueryRows(file_,
                            "SELECT COUNT(*) FROM ResultMappingTable_QD m, EngTable_QD e, ComponentTable_QD c WHERE "
                            "m.EngID=e.ID AND m.ComponentID=c.ID AND e.QDCode='" +
                                U8(byCode.QDCode) + "' AND c.CompGUID<>'" + U8(set.Components[0].CompGUID) + "'")[0]);
    // Without this check the comparison below would also hold for a selection that matches
    // nothing.
    ASSERT_GT(coded, 0);
    const int before = Count("ResultMappingTable_QD");
    ASSERT_TRUE(db_.DeleteResultsIn(byCode));
    EXPECT_EQ(Count("ResultMappingTable_QD"), before - coded);

    // Alternatives that list components: one statement each.
    ResultFilter byComponents;
    byComponents.ComponentFilters = {
        {-1, {set.Components[1].CompGUID}, {}}, {}, {-1, {set.Components[2].CompGUID}, {95}}};
    byComponents.ExcludedCompGUIDs = {set.Components[1].CompGUID};  // not consulted with listed components
    std::vector<CString> statements;
    // When components are listed, the statements go into the vector and the returned text is
    // empty. The alternative without conditions in the middle yields no statement, hence two for
    // three.
    EXPECT_TRUE(db_.BuildDeleteResultsIn(byComponents, statements).empty());
    EXPECT_EQ(statements.size(), 2u);
    for (const auto& sql : statements) EXPECT_EQ(sql.Find(L"NOT IN"), -1) << U8(sql);
    EXPECT_TRUE(db_.DeleteResultsIn(byComponents));
    ResultFilter nothing;
    // Matching no row is no failure; the deletion still succeeds.
    nothing.ComponentFilters = {{-1, {L"none"}, {}}};
    EXPECT_TRUE(db_.DeleteResultsIn(nothing));
    ResultFilter broken;
    broken.ComponentFilters = {{}, {}};  // names nothing: "()" is refused by the database
    testing::internal::CaptureStderr();
    EXPECT_FALSE(db_.DeleteResultsIn(broken));
    testing::internal::GetCapturedStderr();
}

// What a deletion outside a selection keeps: the complete results the filters select (every complete
// one for no filter or one without conditions), and, when the filters name engineering floors, the
// object numbers and variables of those floors alone. The floors' names are matched as they are,
// apostrophes included; the norm results are never touched.
TEST(DeletionOutsideASelection, KeepsWhatTheFiltersSelect)
{
    // In the order SQLite sorts them, since the queries below use ORDER BY: after "B'" the second
    // apostrophe comes before the digit 1.
    const std::vector<std::string> allFloors{"1F", "2F", "B''1", "B'1"};
    ResultFilter none, one, oneAndTwo, two, noCode, otherFloor, apostrophe, doubled;
    one.EngFloors = {L"1F"};
    oneAndTwo.EngFloors = {L"1F", L"2F"};
    two.EngFloors = {L"2F"};
    noCode.QDCode = L"none";
    otherFloor.EngFloors = {L"9F"};
    apostrophe.EngFloors = {L"B'1"};
    doubled.EngFloors = {L"B''1"};
    const struct {
        // The two lists differ where a filter has conditions but names no floor: a code that
        // selects nothing removes every result, yet object numbers and variables of all four
        // floors stay. Naming 9F, which does not exist, removes those as well.
        const char* name;
        std::vector<ResultFilter> filters;
        std::vector<std::string> resultFloors, floorsKept;
    } cases[] = {
        {"no filter", {}, allFloors, allFloors},
        {"one filter without conditions", {none}, allFloors, allFloors},
        {"1F and 2F, then 2F", {oneAndTwo, two}, {"1F", "2F"}, {"1F", "2F"}},
        {"1F, then 2F", {one, two}, {"1F", "2F"}, {"1F", "2F"}},
        {"a code that selects nothing", {noCode}, {}, allFloors},
        {"a floor that selects nothing", {otherFloor}, {}, {}},
        {"a floor with an apostrophe", {apostrophe}, {"B'1"}, {"B'1"}},
        {"a floor with two apostrophes", {doubled}, {"B''1"}, {"B''1"}},
    };
    TestKit::TempFolder dir("notin");
    int at = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a database file of its own, because the deletion before it would have
        // removed rows it needs.
        const std::string file = dir.Path() + std::to_string(++at) + ".mdb";
        ASSERT_TRUE(QVResultTestKit::CreateEmptyDatabase(file, kNewestDbVersion));
        CQVDMDatabaseOper db;
        ASSERT_TRUE(db.Open(CString(os::text::FromUtf8(file)), true));
        QVResultTestKit::GeneratorOptions options;
        options.floors = 4;
        options.resultsPerRecord = 1;
        CalResultSet bills = QVResultTestKit::GenerateResultSet(options);
        // Floors and components both carry the floor's name, so both are renamed before saving.
        // The generated name starts with the floor's number: "3F" is read as 3 and picks index 2.
        const CString names[] = {L"1F", L"2F", L"B'1", L"B''1"};
        for (std::size_t f = 0; f < bills.Floors.size(); ++f) bills.Floors[f].EngFloor = names[f];
        for (auto& component : bills.Components)
            component.EngFloor = names[std::stoi(U8(component.EngFloor)) - 1];  // "3F" -> B'1
        ASSERT_TRUE(db.SaveResultData(bills));
        // Norm results go into the same file so that it can be shown they survive. The kind is
        // switched back before the deletion, which would otherwise work on the norm tables.
        db.SetItemKind(false);
        options.isQD = false;
        options.tag = L"N";
        CalResultSet norms = QVResultTestKit::GenerateResultSet(options);
        ASSERT_TRUE(db.SaveResultData(norms));
        db.SetItemKind(true);
        // A mapping row whose engineering row is missing is no complete result.
        ASSERT_TRUE(RunSql(file,
                           "INSERT INTO ResultMappingTable_QD (EngID, FloorID, ComponentID, AttrID, AttrRecordID, "
                           "ResultID) SELECT 9999, FloorID, ComponentID, AttrID, AttrRecordID, ResultID FROM "
                           "ResultMappingTable_QD LIMIT 1"));
        for (const CString& floor : names) {
            ASSERT_TRUE(db.SaveObjectNums({{1, floor}}));
            ASSERT_TRUE(db.SaveSysVariables({{floor, L"a"}}));
        }
        const std::string normsBefore = QueryRows(file, "SELECT COUNT(*) FROM ResultMappingTable_DE")[0];

        ASSERT_TRUE(db.DeleteResultsNotIn(c.filters));
        EXPECT_EQ(QueryRows(file,
                            "SELECT DISTINCT f.EngFloor FROM ResultMappingTable_QD m JOIN FloorTable_QD f ON "
                            "m.FloorID = f.ID ORDER BY 1"),
                  c.resultFloors);
        // The query above joins only the floors, and the incomplete row borrows the floor of a
        // complete one, so its removal has to be checked separately. It goes even when no filter
        // is given.
        EXPECT_EQ(QueryRows(file, "SELECT COUNT(*) FROM ResultMappingTable_QD WHERE EngID = 9999")[0], "0");
        // The generated results are spread evenly over the four floors, so two kept floors, for
        // example, must leave half of the entries.
        if (!c.resultFloors.empty()) {  // every result of a kept floor stays
            EXPECT_EQ(QueryRows(file, "SELECT COUNT(*) FROM ResultMappingTable_QD")[0],
                      std::to_string(bills.Entries.size() / 4 * c.resultFloors.size()));
        }
        EXPECT_EQ(QueryRows(file, "SELECT COUNT(*) FROM ResultMappingTable_DE")[0], normsBefore);
        EXPECT_EQ(QueryRows(file, "SELECT ByFloor FROM ObjectNumTable ORDER BY 1"), c.floorsKept);
        EXPECT_EQ(QueryRows(file, "SELECT EngFloor FROM SysVariableTable ORDER BY 1"), c.floorsKept);
    }
}

// Under norm items a norm code alone selects in one statement; the bill code is not consulted, and the
// other rows of the deleted results stay until the purge.
TEST_F(DeletionTest, ANormCodeSelectsUnderNormItems)
{
    db_.SetItemKind(false);
    QVResultTestKit::GeneratorOptions options;
    options.isQD = false;
    CalResultSet set = QVResultTestKit::GenerateResultSet(options);
    ASSERT_TRUE(db_.SaveResultData(set));
    ResultFilter byCode;
    byCode.QDCode = L"ignored";
    byCode.DECode = set.Engs[0].DECode;
    // Here the single statement is the returned text and the vector stays empty, the reverse of a
    // selection that lists components.
    std::vector<CString> perAlternative;
    const CString sql = db_.BuildDeleteResultsIn(byCode, perAlternative);
    EXPECT_TRUE(perAlternative.empty());
    EXPECT_EQ(sql.Right(2), L");");
    EXPECT_EQ(sql.Find(L"QDCode"), -1);
    const std::string coded =
        "SELECT COUNT(*) FROM ResultMappingTable_DE m, EngTable_DE e WHERE m.EngID=e.ID AND e.DECode='" +
        U8(byCode.DECode) + "'";
    ASSERT_GT(std::stoi(QueryRows(file_, coded)[0]), 0);
    // Both counts and the number of matching rows have to be read before the deletion, as the rows
    // they are compared with are then gone.
    const int before = Count("ResultMappingTable_DE"), engs = Count("EngTable_DE");
    const int gone = std::stoi(QueryRows(file_, coded)[0]);
    ASSERT_TRUE(db_.DeleteResultsIn(byCode));
    EXPECT_EQ(QueryRows(file_, coded)[0], "0");
    EXPECT_EQ(Count("ResultMappingTable_DE"), before - gone);
    EXPECT_EQ(Count("EngTable_DE"), engs);

    // The bill code "q" is passed in both kinds: under norm items it is left out, under bill items
    // it appears. "0" and "-1" are left out even under bill items. Find gives -1 when the text
    // does not occur.
    ResultDeleteKeys keys{L"1F", L"第1层", {{L"g1", {}, {}, 5}}};
    for (const auto& statement : db_.BuildDeleteByKeys(L"q", L"", keys)) EXPECT_EQ(statement.Find(L"QDCode"), -1);
    db_.SetItemKind(true);
    for (const wchar_t* unset : {L"0", L"-1"})
        for (const auto& statement : db_.BuildDeleteByKeys(unset, L"", keys)) EXPECT_EQ(statement.Find(L"QDCode"), -1);
    for (const auto& statement : db_.BuildDeleteByKeys(L"q", L"", keys)) EXPECT_NE(statement.Find(L"QDCode"), -1);
}

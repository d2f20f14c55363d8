#include <gtest/gtest.h>

#include "ResultFileTest.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "QVResultTestKit/ResultDatabase.h"
#include "QVResultTestKit/ResultGenerator.h"
#include "TestKit/TempFolder.h"
#include "Utf8Text.h"
#include "database/DatabaseOper.h"
#include "database/ListText.h"
#include "database/ResultIndex.h"
#include "database/RowIO.h"
#include "os/TextCodec.h"
#include "tool/ComTool.h"

using QVResultTestKit::EntryText;
using QVResultTestKit::GenerateResultSet;
using QVResultTestKit::GeneratorOptions;
using QVResultTestKit::QueryRows;
using QVResultTestKit::RunSql;

namespace {

class SaveLoadTest : public ResultFileTest {
protected:
    std::vector<std::wstring> Texts(const CalResultSet& set) const
    {
        std::vector<std::wstring> out;
        for (const auto& e : set.Entries) out.push_back(EntryText(set, e));
        std::sort(out.begin(), out.end());
        return out;
    }
    int Count(const char* table) const
    {
        return std::stoi(QueryRows(file_, std::string("SELECT COUNT(*) FROM ") + table)[0]);
    }

    // The index positions as entry texts: every group's bill entry with its norm entries, then the
    // loose ones, so two sets with their entries in different orders compare.
    std::vector<std::wstring> IndexTexts(const CalResultSet& set) const
    {
        std::vector<std::wstring> out;
        for (const auto& g : set.ResultGroups) {
            std::wstring text = EntryText(set, set.Entries[g.MainEntry]);
            for (int e : g.Entries) text += L"\n  " + EntryText(set, set.Entries[e]);
            out.push_back(text);
        }
        for (int e : set.LooseEntries) out.push_back(L"loose " + EntryText(set, set.Entries[e]));
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

// A generated set saved into an empty file loads back equal, floor by floor with the index and
// whole in both orders, with the stored IDs written back into the set.
TEST_F(SaveLoadTest, SavedSetLoadsBackEqual)
{
    GeneratorOptions options;
    options.floors = 3;
    CalResultSet saved = GenerateResultSet(options);
    CQVDMComTool().BuildResultIndex(saved);
    ASSERT_TRUE(db_.SaveResultData(saved));
    EXPECT_EQ(Count("ResultMappingTable_QD"), static_cast<int>(saved.Entries.size()));
    EXPECT_EQ(Count("AttrRecordTable_QD"), static_cast<int>(saved.AttrRecords.size()));
    for (const auto& c : saved.Components) EXPECT_GT(c.ID, 0);
    EXPECT_EQ(saved.Results.back()->ID, static_cast<int>(saved.Results.size()));
    ASSERT_FALSE(saved.ResultGroups.empty());

    CalResultSet byFloor;
    for (const auto& floor : saved.Floors) {
        CalResultSet one;
        ASSERT_TRUE(db_.LoadFloorResults({floor.EngFloor}, L"", L"", one, true));
        EXPECT_EQ(one.Floors.size(), 1u);
        EXPECT_EQ(IndexTexts(one).size(), one.ResultGroups.size() + one.LooseEntries.size());
        for (const auto& e : one.Entries) EXPECT_EQ(one.Floors[e.FloorIndex].EngFloor, floor.EngFloor);
        ASSERT_TRUE(db_.LoadFloorResults({floor.EngFloor}, L"", L"", byFloor, true));
    }
    EXPECT_EQ(Texts(byFloor), Texts(saved));
    EXPECT_EQ(IndexTexts(byFloor), IndexTexts(saved));
    // Each row stored once per set, under the ID the save wrote back.
    EXPECT_EQ(byFloor.Components.size(), saved.Components.size());
    EXPECT_EQ(byFloor.Results.size(), saved.Results.size());

    for (bool ordered : {false, true}) {
        CalResultSet whole;
        ASSERT_TRUE(db_.LoadResultData(whole, L"0", L"-1", ordered, true));
        EXPECT_EQ(Texts(whole), Texts(saved)) << ordered;
        EXPECT_EQ(IndexTexts(whole), IndexTexts(saved)) << ordered;
        EXPECT_EQ(whole.Engs.size(), saved.Engs.size());
        if (!ordered) {
            for (std::size_t i = 0; i < whole.Entries.size(); ++i) EXPECT_EQ(whole.Entries[i].MappingID, i + 1);
        } else {
            for (std::size_t i = 1; i < whole.Entries.size(); ++i) {
                const auto& a = whole.Entries[i - 1];
                const auto& b = whole.Entries[i];
                EXPECT_LE(whole.Floors[a.FloorIndex].QualityFloor, whole.Floors[b.FloorIndex].QualityFloor);
            }
        }
    }

    // Codes filter; a norm code works in both modes.
    CalResultSet coded;
    ASSERT_TRUE(db_.LoadFloorResults({}, saved.Engs[1].QDCode, saved.Engs[1].DECode, coded, false));
    ASSERT_FALSE(coded.Entries.empty());
    EXPECT_EQ(coded.Engs.size(), 1u);
    CalResultSet none;
    ASSERT_TRUE(db_.LoadResultData(none, L"", L"nothing", false, false));
    EXPECT_TRUE(none.Entries.empty());
    EXPECT_EQ(none.Engs.size(), saved.Engs.size());
}

// A load that builds the index groups its entries as the tool's index of the loaded set does,
// grades included (the whole load takes each result's grade as it reads the result): with one
// engineering row the results of a record share a key but for their grades, on the post-cast strips
// (types 109 and 1010) whose concrete records take a grade.
TEST_F(SaveLoadTest, LoadedIndexIsTheToolsIndexOfTheLoadedSet)
{
    GeneratorOptions options;
    options.engRows = 1;
    options.componentsPerFloor = 8;  // every type of the generator
    options.resultsPerRecord = 5;
    CalResultSet saved = GenerateResultSet(options);
    const wchar_t* grades[] = {L"C30", L"C40", L"C30", L"", L"C40"};
    for (std::size_t i = 0; i < saved.Results.size(); ++i) saved.Results[i]->ResultItems[0].Expression = grades[i % 5];
    ASSERT_TRUE(db_.SaveResultData(saved));
    CQVDMComTool tool;
    CalResultSet whole, byFloor;
    ASSERT_TRUE(db_.LoadResultData(whole, L"", L"", false, true));
    ASSERT_TRUE(db_.LoadFloorResults({}, L"", L"", byFloor, true));
    for (CalResultSet* set : {&whole, &byFloor}) {
        ASSERT_EQ(set->Entries.size(), saved.Entries.size());
        const std::vector<std::wstring> loaded = IndexTexts(*set);
        tool.BuildResultIndex(*set);
        EXPECT_EQ(loaded, IndexTexts(*set));
    }
    // The strips' bill results lead only the norm results of their grade.
    std::size_t stripGroups = 0;
    for (const ResultGroup& g : whole.ResultGroups) {
        if (!IsGradeKeyedType(whole.Components[whole.Entries[g.MainEntry].ComponentIndex].CompType)) continue;
        ++stripGroups;
        EXPECT_EQ(g.Entries.size(),
                  whole.AttrRecords[whole.Entries[g.MainEntry].AttrRecordIndex].ItemType == 95 ? 1u : 4u);
    }
    EXPECT_GT(stripGroups, 0u);
}

// The IDs a save writes back name the rows it stored, also behind earlier rows whose tail was
// deleted (the table numbers on from the highest ID it ever gave), and the mapping rows name them.
TEST_F(SaveLoadTest, WrittenBackIdsNameTheStoredRows)
{
    GeneratorOptions options;
    options.floors = 1;
    CalResultSet first = GenerateResultSet(options);
    ASSERT_TRUE(db_.SaveResultData(first));
    QueryRows(file_, "DELETE FROM ResultTable_QD WHERE ID > 5");
    options.tag = L"S";
    CalResultSet second = GenerateResultSet(options);
    for (std::size_t i = 0; i < second.Results.size(); ++i) second.Results[i]->QdListIndex = 1000 + static_cast<int>(i);
    ASSERT_TRUE(db_.SaveResultData(second));
    EXPECT_EQ(second.Results.front()->ID, static_cast<int>(first.Results.size()) + 1);
    for (std::size_t i = 0; i < second.Results.size(); ++i) {
        EXPECT_EQ(QueryRows(file_,
                            "SELECT QdListIndex FROM ResultTable_QD WHERE ID=" + std::to_string(second.Results[i]->ID)),
                  (std::vector<std::string>{std::to_string(1000 + i)}));
    }
    const std::vector<std::string> mapped = QueryRows(file_, "SELECT ResultID FROM ResultMappingTable_QD WHERE ID > " +
                                                                 std::to_string(first.Entries.size()) + " ORDER BY ID");
    ASSERT_EQ(mapped.size(), second.Entries.size());
    for (std::size_t i = 0; i < mapped.size(); ++i)
        EXPECT_EQ(mapped[i], std::to_string(second.Results[second.Entries[i].ResultIndex]->ID));
}

// Rows already stored are reused: equal engineering rows and floors, components by type and GUID
// (rewritten, floor kept), attribute sets by identity (rewritten), records by RefGUID (kept);
// results are always added.
TEST_F(SaveLoadTest, ReuseRules)
{
    GeneratorOptions options;
    options.floors = 1;
    options.componentsPerFloor = 2;
    CalResultSet first = GenerateResultSet(options);
    ASSERT_TRUE(db_.SaveResultData(first));

    CalResultSet second = GenerateResultSet(options);
    second.Engs[0].OutDesignLevel += 0.0004;  // equal within 0.001
    second.Engs[1].OutDesignLevel += 0.0015;  // not equal
    second.Floors[0].FloorHeight += 0.0005;
    second.Components[0].EngFloor = L"elsewhere";
    second.Components[0].AxisPosition = L"moved";
    second.Attrs[0].DispName = L"renamed";
    second.AttrRecords[0].Name = L"not rewritten";
    ASSERT_TRUE(db_.SaveResultData(second));
    EXPECT_EQ(second.Engs[0].ID, first.Engs[0].ID);
    EXPECT_NE(second.Engs[1].ID, first.Engs[1].ID);
    EXPECT_EQ(second.Floors[0].ID, first.Floors[0].ID);
    EXPECT_EQ(second.Components[0].ID, first.Components[0].ID);
    EXPECT_EQ(second.Attrs[0].ID, first.Attrs[0].ID);
    EXPECT_EQ(second.AttrRecords[0].ID, first.AttrRecords[0].ID);
    EXPECT_EQ(Count("EngTable_QD"), static_cast<int>(first.Engs.size()) + 1);
    EXPECT_EQ(Count("ComponentTable_QD"), static_cast<int>(first.Components.size()));
    EXPECT_EQ(Count("ResultTable_QD"), static_cast<int>(2 * first.Results.size()));
    const std::string comp = std::to_string(first.Components[0].ID);
    EXPECT_EQ(QueryRows(file_, "SELECT EngFloor, AxisPosition FROM ComponentTable_QD WHERE ID=" + comp),
              (std::vector<std::string>{"1F|moved"}));
    EXPECT_EQ(QueryRows(file_, "SELECT DispName FROM AttrTable_QD WHERE ID=" + std::to_string(first.Attrs[0].ID)),
              (std::vector<std::string>{"renamed"}));
    EXPECT_EQ(
        QueryRows(file_, "SELECT Name FROM AttrRecordTable_QD WHERE ID=" + std::to_string(first.AttrRecords[0].ID)),
        (std::vector<std::string>{"混凝土"}));

    // Within one set: two new components of one type and GUID are two rows; two attribute sets of
    // one identity one row; two records of one RefGUID one row; names keep their last 255 characters.
    CalResultSet twins = GenerateResultSet([] {
        GeneratorOptions o;
        o.floors = 1;
        o.componentsPerFloor = 2;
        o.tag = L"T";
        return o;
    }());
    twins.Components[1].CompGUID = twins.Components[0].CompGUID;
    twins.Components[1].CompType = twins.Components[0].CompType;
    twins.Attrs[1].Identity = twins.Attrs[0].Identity;
    twins.AttrRecords[1].RefGUID = twins.AttrRecords[0].RefGUID;
    twins.Engs[0].QDName = CString(45, L'x') + CString(255, L'y');
    twins.Engs[0].QDCode = L"new";
    ASSERT_TRUE(db_.SaveResultData(twins));
    EXPECT_NE(twins.Components[0].ID, twins.Components[1].ID);
    EXPECT_EQ(twins.Attrs[0].ID, twins.Attrs[1].ID);
    EXPECT_EQ(twins.AttrRecords[0].ID, twins.AttrRecords[1].ID);
    EXPECT_EQ(QueryRows(file_, "SELECT length(QDName), substr(QDName, 1, 1) FROM EngTable_QD WHERE ID=" +
                                   std::to_string(twins.Engs[0].ID)),
              (std::vector<std::string>{"255|y"}));
    // The same name offered again matches the stored one.
    CalResultSet again = GenerateResultSet(GeneratorOptions{});
    again.Engs[0] = twins.Engs[0];
    ASSERT_TRUE(db_.SaveResultData(again));
    EXPECT_EQ(again.Engs[0].ID, twins.Engs[0].ID);
    // An engineering row of the other item kind matches nothing.
    again.Engs[0].IsQD = false;
    ASSERT_TRUE(db_.SaveResultData(again));
    EXPECT_NE(again.Engs[0].ID, twins.Engs[0].ID);
}

// A stored name keeps its last 255 UTF-16 code units, as the design's column holds them: a
// character above U+FFFF counts two, and one that the cut would split is left out.
TEST(StoredNames, KeepTheirLast255CodeUnits)
{
    const CString astral = L"\U00010000";
    auto repeat = [](const CString& text, int n) {
        CString out;
        for (int i = 0; i < n; ++i) out += text;
        return out;
    };
    const struct {
        CString name, stored;
    } cases[] = {
        {repeat(L"x", 255), repeat(L"x", 255)},
        {repeat(L"x", 300), repeat(L"x", 255)},
        {repeat(L"x", 200) + repeat(astral, 60), repeat(L"x", 135) + repeat(astral, 60)},
        {L"b" + repeat(astral, 128), repeat(astral, 127)},
    };
    for (const auto& c : cases) EXPECT_EQ(StoredName(c.name), c.stored) << c.name.size();
}

TEST_F(SaveLoadTest, RefusalsAndFailures)
{
    CalResultSet rowsOnly = GenerateResultSet(GeneratorOptions{});
    rowsOnly.Entries.clear();
    EXPECT_TRUE(db_.SaveResultData(rowsOnly));
    EXPECT_EQ(Count("EngTable_QD"), 0);

    CalResultSet outside = GenerateResultSet(GeneratorOptions{});
    outside.Entries.back().AttrIndex = static_cast<int>(outside.Attrs.size());
    EXPECT_FALSE(db_.SaveResultData(outside));
    EXPECT_EQ(Count("EngTable_QD"), 0);
    outside.Entries.back().AttrIndex = -1;
    EXPECT_FALSE(db_.SaveResultData(outside));

    // A failure while results are written: the rows of the earlier tables stay, no result and no
    // mapping row is stored.
    ASSERT_TRUE(
        QVResultTestKit::RunSql(file_,
                                "CREATE TRIGGER refuse BEFORE INSERT ON ResultTable_QD WHEN NEW.QdListIndex = 1 "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    CalResultSet failing = GenerateResultSet(GeneratorOptions{});
    EXPECT_FALSE(db_.SaveResultData(failing));
    EXPECT_EQ(Count("AttrRecordTable_QD"), static_cast<int>(failing.AttrRecords.size()));
    EXPECT_EQ(Count("ResultTable_QD"), 0);
    EXPECT_EQ(Count("ResultMappingTable_QD"), 0);

    // A table that cannot be opened stops the save.
    ASSERT_TRUE(QVResultTestKit::RunSql(file_, "DROP TRIGGER refuse; DROP TABLE AttrTable_QD;"));
    CalResultSet noTable = GenerateResultSet(GeneratorOptions{});
    EXPECT_FALSE(db_.SaveResultData(noTable));
    EXPECT_EQ(Count("ResultMappingTable_QD"), 0);
    // Nor is a load without the table a load of no results: it fails, naming the table and the file.
    CalResultSet loaded;
    EXPECT_FALSE(db_.LoadFloorResults({}, L"", L"", loaded, true));
    EXPECT_TRUE(loaded.Entries.empty());
    EXPECT_EQ(db_.GetLastErrorText(), L"no such table: AttrTable_QD: " + db_.DatabasePath());
}

// Up to 9999 GUIDs go into the statement; from 10000 on the floor is read and filtered in memory,
// its other components' rows staying in the set without entries.
TEST_F(SaveLoadTest, ComponentLoads)
{
    GeneratorOptions options;
    options.floors = 2;
    options.componentsPerFloor = 4;
    CalResultSet saved = GenerateResultSet(options);
    ASSERT_TRUE(db_.SaveResultData(saved));
    const CString wanted = saved.Components[1].CompGUID;
    for (int fill : {9998, 9999}) {
        std::vector<CString> guids(fill, L"none'x");
        guids.push_back(wanted);
        CalResultSet set;
        ASSERT_TRUE(db_.LoadResultsByComponents(guids, L"1F", L"", L"", set, true));
        ASSERT_FALSE(set.Entries.empty()) << fill;
        for (const auto& e : set.Entries) EXPECT_EQ(set.Components[e.ComponentIndex].CompGUID, wanted);
        if (fill == 9998) {
            EXPECT_EQ(set.Components.size(), 1u);
        } else EXPECT_EQ(set.Components.size(), 4u);  // the floor's other components came along
    }
    CalResultSet floorOnly;
    ASSERT_TRUE(db_.LoadResultsByComponents({}, L"2F", L"", L"", floorOnly, false));
    EXPECT_EQ(floorOnly.Components.size(), 4u);
    CalResultSet quoted;
    ASSERT_TRUE(db_.LoadFloorResults({L"1F", L"it's"}, L"", L"", quoted, false));
    EXPECT_EQ(quoted.Floors.size(), 1u);
}

// Engineering rows are read by the database's version: the integer codes of version 4 as their
// decimal text, the texts of version 5 as stored, a null name as the empty text; on the seven-table
// join, whose name ID is the mapping row's, the row's ID stays 0.
TEST_F(SaveLoadTest, EngineeringRowsReadByVersion)
{
    const std::string v4 = dir_.Path() + "v4.mdb";
    ASSERT_TRUE(QVResultTestKit::CreateEmptyDatabase(v4, 4));
    const char insert[] =
        "INSERT INTO EngTable_QD (QDCode, DECode, QDName, DEName, OutDesignLevel, NaturalLevel) VALUES ";
    ASSERT_TRUE(RunSql(v4, std::string(insert) + "(12, 7, NULL, 'd', 1.5, 0)"));
    ASSERT_TRUE(RunSql(file_, std::string(insert) + "('012', 'A-1', 'n', NULL, 0, 0)"));
    const struct {
        std::string file;
        int version;
        const wchar_t *qdCode, *deCode, *qdName, *deName;
    } cases[] = {{v4, 4, L"12", L"7", L"", L"d"}, {file_, 5, L"012", L"A-1", L"n", L""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        CQVDMDatabaseOper db;
        ASSERT_TRUE(db.Open(CString(os::text::FromUtf8(c.file)), true));
        dblink::ConnectionPtr conn;
        ASSERT_TRUE(db.Connect(conn));
        const dblink::CursorPtr cursor = conn->OpenCursor(L"SELECT * FROM EngTable_QD");
        EngRow row;
        ReadEngRow(*cursor, EngColumns(*cursor, true), row, c.version, true);
        EXPECT_EQ(row.ID, 1);
        EXPECT_EQ(row.QDCode, c.qdCode);
        EXPECT_EQ(row.DECode, c.deCode);
        EXPECT_EQ(row.QDName, c.qdName);
        EXPECT_EQ(row.DEName, c.deName);
        db.CloseConnection(conn);
    }

    CalResultSet saved = GenerateResultSet(GeneratorOptions{});
    ASSERT_TRUE(db_.SaveResultData(saved));
    dblink::ConnectionPtr conn;
    ASSERT_TRUE(db_.Connect(conn));
    const dblink::CursorPtr join = conn->OpenCursor(db_.BuildResultJoinSelect());
    ASSERT_FALSE(join->IsEOF());
    EngRow row;
    ReadEngRow(*join, EngColumns(*join, false), row, 5, true);
    EXPECT_EQ(row.ID, 0);
    EXPECT_FALSE(row.QDName.empty());
    db_.CloseConnection(conn);
}

// What a save finds stored: an engineering row by its name's last 255 characters (a stored row holding
// the first 255 is another row), an attribute record whose RefGUID is stored twice by the row read first;
// a result without edits leaves its edit column empty (null), one with an edit stores it.
TEST_F(SaveLoadTest, StoredRowsAreFoundByWhatASaveWrites)
{
    GeneratorOptions options;
    options.floors = options.componentsPerFloor = options.attrsPerComponent = options.recordsPerAttr = 1;
    options.resultsPerRecord = 2;
    CalResultSet set = GenerateResultSet(options);
    for (auto& e : set.Engs) e.QDName = CString(45, L'h') + CString(255, L't') + e.QDName;
    const EngRow& eng = set.Engs[set.Entries[0].EngIndex];
    ASSERT_TRUE(RunSql(
        file_,
        "INSERT INTO EngTable_QD (ID, QDCode, DECode, QDName, DEName, OutDesignLevel, NaturalLevel) VALUES (70, '" +
            U8(eng.QDCode) + "', '" + U8(eng.DECode) + "', '" + U8(eng.QDName.Left(255)) + "', '" + U8(eng.DEName) +
            "', " + std::to_string(eng.OutDesignLevel) + ", " + std::to_string(eng.NaturalLevel) + ")"));
    for (auto& r : set.AttrRecords) r.RefGUID = L"dup";
    ASSERT_TRUE(RunSql(file_,
                       "INSERT INTO AttrRecordTable_QD (ID, RefGUID, ItemType) VALUES (50, 'dup', 1), (40, "
                       "'dup', 1)"));
    for (auto& r : set.Results) r->UserEditResult = {};
    set.Results[1]->UserEditResult[2] = L"5";
    ASSERT_TRUE(db_.SaveResultData(set));
    EXPECT_NE(eng.ID, 70);
    EXPECT_EQ(set.AttrRecords[0].ID, 40);
    const auto edit = [&](int result) {
        return QueryRows(file_, "SELECT ifnull(UserEditResult, 'null') FROM ResultTable_QD WHERE ID=" +
                                    std::to_string(set.Results[result]->ID));
    };
    EXPECT_EQ(edit(0), std::vector<std::string>{"null"});
    EXPECT_EQ(edit(1), std::vector<std::string>{"~~~~5~~~~~~~~~~~~~~"});
    // Offered again, the row whose name the save cut matches.
    CalResultSet again = GenerateResultSet(options);
    again.Engs = set.Engs;
    ASSERT_TRUE(db_.SaveResultData(again));
    EXPECT_EQ(again.Engs[set.Entries[0].EngIndex].ID, eng.ID);
}

// Entries that name the same six rows each get a mapping row of their own, with equal keys.
TEST_F(SaveLoadTest, EntriesOfTheSameRowsEachGetAMappingRow)
{
    GeneratorOptions options;
    options.floors = options.componentsPerFloor = options.attrsPerComponent = options.recordsPerAttr = 1;
    options.resultsPerRecord = 1;
    CalResultSet set = GenerateResultSet(options);
    ASSERT_EQ(set.Entries.size(), 1u);
    set.Entries = {set.Entries[0], set.Entries[0], set.Entries[0]};
    ASSERT_TRUE(db_.SaveResultData(set));
    const auto keys = QueryRows(
        file_, "SELECT EngID, FloorID, ComponentID, AttrID, AttrRecordID, ResultID FROM ResultMappingTable_QD");
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[1], keys[0]);
    EXPECT_EQ(keys[2], keys[0]);
    // Loaded back: three entries of the one result row.
    CalResultSet loaded;
    ASSERT_TRUE(db_.LoadResultData(loaded, L"", L"", false, false));
    ASSERT_EQ(loaded.Entries.size(), 3u);
    EXPECT_EQ(loaded.Results.size(), 1u);
    for (const auto& e : loaded.Entries) EXPECT_EQ(e.ResultIndex, 0);
}

// What the loads select and how they fail: unset or other-kind codes add no condition; a floor with an
// apostrophe is matched as it is; norm results are loaded without the index; a mapping row whose keys
// are missing is skipped; a database without its mapping table, or one that cannot be opened, fails
// the load (the design let the first pass as no results).
TEST_F(SaveLoadTest, LoadsAndTheirFailures)
{
    const struct {
        bool isQD;
        const wchar_t *qdCode, *deCode;
        bool hasQD, hasDE;
    } codes[] = {
        {true, L"0", L"", false, false}, {true, L"-1", L"-1", false, false}, {true, L"", L"0", false, false},
        {true, L"q", L"d", true, true},  {false, L"q", L"", false, false},   {false, L"q", L"d", false, true},
    };
    for (const auto& c : codes) {
        db_.SetItemKind(c.isQD);
        const CString sql = db_.BuildCodeConditions(c.qdCode, c.deCode);
        EXPECT_EQ(sql.Find(L"QDCode") >= 0, c.hasQD) << U8(sql);
        EXPECT_EQ(sql.Find(L"DECode") >= 0, c.hasDE) << U8(sql);
    }
    db_.SetItemKind(true);

    GeneratorOptions options;
    options.floors = 2;
    CalResultSet bills = GenerateResultSet(options);
    bills.Floors[1].EngFloor = L"it's";
    for (auto& comp : bills.Components)
        if (comp.EngFloor == L"2F") comp.EngFloor = L"it's";
    ASSERT_TRUE(db_.SaveResultData(bills));
    CalResultSet quoted;
    ASSERT_TRUE(db_.LoadFloorResults({L"it's"}, L"", L"", quoted, false));
    ASSERT_FALSE(quoted.Entries.empty());
    for (const auto& e : quoted.Entries) EXPECT_EQ(quoted.Components[e.ComponentIndex].EngFloor, L"it's");

    db_.SetItemKind(false);
    options.isQD = false;
    CalResultSet norms = GenerateResultSet(options);
    ASSERT_TRUE(db_.SaveResultData(norms));
    CalResultSet normLoad;
    ASSERT_TRUE(db_.LoadResultData(normLoad, L"", L"", false, true));
    ASSERT_FALSE(normLoad.Entries.empty());
    EXPECT_TRUE(normLoad.ResultGroups.empty() && normLoad.LooseEntries.empty());
    db_.SetItemKind(true);
    CalResultSet billLoad;
    ASSERT_TRUE(db_.LoadResultData(billLoad, L"", L"", false, true));
    EXPECT_FALSE(billLoad.ResultGroups.empty());

    // A mapping row naming a missing engineering row is no entry.
    ASSERT_TRUE(RunSql(file_,
                       "INSERT INTO ResultMappingTable_QD (EngID, FloorID, ComponentID, AttrID, AttrRecordID, "
                       "ResultID) VALUES (9999, 1, 1, 1, 1, 1)"));
    CalResultSet skipping;
    ASSERT_TRUE(db_.LoadResultData(skipping, L"", L"", false, false));
    EXPECT_EQ(skipping.Entries.size(), billLoad.Entries.size());

    ASSERT_TRUE(RunSql(file_, "DROP TABLE ResultMappingTable_QD"));
    CalResultSet noMapping;
    EXPECT_FALSE(db_.LoadResultData(noMapping, L"", L"", false, false));
    EXPECT_TRUE(noMapping.Entries.empty());
    EXPECT_EQ(db_.GetLastErrorText(), L"no such table: ResultMappingTable_QD: " + db_.DatabasePath());

    // A database that cannot be opened: every load fails and leaves the set as it was.
    std::filesystem::remove(file_);
    CalResultSet kept;
    kept.Floors.resize(1);
    testing::internal::CaptureStderr();  // the box of a file that does not open
    EXPECT_FALSE(db_.LoadResultData(kept, L"", L"", true, true));
    EXPECT_FALSE(db_.LoadFloorResults({L"1F"}, L"", L"", kept, true));
    EXPECT_FALSE(db_.LoadResultsByComponents({L"g"}, L"1F", L"", L"", kept, true));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(kept.Floors.size(), 1u);
    EXPECT_TRUE(kept.Engs.empty() && kept.Entries.empty());
}

// Number fields take a value as the standard conversion does: a null, a text that is no number and an
// integer beyond 32 bits do not convert (a DbError out of the reader), a real in an integer field is
// cut toward 0 whatever its size, a flag is any number but 0 or the text true.
TEST_F(SaveLoadTest, NumberFieldsConvertOrRefuse)
{
    dblink::ConnectionPtr conn;
    ASSERT_TRUE(db_.Connect(conn));
    const struct {
        const wchar_t* value;
        std::optional<int> asInt;
        std::optional<double> asReal;
        std::optional<bool> asFlag;
    } cases[] = {
        {L"NULL", std::nullopt, std::nullopt, std::nullopt},
        {L"'abc'", std::nullopt, std::nullopt, std::nullopt},
        {L"''", std::nullopt, std::nullopt, std::nullopt},
        {L"3000000000", std::nullopt, 3e9, true},
        {L"-3000000000", std::nullopt, -3e9, true},
        {L"0", 0, 0.0, false},
        {L"'0'", 0, 0.0, false},
        {L"' 0.0 '", 0, 0.0, false},
        {L"0.6", 0, 0.6, true},
        {L"-0.6", 0, -0.6, true},
        {L"5.6", 5, 5.6, true},
        {L"'True'", std::nullopt, std::nullopt, true},
        {L"'false'", std::nullopt, std::nullopt, false},
        {L"-1", -1, -1.0, true},
        {L"2147483647", 2147483647, 2147483647.0, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(os::text::ToUtf8(k.value));
        const dblink::CursorPtr c = conn->OpenCursor(CString(L"SELECT ") + k.value);
        ASSERT_FALSE(c->IsEOF());
        if (k.asInt) EXPECT_EQ(ReadInt(*c, 0), *k.asInt);
        else EXPECT_THROW(ReadInt(*c, 0), dblink::DbError);
        if (k.asReal) EXPECT_EQ(ReadReal(*c, 0), *k.asReal);
        else EXPECT_THROW(ReadReal(*c, 0), dblink::DbError);
        if (k.asFlag) EXPECT_EQ(ReadFlag(*c, 0), *k.asFlag);
        else EXPECT_THROW(ReadFlag(*c, 0), dblink::DbError);
    }
    db_.CloseConnection(conn);
}

// A result row's category is read in the form its IsQD names; the other form keeps what it held.
TEST_F(SaveLoadTest, ResultCategoryReadsInTheFormOfItsKind)
{
    ASSERT_TRUE(RunSql(file_,
                       "INSERT INTO ResultTable_QD (ID, CalResultType, UnitType, MutiType, IsQD, Category, "
                       "QdListIndex) VALUES (1, 0, 0, 1, 0, 'a~~b~~c@@', 0), (2, 0, 0, 1, -1, '0$$p~~q@@', 0);"));
    dblink::ConnectionPtr conn;
    ASSERT_TRUE(db_.Connect(conn));
    const dblink::CursorPtr c = conn->OpenCursor(L"SELECT * FROM ResultTable_QD ORDER BY ID");
    const ResultColumns columns(*c, true);
    ResultRow norm;
    norm.Category.Single = true;
    norm.Category.Text = L"kept";
    ReadResultRow(*c, columns, norm);
    ASSERT_EQ(norm.NormCategory.size(), 1u);
    EXPECT_EQ(norm.NormCategory[0].Part1, L"a");
    EXPECT_TRUE(norm.Category.Single);
    EXPECT_EQ(norm.Category.Text, L"kept");
    c->MoveNext();
    ResultRow bill;
    bill.NormCategory = {{L"x", L"y", L"z"}};
    ReadResultRow(*c, columns, bill);
    ASSERT_EQ(bill.Category.Pairs.size(), 1u);
    EXPECT_EQ(bill.Category.Pairs[0].First, L"p");
    ASSERT_EQ(bill.NormCategory.size(), 1u);
    EXPECT_EQ(bill.NormCategory[0].Part1, L"x");
    db_.CloseConnection(conn);
}

// Rows read as stored: a null list is an empty list; an attribute set whose identity does not decode is
// refused with the fields after it untouched; SectInfo is never read; a null result kind is an error.
TEST_F(SaveLoadTest, RowsReadAsStored)
{
    ASSERT_TRUE(RunSql(file_,
                       "INSERT INTO ComponentTable_QD (ID, EngFloor, CompGUID, CompType, RelativeItems, AddInfoItems) "
                       "VALUES (1, '1F', 'g', 5, NULL, '3~~x@@');"
                       "INSERT INTO AttrTable_QD (ID, AttrIdentity, SectCode, SectInfo, DispName, Paramters, "
                       "MainAttrGUID, SubCompType) VALUES (1, 'a~~b', 7, 'si', 'd', 'p~~q~~r@@', 'm', 3), (2, "
                       "'a~~b~~c~~4', 7, 'si', 'd', 'p~~q~~r@@', 'm', 3);"
                       "INSERT INTO ResultTable_QD (ID, CalResultType, UnitType, MutiType, IsQD, QdListIndex) VALUES "
                       "(1, NULL, 0, 1, -1, 0);"));
    dblink::ConnectionPtr conn;
    ASSERT_TRUE(db_.Connect(conn));
    {
        const dblink::CursorPtr c = conn->OpenCursor(L"SELECT * FROM ComponentTable_QD");
        ComponentRow row;
        row.RelativeItems = {{5, L"stale"}};
        ReadComponentRow(*c, ComponentColumns(*c, true), row);
        EXPECT_TRUE(row.RelativeItems.empty());
        ASSERT_EQ(row.AddInfoItems.size(), 1u);
        EXPECT_EQ(row.AddInfoItems[0].Type, 3);
        EXPECT_EQ(row.AddInfoItems[0].Text, L"x");
    }
    {
        const dblink::CursorPtr c = conn->OpenCursor(L"SELECT * FROM AttrTable_QD ORDER BY ID");
        const AttrColumns columns(*c, true);
        AttrRow row;
        row.DispName = row.MainAttrGUID = row.SectInfo = L"kept";
        row.SubCompType = 42;
        EXPECT_FALSE(ReadAttrRow(*c, columns, row));
        EXPECT_EQ(row.SectCode, 0);
        EXPECT_EQ(row.DispName, L"kept");
        EXPECT_TRUE(row.Paramters.empty());
        EXPECT_EQ(row.MainAttrGUID, L"kept");
        EXPECT_EQ(row.SubCompType, 42);
        c->MoveNext();
        AttrRow good;
        EXPECT_TRUE(ReadAttrRow(*c, columns, good));
        EXPECT_EQ(good.SectCode, 7);
        EXPECT_EQ(good.SubCompType, 3);
        EXPECT_EQ(good.SectInfo, L"");
    }
    {
        const dblink::CursorPtr c = conn->OpenCursor(L"SELECT * FROM ResultTable_QD");
        ResultRow row;
        EXPECT_THROW(ReadResultRow(*c, ResultColumns(*c, true), row), dblink::DbError);
    }
    db_.CloseConnection(conn);
}

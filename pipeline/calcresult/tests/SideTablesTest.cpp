#include <gtest/gtest.h>

#include "ResultFileTest.h"

#include "QVResultTestKit/ResultDatabase.h"
#include "QVResultTestKit/ResultGenerator.h"
#include "TestKit/TempFolder.h"
#include "database/DatabaseOper.h"
#include "database/ListText.h"
#include "os/TextCodec.h"

using QVResultTestKit::QueryRows;

namespace {

class SideTablesTest : public ResultFileTest {};

}  // namespace

TEST_F(SideTablesTest, StatementsOfTheDeletions)
{
    const struct {
        CString sql, expected;
    } cases[] = {
        {CQVDMDatabaseOper::BuildDeleteObjectNums({L"1F", L"2F"}, {5, 7}),
         L"DELETE * FROM ObjectNumTable  WHERE 1=1  AND [ByFloor] IN ( '1F','2F') AND [CompType] IN ( 5,7);"},
        {CQVDMDatabaseOper::BuildDeleteObjectNums({}, {}), L"DELETE * FROM ObjectNumTable  WHERE 1=1 ;"},
        {CQVDMDatabaseOper::BuildDeleteSysVariables({{L"1F", {L"a", L"b"}}, {L"2F", {}}}),
         L"DELETE * FROM SysVariableTable WHERE 1=1 AND([EngFloor]='1F' AND [VarName] IN ( 'a','b') OR "
         L"[EngFloor]='2F');"},
        {CQVDMDatabaseOper::BuildDeleteSysVariables({{L"it's", {}}}),
         L"DELETE * FROM SysVariableTable WHERE 1=1 AND([EngFloor]='it''s');"},
        {db_.BuildDeleteMappingRows({4, 9}),
         L"DELETE * FROM ResultMappingTable_QD WHERE ResultMappingTable_QD.[ID]=4 OR ResultMappingTable_QD.[ID]=9;"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.sql, c.expected);
        EXPECT_TRUE(db_.ExecuteInFrame(c.sql)) << os::text::ToUtf8(c.sql);  // each also runs
    }
}

TEST_F(SideTablesTest, ObjectNumbersAndSystemVariables)
{
    EXPECT_TRUE(db_.SaveObjectNums({}));
    ASSERT_TRUE(
        db_.SaveObjectNums({{5, L"1F", L"a", L"p", L"s"}, {7, L"2F", L"b", L"q", L"t"}, {5, L"2F", L"c", L"", L""}}));
    std::vector<ObjectNumRow> nums(1);
    ASSERT_TRUE(db_.LoadObjectNums(nums));
    ASSERT_EQ(nums.size(), 4u);
    EXPECT_EQ(nums[2].ByFloor, L"2F");
    EXPECT_EQ(nums[2].CompType, 7);
    ASSERT_TRUE(db_.DeleteObjectNums({L"2F"}, {5}));
    EXPECT_EQ(Rows("SELECT AttrName FROM ObjectNumTable ORDER BY AttrName"), (std::vector<std::string>{"a", "b"}));
    ASSERT_TRUE(db_.DeleteObjectNums({}, {}));
    EXPECT_TRUE(Rows("SELECT * FROM ObjectNumTable").empty());

    ASSERT_TRUE(db_.SaveSysVariables(
        {{L"1F", L"a", 1.5, L"1+0.5", L"m"}, {L"1F", L"b", 2, L"2", L"m"}, {L"2F", L"a", 3, L"3", L""}}));
    std::vector<SysVariableRow> vars(2);
    ASSERT_TRUE(db_.LoadSysVariables(vars));
    ASSERT_EQ(vars.size(), 5u);
    EXPECT_EQ(vars[2].VarExpression, L"1+0.5");
    EXPECT_EQ(vars[2].VarValue, 1.5);
    ASSERT_TRUE(db_.DeleteSysVariables({{L"1F", {L"b"}}, {L"2F", {}}}));
    EXPECT_EQ(Rows("SELECT EngFloor || VarName FROM SysVariableTable"), (std::vector<std::string>{"1Fa"}));

    // Without the table: a save stores nothing and says so, a load leaves the list as it was.
    ASSERT_TRUE(QVResultTestKit::RunSql(file_, "DROP TABLE SysVariableTable"));
    EXPECT_FALSE(db_.SaveSysVariables({{L"1F", L"a", 1, L"", L""}}));
    std::vector<SysVariableRow> none;
    EXPECT_TRUE(db_.LoadSysVariables(none));
    EXPECT_TRUE(none.empty());
    ASSERT_TRUE(QVResultTestKit::RunSql(file_, "INSERT INTO ObjectNumTable (CompType) VALUES (NULL)"));
    EXPECT_THROW(db_.LoadObjectNums(nums), dblink::DbError);
    EXPECT_TRUE(db_.SaveObjectNums({{1, L"1F"}}));  // the lock was let go
}

TEST_F(SideTablesTest, MappingRowsAndRelinking)
{
    CalResultSet set = QVResultTestKit::GenerateResultSet(QVResultTestKit::GeneratorOptions{});
    ASSERT_TRUE(db_.SaveResultData(set));
    const int mapped = static_cast<int>(set.Entries.size());
    EXPECT_TRUE(db_.DeleteMappingRows({}));  // deletes nothing
    ASSERT_TRUE(db_.DeleteMappingRows({4, 9}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ResultMappingTable_QD"),
              (std::vector<std::string>{std::to_string(mapped - 2)}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ResultTable_QD"), (std::vector<std::string>{std::to_string(mapped)}));

    ASSERT_TRUE(QVResultTestKit::RunSql(
        file_, "INSERT INTO AttrRecordTable_QD (ID, RefGUID, ItemType) VALUES (120, 'last', 1)"));
    AttrRecordRow record{77, L"new", L"001", L"新", L"m", 95, L"L"};
    CalResultEntry entry;
    entry.MappingID = 3;
    ASSERT_TRUE(db_.AddAttrRecordAndRelink(record, entry));
    EXPECT_EQ(Rows("SELECT AttrRecordID FROM ResultMappingTable_QD WHERE ID=3"), (std::vector<std::string>{"121"}));
    EXPECT_EQ(Rows("SELECT RefGUID || Name FROM AttrRecordTable_QD WHERE ID=121"), (std::vector<std::string>{"new新"}));

    ASSERT_TRUE(QVResultTestKit::RunSql(file_, "DROP TABLE AttrRecordTable_QD"));
    entry.MappingID = 5;
    const auto before = Rows("SELECT AttrRecordID FROM ResultMappingTable_QD WHERE ID=5");
    EXPECT_FALSE(db_.AddAttrRecordAndRelink(record, entry));
    EXPECT_EQ(Rows("SELECT AttrRecordID FROM ResultMappingTable_QD WHERE ID=5"), before);
}

#include <gtest/gtest.h>

#include "ResultFileTest.h"

#include "QVResultTestKit/ResultGenerator.h"

namespace {

class ValueQueriesTest : public ResultFileTest {};

}  // namespace

// Five components of sub-types 312, 314, 313, -1 and 315, one more of type -1; each result holds
// 2 (in the unit of type 3) and the one of MutiType 2 counts twice.
TEST_F(ValueQueriesTest, SumsByGroup)
{
    QVResultTestKit::GeneratorOptions options;
    options.floors = 1;
    options.componentsPerFloor = 6;
    options.attrsPerComponent = 1;
    options.recordsPerAttr = 1;
    options.resultsPerRecord = 1;
    CalResultSet set = QVResultTestKit::GenerateResultSet(options);
    ASSERT_EQ(set.Entries.size(), 6u);
    const int subTypes[] = {312, 314, 313, -1, 315, 312};
    for (std::size_t i = 0; i < set.Entries.size(); ++i) {
        const CalResultEntry& e = set.Entries[i];
        set.Attrs[e.AttrIndex].SubCompType = subTypes[i];
        set.Components[e.ComponentIndex].CompType = i == 5 ? -1 : 22;
        set.AttrRecords[e.AttrRecordIndex].ItemType = 22;
        set.AttrRecords[e.AttrRecordIndex].Expression = L"A";
        ResultRow& r = *set.Results[e.ResultIndex];
        r.UnitType = 3;
        r.MutiType = i == 2 ? 2 : 1;
        r.CalResultType = 0;
        r.UserEditResult = {};
        r.ResultItems = {{1, L"", L"2", 2e9}};
        r.ResultZengJias.clear();
        r.ResultKouJians.clear();
    }
    ASSERT_TRUE(db_.SaveResultData(set));

    std::vector<NamedValue> out;
    ASSERT_TRUE(db_.GetResultValuesA(true, L"-1", L"0", out));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].Name, L"地槽");
    EXPECT_DOUBLE_EQ(out[0].Value, 2);
    EXPECT_EQ(out[1].Name, L"地坑");
    EXPECT_DOUBLE_EQ(out[1].Value, 2);
    EXPECT_EQ(out[2].Name, L"土方");
    EXPECT_DOUBLE_EQ(out[2].Value, 2 + 2);  // MutiType 2: the value divided by it, then counted twice

    ASSERT_TRUE(db_.GetResultValuesB(true, L"", L"", out));
    ASSERT_EQ(out.size(), 3u);  // nothing of item type 112: three sums of 0 in their order
    EXPECT_EQ(out[0].Name, L"地槽");
    EXPECT_EQ(out[1].Name, L"地坑");
    EXPECT_EQ(out[2].Name, L"土方");
    EXPECT_DOUBLE_EQ(out[0].Value + out[1].Value + out[2].Value, 0);
    ASSERT_TRUE(db_.GetResultValuesA(false, L"", L"", out));
    EXPECT_DOUBLE_EQ(out[2].Value, 0);
    ASSERT_TRUE(db_.GetResultValuesA(true, L"no such code", L"", out));
    EXPECT_DOUBLE_EQ(out[2].Value, 0);

    // The same results as norm items: a bill code is not consulted.
    db_.SetItemKind(false);
    for (auto& r : set.Results) r->IsQD = false;
    ASSERT_TRUE(db_.SaveResultData(set));
    ASSERT_TRUE(db_.GetResultValuesA(false, L"no such code", L"", out));
    EXPECT_DOUBLE_EQ(out[2].Value, 4);
    ASSERT_TRUE(db_.GetResultValuesA(false, L"", L"no such code", out));
    EXPECT_DOUBLE_EQ(out[2].Value, 0);
    db_.SetItemKind(true);

    ASSERT_TRUE(QVResultTestKit::RunSql(file_, "DROP TABLE ResultTable_QD;"));
    EXPECT_FALSE(db_.GetResultValuesA(true, L"", L"", out));
    EXPECT_TRUE(out.empty());
}

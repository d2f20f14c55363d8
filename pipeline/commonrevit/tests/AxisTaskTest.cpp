/*
 * Runs the axis step directly on a prepared frame and checks the rows, keys and check code it
 * leaves in the frame's output. The code differs from run to run, so the tests check its form and
 * that all rows carry it, while the row key is a digest of known texts and is compared exactly.
 */
#include "RevitAxisJDTask.h"
#include "RevitKit.h"

using CommonRevit::RevitAxisJDTask;

namespace {

// Texts 2 and 5 can be varied because they behave differently: text 5 is part of the row key, text
// 2 is not.
REVIT_PUB::AxisJDPoint Point(const CString& floor, const CString& t2 = L"t2", const CString& t5 = L"t5")
{
    return {floor, L"t1", t2, L"t3", L"t4", t5, L"t6", L"t7"};
}

const CString kTable = L"ikor_axis_intersection_base";

bool IsLowerGuid(const CString& code)
{
    if (code.GetLength() != 32) return false;
    for (wchar_t c : code)
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f'))) return false;
    return true;
}

}  // namespace

TEST(RevitAxisJDTask, TheWorkedExampleRowAndItsCode)
{
    REVIT_PUB::PublicData d;
    d.axisPoints = {Point(L"F1")};
    StepFrame f(d);
    ASSERT_TRUE(RevitAxisJDTask(&f.frame).Run());
    const BlockOutput& out = f.frame.Output();
    ASSERT_EQ(out.tables.size(), 1u);
    EXPECT_EQ(out.tables[0]->name, kTable);
    const CString code = out.checkCodes.at(L"ikor_axis_dim");
    EXPECT_TRUE(IsLowerGuid(code)) << os::text::ToUtf8(code);
    // The key is the digest of "25$1001$F1$t5$t6$t1"; text 7 is never written.
    EXPECT_EQ(out.tables[0]->rows,
              L"1ee6a730a54b23d45405b588c8b431bd\t25\t1001\tF1\tt2\tt3\tt4\tt5\tt6\tt1\t" + code + L"\r\n");
}

TEST(RevitAxisJDTask, RowsEscapeTheirFieldsButKeyTheTextsAsTheyAre)
{
    REVIT_PUB::PublicData d;
    // The second point differs from the first only in text 2, the third also in text 5, so only
    // the third gets another key.
    d.axisPoints = {Point(L"F\t1", L"a\\b\r\n"), Point(L"F\t1", L"other"), Point(L"F\t1", L"x", L"other")};
    StepFrame f(d);
    ASSERT_TRUE(RevitAxisJDTask(&f.frame).Run());
    const CString rows = f.frame.Output().tables.at(0)->rows;
    const std::vector<BlockOutputTestKit::Row> split = BlockOutputTestKit::SplitTable(rows);
    ASSERT_EQ(split.size(), 3u);
    EXPECT_NE(rows.Find(L"\tF\\t1\ta\\\\b\\r\\n\t"), -1) << os::text::ToUtf8(rows);
    EXPECT_EQ(split[0][0], BlockText::MakeTextDigest(L"25$1001$F\t1$t5$t6$t1"))
        << "the key is made over unescaped texts";
    EXPECT_EQ(split[0][0], split[1][0]) << "equal floor, texts 5, 6 and 1: equal keys, both rows kept";
    EXPECT_NE(split[0][0], split[2][0]);
    for (const auto& row : split) {
        // An unescaped tab in the floor "F\t1" would split it and give 12 columns.
        ASSERT_EQ(row.size(), 11u);
        EXPECT_EQ(row[10], split[0][10]) << "one code in every row";
        for (const CString& column : row) EXPECT_NE(column, L"t7");
    }
}

TEST(RevitAxisJDTask, NoCrossingsNoTableNoCodeAndEveryRunANewCode)
{
    StepFrame none(REVIT_PUB::PublicData{});
    ASSERT_TRUE(RevitAxisJDTask(&none.frame).Run());
    EXPECT_TRUE(none.frame.Output().tables.empty());
    EXPECT_TRUE(none.frame.Output().checkCodes.empty());

    REVIT_PUB::PublicData d;
    d.axisPoints = {Point(L"1")};
    StepFrame f(d);
    ASSERT_TRUE(RevitAxisJDTask(&f.frame).Run());
    const CString first = f.frame.Output().checkCodes.at(L"ikor_axis_dim");
    // The frame and its data stay the same, so a different code can come only from the new run.
    f.frame.Output().ClearLists();
    ASSERT_TRUE(RevitAxisJDTask(&f.frame).Run());
    EXPECT_NE(f.frame.Output().checkCodes.at(L"ikor_axis_dim"), first);
    EXPECT_FALSE(RevitAxisJDTask(nullptr).Run());
}

// The quantity arithmetic of the dispatch data: rounding to hundredths, the chapter name's parts,
// and the remainders and rows of a project loaded from records held in memory.
#include <gtest/gtest.h>

#include "DispatchMng.h"

using namespace KVXWorkOrders;

TEST(DispatchRounding, HalfAwayFromZeroInSixtyFourBits)
{
    const struct {
        double in, out;
    } cases[] = {
        {0.004999, 0},        {-0.004999, 0}, {0.005, 0.01},   {-0.005, -0.01}, {2.344999, 2.34},
        {2.345, 2.35},        {10.004, 10.0}, {10.006, 10.01}, {3e7, 3e7},      {21474836.47, 21474836.47},
        {-3e7 - 0.004, -3e7}, {0, 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundTo2(c.in), c.out) << c.in;
    // A remainder of two rounded values: 10.004 and 10.006 against 10.0.
    EXPECT_DOUBLE_EQ(RoundTo2(10.004) - RoundTo2(10.0), 0);
    EXPECT_NEAR(RoundTo2(RoundTo2(10.006) - RoundTo2(10.0)), 0.01, 1e-12);
}

TEST(DispatchChapterName, PartsAroundTheSeparator)
{
    const struct {
        const wchar_t* text;
        const wchar_t* first;
        const wchar_t* second;
    } cases[] = {
        {L"混凝土工程", L"", L""},
        {L"混凝土工程φ矩形柱", L"混凝土工程", L"矩形柱"},
        {L"A章φB节φC项φD", L"A章", L"B节"},
        {L"φ", L"", L""},
    };
    for (const auto& c : cases) {
        CString first, second;
        SplitChapterName(c.text, first, second);
        EXPECT_EQ(first, CString(c.first)) << c.text;
        EXPECT_EQ(second, CString(c.second)) << c.text;
    }
    // Without a separator the parts keep what they held.
    CString first = L"x", second = L"y";
    SplitChapterName(L"无分隔", first, second);
    EXPECT_EQ(first, CString(L"x"));
    EXPECT_EQ(second, CString(L"y"));
}

namespace {

CTaskItem* Task(const wchar_t* key, const wchar_t* code, double qty)
{
    auto* t = new CTaskItem;
    t->key = key;
    t->code = code;
    t->name = CString(L"名称") + code;
    t->unit = L"m3";
    t->quantity = qty;
    return t;
}

CDispatchItem* Item(const wchar_t* key, double plan, double adjust)
{
    auto* i = new CDispatchItem;
    i->key = key;
    i->planQty = plan;
    i->adjustQty = adjust;
    return i;
}

}  // namespace

// The project's rows: one per dispatched item with a task, sorted by code, remainders rounded once
// more; an item without a task is left out; the first task of a key counts.
TEST(DispatchRows, ProjectRowsFromRecordsInMemory)
{
    CDispatchMng mng(7);
    mng.Data().AddTask(Task(L"k2", L"B", 10.006));
    mng.Data().AddTask(Task(L"k1", L"A", 10.004));
    mng.Data().AddTask(Task(L"k1", L"A", 99));
    mng.Data().AddDispItem(Item(L"k1", 10.0, 10.0));
    mng.Data().AddDispItem(Item(L"k2", 4, 10.0));
    mng.Data().AddDispItem(Item(L"gone", 1, 1));
    mng.AdoptTree(new CDispb_Proj(-5, L"工程"), {}, {});
    EXPECT_EQ(mng.GetProjNodeId(), CString(L"-5"));
    EXPECT_EQ(IdOf(mng.GetProjNodeId()), -5);

    std::vector<StDispQDItem> rows(1);  // appended to, then the whole vector sorted
    rows[0].code = L"C";
    StDispNodeInfo project;
    project.type = 0;
    ASSERT_TRUE(mng.GetNodeItems(project, rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].code, CString(L"A"));
    EXPECT_DOUBLE_EQ(rows[0].taskQty, 10.004);
    EXPECT_DOUBLE_EQ(rows[0].remainByAdjust, 0);
    EXPECT_EQ(rows[1].code, CString(L"B"));
    EXPECT_DOUBLE_EQ(rows[1].remainByPlan, 6.01);
    EXPECT_DOUBLE_EQ(rows[1].remainByAdjust, 0.01);
    EXPECT_EQ(rows[2].code, CString(L"C"));

    // A candidate's remainder is the difference of the rounded values, not rounded again.
    EXPECT_NEAR(mng.Data().GetRemainingByAdjusted(L"k2"), 10.01 - 10.0, 1e-12);
    // After a reload that found nothing, remainders are the rounded task quantities.
    mng.Data().ClearDispItems();
    EXPECT_DOUBLE_EQ(mng.Data().GetRemainingByPlan(L"k2"), 10.01);
    EXPECT_DOUBLE_EQ(mng.Data().GetRemainingByPlan(L"none"), 0);

    // Node kinds that are not there, or unknown ones.
    StDispNodeInfo other;
    other.type = 5;
    EXPECT_FALSE(mng.GetNodeItems(other, rows));
    CString texts[2];
    EXPECT_FALSE(mng.GetNodeReportInfo(other, texts));
    EXPECT_FALSE(mng.AdjustBill(project, rows));
}

TEST(DispatchTree, TeamsAndBillsInAscendingIdAndByName)
{
    CDispatchMng mng(7);
    auto* a = new CDispb_Team(9, L"木工");
    auto* b = new CDispb_Team(3, L"木工");
    auto* c = new CDispb_Team(4, L"钢筋");
    auto* bill1 = new CDispb_Bill(20, L"派工单002");
    bill1->teamId = 3;
    auto* bill2 = new CDispb_Bill(12, L"派工单001");
    bill2->teamId = 3;
    auto* orphan = new CDispb_Bill(30, L"派工单003");
    orphan->teamId = 77;
    mng.AdoptTree(new CDispb_Proj(1, L"工程"), {a, b, c}, {bill1, bill2, orphan});
    // Both lists are appended to what the caller holds.
    std::vector<CString> names{L"已有"};
    ASSERT_TRUE(mng.GetTeamNames(names));
    EXPECT_EQ(names, (std::vector<CString>{L"已有", L"木工", L"钢筋", L"木工"}));
    std::vector<StDispTeamEntry> tree(1);
    tree[0].teamName = L"已有";
    mng.GetTeamTree(tree);
    ASSERT_EQ(tree.size(), 4u);
    EXPECT_EQ(tree[0].teamName, CString(L"已有"));
    tree.erase(tree.begin());
    EXPECT_EQ(tree[0].teamId, CString(L"3"));
    ASSERT_EQ(tree[0].bills.size(), 2u);
    EXPECT_EQ(tree[0].bills[0].billName, CString(L"派工单001"));
    EXPECT_EQ(tree[0].bills[1].teamName, CString(L"木工"));
    EXPECT_TRUE(tree[1].bills.empty());
    EXPECT_TRUE(tree[2].bills.empty());  // the orphan bill is under no team
    StDispNodeInfo orphanNode;
    orphanNode.id = L"30";
    orphanNode.type = 2;
    CString texts[2];
    EXPECT_TRUE(mng.GetNodeReportInfo(orphanNode, texts));  // but still a bill of the project
}

// The quantity arithmetic of the dispatch data: rounding to hundredths, the chapter name's parts,
// and the remainders and rows of a project loaded from records held in memory.
#include <gtest/gtest.h>

#include "DispatchMng.h"
#include "Reservoir/IDAData.h"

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

namespace {

// The data layer's analyses as the dispatch data asks them: the bill and norm analysis answers `items`
// and keeps the conditions it was asked with; every other analysis fails.
class AnalysisStandIn : public TavrelKVX_DA::IDAData {
public:
    std::vector<StTJQDDEInfo> items;
    std::vector<std::vector<DimCondition>> asked;

    bool StartTJQDDEAnalysis(const std::vector<DimCondition>& conditions, const CString& type,
                             const std::vector<CString>& attrs, StTJQDDEResult& result) override
    {
        asked.push_back(conditions);
        EXPECT_EQ(type, CString(L"土建清单"));
        EXPECT_EQ(attrs, std::vector<CString>{L"CB"});
        result.items = items;
        return true;
    }
    bool XKBAnalysis(const TavrelKVX_DA::DARequest&, XKBCollResult&) override { return false; }
    bool XKBTieAnalysis(const TavrelKVX_DA::DARequest&, XKBLapResult&) override { return false; }
    bool GetXKBQDDEAnalysis(const TavrelKVX_DA::DARequest&, QDDEAnalysisResult&) override { return false; }
    bool AZQDDEAnalysis(const TavrelKVX_DA::DARequest&, QDDEAnalysisResult&) override { return false; }
    bool ConsumAnalysis(const TavrelKVX_DA::DARequest&, AZReportResult&) override { return false; }
    bool AttachAnalysis(const TavrelKVX_DA::DARequest&, std::vector<AttachReportRecord>&) override { return false; }
    bool ShighAnalysis(const TavrelKVX_DA::DARequest&, AZReportResult&) override { return false; }
    bool GetSLProjAreaInfo(const TavrelKVX_DA::DARequest&, std::vector<StSLProjArea>&) override { return false; }
    bool GetZJProjAreaInfo(const TavrelKVX_DA::DARequest&, std::vector<StZJProjArea>&) override { return false; }
    bool StartZJQDDEAnalysis(const std::vector<DimCondition>&, const CString&,
                             std::map<CString, std::vector<ZJQDDEEntry>>&) override
    {
        return false;
    }
    bool StartZJXHLAnalysis(const std::vector<DimCondition>&, std::vector<XHLEntry*>&) override { return false; }
    bool StartTJGCLAnalysis(const std::vector<DimCondition>&, const CString&, const std::vector<CString>&,
                            StTJConsumptionResult&) override
    {
        return false;
    }
    bool GetGJStructList(int, std::vector<GJStructRecord>&) override { return false; }
};

StTJQDDEInfo Analysed(const wchar_t* key, double plan, std::vector<std::pair<const wchar_t*, double>> attrs)
{
    StTJQDDEInfo info;
    info.dimKey = key;
    info.planQty = plan;
    for (const auto& [attr, difference] : attrs) {
        StTJQuantityDiff d;
        d.projAttr = attr;
        d.difference = difference;
        info.attrQuantities.push_back(d);
    }
    return info;
}

}  // namespace

// Of an analysed item's "CB" differences, its task takes the first and a new bill's item the last; an
// item without a bill-item record is neither. The tasks are asked for the whole project.
TEST(DispatchAnalysis, TasksTakeTheFirstCostDifferenceAndNewBillItemsTheLast)
{
    AnalysisStandIn da;
    da.items = {Analysed(L"k1", 10, {{L"ZB", 7}, {L"CB", 1}, {L"ZB", 8}, {L"CB", 2}}), Analysed(L"k2", 4, {{L"ZB", 3}}),
                Analysed(L"unlisted", 9, {{L"CB", 1}})};
    CDispatchData data(7, &da);
    for (const wchar_t* key : {L"k1", L"k2"}) {
        auto* qd = new StTJQDDEItem;
        qd->dimensionKey = key;
        qd->projCode = std::wstring(L"0101") + key;
        data.AddQDItem(qd);
    }
    ASSERT_TRUE(data.LoadTasks());
    ASSERT_EQ(da.asked.size(), 1u);
    ASSERT_EQ(da.asked[0].size(), 1u);
    EXPECT_EQ(da.asked[0][0].name, CString(L"TJ_Proj"));
    EXPECT_EQ(da.asked[0][0].mode, CString(L"=="));
    EXPECT_EQ(da.asked[0][0].values, std::vector<CString>{L"7"});
    ASSERT_EQ(data.Tasks().size(), 2u);
    EXPECT_DOUBLE_EQ(data.FindTask(L"k1")->quantity, 11);
    EXPECT_DOUBLE_EQ(data.FindTask(L"k2")->quantity, 4);
    EXPECT_EQ(data.FindTask(L"unlisted"), nullptr);

    std::vector<CDispatchItem*> items;
    ASSERT_TRUE(data.CollectBillItems({}, {L"0101k1", L"0101k2"}, items));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->key, CString(L"k1"));
    EXPECT_DOUBLE_EQ(items[0]->planQty, 12);
    EXPECT_DOUBLE_EQ(items[0]->adjustQty, 12);
    EXPECT_DOUBLE_EQ(items[1]->planQty, 4);
    for (CDispatchItem* item : items) delete item;
}

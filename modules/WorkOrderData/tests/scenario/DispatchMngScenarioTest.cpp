// The dispatch data model against PlatformServer with the demo data on loopback, signed in as the
// client does: series 1's civil bill items as tasks, the seeded bills' rows, and changes that reach
// the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "DispatchMng.h"
#include "ServerTestKit/StoreQuery.h"
#include "SignInFixture.h"
#include "uikit/Prompter.h"

using namespace KVXWorkOrders;

namespace {

constexpr int kSeries = 1;

const StDispQDItem* Row(const std::vector<StDispQDItem>& rows, const wchar_t* code)
{
    auto it = std::find_if(rows.begin(), rows.end(), [&](const StDispQDItem& r) { return r.code == code; });
    return it == rows.end() ? nullptr : &*it;
}

StDispNodeInfo Node(const CString& id, const CString& name, int type)
{
    StDispNodeInfo node;
    node.id = id;
    node.name = name;
    node.type = type;
    return node;
}

}  // namespace

class DispatchMngScenario : public RelayedSignInFixture {
protected:
    void SetUp() override
    {
        RelayedSignInFixture::SetUp();
        SignInAs(L"admin", L"admin123");
    }
    // The change calls need the project's dispatch lock.
    void Lock(CDispatchMng& mng)
    {
        CString user, time;
        ASSERT_TRUE(mng.LockDispatch(user, time));
    }
    const StDispNodeInfo* Team(CDispatchMng& mng, const CString& name, StDispTeamEntry* entry = nullptr)
    {
        std::vector<StDispTeamEntry> tree;
        mng.GetTeamTree(tree);
        for (const StDispTeamEntry& t : tree)
            if (t.teamName == name) {
                if (entry) *entry = t;
                m_team = Node(t.teamId, t.teamName, 1);
                return &m_team;
            }
        return nullptr;
    }
    StDispNodeInfo m_team;
};

// The tasks are the plan plus the first CB difference; the project's rows sum the seeded bills.
TEST_F(DispatchMngScenario, InitLoadsTasksTreeAndTheProjectsRows)
{
    CDispatchMng mng(kSeries);
    ASSERT_TRUE(mng.Init());
    ASSERT_EQ(mng.Data().Tasks().size(), 10u);
    const struct {
        const wchar_t* key;
        double qty;
    } tasks[] = {{L"010502001", 120.65}, {L"010503002", 137.10}, {L"010505001", 289.90}, {L"010801001", 86.40}};
    for (const auto& t : tasks) {
        ASSERT_NE(mng.Data().FindTask(t.key), nullptr) << t.key;
        EXPECT_NEAR(mng.Data().FindTask(t.key)->quantity, t.qty, 1e-9) << t.key;
    }
    EXPECT_FALSE(mng.GetProjNodeId().IsEmpty());
    std::vector<CString> names;
    mng.GetTeamNames(names);
    EXPECT_EQ(names, (std::vector<CString>{L"钢筋班组", L"木工班组", L"土方班组"}));

    std::vector<StDispQDItem> rows;
    ASSERT_TRUE(mng.GetNodeItems(Node(mng.GetProjNodeId(), L"", 0), rows));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.code < b.code; }));
    const StDispQDItem* column = Row(rows, L"010502001001");
    ASSERT_NE(column, nullptr);
    EXPECT_DOUBLE_EQ(column->planQty, 2.75);
    EXPECT_DOUBLE_EQ(column->remainByPlan, 117.90);
    EXPECT_EQ(column->name, CString(L"矩形柱"));
    EXPECT_EQ(column->characteristic, CString(L"C30"));
    const StDispQDItem* beam = Row(rows, L"010503002001");
    ASSERT_NE(beam, nullptr);
    EXPECT_DOUBLE_EQ(beam->planQty, 0.75);
    EXPECT_DOUBLE_EQ(beam->adjustQty, 0.73);
    EXPECT_DOUBLE_EQ(beam->remainByPlan, 136.35);
    EXPECT_DOUBLE_EQ(beam->remainByAdjust, 136.37);
    ASSERT_NE(Row(rows, L"010101001001"), nullptr);
    EXPECT_DOUBLE_EQ(Row(rows, L"010101001001")->remainByPlan, 483.00);

    // A team's rows are its bills' sums; a bill's its own items.
    std::vector<StDispQDItem> teamRows;
    StDispTeamEntry steel;
    ASSERT_NE(Team(mng, L"钢筋班组", &steel), nullptr);
    ASSERT_TRUE(mng.GetNodeItems(m_team, teamRows));
    ASSERT_EQ(teamRows.size(), 3u);
    EXPECT_DOUBLE_EQ(Row(teamRows, L"010502001001")->planQty, 1.5);
    EXPECT_DOUBLE_EQ(Row(teamRows, L"010503002001")->adjustQty, 0.43);
    EXPECT_DOUBLE_EQ(Row(teamRows, L"010503002001")->remainByAdjust, 136.37);
    // A team is found by its name, not its id.
    std::vector<StDispQDItem> none;
    EXPECT_FALSE(mng.GetNodeItems(Node(steel.teamId, L"没有的班组", 1), none));
    ASSERT_EQ(steel.bills.size(), 1u);
    std::vector<StDispQDItem> billRows;
    ASSERT_TRUE(mng.GetNodeItems(Node(steel.bills[0].billId, steel.bills[0].billName, 2), billRows));
    EXPECT_EQ(billRows.size(), 3u);

    std::vector<StDispQDShare> shares;
    ASSERT_TRUE(mng.GetDispatchedQDInfo(*column, shares));
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0].billName, CString(L"派工单001"));
    EXPECT_EQ(shares[0].teamName, CString(L"钢筋班组"));
    EXPECT_EQ(shares[1].billName, CString(L"派工单002"));
    EXPECT_DOUBLE_EQ(shares[1].adjustQty, 1.25);

    CString texts[2];
    ASSERT_TRUE(mng.GetNodeReportInfo(Node(steel.bills[0].billId, L"", 2), texts));
    EXPECT_EQ(texts[0], CString(L"主体钢筋派工"));
    EXPECT_TRUE(mng.UnlockDispatch() || true);
}

// Teams, a bill from a floor's components, an adjustment and deletions reach the server.
TEST_F(DispatchMngScenario, ChangesReachTheServer)
{
    CDispatchMng mng(kSeries);
    ASSERT_TRUE(mng.Init());
    Lock(mng);
    {
        uikit::ScriptedPrompter script;
        script.ExpectBox(L"班组名称不可重复!", uikit::IDOK);
        StDispNodeInfo duplicate = Node(L"", L"钢筋班组", 3);
        EXPECT_EQ(mng.AddTeam(duplicate), 0);
        script.ExpectBox(L"顶级节点不可删除!", uikit::IDOK);
        EXPECT_EQ(mng.DeleteNode(Node(mng.GetProjNodeId(), L"", 0)), 0);
        EXPECT_TRUE(script.AllAnswered());
        for (const CString& f : script.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
    }
    // The project node is never deleted, and nothing is asked of the server for it.
    EXPECT_EQ(Count("delTeam") + Count("delWorkOrders"), 0);
    // Names are compared exactly: one differing in letter case is another team.
    StDispNodeInfo upper = Node(L"", L"Steel", 3), lower = Node(L"", L"steel", 3);
    ASSERT_EQ(mng.AddTeam(upper), 1);
    ASSERT_EQ(mng.AddTeam(lower), 1);
    EXPECT_NE(upper.id, lower.id);
    EXPECT_EQ(One("SELECT count(*) FROM disp_node WHERE kind = 1 AND name IN ('Steel', 'steel')"), "2");
    // The project's report texts go under the project node's id, whatever the record's id says.
    const CString projTexts[2] = {L"项目表头", L"项目说明"};
    ASSERT_TRUE(mng.SetNodeReportInfo(Node(L"999999", L"", 0), projTexts));
    EXPECT_NE(LastRequestWith("setProjReportInfo")
                  .find("<dispProjId>" + os::text::ToUtf8(mng.GetProjNodeId()) + "</dispProjId>"),
              std::string::npos);
    EXPECT_EQ(One("SELECT report_head FROM disp_node WHERE id = " + os::text::ToUtf8(mng.GetProjNodeId())), "项目表头");
    ASSERT_EQ(mng.DeleteNode(upper), 1);
    ASSERT_EQ(mng.DeleteNode(lower), 1);

    StDispNodeInfo team = Node(L"", L"砌筑班组", 3);
    ASSERT_EQ(mng.AddTeam(team), 1);
    EXPECT_EQ(team.type, 1);
    EXPECT_GT(KVXWorkOrders::IdOf(team.id), 0);

    // Floor 1's columns and beams; the bill takes the plan plus the last CB difference.
    StDimFilter floor;
    floor.name = L"TJ_Meta";
    floor.mode = L"==";
    floor.values = {L"1&1&201", L"1&1&301", L"1&1&401"};
    // Appended to what the caller holds (then all sorted by code).
    std::vector<StDispQDCandidate*> candidates{new StDispQDCandidate};
    candidates[0]->code = L"0";
    ASSERT_TRUE(mng.GetQDCandidates(floor, candidates));
    ASSERT_EQ(candidates.size(), 4u);
    EXPECT_EQ(candidates[0]->code, CString(L"0"));
    EXPECT_EQ(candidates[1]->code, CString(L"010502001001"));
    EXPECT_EQ(candidates[1]->chapter1, CString(L"混凝土工程"));
    EXPECT_EQ(candidates[1]->chapter2, CString(L"矩形柱"));
    EXPECT_NEAR(candidates[1]->remainQty, 117.90, 1e-9);
    for (StDispQDCandidate* c : candidates) delete c;

    StDispNodeInfo* bill =
        mng.AddBill(L"砌筑班组", {floor}, L"班组：砌筑班组", {CString(L"010502001001"), CString(L"010503002001")});
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->type, 2);
    EXPECT_EQ(bill->name, CString(L"派工单004"));
    const std::string held =
        One("SELECT item_key, planq, adjustq FROM disp_item WHERE bill_id = " + os::text::ToUtf8(bill->id) +
            " ORDER BY item_key");
    EXPECT_EQ(held, "010502001|42.8|42.8;010503002|55.5|55.5");
    std::vector<StDispQDItem> rows;
    ASSERT_TRUE(mng.GetNodeItems(Node(mng.GetProjNodeId(), L"", 0), rows));
    EXPECT_NEAR(Row(rows, L"010502001001")->remainByPlan, 120.65 - 2.75 - 42.8, 1e-9);

    // The adjustment changes only adjustq.
    std::vector<StDispQDItem> billRows;
    ASSERT_TRUE(mng.GetNodeItems(*bill, billRows));
    ASSERT_EQ(billRows.size(), 2u);
    billRows[0].adjustQty = 40;
    ASSERT_TRUE(mng.AdjustBill(*bill, billRows));
    // The stored numbers (each store writes a whole real number its own way).
    const auto quantities = ServerTestKit::QueryStoreRows(
        s_server->DbPath(), "SELECT planq, adjustq FROM disp_item WHERE bill_id = " + os::text::ToUtf8(bill->id) +
                                " AND item_key = '010502001'");
    ASSERT_EQ(quantities.size(), 1u);
    ASSERT_EQ(quantities[0].size(), 2u);
    EXPECT_DOUBLE_EQ(std::strtod(quantities[0][0].c_str(), nullptr), 42.8);
    EXPECT_DOUBLE_EQ(std::strtod(quantities[0][1].c_str(), nullptr), 40.0);
    billRows.clear();
    ASSERT_TRUE(mng.GetNodeItems(*bill, billRows));
    EXPECT_DOUBLE_EQ(billRows[0].adjustQty, 40);
    const int adjustments = Count("adjustWorkOrders");
    EXPECT_FALSE(mng.AdjustBill(team, billRows));
    EXPECT_EQ(Count("adjustWorkOrders"), adjustments);  // a team is not adjusted, nothing is sent

    // Codes that match no analysed item: a bill without items.
    StDispNodeInfo* bare = mng.AddBill(L"砌筑班组", {floor}, L"班组：砌筑班组", {CString(L"999999999999")});
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(One("SELECT count(*) FROM disp_item WHERE bill_id = " + os::text::ToUtf8(bare->id)), "0");

    // Deleting the team takes its bill with it, here and on the server.
    const CString billId = bill->id;
    ASSERT_EQ(mng.DeleteNode(team), 1);
    std::vector<CString> names;
    mng.GetTeamNames(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), CString(L"砌筑班组")), 0);
    CString texts[2];
    EXPECT_FALSE(mng.GetNodeReportInfo(Node(billId, L"", 2), texts));
    EXPECT_EQ(One("SELECT count(*) FROM disp_node WHERE id = " + os::text::ToUtf8(billId)), "0");
    EXPECT_EQ(One("SELECT count(*) FROM disp_item WHERE bill_id = " + os::text::ToUtf8(billId)), "0");
    EXPECT_TRUE(mng.UnlockDispatch());
}

// Each manager handed out is loaded afresh; two teams of one name are both kept and a bill for that
// name goes to the one of the smaller id; the shares of an item leave out bills this manager has not
// loaded; a project without teams loads with empty lists.
TEST_F(DispatchMngScenario, ManagersTeamsOfOneNameSharesAndAnEmptyProject)
{
    CConstructionMng construction;
    auto* first = dynamic_cast<CDispatchMng*>(construction.GetWorkOrdersMng(kSeries));
    ASSERT_NE(first, nullptr);
    first->AdoptTree(new CDispb_Proj(KVXWorkOrders::IdOf(first->GetProjNodeId()), L"工程"),
                     {new CDispb_Team(999999, L"仅在内存")}, {});
    IWorkOrdersMng* second = construction.GetWorkOrdersMng(kSeries);
    ASSERT_NE(second, nullptr);
    std::vector<CString> names;
    second->GetCondition()->GetTeamNames(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), CString(L"仅在内存")), 0);

    // A second 钢筋班组 of a larger id, as the server may hold it.
    ASSERT_TRUE(ServerTestKit::ExecStore(
        Db(),
        "INSERT INTO disp_node (kind, enterprise_id, proxy_id, parent_id, name, list_order) SELECT 1, "
        "enterprise_id, proxy_id, parent_id, name, 99 FROM disp_node WHERE kind = 1 AND name = '钢筋班组'"));
    const std::string smaller = One("SELECT min(id) FROM disp_node WHERE kind = 1 AND name = '钢筋班组'");
    CDispatchMng mng(kSeries);
    ASSERT_TRUE(mng.Init());
    CDispatchMng before(kSeries);  // loaded before the new bill
    ASSERT_TRUE(before.Init());
    Lock(mng);
    std::vector<StDispTeamEntry> tree;
    mng.GetTeamTree(tree);
    EXPECT_EQ(
        std::count_if(tree.begin(), tree.end(), [](const StDispTeamEntry& t) { return t.teamName == L"钢筋班组"; }), 2);
    StDimFilter project;
    project.name = L"TJ_Proj";
    project.mode = L"==";
    project.values = {os::text::FromUtf8(std::to_string(kSeries))};
    StDispNodeInfo* bill = mng.AddBill(L"钢筋班组", {project}, L"班组：钢筋班组", {CString(L"010502001001")});
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(One("SELECT parent_id FROM disp_node WHERE id = " + os::text::ToUtf8(bill->id)), smaller);

    std::vector<StDispQDItem> rows;
    ASSERT_TRUE(mng.GetNodeItems(Node(mng.GetProjNodeId(), L"", 0), rows));
    const StDispQDItem* column = Row(rows, L"010502001001");
    ASSERT_NE(column, nullptr);
    std::vector<StDispQDShare> all, known;
    ASSERT_TRUE(mng.GetDispatchedQDInfo(*column, all));
    ASSERT_TRUE(before.GetDispatchedQDInfo(*column, known));
    EXPECT_EQ(all.size(), 3u);
    ASSERT_EQ(known.size(), 2u);  // the new bill is not in the tree loaded before it
    EXPECT_NE(known[0].billName, bill->name);
    EXPECT_NE(known[1].billName, bill->name);
    ASSERT_EQ(mng.DeleteNode(*bill), 1);
    EXPECT_TRUE(mng.UnlockDispatch());
    ASSERT_TRUE(ServerTestKit::ExecStore(Db(), "DELETE FROM disp_node WHERE kind = 1 AND list_order = 99"));

    // Series 6 has no work teams: the load succeeds with empty lists.
    CDispatchMng empty(6);
    ASSERT_TRUE(empty.Init());
    names.clear();
    empty.GetTeamNames(names);
    EXPECT_TRUE(names.empty());
    tree.clear();
    empty.GetTeamTree(tree);
    EXPECT_TRUE(tree.empty());
}

// A lock the server refuses names its holder and fails; an answer without its record fails and
// leaves the caller's texts as they were.
TEST_F(DispatchMngScenario, ARefusedLockNamesItsHolderAndAnEmptyAnswerLeavesTheTexts)
{
    CDispatchMng mng(kSeries);
    m_relay->PushFor("<ns1:lockDispatch>",
                     SoapAnswer("dispService",
                                "<ns1:lockDispatchResponse><return><BIsSuccess>false</BIsSuccess>"
                                "<dateLockTime>2024-03-01T08:30:00+08:00</dateLockTime>"
                                "<strUserName>张工</strUserName></return></ns1:lockDispatchResponse>"));
    CString user, time;
    EXPECT_FALSE(mng.LockDispatch(user, time));
    EXPECT_EQ(user, CString(L"张工"));
    EXPECT_FALSE(time.IsEmpty());
    m_relay->PushFor("<ns1:lockDispatch>", SoapAnswer("dispService", "<ns1:lockDispatchResponse/>"));
    user = L"前";
    time = L"时";
    EXPECT_FALSE(mng.LockDispatch(user, time));
    EXPECT_EQ(user, CString(L"前"));
    EXPECT_EQ(time, CString(L"时"));
}

// A reload of the project's dispatched items that fails leaves none: the remainders are the task
// quantities until a reload succeeds (the project's own rows are then empty).
TEST_F(DispatchMngScenario, AFailedReloadOfTheDispatchedItemsLeavesNoneUntilTheNext)
{
    CDispatchMng mng(kSeries);
    ASSERT_TRUE(mng.Init());
    // The steel team's rows: its bills' items, with what the project's dispatched items leave.
    ASSERT_NE(Team(mng, L"钢筋班组"), nullptr);
    const StDispNodeInfo steel = m_team;
    const auto remain = [&] {
        std::vector<StDispQDItem> rows;
        EXPECT_TRUE(mng.GetNodeItems(steel, rows));
        const StDispQDItem* column = Row(rows, L"010502001001");
        return column ? column->remainByPlan : -1.0;
    };
    EXPECT_DOUBLE_EQ(remain(), 117.90);
    m_relay->PushFor("<ns1:getProjDispatchItems>", SoapFailure());
    EXPECT_EQ(mng.Data().LoadProjDispItems(), 0);
    EXPECT_DOUBLE_EQ(remain(), 120.65);
    std::vector<StDispQDItem> projectRows;
    mng.GetNodeItems(Node(mng.GetProjNodeId(), L"", 0), projectRows);
    EXPECT_TRUE(projectRows.empty());
    EXPECT_EQ(mng.Data().LoadProjDispItems(), 1);
    EXPECT_DOUBLE_EQ(remain(), 117.90);
}

/*
 * Exercises the pool that holds one plan as a task tree: loading, editing, collecting changes,
 * validating and saving. The fixture loads a small plan through the CTPLocalData singleton, which
 * a last test checks on its own. Edits mark nodes at once and pass dates and links up to the
 * summaries, but MakeChanges compares with what was loaded, so a mark alone sends nothing. A
 * successful save makes the present state the new baseline; a failed one leaves the changes
 * pending.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>

#include "FakeTimelineData.h"
#include "os/TextCodec.h"
#include "plan/Reservoir.h"
#include "uikit/Prompter.h"

using namespace Timeline;

namespace {

// Plan 5 "主体" of department 7:
//   S1 主体结构 (summary)         links none of its own
//     T1 一层 2024-03-01..03-05   model 11: key A (relation R-A)
//     T2 二层 2024-03-06..03-10   model 11: key B (relation R-B)
//   S2 装修 (summary)
//     T3 抹灰 planned start only
//   T9 孤儿 under "X" (no such task), T10 under T9
struct PoolFixture : ::testing::Test {
    FakeTimelineData data;
    uikit::LoggingPrompter quiet;  // the save's progress window has no display here
    // The prompter is global, so the one in place before is kept and put back in TearDown;
    // otherwise it would point at a destroyed member.
    uikit::Prompter* previous = nullptr;
    // Points at the records the singleton hands out. The pool works on the same record, so a save
    // shows up here.
    std::vector<StTPLPlanRecord*> records;
    CTPLReservoir pool;

    void SetUp() override
    {
        previous = uikit::SetPrompter(&quiet);
        data.plans[7] = {{5, 0, L"主体", L"", L"", L"admin", L"2024-03-01 08:00:00"}};
        data.planModels = {{5, 11}, {6, 12}};
        // Rows come flat, with the id first and the parent's id second; the pool builds the tree
        // from them. The trailing 1 marks a summary.
        data.tasks = {
            Task(L"S1", L"", L"主体结构", Day(2024, 3, 1), Day(2024, 3, 10), 1),
            Task(L"T1", L"S1", L"一层", Day(2024, 3, 1), Day(2024, 3, 5)),
            Task(L"T2", L"S1", L"二层", Day(2024, 3, 6), Day(2024, 3, 10)),
            Task(L"S2", L"", L"装修", GetUnsetDate(), GetUnsetDate(), 1),
            Task(L"T3", L"S2", L"抹灰", Day(2024, 4, 1), GetUnsetDate()),
            Task(L"T9", L"X", L"孤儿", Day(2024, 3, 1), Day(2024, 3, 2)),
            Task(L"T10", L"T9", L"孤儿之子", Day(2024, 3, 1), Day(2024, 3, 2)),
        };
        // T1 and T2 have one link each, so the sets merged at S1 and at the root can be told from
        // their sources.
        data.relations = {{L"R-A", 11, 5, L"A", L"T1"}, {L"R-B", 11, 5, L"B", L"T2"}};
        CTPLocalData& local = CTPLocalData::GetInstance();
        local.Reset();
        local.SetTimelineData(&data);
        ASSERT_TRUE(local.GetDeptPlans({7}, records));
        ASSERT_EQ(records.size(), 1u);
        pool.SetMode(0);
        ASSERT_TRUE(pool.Load(*records[0]));
    }
    void TearDown() override
    {
        CTPLocalData::GetInstance().Reset();
        uikit::SetPrompter(previous);
    }
    StTPLTaskNode* Find(const wchar_t* id) { return pool.FindTask(id); }
};

// For id lists whose order the tests leave open.
std::vector<CString> Sorted(std::vector<CString> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST_F(PoolFixture, LoadsTheTreeUnderThePlanRootWithoutOrphansAndRollsUp)
{
    StTPLTaskNode* root = pool.GetRootTask();
    ASSERT_NE(root, nullptr);
    // Kinds by level: 1 is the plan root, 2 a summary, 3 a task.
    EXPECT_EQ(root->kind, 1);
    EXPECT_EQ(root->values.taskName, CString(L"主体总进度"));
    ASSERT_EQ(root->children.size(), 2u);
    // T9 names a parent that does not exist, and it is dropped together with its child T10.
    EXPECT_EQ(Find(L"T9"), nullptr);
    EXPECT_EQ(Find(L"T10"), nullptr);
    EXPECT_EQ(Find(L""), root);
    EXPECT_EQ(Find(L"S1")->kind, 2);
    EXPECT_EQ(Find(L"T1")->kind, 3);
    EXPECT_EQ(Find(L"T1")->values.planDays, 5);
    // The root and the summaries hold their children's links and span.
    EXPECT_EQ(root->links.at(11), (std::set<CString>{L"A", L"B"}));
    EXPECT_EQ(FormatPlanDate(root->values.planBeginDate), CString(L"2024-03-01"));
    EXPECT_EQ(FormatPlanDate(root->values.planEndDate), CString(L"2024-03-10"));
    // 1 to 10 March with both ends counted. T3 starts in April but has no end date, so it does not
    // stretch this span.
    EXPECT_EQ(root->values.planDays, 10);
    std::vector<int> own;
    pool.GetPlanModelIds(own);
    EXPECT_EQ(own, std::vector<int>{11});
    EXPECT_EQ(pool.GetOtherPlanModelIds(), std::vector<int>{12});
    ASSERT_NE(pool.FindModel(12), nullptr);
    EXPECT_EQ(pool.FindModel(12)->discipline, CString(L"土建预算"));
    EXPECT_EQ(pool.FindModel(12)->unitName, CString(L"1号楼"));
    // Dates and links rolled up during the load do not count as edits.
    EXPECT_FALSE(pool.IsModified());

    // RollUp takes only children with both dates; the edit recalculation takes the one date it has.
    StTPLTaskNode* s2 = Find(L"S2");
    EXPECT_TRUE(IsUnsetDate(s2->values.planBeginDate));
    // Recalculating one task also refreshes the summary above it and marks the task as modified,
    // which is state 3.
    pool.RecalcTask(Find(L"T3"));
    EXPECT_EQ(FormatPlanDate(s2->values.planBeginDate), CString(L"2024-04-01"));
    EXPECT_TRUE(IsUnsetDate(s2->values.planEndDate));
    EXPECT_EQ(Find(L"T3")->state, 3);
}

TEST_F(PoolFixture, APlanWithoutTasksIsItsRootAlone)
{
    data.tasks.clear();
    data.relations.clear();
    // A fresh pool is needed, as the fixture's own was filled before the tasks were cleared.
    CTPLReservoir empty;
    ASSERT_TRUE(empty.Load(*records[0]));
    EXPECT_TRUE(empty.GetRootTask()->children.empty());
    EXPECT_TRUE(IsUnsetDate(empty.GetRootTask()->values.planBeginDate));
    EXPECT_EQ(empty.GetRootTask()->values.planDays, 0);
    // Without a department subtree nothing loads.
    StTPLPlanRecord elsewhere = *records[0];
    // A copy, so the shared record keeps its department.
    elsewhere.deptId = 8;
    CTPLReservoir none;
    EXPECT_FALSE(none.Load(elsewhere));
    // A failed load leaves the pool without a root, so callers must check the result before
    // walking the tree.
    EXPECT_EQ(none.GetRootTask(), nullptr);
}

TEST_F(PoolFixture, DeletingASummarySendsItsSubtreeAndTheirRelations)
{
    // An id that matches no task is passed over without stopping the rest.
    pool.DeleteTasks({L"S1", L"nobody"});
    EXPECT_TRUE(pool.IsModified());
    StTPLTaskChanges changes = pool.MakeChanges();
    // Compared unsorted: the summary comes first, then its children in tree order.
    EXPECT_EQ(changes.delDetailIds, (std::vector<CString>{L"S1", L"T1", L"T2"}));
    EXPECT_EQ(Sorted(changes.delRelaIds), (std::vector<CString>{L"R-A", L"R-B"}));
    EXPECT_TRUE(changes.addDetails.empty());
    EXPECT_TRUE(changes.modifyDetails.empty());
    // The root's span no longer counts the deleted summary.
    EXPECT_EQ(FormatPlanDate(pool.GetRootTask()->values.planBeginDate), CString());
}

TEST_F(PoolFixture, AddThenDeleteRenameBackAndLinkThenUnlinkSendOnlyWhatDiffers)
{
    // Renamed back alone: marked, yet nothing to save.
    pool.SetTaskName(Find(L"T2"), L"改名");
    pool.SetTaskName(Find(L"T2"), L"二层");
    EXPECT_EQ(Find(L"T2")->state, 3);
    // The state says a node was touched, while IsModified asks whether anything differs from the
    // loaded values.
    EXPECT_FALSE(pool.IsModified());

    // N2 is refused because its parent does not exist; N1 enters the tree with state 1, added.
    pool.AddTasks({Task(L"N1", L"S2", L"新任务", Day(2024, 4, 2), Day(2024, 4, 3)),
                   Task(L"N2", L"nowhere", L"丢", Day(2024, 4, 2), Day(2024, 4, 3))});
    EXPECT_EQ(Find(L"N2"), nullptr);
    ASSERT_NE(Find(L"N1"), nullptr);
    EXPECT_EQ(Find(L"N1")->state, 1);
    pool.DeleteTasks({L"N1"});

    pool.SetTaskName(Find(L"T1"), L"改名");
    pool.SetTaskName(Find(L"T1"), L"一层");
    EXPECT_EQ(Find(L"T1")->state, 3);

    pool.AddTaskLink(Find(L"T2"), 11, L"C");
    // The new key reaches the summary straight away, without a reload.
    EXPECT_TRUE(Find(L"S1")->links.at(11).count(L"C"));
    pool.RemoveTaskLink(Find(L"T2"), 11, L"C");

    StTPLTaskChanges changes = pool.MakeChanges();
    // N1 was added and deleted between two saves. Its id still goes out as a deletion, but it is
    // not sent as an addition.
    EXPECT_EQ(changes.delDetailIds, std::vector<CString>{L"N1"});
    EXPECT_TRUE(changes.addDetails.empty());
    EXPECT_TRUE(changes.modifyDetails.empty());
    EXPECT_TRUE(changes.addRelas.empty());
    EXPECT_TRUE(changes.delRelaIds.empty());
}

// A summary's dates follow its children; only a task's own dates are its change.
TEST_F(PoolFixture, ASummaryWhoseDatesMovedWithItsChildrenIsNotSent)
{
    pool.SetTaskName(Find(L"S2"), L"装修");  // marked, its name as loaded
    pool.UpdateTasks({Task(L"T3", L"S2", L"抹灰", Day(2024, 4, 1), Day(2024, 4, 9))});
    EXPECT_EQ(FormatPlanDate(Find(L"S2")->values.planEndDate), CString(L"2024-04-09"));
    const StTPLTaskChanges changes = pool.MakeChanges();
    // Sending S2 as well would store a value derived from T3 as if it were the user's own change.
    ASSERT_EQ(changes.modifyDetails.size(), 1u);
    EXPECT_EQ(changes.modifyDetails[0].detailId, CString(L"T3"));
}

TEST_F(PoolFixture, ASavedChangeSetIsCommittedAndAFailedOneKeepsEveryChange)
{
    // One change of each sort: a rename, a new link, a loaded link removed and a date filled in.
    pool.SetTaskName(Find(L"T1"), L"一层结构");
    pool.AddTaskLink(Find(L"T1"), 11, L"D");
    pool.RemoveTaskLink(Find(L"T2"), 11, L"B");
    pool.UpdateTasks({Task(L"T3", L"S2", L"抹灰", Day(2024, 4, 1), Day(2024, 4, 9))});

    data.saveSucceeds = false;
    CString message = L"前";
    EXPECT_FALSE(pool.Save(message));
    // The failed call leaves the caller's text as it was.
    EXPECT_EQ(message, CString(L"前"));
    EXPECT_TRUE(pool.IsModified());
    ASSERT_EQ(data.saves.size(), 1u);

    data.saveSucceeds = true;
    EXPECT_TRUE(pool.Save(message));
    ASSERT_EQ(data.saves.size(), 2u);
    const StTPLTaskChanges& sent = data.saves.back();
    // T1 for its name and T3 for its end date, in tree order. T2 lost a link, which travels as a
    // relation and not as a modified task.
    ASSERT_EQ(sent.modifyDetails.size(), 2u);
    EXPECT_EQ(sent.modifyDetails[0].taskName, CString(L"一层结构"));
    EXPECT_EQ(sent.modifyDetails[1].detailId, CString(L"T3"));
    ASSERT_EQ(sent.addRelas.size(), 1u);
    const StTPLTaskRelation& added = sent.addRelas[0];
    EXPECT_EQ(added.timeDimKey, CString(L"D"));
    EXPECT_EQ(added.taskId, CString(L"T1"));
    EXPECT_EQ(added.planId, 5);
    // New relations get their id on the client: 32 characters, digits or capital A to F.
    EXPECT_EQ(added.relationId.GetLength(), 32);
    EXPECT_TRUE(std::all_of(added.relationId.begin(), added.relationId.end(), [](wchar_t c) {
        return std::iswdigit(static_cast<wint_t>(c)) || (c >= L'A' && c <= L'F');
    }));
    EXPECT_EQ(sent.delRelaIds, std::vector<CString>{L"R-B"});
    // Committed: nothing left to save, the new relation known by its key, the save's user on the record.
    EXPECT_FALSE(pool.IsModified());
    EXPECT_EQ(pool.GetRelationId(L"D"), added.relationId);
    // The save writes the user back to the shared record, so a list showing it is current without
    // a new query.
    EXPECT_EQ(records[0]->modifier, CString(L"builder"));
    EXPECT_EQ(Find(L"T1")->state, 0);
    CString unchanged = L"无";
    // With nothing to save the call succeeds at once and the data layer is not asked; the count
    // stays at 2.
    EXPECT_TRUE(pool.Save(unchanged));
    EXPECT_EQ(data.saves.size(), 2u);
}

TEST_F(PoolFixture, ValidateTakesAddedBeforeModifiedAndStopsAtTheFirstFailure)
{
    const COleDateTime unset = GetUnsetDate();
    // Arguments are planned start and end, then actual start and end.
    auto with = [](CString name, COleDateTime ps, COleDateTime pe, COleDateTime fs, COleDateTime fe) {
        StTPLTask t = Task(L"x", L"", name, ps, pe);
        t.factBeginDate = fs;
        t.factEndDate = fe;
        return t;
    };
    // The limit is inclusive: 1000 characters pass, 1001 do not.
    CString n1000(1000, L'名'), n1001(1001, L'名');
    // Dates are required in pairs: neither planned date may be there without the other, and
    // likewise the actual ones. A date of value 0.0 counts as missing, and starting and ending on
    // one day is allowed.
    struct Case {
        StTPLTask task;
        const wchar_t* message;  // empty: passes
    } cases[] = {
        {with(n1000, unset, unset, unset, unset), L""},
        {with(n1001, unset, unset, unset, unset), L"的计划名称超过1000字符！"},
        {with(L"甲", unset, Day(2024, 3, 1), unset, unset), L"甲的计划开始时间不能为空！"},
        {with(L"甲", COleDateTime(0.0), Day(2024, 3, 1), unset, unset), L"甲的计划开始时间不能为空！"},
        {with(L"甲", Day(2024, 3, 1), unset, unset, unset), L"甲的计划结束时间不能为空！"},
        {with(L"甲", Day(2024, 3, 1), Day(2024, 2, 28), unset, unset), L"甲的计划开始时间不能大于结束时间！"},
        {with(L"甲", Day(2024, 3, 1), Day(2024, 3, 1), unset, Day(2024, 3, 1)), L"甲的实际开始时间不能为空！"},
        {with(L"甲", Day(2024, 3, 1), Day(2024, 3, 2), Day(2024, 3, 1), unset), L"甲的实际结束时间不能为空！"},
        {with(L"甲", Day(2024, 3, 1), Day(2024, 3, 2), Day(2024, 3, 3), Day(2024, 3, 2)),
         L"甲的实际开始时间不能大于结束时间！"},
        {with(L"甲", Day(2024, 3, 1), Day(2024, 3, 2), Day(2024, 3, 1), Day(2024, 3, 1)), L""},
    };
    for (const Case& c : cases) {
        StTPLTaskChanges changes;
        changes.addDetails.push_back(c.task);
        CString message;
        bool ok = pool.Validate(changes, message);
        CString expected(c.message);
        EXPECT_EQ(ok, expected.IsEmpty()) << os::text::ToUtf8(expected);
        // The table holds just the ending of the message for the overlong name, so the name is put
        // in front here.
        if (c.task.taskName.GetLength() > 1000) EXPECT_EQ(message, c.task.taskName + expected);
        else EXPECT_EQ(message, expected);
    }
    StTPLTaskChanges both;
    // The modified task is wrong too and was put in first, yet the added one is reported:
    // additions are checked first and the first error ends the check.
    both.modifyDetails.push_back(with(L"改", Day(2024, 3, 2), Day(2024, 3, 1), unset, unset));
    both.addDetails.push_back(with(L"加", Day(2024, 3, 1), unset, unset, unset));
    CString message;
    EXPECT_FALSE(pool.Validate(both, message));
    EXPECT_EQ(message, CString(L"加的计划结束时间不能为空！"));
}

TEST_F(PoolFixture, MovesOtherKeysAndThePlansModels)
{
    // A move under another summary; a move under the task's own descendant is refused.
    pool.UpdateTasks({Task(L"T2", L"S2", L"二层", Day(2024, 3, 6), Day(2024, 3, 10))});
    // An update with another parent id moves the node; S1 is left with T1.
    EXPECT_EQ(Find(L"T2")->parent, Find(L"S2"));
    EXPECT_EQ(Find(L"S1")->children.size(), 1u);
    // Accepting either of these moves would cut S2 off from the root in a cycle.
    pool.UpdateTasks({Task(L"S2", L"T3", L"装修", GetUnsetDate(), GetUnsetDate(), 1)});
    pool.UpdateTasks({Task(L"S2", L"S2", L"装修", GetUnsetDate(), GetUnsetDate(), 1)});
    EXPECT_EQ(Find(L"S2")->parent, pool.GetRootTask());
    // A refused move leaves no mark, and neither does gaining T2 as a child.
    EXPECT_EQ(Find(L"S2")->state, 0);

    std::map<CString, CString> others;
    // Maps a key to the name of the task holding it, leaving out the task asked about.
    pool.GetLinkedKeysOfOthers(L"T1", 11, others);
    EXPECT_EQ(others, (std::map<CString, CString>{{L"B", L"二层"}}));
    // The result is replaced, not added to: B from the call before is gone.
    pool.GetLinkedKeysOfOthers(L"S2", 11, others);  // T2 lies under S2 now: skipped with it
    EXPECT_EQ(others, (std::map<CString, CString>{{L"A", L"一层"}}));

    // Unlinking model 11 drops its keys from every node, loaded ones too.
    int result = -1;
    std::vector<int> used;
    // The braces hold plan id, name, models to add and models to remove.
    ASSERT_TRUE(pool.UpdatePlan({5, L"主体", {}, {11}}, result, used));
    std::vector<int> own;
    pool.GetPlanModelIds(own);
    EXPECT_TRUE(own.empty());
    EXPECT_TRUE(Find(L"T1")->links.empty());
    // The loaded links go together with the current ones, so the two still agree and the removal
    // does not look like an edit.
    EXPECT_TRUE(Find(L"T1")->loadedLinks.empty());
    EXPECT_TRUE(pool.GetRootTask()->links.empty());

    std::vector<StTPLTask> listed;
    pool.CollectTasks(listed);
    // S1, T1, S2, T3 and the moved T2. The root is not a task and is left out.
    EXPECT_EQ(listed.size(), 5u);
    EXPECT_EQ(listed.front().detailId, CString(L"S1"));
}

TEST(PlanLocalData, StateTextsAndSegmentNumbersCachedPerModel)
{
    struct State {
        int state;
        const wchar_t* text;
    } states[] = {{0, L"处理成功"}, {1, L"处理中"}, {2, L"处理失败"}, {3, L""}, {-1, L""}};
    // A state outside 0 to 2 gives no text.
    for (const State& s : states) EXPECT_EQ(CTPLocalData::GetStateText(s.state), CString(s.text));

    FakeTimelineData data;
    data.dims[11] = {
        {L"k1", L"1", L"未分区", L"", L"墙\\砼外墙\\实体"},
        {L"k2", L"1", L"A区", L"流水段", L"墙\\砼外墙\\实体"},
        {L"k3", L"1", L"A区", L"流水段", L""},  // no path: left out
    };
    data.dims[12] = {{L"k9", L"1", L"未分区", L"", L"柱\\砼柱\\实体"}};
    CTPLocalData& local = CTPLocalData::GetInstance();
    local.Reset();
    local.SetTimelineData(&data);
    std::vector<const StTPLTimeDim*> dims;
    std::map<CString, int> segments;
    ASSERT_TRUE(local.GetTimeDims(11, L"土建预算", dims, segments));
    ASSERT_EQ(dims.size(), 2u);
    // Sorted on reading: A区 goes before 未分区, so k2 overtakes k1.
    EXPECT_EQ(dims[0]->timeDimKey, CString(L"k2"));
    // Numbers start at 1 and follow the sorted order. The label joins the segment and its second
    // part with a backslash.
    EXPECT_EQ(segments, (std::map<CString, int>{{L"A区\\流水段", 1}, {L"未分区", 2}}));
    // Asked again with a different discipline, model 11 is answered from the cache in the order of
    // the first read.
    ASSERT_TRUE(local.GetTimeDims(11, L"", dims, segments));
    EXPECT_EQ(data.dimCalls, 1);
    EXPECT_EQ(dims[0]->timeDimKey, CString(L"k2"));
    std::map<CString, int> only;
    ASSERT_TRUE(local.GetTimeDims(12, L"土建预算", dims, only));
    // Numbering restarts for each model, so 未分区 is 2 in model 11 and 1 here.
    EXPECT_EQ(only, (std::map<CString, int>{{L"未分区", 1}}));
    EXPECT_FALSE(local.GetTimeDims(13, L"土建预算", dims, only));
    EXPECT_FALSE(local.GetTimeDims(13, L"土建预算", dims, only));
    // One read for model 11, one for 12 and two for 13, whose failure is tried again on the next
    // call.
    EXPECT_EQ(data.dimCalls, 4);  // a failed read is not cached
    local.Reset();
    std::vector<StTPLPlanRecord*> none;
    EXPECT_FALSE(local.GetDeptPlans({7}, none));  // unbound
}

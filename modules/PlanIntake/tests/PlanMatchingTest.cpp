/*
 * Feeds small hand-built plans and imported rows through PlanIntakeData and checks which tasks
 * come out as updated, added, deleted or still open. BuildSoftPlan sets up the stored plan, and
 * AutoMatch then pairs the rows with it. What it leaves on both sides can go through
 * CompleteManually, which reads the links from matchState. The checks compare names and ids in
 * order, so the order of each result list is part of what is tested.
 */
#include <gtest/gtest.h>

#include "PlanIntakeData.h"
#include "PlanNames.h"

using namespace planintake;

namespace {

// An empty parent id puts the task at the top level. Dates are empty unless a test gives them, so
// a matched row then has none to take over.
PlanTaskInfo Task(const wchar_t* id, const wchar_t* parent, const wchar_t* name, int hasChildren = 0,
                  const wchar_t* planStart = L"")
{
    PlanTaskInfo t;
    t.id = id;
    t.parentId = parent;
    t.name = name;
    t.hasChildren = hasChildren;
    t.planStart = planStart;
    t.planEnd = L"";
    t.actualStart = L"";
    t.actualEnd = L"";
    return t;
}

// The default start is the date part of what a new record carries, 2200-1-1 00:00:00.
PlanItemPtr Row(const wchar_t* name, const wchar_t* planStart = L"2200-1-1", PlanItemList children = {})
{
    auto item = std::make_shared<PlanItem>();
    item->name = name;
    item->planStart = planStart;
    item->children = std::move(children);
    // Asks the item's own list, because the parameter has been moved from by now and no longer
    // tells whether there were children.
    item->hasChildren = item->children.empty() ? 0 : 1;
    return item;
}

// Ids N1, N2, ... for new tasks.
struct Store : PlanIntakeData {
    int next = 0;
    // The base is constructed before next gets its 0, so the lambda may be called only once the
    // Store is complete. Each Store counts for itself, so its first new task is N1.
    Store() : PlanIntakeData([this] { return CString::Formatted(L"N%d", ++next); }) {}
};

}  // namespace

TEST(PlanMatching, BuildSoftPlanNestsByParentAndDropsOrphans)
{
    Store s;
    // X1 names X as its parent, but X comes after it. A parent has to stand before its children:
    // X1 is dropped, not moved to the top level.
    s.BuildSoftPlan({Task(L"A", L"", L"主体", 1), Task(L"A1", L"A", L"一层"), Task(L"X1", L"X", L"孤儿"),
                     Task(L"X", L"", L"后到的父")});
    ASSERT_EQ(Names(s.Plan()), (std::vector<CString>{L"主体", L"后到的父"}));
    EXPECT_EQ(Names(s.Plan()[0]->children), std::vector<CString>{L"一层"});
    EXPECT_TRUE(s.Plan()[1]->children.empty());  // its child came first and was left out
    // -1 means no partner. In the manual step the field holds the index of the partner's row, so 0
    // is a real link.
    EXPECT_EQ(s.Plan()[0]->matchState, -1);
    EXPECT_EQ(s.Plan()[0]->orderNo, 0);
}

// When one side runs out, AutoMatch settles the other at once: leftover rows are added, or
// leftover plan tasks deleted. With something left on both sides it does neither, as the choice is
// then the user's.
TEST(PlanMatching, LeavesMatchByExactNameOnce)
{
    struct Case {
        const char* what;
        std::vector<PlanTaskInfo> plan;
        std::vector<const wchar_t*> rows;
        // A matched leaf leaves its list, but added rows and deleted plan tasks stay in
        // importedLeft and planLeft.
        std::vector<CString> updated, added, deleted, importedLeft, planLeft;
    } cases[] = {
        {"one matched, one left on each side",
         {Task(L"F", L"", L"模板"), Task(L"R", L"", L"屋面")},
         {L"土方", L"模板"},
         {L"模板"},
         {},
         {},
         {L"土方"},
         {L"屋面"}},
        {"an empty plan: every row added", {}, {L"土方", L"模板"}, {}, {L"土方", L"模板"}, {}, {L"土方", L"模板"}, {}},
        {"all rows match: the rest of the plan deleted",
         {Task(L"F", L"", L"模板"), Task(L"R", L"", L"屋面")},
         {L"模板"},
         {L"模板"},
         {},
         {L"R"},
         {},
         {L"屋面"}},
        {"two rows of one name, one plan leaf",
         {Task(L"F", L"", L"模板"), Task(L"R", L"", L"屋面")},
         {L"模板", L"模板"},
         {L"模板"},
         {},
         {},
         {L"模板"},
         {L"屋面"}},
        {"two rows of one name, the plan's only leaf: the second added",
         {Task(L"F", L"", L"模板")},
         {L"模板", L"模板"},
         {L"模板"},
         {L"模板"},
         {},
         {L"模板"},
         {}},
        {"case and inner spaces differ",
         {Task(L"F", L"", L"Formwork"), Task(L"R", L"", L"屋面 施工")},
         {L"formwork", L"屋面  施工"},
         {},
         {},
         {},
         {L"formwork", L"屋面  施工"},
         {L"Formwork", L"屋面 施工"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store s;
        s.BuildSoftPlan(c.plan);
        PlanItemList rows;
        for (const wchar_t* name : c.rows) rows.push_back(Row(name));
        s.AutoMatch(rows);
        EXPECT_EQ(Names(s.Updated()), c.updated);
        // With two rows 模板 and the single leaf F, the first row uses F up. The plan is then empty,
        // so the second row is added.
        EXPECT_EQ(Names(s.Added()), c.added);
        EXPECT_EQ(s.Deleted(), c.deleted);
        EXPECT_EQ(Names(s.Imported()), c.importedLeft);
        EXPECT_EQ(Names(s.Plan()), c.planLeft);
    }
}

TEST(PlanMatching, AMatchTakesThePlansIdParentAndMissingDates)
{
    Store s;
    PlanTaskInfo f = Task(L"F", L"", L"模板", 0, L"2015-03-01");
    f.planEnd = L"2015-03-20";
    s.BuildSoftPlan({f, Task(L"R", L"", L"屋面")});
    // Written without leading zeros, so the check below also shows that the text is carried over
    // and not reformatted.
    auto own = Row(L"模板", L"2015-3-5");
    s.AutoMatch({own});
    // Has to stop the test on failure, since the next lines index the first element.
    ASSERT_EQ(s.Updated().size(), 1u);
    EXPECT_EQ(s.Updated()[0].id, L"F");
    EXPECT_EQ(s.Updated()[0].planStart, L"2015-3-5");  // the file's own date stays
    EXPECT_EQ(s.Updated()[0].planEnd, L"2015-03-20");  // an empty one is filled from the plan
    // The empty plan start of a row is filled; a new record's date counts as empty too.
    Store t;
    t.BuildSoftPlan({Task(L"F", L"", L"模板", 0, L"2015-03-01")});
    t.AutoMatch({Row(L"模板", L"2200-1-1 00:00:00")});
    EXPECT_EQ(t.Updated()[0].planStart, L"2015-03-01");
}

TEST(PlanMatching, SummariesMatchThroughAChildAndNewTasksTakeTheirParents)
{
    Store s;
    s.BuildSoftPlan({Task(L"S", L"", L"主体", 1), Task(L"S1", L"S", L"一层"), Task(L"S2", L"S", L"二层")});
    auto file = Row(L"主体", L"2200-1-1", {Row(L"一层"), Row(L"三层")});
    s.AutoMatch({file});
    // 一层 matched inside; the summary and 三层 stay for the manual dialog, 二层 on the plan side.
    EXPECT_EQ(Names(s.Updated()), std::vector<CString>{L"一层"});
    EXPECT_EQ(s.Updated()[0].parentId, L"S");
    ASSERT_EQ(s.Imported().size(), 1u);
    // The summary already has the plan's id although it is still listed: 一层 identified it, while
    // 三层 below it has no partner yet.
    EXPECT_EQ(s.Imported()[0]->id, L"S");
    EXPECT_EQ(Names(s.Imported()[0]->children), std::vector<CString>{L"三层"});
    EXPECT_EQ(Names(s.Plan()[0]->children), std::vector<CString>{L"二层"});

    // Without a matching child the summaries stay apart.
    Store u;
    u.BuildSoftPlan({Task(L"S", L"", L"主体", 1), Task(L"S1", L"S", L"一层")});
    u.AutoMatch({Row(L"主体", L"2200-1-1", {Row(L"五层")})});
    EXPECT_TRUE(u.Updated().empty());
    // The same name 主体 on both sides is not enough to link two summaries.
    EXPECT_EQ(u.Imported()[0]->id, L"");

    // A new summary's children take its new id as their parent.
    Store v;
    // No plan was built, so both tasks are new. The summary has to get its id first, because the
    // child below copies it.
    v.AutoMatch({Row(L"新楼", L"2200-1-1", {Row(L"一层")})});
    ASSERT_EQ(v.Added().size(), 2u);
    EXPECT_EQ(v.Added()[0].id, L"N1");
    EXPECT_EQ(v.Added()[1].parentId, L"N1");
}

TEST(PlanMatching, AnEmptyFileDeletesEveryPlanTaskChildrenFirst)
{
    Store s;
    s.BuildSoftPlan({Task(L"S", L"", L"主体", 1), Task(L"S1", L"S", L"一层"), Task(L"R", L"", L"屋面")});
    s.AutoMatch({});
    // S1 stands before its summary S, so deleting in list order removes a parent only after its
    // children.
    EXPECT_EQ(s.Deleted(), (std::vector<CString>{L"S1", L"S", L"R"}));
    EXPECT_TRUE(s.Added().empty());
}

TEST(PlanMatching, TheManualCompletionLinksAddsAndDeletes)
{
    Store s;
    s.BuildSoftPlan({Task(L"F", L"", L"模板"), Task(L"R", L"", L"屋面"), Task(L"W", L"", L"门窗")});
    s.AutoMatch({Row(L"模板"), Row(L"土方"), Row(L"屋顶"), Row(L"钢筋")});
    ASSERT_EQ(Names(s.Imported()), (std::vector<CString>{L"土方", L"屋顶", L"钢筋"}));
    ASSERT_EQ(Names(s.Plan()), (std::vector<CString>{L"屋面", L"门窗"}));
    // The user links 屋顶 to plan row 0 (屋面); 门窗 stays unmatched.
    PlanItemList importRows = s.Imported(), planRows = s.Plan();
    // A link is written on both sides, each holding the other's index: 屋顶 is import row 1 and 屋面
    // is plan row 0.
    importRows[1]->matchState = 0;
    planRows[0]->matchState = 1;
    s.CompleteManually(importRows, planRows);
    // The manual link comes after the automatic match. It keeps the row's name 屋顶 and takes only
    // the id R from 屋面.
    EXPECT_EQ(Names(s.Updated()), (std::vector<CString>{L"模板", L"屋顶"}));
    EXPECT_EQ(s.Updated()[1].id, L"R");
    EXPECT_EQ(Names(s.Added()), (std::vector<CString>{L"土方", L"钢筋"}));
    // Linked rows use up no new id, so 土方, the first unlinked one, gets N1.
    EXPECT_EQ(s.Added()[0].id, L"N1");
    EXPECT_EQ(s.Deleted(), std::vector<CString>{L"W"});
}

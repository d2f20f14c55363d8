/*
 * Checks what the log window decides without opening it. Tables of cases go through the time,
 * paging and text functions, each row holding its input and the expected result. For the node
 * filter a fixture fills a real CLogTree by hand, because BuildNodeFilter works from the tree's
 * selected item and the NodeInfo pointers stored in its items.
 */
#include <gtest/gtest.h>

#include "log/LogQuery.h"
#include "log/OperLogDlg.h"

using namespace ActionLog;

// A day missing in the target month becomes that month's last day: three months before 31 May is
// 28 February in 2026 and 29 February in 2024. Months and years start at midnight, while the week
// goes back exactly seven days and keeps the time.
TEST(LogTime, RangeStartsOfTheTimeChoices)
{
    const struct {
        TimeChoice choice;
        COleDateTime now;
        COleDateTime start;
    } cases[] = {
        {kLastThreeMonths, COleDateTime(2026, 5, 31, 10, 0, 0), COleDateTime(2026, 2, 28, 0, 0, 0)},
        {kLastThreeMonths, COleDateTime(2024, 5, 31, 10, 0, 0), COleDateTime(2024, 2, 29, 0, 0, 0)},
        {kLastThreeMonths, COleDateTime(2026, 1, 15, 10, 0, 0), COleDateTime(2025, 10, 15, 0, 0, 0)},
        {kLastThreeMonths, COleDateTime(2026, 4, 30, 10, 0, 0), COleDateTime(2026, 1, 30, 0, 0, 0)},
        {kLastYear, COleDateTime(2024, 2, 29, 9, 30, 0), COleDateTime(2023, 2, 28, 0, 0, 0)},
        {kLastYear, COleDateTime(2026, 12, 18, 9, 30, 0), COleDateTime(2025, 12, 18, 0, 0, 0)},
        {kLastWeek, COleDateTime(2026, 3, 3, 9, 30, 5), COleDateTime(2026, 2, 24, 9, 30, 5)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RangeStart(c.choice, c.now).Format(), c.start.Format()) << c.now.Format().c_str();
    // 1900 divides by 100 but not by 400 and is no leap year; 2000 divides by 400 and is one.
    EXPECT_EQ(MonthLength(1900, 2), 28);
    EXPECT_EQ(MonthLength(2000, 2), 29);
    EXPECT_EQ(MonthLength(2026, 9), 30);
}

// The two rows for page 1 of 1 differ only in goToBefore, the one earlier state that Paging takes
// into account.
TEST(LogPaging, StatesTextsAndPageNumbers)
{
    const struct {
        int current, count;
        bool goToBefore;
        PagingState state;
    } cases[] = {
        {0, 0, true, {false, false, false, false, false}},  {1, 1, true, {false, false, false, false, true}},
        {1, 1, false, {false, false, false, false, false}}, {1, 3, false, {false, false, true, true, true}},
        {2, 3, false, {true, true, true, true, true}},      {3, 3, false, {true, true, false, false, true}},
    };
    for (const auto& c : cases) {
        const PagingState s = Paging(c.current, c.count, c.goToBefore);
        EXPECT_EQ(std::make_tuple(s.first, s.previous, s.next, s.last, s.goTo),
                  std::make_tuple(c.state.first, c.state.previous, c.state.next, c.state.last, c.state.goTo))
            << c.current << "/" << c.count;
    }
    EXPECT_EQ(PageText(3, 3), L"第3/3页");
    // Leading blanks are skipped and trailing text is ignored, so " 7" gives 7 and "3abc" gives 3.
    const std::pair<const wchar_t*, int> numbers[] = {{L"12", 12}, {L"3abc", 3}, {L"abc", 0},
                                                      {L"", 0},    {L"0", 0},    {L" 7", 7}};
    for (const auto& [text, n] : numbers) EXPECT_EQ(ParsePageNumber(text), n);
    for (const wchar_t* bad : {L"a-b", L"[x", L"x]", L"a_b"}) EXPECT_TRUE(HasForbiddenKeyword(bad));
    EXPECT_FALSE(HasForbiddenKeyword(L"张工 资源分析"));
}

namespace {

// A tree of the window filled by hand: 公司(1) > 工程部(2) > 住宅楼(3, id 30) > 一期(5) > 主体(7, id 70);
// 工程部 > 空部门(2); and a loose structure node without a project.
struct NodeTreeFixture : ::testing::Test {
    // The fixture owns the nodes through unique_ptr, so the returned pointer stays valid when the
    // vector grows.
    TavrelQX_Tree::NodeInfo* Node(int kind, const wchar_t* id, const wchar_t* name)
    {
        auto node = std::make_unique<TavrelQX_Tree::NodeInfo>();
        node->nType = kind;
        node->strId = id;
        node->strName = name;
        nodes.push_back(std::move(node));
        return nodes.back().get();
    }
    uikit::HTREEITEM Add(TavrelQX_Tree::NodeInfo* node, uikit::HTREEITEM parent)
    {
        const uikit::HTREEITEM item = tree.InsertItem(node->strName, parent);
        tree.SetItemData(item, reinterpret_cast<uintptr_t>(node));
        return item;
    }
    void SetUp() override
    {
        root = Add(Node(1, L"1", L"公司"), uikit::TVI_ROOT);
        dept = Add(Node(2, L"2", L"工程部"), root);
        project = Add(Node(3, L"30", L"住宅楼"), dept);
        phase = Add(Node(5, L"50", L"一期"), project);
        unit = Add(Node(7, L"70", L"主体"), phase);
        Add(Node(3, L"31", L"商业楼"), dept);
        empty = Add(Node(2, L"3", L"空部门"), root);
        loose = Add(Node(6, L"60", L"散"), root);
        other = Add(Node(9, L"90", L"其他"), root);
        proxies[70] = {701, 702};
    }
    // Declared before the tree and so destroyed after it, which keeps the pointers in the items
    // valid for the tree's whole life.
    std::vector<std::unique_ptr<TavrelQX_Tree::NodeInfo>> nodes;
    CLogTree tree;
    ProxyMap proxies;
    uikit::HTREEITEM root{}, dept{}, project{}, phase{}, unit{}, empty{}, loose{}, other{};
};

}  // namespace

// A node at or above a project gives the projects from there down, so the root yields 30 and 31.
// Below a project the values are proxies followed by the project's negated id: 一期 reaches 701 and
// 702 through its child 70, then adds -30 for 住宅楼.
TEST_F(NodeTreeFixture, TheNodeFilterOfEveryKind)
{
    const struct {
        uikit::HTREEITEM* item;
        NodeFilterResult result;
        const wchar_t* name;
        std::vector<std::wstring> values;
    } cases[] = {
        {&root, NodeFilterResult::Ok, L"deptid", {L"30", L"31"}},
        {&dept, NodeFilterResult::Ok, L"deptid", {L"30", L"31"}},
        {&project, NodeFilterResult::Ok, L"deptid", {L"30"}},
        {&empty, NodeFilterResult::Ok, L"deptid", {}},
        {&phase, NodeFilterResult::Ok, L"proxyid", {L"701", L"702", L"-30"}},
        {&unit, NodeFilterResult::Ok, L"proxyid", {L"701", L"702", L"-30"}},
        {&loose, NodeFilterResult::NoProject, L"", {}},
        {&other, NodeFilterResult::Ok, L"", {}},
    };
    for (const auto& c : cases) {
        tree.SelectItem(*c.item);
        // Filled with other values first, so the row that expects an empty name shows that the
        // filter is really overwritten.
        StOperLogFilter filter{L"unchanged", 0, {}};
        EXPECT_EQ(BuildNodeFilter(tree, proxies, filter), c.result) << tree.GetItemText(*c.item).c_str();
        if (c.result != NodeFilterResult::Ok) continue;
        EXPECT_EQ(filter.strFilterName, c.name);
        EXPECT_EQ(filter.nFilterMode, 1);
        EXPECT_EQ(filter.vecFact, c.values);
    }
    tree.SelectItem(nullptr);
    StOperLogFilter filter;
    EXPECT_EQ(BuildNodeFilter(tree, proxies, filter), NodeFilterResult::NoNode);

    // Tab 1 sends "0" as its operation type. The range loses its times of day, so 2 January
    // 03:04:05 goes out as "2026-01-02".
    const std::vector<StOperLogFilter> all =
        BuildFilters(1, {L"deptid", 1, {L"30"}}, L"张工",
                     std::make_pair(COleDateTime(2026, 1, 2, 3, 4, 5), COleDateTime(2026, 2, 3, 0, 0, 0)));
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].vecFact, std::vector<std::wstring>{L"0"});
    EXPECT_EQ(all[2].strFilterName, L"funcfilter");
    EXPECT_EQ(all[3].strFilterName, L"keyfilter");
    EXPECT_EQ(all[4].nFilterMode, 2);
    EXPECT_EQ(all[4].vecFact, (std::vector<std::wstring>{L"2026-01-02", L"2026-02-03"}));
    // Without a text or a range two filters remain, and the node filter is sent even though its
    // value list is empty.
    EXPECT_EQ(BuildFilters(0, {L"deptid", 1, {}}, L"", std::nullopt).size(), 2u);
}

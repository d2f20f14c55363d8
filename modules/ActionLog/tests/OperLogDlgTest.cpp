/*
 * Drives the real log window and its detail window through a scripted prompter, with a small
 * organisation and a generated log in place of the data layer. The fixture records the filters,
 * page and function uses that reach its sources, and the tests compare them with what the controls
 * show. Dialogs and message boxes must be announced before the window runs, and posted messages
 * take effect only when the pending UI tasks are run. The last tests cover the time texts, a grid
 * with no selection, the search cue and the module's menu registration.
 */
#include <gtest/gtest.h>

#include "log/AddinHostOperLog.h"
#include "log/OperLogDlg.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

using namespace ActionLog;

namespace {

using Filters = std::vector<StOperLogFilter>;

// The window over a small organisation: the "工程量" tree 公司 > 工程部 > 住宅楼 > 主体(7) with two
// proxy projects, the "造价" tree 公司 > 预算部; a log of `total` records.
class LogWindow : public ::testing::Test {
protected:
    // The component gets a bare pointer while the fixture's vector keeps the node, so the pointers
    // that the window's tree items store stay valid throughout the test.
    std::shared_ptr<TavrelQX_Tree::INodeComponent> Node(int kind, const wchar_t* id, const wchar_t* name)
    {
        auto node = std::make_unique<TavrelQX_Tree::NodeInfo>();
        node->nType = kind;
        node->strId = id;
        node->strName = name;
        auto component = std::make_shared<TavrelQX_Tree::CNodeComponent>(node.get());
        nodes.push_back(std::move(node));
        return component;
    }
    void SetUp() override
    {
        ASSERT_TRUE(uikit::IsUiThread());
        quantity = Node(1, L"1", L"公司");
        auto dept = Node(2, L"2", L"工程部");
        auto project = Node(3, L"30", L"住宅楼");
        auto unit = Node(7, L"70", L"主体");
        // Children of a kind-7 node: in the quantity tree they go into the proxy map and get no
        // items of their own.
        unit->AddChild(Node(8, L"701", L"p1"));
        unit->AddChild(Node(8, L"702", L"p2"));
        project->AddChild(unit);
        dept->AddChild(project);
        quantity->AddChild(dept);
        cost = Node(1, L"1", L"公司");
        cost->AddChild(Node(2, L"4", L"预算部"));
        sources.orgTree = [this](int kind, int depth) {
            // The quantity tree is asked for as kind 2 with depth 8, the cost tree as kind 1 with
            // depth 3.
            EXPECT_EQ(depth, kind == 2 ? 8 : 3);
            return kind == 2 ? quantity : cost;
        };
        sources.getOperLog = [this](const Filters& filters, int page, StOperLogPage& result) {
            // Recorded before the answer is decided, so a query that is made to fail is counted as
            // well.
            queries.push_back(filters);
            pages.push_back(page);
            if (!answer) return false;
            // Rounds up: 101 records give 150 / 50 = 3 pages, 100 give 2 and 0 give none.
            result.nPageCount = (total + 49) / 50;
            // Page 3 of 101 records covers index 100 alone. Its date is day 1 + 100 % 9 = 2, which
            // the paging test expects as 2024-01-02.
            for (int i = (page - 1) * 50; i < std::min(total, page * 50); ++i)
                result.vecLogs.push_back({L"张工", L"资源分析", L"土建—住宅楼(主体)；土建—商业楼(主体)",
                                          L"2024-01-0" + std::to_wstring(1 + i % 9) + L" 08:00:00.0"});
            return true;
        };
        sources.logUse = [this](const CString& f) { uses.push_back(f); };
    }
    // Shows the window; `inside` drives it while it is up.
    void Show(const std::function<void(COperLogDlg&)>& inside, const std::function<void()>& nested = {})
    {
        COperLogDlg window(sources);
        // The script must know the dialog before DoModal asks for it. Returning IDCANCEL from the
        // callback ends the window.
        script.ExpectDialog([&](uikit::Dialog& d) {
            EXPECT_EQ(d.GetWindowText(), L"操作日志");
            // Delivers what OnInitDialog posted, the first query among it, so `inside` starts with
            // a filled grid.
            uikit::RunPendingUiTasks();
            inside(window);
            return uikit::IDCANCEL;
        });
        // Boxes and dialogs that appear while the window is up are announced after the window
        // itself, in the order in which they will come.
        if (nested) nested();
        window.DoModal();
        EXPECT_TRUE(script.AllAnswered());
        for (const CString& f : script.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
    }
    std::vector<std::unique_ptr<TavrelQX_Tree::NodeInfo>> nodes;
    std::shared_ptr<TavrelQX_Tree::INodeComponent> quantity, cost;
    LogSources sources;
    std::vector<Filters> queries;
    std::vector<int> pages;
    std::vector<CString> uses;
    // One record more than two full pages, which leaves a single row on the third.
    int total = 101;
    bool answer = true;
    uikit::ScriptedPrompter script;
};

}  // namespace

TEST_F(LogWindow, OpeningQueriesOnceThenPagesFromRow101)
{
    Show(
        [&](COperLogDlg& w) {
            // Setting the time choice during initialisation calls Query too, but m_ready holds
            // that one back; the query counted here comes from a posted message.
            ASSERT_EQ(queries.size(), 1u);
            const Filters& first = queries[0];
            ASSERT_EQ(first.size(), 3u);
            EXPECT_EQ(first[0].strFilterName, L"opertype");
            EXPECT_EQ(first[0].vecFact, std::vector<std::wstring>{L"1"});
            EXPECT_EQ(first[1].strFilterName, L"deptid");
            // The root of the tree is selected, and the only project below it is 30.
            EXPECT_EQ(first[1].vecFact, std::vector<std::wstring>{L"30"});
            EXPECT_EQ(first[2].strFilterName, L"timefilter");
            EXPECT_EQ(pages[0], 1);
            EXPECT_EQ(w.Proxies().at(70), (std::vector<int>{701, 702}));
            EXPECT_EQ(w.PageTextLabel().GetWindowText(), L"第1/3页");
            EXPECT_FALSE(w.Button(COperLogDlg::IDC_FIRST).IsWindowEnabled());
            EXPECT_TRUE(w.Button(COperLogDlg::IDC_LAST).IsWindowEnabled());

            w.Button(COperLogDlg::IDC_LAST).Click();
            EXPECT_EQ(w.PageTextLabel().GetWindowText(), L"第3/3页");
            ASSERT_EQ(w.Grid().GetRowCount(), 1);
            // The number continues across pages: two pages of 50 come before this row.
            EXPECT_EQ(w.Grid().GetRow(0)->GetItem(0)->GetValue().GetInt(), 101);
            EXPECT_EQ(w.Grid().GetRow(0)->GetItem(4)->GetValue().GetText(), L"2024-01-02 星期二 08:00:00");
            EXPECT_FALSE(w.Button(COperLogDlg::IDC_NEXT).IsWindowEnabled());

            // "全部" sends no time; the search text goes as both text filters.
            w.TimeChoice().Choose(kAll);
            // The operation type and the node filter are what remains without a time range.
            EXPECT_EQ(queries.back().size(), 2u);
            w.Search().SetWindowText(L"张工");
            w.Button(COperLogDlg::IDC_QUERY).Click();
            ASSERT_EQ(queries.back().size(), 4u);
            EXPECT_EQ(queries.back()[3].vecFact, std::vector<std::wstring>{L"张工"});

            // "一段时间" alone does not query; a start after the end refuses to.
            const size_t before = queries.size();
            w.TimeChoice().Choose(kPeriod);
            EXPECT_EQ(queries.size(), before);
            // Both times are on the same day, so the refusal shows that the time of day takes part
            // in the comparison.
            w.Start().SetTime(COleDateTime(2026, 1, 2, 12, 0, 0));
            w.End().SetTime(COleDateTime(2026, 1, 2, 8, 0, 0));
            // The window is on page 1, where this button is disabled. Enabling it by hand lets the
            // click reach the range check in Query.
            w.Button(COperLogDlg::IDC_FIRST).EnableWindow(true);
            w.Button(COperLogDlg::IDC_FIRST).Click();
            EXPECT_EQ(queries.size(), before);

            // The other tab: its root is selected and the cost kind asked for.
            w.TimeChoice().Choose(kAll);
            w.Tab().SetActiveTab(1);
            // Switching the tab only posts a message, so the query is not made until the pending
            // tasks run.
            uikit::RunPendingUiTasks();
            EXPECT_EQ(queries.back()[0].vecFact, std::vector<std::wstring>{L"0"});
            EXPECT_EQ(queries.back()[1].strFilterName, L"deptid");
            // The cost tree holds no project, yet the query is still sent, with an empty list of
            // values.
            EXPECT_TRUE(queries.back()[1].vecFact.empty());

            // Go-to refusals name the page count; a keyword with "-" is refused, a tree click sends it.
            for (const wchar_t* text : {L"0", L"abc", L"4"}) {
                // "0" and "abc" both parse to 0, and 4 lies beyond the three pages, so each text
                // brings up one of the three announced boxes.
                w.PageNo().SetWindowText(text);
                w.Button(COperLogDlg::IDC_GOTO).Click();
            }
            w.Search().SetWindowText(L"a-b");
            w.Button(COperLogDlg::IDC_QUERY).Click();
            // Counted after the refused click, so the one further query can come only from the
            // tree.
            const size_t now = queries.size();
            w.Tree(1).ClickLabel(w.Tree(1).GetRootItem());
            uikit::RunPendingUiTasks();
            ASSERT_EQ(queries.size(), now + 1);
            // Index 2 is the first text filter, after the operation type and the node.
            EXPECT_EQ(queries.back()[2].vecFact, std::vector<std::wstring>{L"a-b"});
            // Dropping the time list down is a use of "查找范围".
            w.TimeChoice().DropDown();
            EXPECT_EQ(uses.back(), L"查找范围");
            // Escape does not close the window.
            EXPECT_TRUE(w.PressKey(uikit::VK_ESCAPE));
            EXPECT_FALSE(w.IsEnded());
        },
        [&] {
            // Announced in the order of the actions above: the reversed range, the three page
            // numbers, then the keyword.
            script.ExpectBox(L"时间范围错误(开始时间大于结束时间)，请重新输入！", uikit::IDOK);
            for (int i = 0; i < 3; ++i) script.ExpectBox(L"请输入有效页码（1-3之间）！", uikit::IDOK);
            script.ExpectBox(L"查询关键字不能包含[,],-,_字符！", uikit::IDOK);
        });
    // One accepted and one refused press of the button; the refused one is logged as well.
    EXPECT_EQ(std::count(uses.begin(), uses.end(), CString(L"查询")), 2);
}

// A click on an item's expand button does not query, one on its label does; Enter queries from the
// search box only.
TEST_F(LogWindow, ClicksAndKeysThatQuery)
{
    Show([&](COperLogDlg& w) {
        CLogTree& tree = w.Tree(0);
        const uikit::HTREEITEM item = tree.GetChildItem(tree.GetRootItem());  // 工程部, which has children
        uikit::Rect text;
        ASSERT_TRUE(tree.GetItemRect(item, text, true));
        const int y = (text.top + text.bottom) / 2;
        int x = text.left - 1;
        unsigned hit = 0;
        // Walks left from the label one pixel at a time until the hit test reports the expand
        // button, so the test does not depend on the tree's indent or icon widths.
        for (; x >= 0; --x)
            if (tree.HitTest({x, y}, &hit) == item && (hit & uikit::TVHT_ONITEMBUTTON)) break;
        ASSERT_GE(x, 0) << "no expand button";
        const std::size_t before = queries.size();
        // The press lands on the expand button, which lies outside the item hit mask, so no click
        // message is posted.
        tree.LButtonDown({x, y});
        uikit::RunPendingUiTasks();
        EXPECT_EQ(queries.size(), before);
        tree.ClickLabel(item);
        uikit::RunPendingUiTasks();
        ASSERT_EQ(queries.size(), before + 1);
        EXPECT_EQ(queries.back()[1].vecFact, std::vector<std::wstring>{L"30"});

        w.Search().SetFocus();
        EXPECT_TRUE(w.PressKey(uikit::VK_RETURN));
        EXPECT_EQ(queries.size(), before + 2);
        w.Grid().SetFocus();
        // The key is still reported as handled, but with the focus in the grid it starts no query.
        EXPECT_TRUE(w.PressKey(uikit::VK_RETURN));
        EXPECT_EQ(queries.size(), before + 2);
        EXPECT_FALSE(w.IsEnded());
    });
}

TEST_F(LogWindow, AFailedQueryEmptiesTheGridAndDisablesThePaging)
{
    Show(
        [&](COperLogDlg& w) {
            ASSERT_GT(w.Grid().GetRowCount(), 0);
            // The opening query has succeeded by now, so there are rows and paging states for the
            // failure to clear.
            answer = false;
            w.Button(COperLogDlg::IDC_NEXT).Click();
            EXPECT_EQ(w.Grid().GetRowCount(), 0);
            EXPECT_EQ(w.PageTextLabel().GetWindowText(), L"第0/0页");
            for (int id : {COperLogDlg::IDC_FIRST, COperLogDlg::IDC_PREVIOUS, COperLogDlg::IDC_GOTO,
                           COperLogDlg::IDC_NEXT, COperLogDlg::IDC_LAST})
                EXPECT_FALSE(w.Button(id).IsWindowEnabled()) << id;
            EXPECT_FALSE(w.PageNo().IsWindowEnabled());
        },
        [&] { script.ExpectBox(L"获取日志信息失败！", uikit::IDOK); });
}

TEST_F(LogWindow, TheDetailStepsByLoadOrderAfterASort)
{
    total = 3;
    Show(
        [&](COperLogDlg& w) {
            CLogGrid& grid = w.Grid();
            ASSERT_EQ(grid.GetRowCount(), 3);
            // Sorted by 日期 descending (two header clicks): the shown order changes.
            grid.ClickHeader(4);
            grid.ClickHeader(4);
            grid.SetCurSel(0);
            // The dates run from 1 to 3 January in load order. Descending order puts the 3rd in
            // the top row, and the selection still reports its load index, 2.
            EXPECT_EQ(grid.SelectedIndex(), 2);
            w.Button(COperLogDlg::IDC_DETAIL).Click();
        },
        [&] {
            script.ExpectDialog([&](uikit::Dialog& d) {
                // The cast relies on the detail window being the only dialog that the log window
                // opens in this test.
                auto& detail = static_cast<CDetailDlg&>(d);
                EXPECT_EQ(detail.GetWindowText(), L"详细信息");
                EXPECT_EQ(detail.GetIndex(), 2);
                EXPECT_EQ(detail.Time().GetWindowText(), L"2024-01-03 星期三 08:00:00");
                // A line break follows the "；" between the two entries of the description.
                EXPECT_EQ(detail.Description().GetWindowText(), L"土建—住宅楼(主体)；\r\n土建—商业楼(主体)");
                EXPECT_TRUE(detail.Previous().IsWindowEnabled());
                // Index 2 is the last of three loaded records, so there is no next one although
                // the row is shown first.
                EXPECT_FALSE(detail.Next().IsWindowEnabled());
                // Steps to index 1 and then to index 0, where the previous button goes off and the
                // next one is available.
                detail.Previous().Click();
                EXPECT_EQ(detail.Time().GetWindowText(), L"2024-01-02 星期二 08:00:00");
                detail.Previous().Click();
                EXPECT_FALSE(detail.Previous().IsWindowEnabled());
                EXPECT_TRUE(detail.Next().IsWindowEnabled());
                return uikit::IDOK;
            });
        });
    // The window's detail button logs one use; the other two arrive through the logger that the
    // window gave its grid.
    EXPECT_EQ(std::count(uses.begin(), uses.end(), CString(L"详细信息")), 3);
}

// The detail of the one row of a page can step neither way.
TEST_F(LogWindow, TheDetailOfAPageOfOneRowStepsNeitherWay)
{
    // One record makes one page with one row, which is the first and the last at once.
    total = 1;
    Show(
        [&](COperLogDlg& w) {
            ASSERT_EQ(w.Grid().GetRowCount(), 1);
            w.Grid().SetCurSel(0);
            w.Button(COperLogDlg::IDC_DETAIL).Click();
        },
        [&] {
            script.ExpectDialog([&](uikit::Dialog& d) {
                auto& detail = static_cast<CDetailDlg&>(d);
                EXPECT_FALSE(detail.Previous().IsWindowEnabled());
                EXPECT_FALSE(detail.Next().IsWindowEnabled());
                return uikit::IDOK;
            });
        });
}

TEST(LogGrid, TimeTextsAndAnEmptySelection)
{
    // Fractions of a second are dropped and the weekday is put in. A text that cannot be read as a
    // time gives the invalid text for both the date and the time, with an empty weekday between
    // them.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"2016-01-27 15:00:23.123", L"2016-01-27 星期三 15:00:23"},
        {L"2016-01-27 15:00:23", L"2016-01-27 星期三 15:00:23"},
        {L"garbage.5", L"Invalid DateTime  Invalid DateTime"},
        {L"", L"Invalid DateTime  Invalid DateTime"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(LogTimeText(in), out) << os::text::ToUtf8(in);
    uikit::ScriptedPrompter script;
    script.ExpectBox(L"请先选择一条日志!", uikit::IDOK);
    CLogGrid grid;
    // With no row selected this brings up the announced box and no detail window; the grid needs
    // no log window around it for that.
    grid.OpenDetail();
    EXPECT_TRUE(script.AllAnswered());
    CSearchEdit search(1);
    EXPECT_TRUE(search.IsCueShown());
    // The cue names what can be searched for, and it disappears as soon as the box has the focus.
    EXPECT_EQ(search.GetCueText(), L"用户/功能/工程");
    search.SetFocus();
    EXPECT_FALSE(search.IsCueShown());
}

TEST(OperLogModule, OneMenuEntryUnderSystemOnceRegistered)
{
    CAddinHost_OperLog module;
    EXPECT_EQ(module.GetModuleId(), 6);
    std::list<KVX_AUTHMNG::StCmdMenuInfo*> menu;
    module.GetMenuEntries(menu);
    // The menu entry depends on registration, so nothing is offered before the command has been
    // registered.
    EXPECT_TRUE(menu.empty());
    // Stands in for the host's command registry: it gives the command an id and marks it as
    // registered.
    struct Registry : KVX_AUTHMNG::IAuthCmdReg {
        int RegisterCommand(int moduleId, KVX_AUTHMNG::StCmdInfo* command) override
        {
            EXPECT_EQ(moduleId, 6);
            command->id = 40007;
            command->registered = true;
            return 1;
        }
    } registry;
    EXPECT_EQ(module.RegisterCommands(&registry), 1);
    module.GetMenuEntries(menu);
    ASSERT_EQ(menu.size(), 1u);
    // The menu carries the id that the registry handed out, so it has to be read after
    // RegisterCommands.
    EXPECT_EQ(menu.front()->id, 40007);
    EXPECT_EQ(menu.front()->caption, L"操作日志");
    EXPECT_EQ(menu.front()->code, L"01006001");
    EXPECT_EQ(menu.front()->group, L"系统");
    std::list<KVX_AUTHMNG::StCmdNavInfo*> nav;
    std::list<KVX_AUTHMNG::StCmdInfo*> panel;
    // Both calls return 1 while the lists stay empty, so the result is not a count of entries.
    EXPECT_EQ(module.GetNavEntries(nav), 1);
    EXPECT_EQ(module.GetPanelEntries(panel), 1);
    EXPECT_TRUE(nav.empty() && panel.empty());
}

// The task popup's checks, texts and filters, and the item selection's candidates, without a server.
#include <gtest/gtest.h>

#include <deque>

#include "MemoryCondition.h"
#include "NewBillDlgs.h"
#include "uikit/Prompter.h"

using namespace WorkOrders;
using TavrelQX_Tree::CNodeComponent;
using TavrelQX_Tree::TJTreeNode;

namespace {

// A civil-works structure: 全部 / A / A1 / leaves L, L2; 全部 / B / b1, b2, b3 / bNx / bNy.
class StructureTree {
public:
    StructureTree()
    {
        root = Add(nullptr, 19, L"全部", L"7", L"");
        auto a = Add(root, 20, L"A", L"a", L"");
        auto a1 = Add(a, 21, L"A1", L"a1", L"");
        Add(a1, 22, L"L", L"l", L"7&1&101");
        Add(a1, 22, L"L2", L"l2", L"7&1&102");
        auto b = Add(root, 20, L"B", L"b", L"");
        for (const wchar_t* n : {L"b1", L"b2", L"b3"}) {
            auto second = Add(b, 21, n, CString(n), L"");
            auto third = Add(second, 22, CString(n) + L"x", CString(n) + L"x", L"");
            Add(third, 23, CString(n) + L"y", CString(n) + L"y", L"7&2&" + CString(n));
        }
    }
    std::shared_ptr<CNodeComponent> Add(const std::shared_ptr<CNodeComponent>& parent, int type, const CString& name,
                                        const CString& key, const CString& code)
    {
        TJTreeNode& node = nodes.emplace_back();
        node.nType = type;
        node.strName = name;
        node.strKey = key;
        node.strCode = code;
        auto component = std::make_shared<CNodeComponent>(&node);
        if (parent) parent->AddChild(component);
        return component;
    }
    std::deque<TJTreeNode> nodes;
    std::shared_ptr<CNodeComponent> root;
};

uikit::HTREEITEM Item(uikit::TreeCtrl& tree, const CString& caption, uikit::HTREEITEM from = nullptr)
{
    for (uikit::HTREEITEM i = from ? from : tree.GetRootItem(); i; i = tree.GetNextSiblingItem(i)) {
        if (tree.GetItemText(i) == caption) return i;
        if (uikit::HTREEITEM below = tree.GetChildItem(i); below && (below = Item(tree, caption, below))) return below;
    }
    return nullptr;
}

// Opens every branch, as the user does before clicking a box deep down.
void ExpandAll(uikit::TreeCtrl& tree, uikit::HTREEITEM item)
{
    for (; item; item = tree.GetNextSiblingItem(item)) {
        tree.Expand(item, uikit::TVE_EXPAND);
        ExpandAll(tree, tree.GetChildItem(item));
    }
}

}  // namespace

TEST(DispatchTasks, ChecksPropagateAndGiveTextsAndFilters)
{
    StructureTree s;
    CTreeSelDlg dialog(7, {0, 0}, {});
    dialog.Fill(s.root);
    CCheckTree& tree = dialog.Tree();
    tree.SetClientSize({400, 1000});
    ExpandAll(tree, tree.GetRootItem());
    // Unchecking the last checked child unchecks the parent.
    tree.ClickStateIcon(Item(tree, L"b1"));
    EXPECT_EQ(tree.GetCheckIndex(Item(tree, L"B")), 2);
    EXPECT_EQ(tree.GetCheckIndex(Item(tree, L"b1y")), 3);
    tree.ClickStateIcon(Item(tree, L"b1"));
    EXPECT_EQ(tree.GetCheckIndex(Item(tree, L"B")), 1);
    EXPECT_EQ(tree.GetCheckIndex(tree.GetRootItem()), 1);

    // A checked, B partly: b1 and b2 checked.
    tree.ClickStateIcon(Item(tree, L"A"));
    tree.ClickStateIcon(Item(tree, L"b1"));
    tree.ClickStateIcon(Item(tree, L"b2"));
    EXPECT_EQ(BuildTaskText(tree, tree.GetRootItem()), CString(L"A；B：b1、b2、"));
    dialog.OnCommand(uikit::IDOK);
    EXPECT_EQ(dialog.TaskText(), CString(L"A；B：b1、b2；"));
    EXPECT_EQ(dialog.Filter().name, CString(L"TJ_Meta"));
    EXPECT_EQ(dialog.Filter().mode, CString(L"=="));
    EXPECT_EQ(dialog.Filter().values, (std::vector<CString>{L"7&1&101", L"7&1&102", L"7&2&b1", L"7&2&b2"}));

    // The choice comes back with its leaves' states.
    CTreeSelDlg again(7, {0, 0}, dialog.State());
    again.Fill(s.root);
    EXPECT_EQ(again.Tree().GetCheckIndex(Item(again.Tree(), L"A")), 3);
    EXPECT_EQ(again.Tree().GetCheckIndex(Item(again.Tree(), L"B")), 2);
    EXPECT_EQ(again.Tree().GetCheckIndex(Item(again.Tree(), L"b2x")), 3);
    EXPECT_EQ(again.Tree().GetCheckIndex(Item(again.Tree(), L"b3")), 1);

    // One leaf below A and A1: "A：L；"; the whole project: "TJ_Proj" with the root's key.
    CTreeSelDlg single(7, {0, 0}, {});
    single.Fill(s.root);
    single.Tree().SetClientSize({400, 1000});
    ExpandAll(single.Tree(), single.Tree().GetRootItem());
    single.Tree().ClickStateIcon(Item(single.Tree(), L"L"));
    single.OnCommand(uikit::IDOK);
    EXPECT_EQ(single.TaskText(), CString(L"A：L；"));
    EXPECT_EQ(single.Filter().values, (std::vector<CString>{L"7&1&101"}));
    CTreeSelDlg all(7, {0, 0}, {});
    all.Fill(s.root);
    all.Tree().SetClientSize({400, 1000});
    all.Tree().ClickStateIcon(all.Tree().GetRootItem());
    all.OnCommand(uikit::IDOK);
    EXPECT_EQ(all.TaskText(), CString(L"A；B；"));
    EXPECT_EQ(all.Filter().name, CString(L"TJ_Proj"));
    EXPECT_EQ(all.Filter().values, (std::vector<CString>{L"7"}));
    CTreeSelDlg whole(7, {0, 0}, all.State());
    whole.Fill(s.root);
    EXPECT_EQ(whole.Tree().GetCheckIndex(Item(whole.Tree(), L"b3y")), 3);
    EXPECT_NE(whole.Tree().GetItemState(whole.Tree().GetRootItem(), uikit::TVIS_EXPANDED), 0u);

    // Space on an item toggles it once.
    CTreeSelDlg keys(7, {0, 0}, {});
    keys.Fill(s.root);
    ExpandAll(keys.Tree(), keys.Tree().GetRootItem());
    keys.Tree().SelectItem(Item(keys.Tree(), L"L"));
    keys.Tree().KeyDown(uikit::VK_SPACE);
    EXPECT_EQ(keys.Tree().GetCheckIndex(Item(keys.Tree(), L"L")), 3);
    keys.Tree().KeyDown(uikit::VK_SPACE);
    EXPECT_EQ(keys.Tree().GetCheckIndex(Item(keys.Tree(), L"L")), 1);
}

namespace {

std::vector<CString> Column(CDispatchQDDlg& d, int column)
{
    std::vector<CString> texts;
    for (int r = 0; r < d.Grid().GetRowCount(); ++r)
        texts.push_back(d.Grid().GetRow(r)->GetItem(column)->GetValue().GetText());
    return texts;
}

}  // namespace

TEST(DispatchItems, ChaptersSearchAllAndTheRememberedChoice)
{
    CDispatchQDDlg::ForgetRememberedChoice();
    MemoryCondition condition;
    condition.entries = MemoryCondition::ChapterExample();
    StDimFilter filter;
    filter.values = {L"7"};
    CDispatchQDDlg dialog(&condition, filter);
    dialog.BeginRun();
    dialog.ShowChapters(true);
    EXPECT_EQ(Column(dialog, 0), (std::vector<CString>{L"A1", L"B1", L"1", L"2", L"B2", L"3", L"A2", L"B3", L"4"}));
    EXPECT_EQ(Column(dialog, 2)[0], CString(L"X"));
    EXPECT_EQ(Column(dialog, 4)[2], CString(L"0.00"));  // -0.00 is shown 0.00
    // A chapter row toggles its items by its first one.
    dialog.ToggleRow(1);
    EXPECT_EQ(dialog.List().GetItemCount(), 2);
    dialog.ToggleRow(0);  // its first item is chosen: the chapter's items are no longer
    EXPECT_EQ(dialog.List().GetItemCount(), 0);
    dialog.ToggleRow(0);
    EXPECT_EQ(dialog.List().GetItemCount(), 3);
    dialog.OnCommand(CDispatchQDDlg::IDC_REMOVEALL);
    EXPECT_EQ(dialog.List().GetItemCount(), 0);
    // ">" on a chapter row chooses every item below it; on an item row, the selected item rows.
    dialog.Grid().SetCurSel(4);  // B2
    dialog.OnCommand(CDispatchQDDlg::IDC_ADD);
    ASSERT_EQ(dialog.List().GetItemCount(), 1);
    EXPECT_EQ(dialog.List().GetItemText(0, 0), CString(L"03"));
    dialog.Grid().SetCurSel(2);
    dialog.Grid().SetCurSel(8, -1, true);
    dialog.OnCommand(CDispatchQDDlg::IDC_ADD);
    EXPECT_EQ(dialog.List().GetItemCount(), 3);
    dialog.OnCommand(CDispatchQDDlg::IDC_REMOVEALL);
    // Filling again gives the same rows.
    dialog.BeginRun();
    dialog.ShowChapters(false);
    EXPECT_EQ(Column(dialog, 0), (std::vector<CString>{L"1", L"2", L"3", L"4"}));
    // A text found nowhere: an empty grid, without chapter rows too.
    dialog.ShowChapters(true);
    dialog.Search().Type(L"无此清单");
    dialog.OnCommand(CDispatchQDDlg::IDC_FIND);
    EXPECT_EQ(dialog.Grid().GetRowCount(), 0);
    dialog.Search().Type(L"");
    dialog.OnCommand(CDispatchQDDlg::IDC_FIND);
    EXPECT_EQ(dialog.Grid().GetRowCount(), 9);
    // ">>" over every shown row, then a fill: every item row is chosen.
    dialog.OnCommand(CDispatchQDDlg::IDC_ADDALL);
    dialog.ShowChapters(false);
    ASSERT_EQ(dialog.Shown().size(), 4u);
    for (const StDispQDCandidate* c : dialog.Shown()) EXPECT_EQ(c->mark, 1) << os::text::ToUtf8(c->code);
    dialog.OnCommand(CDispatchQDDlg::IDC_REMOVEALL);

    // The search keeps code matches, else name matches (case-sensitive); ">>" takes only those shown.
    dialog.Search().Type(L"柱");
    dialog.OnCommand(CDispatchQDDlg::IDC_FIND);
    EXPECT_EQ(Column(dialog, 1), (std::vector<CString>{L"01", L"02"}));
    dialog.OnCommand(CDispatchQDDlg::IDC_ADDALL);
    dialog.Search().Type(L"");
    EXPECT_EQ(dialog.List().GetItemCount(), 2);
    {
        uikit::ScriptedPrompter script;
        CDispatchQDDlg empty(&condition, filter);
        empty.BeginRun();
        script.ExpectBox(L"请选择清单后再点击确定按钮！", uikit::IDOK);
        empty.OnCommand(15018);
        EXPECT_TRUE(script.AllAnswered());
    }
    dialog.OnCommand(15018);
    EXPECT_EQ(dialog.Codes(), (std::vector<CString>{L"01", L"02"}));

    // The next opening, for another project too, starts from that choice where the codes occur.
    MemoryCondition other;
    other.projId = 8;
    other.entries = {{L"Z", L"z1", L"02", L"柱二"}, {L"Z", L"z1", L"05", L"墙"}};
    CDispatchQDDlg next(&other, filter);
    next.BeginRun();
    ASSERT_EQ(next.List().GetItemCount(), 1);
    EXPECT_EQ(next.List().GetItemText(0, 0), CString(L"02"));
    ASSERT_EQ(next.Shown().size(), 2u);
    EXPECT_EQ(next.Shown()[0]->mark, 1);  // its row silver
    EXPECT_EQ(next.Shown()[1]->mark, 0);
    // OK with nothing chosen forgets the choice, though the dialog stays open.
    {
        uikit::ScriptedPrompter script;
        next.OnCommand(CDispatchQDDlg::IDC_REMOVEALL);
        script.ExpectBox(L"请选择清单后再点击确定按钮！", uikit::IDOK);
        next.OnCommand(15018);
        EXPECT_TRUE(script.AllAnswered());
        EXPECT_FALSE(next.IsEnded());
    }
    CDispatchQDDlg after(&other, filter);
    after.BeginRun();
    EXPECT_EQ(after.List().GetItemCount(), 0);
    CDispatchQDDlg::ForgetRememberedChoice();
}

// Chapter rows compare each candidate's chapters with the previous candidate's, the first candidate's
// with empty texts: leading candidates without chapters stand without chapter rows above them.
TEST(DispatchItems, LeadingCandidatesWithoutChaptersHaveNoChapterRows)
{
    const struct {
        const char* name;
        std::vector<MemoryCondition::Entry> entries;
        std::vector<CString> column0, column2;
    } cases[] = {
        {"no chapters at all", {{L"", L"", L"01", L"柱"}, {L"", L"", L"02", L"梁"}}, {L"1", L"2"}, {L"柱", L"梁"}},
        {"then a chapter",
         {{L"", L"", L"01", L"柱"}, {L"X", L"x1", L"02", L"梁"}},
         {L"1", L"A1", L"B1", L"2"},
         {L"柱", L"X", L"x1", L"梁"}},
        {"a section without its chapter", {{L"", L"s", L"01", L"柱"}}, {L"B1", L"1"}, {L"s", L"柱"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDispatchQDDlg::ForgetRememberedChoice();
        MemoryCondition condition;
        condition.entries = c.entries;
        CDispatchQDDlg dialog(&condition, StDimFilter());
        dialog.BeginRun();
        dialog.ShowChapters(true);
        EXPECT_EQ(Column(dialog, 0), c.column0);
        EXPECT_EQ(Column(dialog, 2), c.column2);
    }
}

// The new bill dialog opened from the project node: no team chosen, OK refused; the chosen items'
// codes each end with ";" and go again when the tasks are chosen anew (the same tasks too); every
// opening of the team list counts a use.
TEST(DispatchNewBillDialog, NoTeamFromTheProjectAndTasksChosenAgainDropTheItems)
{
    CDispatchQDDlg::ForgetRememberedChoice();
    StructureTree s;
    MemoryCondition condition;
    condition.entries = MemoryCondition::ChapterExample();
    condition.teams = {L"钢筋班组", L"木工班组"};
    int uses = 0;
    uikit::ScriptedPrompter script;
    const auto wholeProject = [&](uikit::Dialog& t) {
        auto& tasks = static_cast<CTreeSelDlg&>(t);
        tasks.Fill(s.root);
        tasks.Tree().SetClientSize({400, 1000});
        // The choice of before comes back checked: the same tasks again.
        if (tasks.Tree().GetCheckIndex(tasks.Tree().GetRootItem()) != 3)
            tasks.Tree().ClickStateIcon(tasks.Tree().GetRootItem());
        tasks.OnCommand(uikit::IDOK);
        return uikit::IDOK;
    };
    script.ExpectDialog([&](uikit::Dialog& n) {
        auto& bill = static_cast<CNewListDlg&>(n);
        EXPECT_EQ(bill.Team().GetCount(), 2);
        EXPECT_EQ(bill.Team().GetCurSel(), -1);
        script.ExpectBox(L"请选择班组！", uikit::IDOK);
        n.OnCommand(uikit::IDOK);
        EXPECT_FALSE(n.IsEnded());
        script.ExpectDialog(wholeProject);
        bill.ChooseTasks();
        script.ExpectDialog([](uikit::Dialog& q) {
            auto& items = static_cast<CDispatchQDDlg&>(q);
            items.Choose(L"01", true);
            items.Choose(L"03", true);
            q.OnCommand(15018);
            return uikit::IDOK;
        });
        bill.ChooseItems();
        EXPECT_EQ(bill.CodesEdit().GetWindowText(), CString(L"01;03;"));
        script.ExpectDialog(wholeProject);
        bill.ChooseTasks();
        EXPECT_TRUE(bill.CodesEdit().GetWindowText().IsEmpty());
        std::vector<StDimFilter> filters;
        std::vector<CString> codes{L"x"};
        CString team, remark, taskText;
        bill.GetResult(filters, codes, team, remark, taskText);
        EXPECT_TRUE(codes.empty());
        const int before = uses;
        for (int i = 0; i < 3; ++i) bill.Team().DropDown();
        EXPECT_EQ(uses - before, 3);
        return uikit::IDCANCEL;
    });
    CNewListDlg dialog([&] { ++uses; });
    dialog.SetTeamName(CString());  // the project node's current team
    dialog.SetCondition(&condition);
    dialog.DoModal();
    EXPECT_TRUE(script.AllAnswered());
    for (const CString& f : script.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
    CDispatchQDDlg::ForgetRememberedChoice();
}

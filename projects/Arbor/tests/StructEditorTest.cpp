/*
 * Drives the structure editor, its name dialog and the command that wraps them in a lock, all
 * without a server. FakeItems plays the item service and notes the calls, FakeUses notes the
 * function uses, and ScriptedPrompter answers the boxes and nested dialogs. A typical test selects
 * a tree item, presses a button and compares the tree, the calls and the boxes. Expected dialogs
 * and boxes must be queued before the click that raises them, because the click runs them to their
 * end before it returns.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "FakeStructItems.h"
#include "StructEditCommand.h"
#include "StructEditor.h"
#include "uikit/ItemPaint.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"

using namespace uikit;
using NORQ_WSNS::SLBDDXNode;

namespace {

class FakeUses : public IQXFunctionLogMgr {
public:
    std::vector<std::wstring> uses;
    void AddFunctionLog(const FunctionUseRecord& r) override
    {
        // One entry reads "group:function:id". A use with no project or with several gives "?" in
        // place of the id, so the comparison fails instead of hiding it.
        uses.push_back(std::wstring(r.functionGroup) + L":" + std::wstring(r.function) + L":" +
                       (r.ppids.size() == 1 ? std::to_wstring(r.ppids[0]) : L"?"));
    }
};

class StructEditorTest : public ::testing::Test {
protected:
    // The arguments of Record run id, type, parent, order, name, code, with parent -1 for items
    // directly below the project. I1 carries order 5 on purpose: counted depth first the items are
    // S1=1, I1=2, I0=3, S2=4, so I1 is the one record whose stored order is out of date. The move
    // tests build on that.
    StructEditorTest()
    {
        // Project 7: bid section S1 (with single item I1 below it), single item I0 directly below
        // the project, bid section S2, and a unit that is never shown.
        items.records = {Record(1, 1, -1, 1, L"S1", L"B1"), Record(2, 2, 1, 5, L"I1"), Record(3, 2, -1, 3, L"I0"),
                         Record(4, 1, -1, 4, L"S2"), Record(5, 3, 2, 0, L"U")};
    }
    // The last member is the action log; it is null here and supplied only by the test of the
    // whole command.
    StructEditServices Services() { return StructEditServices{&items, &uses, nullptr}; }
    // An editor loaded and initialised as its modal run would be.
    std::unique_ptr<CDeptEditDlg> Editor()
    {
        // Load comes first and already fetches the records, so the first entry in items.calls is
        // "fetch". BeginRun then sets the dialog up without a modal loop, which leaves the test in
        // control.
        auto editor = std::make_unique<CDeptEditDlg>(Services());
        EXPECT_TRUE(editor->Load(7, L"项目七"));
        editor->BeginRun();
        return editor;
    }
    static HTREEITEM Find(CDeptEditDlg& editor, const wchar_t* text, HTREEITEM from = nullptr)
    {
        CDeptEdTreeCtrl& tree = editor.GetTree();
        // Depth first, comparing the whole label, so an item with a code is found as "S1(B1)" and
        // not as "S1".
        for (HTREEITEM item = from ? from : tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item)) {
            if (tree.GetItemText(item) == text) return item;
            // The child is checked before the recursion because a null start means the root:
            // calling with null for a leaf would begin again at the top and never end. If the
            // branch has no match, the search goes on with the next sibling.
            if (HTREEITEM below = tree.GetChildItem(item); below && (below = Find(editor, text, below))) return below;
        }
        return nullptr;
    }
    // The tree as "text[children]" in order.
    static std::wstring Shape(CDeptEdTreeCtrl& tree, HTREEITEM item)
    {
        // S1 with I1 below it, followed by I0, gives "S1(B1)[I1] I0". Passing the root prints the
        // whole tree.
        std::wstring out;
        for (; item; item = tree.GetNextSiblingItem(item)) {
            out += std::wstring(tree.GetItemText(item));
            if (HTREEITEM child = tree.GetChildItem(item)) out += L"[" + Shape(tree, child) + L"]";
            if (tree.GetNextSiblingItem(item)) out += L" ";
        }
        return out;
    }
    // Goes through the button, so a disabled one does nothing. Calling OnCommand directly skips
    // that check, which some tests use to reach the handler anyway.
    static void Click(Dialog& dialog, int id) { static_cast<Button*>(dialog.GetDlgItem(id))->Click(); }
    // A name dialog run that types the name and code and presses 确定.
    static std::function<int(Dialog&)> Enter(const wchar_t* name, const wchar_t* code = nullptr)
    {
        // The returned lambda runs later, when the dialog opens, hence the capture by value; the
        // pointers must still be valid then, as literals are. The IDCANCEL returned here does not
        // undo the confirmation: the dialog has already ended itself through its button.
        return [=](Dialog& dialog) {
            static_cast<Edit*>(dialog.GetDlgItem(CBDDXDlg::kNameEdit))->Type(name);
            // Null leaves the code as the dialog filled it, while an empty string clears it.
            if (code) static_cast<Edit*>(dialog.GetDlgItem(CBDDXDlg::kCodeEdit))->Type(code);
            Click(dialog, CBDDXDlg::kOkButton);
            return IDCANCEL;
        };
    }

    FakeItems items;
    FakeUses uses;
};

}  // namespace

TEST(CBDDXDlgTest, ValidationRefusesWithTheFirstFault)
{
    // The two lengths on either side of the limit: 50 characters pass and 51 are refused.
    const CString fifty(50, L'名'), fiftyOne(51, L'名');
    const CString nameRule = L"名称不能包含下列任何字符之一：\r\n\\/:*?\"<>|！";
    const CString codeRule = L"编码不能包含下列任何字符之一：\r\n\\/:*?\"<>|！";
    struct Case {
        CString code, name, box;  // an empty box: accepted
    };
    // Spaces around a value are trimmed before the checks, so a code of two blanks is accepted as
    // none and a name of three blanks counts as empty.
    std::vector<Case> cases = {
        {L"", fifty, L""},
        {L"", fiftyOne, L"名称长度限定为50！"},
        {L"  ", L"  标段一  ", L""},
        {CString(50, L'A'), L"标段", L""},
        {CString(51, L'A'), L"标段", L"编码长度限定为50！"},
        {L"", L"   ", L"名称不能为空！"},
        {L"A/B", L"", codeRule},     // the code is checked before the name
        {L"", L"億元乗", L""},       // second GBK bytes 0x5C and 0x7C are no backslash or bar
        {L"", L"标段한", nameRule},  // no GBK form
        {L"😀", L"标段", codeRule},
        {L"", L"标段二", L"同层节点名称不能相同！"},
    };
    // Nine forbidden characters, each tried once in the name and once in the code, add eighteen
    // cases.
    for (wchar_t c : std::wstring(L"\\/:*?\"<>|")) {
        cases.push_back({L"", CString(L"标") + c + L"段", nameRule});
        cases.push_back({CString(L"B") + c, L"标段", codeRule});
    }
    // "确定" and Enter (IDOK) confirm alike.
    for (const Case& c : cases) {
        for (int confirm : {int(CBDDXDlg::kOkButton), int(IDOK)}) {
            SCOPED_TRACE(std::wstring(c.code) + L" | " + std::wstring(c.name) + L" | " + std::to_wstring(confirm));
            ScriptedPrompter prompter;
            // Only a refusal queues a box.
            if (!c.box.IsEmpty()) prompter.ExpectBox(c.box, IDOK);
            CBDDXDlg dialog;
            dialog.SetMode(CBDDXDlg::kAddSection);
            // Siblings are pairs of code and name. Only the name has to be unique, which the last
            // fixed case runs into.
            dialog.SetSiblings({{L"X", L"标段二"}});
            dialog.BeginRun();
            static_cast<Edit*>(dialog.GetDlgItem(CBDDXDlg::kCodeEdit))->Type(c.code);
            static_cast<Edit*>(dialog.GetDlgItem(CBDDXDlg::kNameEdit))->Type(c.name);
            dialog.OnCommand(confirm);
            // A refusal must leave the dialog open so that the user can correct the input; only
            // accepted input ends it.
            EXPECT_EQ(dialog.IsEnded(), c.box.IsEmpty());
            EXPECT_TRUE(prompter.AllAnswered()) << prompter.Failures().size();
            if (c.box.IsEmpty()) {
                // The name is handed back trimmed, so "  标段一  " comes out as "标段一".
                EXPECT_EQ(dialog.GetValues().second, CString(c.name).Trim());
            }
        }
    }
}

TEST(CBDDXDlgTest, TitleFollowsTheMode)
{
    const std::pair<int, const wchar_t*> titles[] = {{1, L"添加标段"}, {2, L"编辑标段"}, {3, L"添加单项"},
                                                     {4, L"编辑单项"}, {0, L"未知类型"}, {5, L"未知类型"}};
    for (const auto& [mode, title] : titles) {
        CBDDXDlg dialog;
        // Mode and values are set before BeginRun, which puts them into the title and the edits.
        // Modes 0 and 5 lie just outside the known range and still get their name filled in.
        dialog.SetMode(mode);
        dialog.SetValues(L"C1", L"N1");
        dialog.BeginRun();
        EXPECT_EQ(dialog.GetWindowText(), title);
        EXPECT_EQ(dialog.GetDlgItem(CBDDXDlg::kNameEdit)->GetWindowText(), L"N1");
    }
}

TEST_F(StructEditorTest, BuildsTheTreeAndEnablesTheButtonsOfTheSelection)
{
    auto editor = Editor();
    CDeptEdTreeCtrl& tree = editor->GetTree();
    // The unit below I1 is left out, and bid sections and single items share one level in their
    // stored order.
    EXPECT_EQ(Shape(tree, tree.GetRootItem()), L"项目七[S1(B1)[I1] I0 S2]");
    struct Case {
        const wchar_t* item;
        const char* enabled;  // 添加标段 添加单项 上移 下移 删除 编辑
    };
    // Read each digit as one button: S1 is first among its siblings, so 上移 is off; S2 is last, so
    // 下移 is off; I1 is alone below S1, so both are. A bid section cannot be added from a single
    // item, and the project itself can only be added to.
    for (const Case& c : {Case{L"项目七", "110000"}, Case{L"S1(B1)", "110111"}, Case{L"I0", "011111"},
                          Case{L"S2", "111011"}, Case{L"I1", "010011"}}) {
        tree.SelectItem(Find(*editor, c.item));
        std::string enabled;
        for (int id : {CDeptEditDlg::kAddSection, CDeptEditDlg::kAddItem, CDeptEditDlg::kMoveUp,
                       CDeptEditDlg::kMoveDown, CDeptEditDlg::kDelete, CDeptEditDlg::kEdit})
            enabled += editor->GetDlgItem(id)->IsWindowEnabled() ? '1' : '0';
        EXPECT_EQ(enabled, c.enabled) << std::wstring(c.item);
    }
}

// Closing numbers every item depth first from 1 and sends only the records whose order differs.
TEST_F(StructEditorTest, MovesRenumberOnCloseAndSendOnlyTheChangedRecords)
{
    {  // the first item moved up: nothing moves, but I1's stale order is sent
        ScriptedPrompter prompter;
        auto editor = Editor();
        editor->GetTree().SelectItem(Find(*editor, L"S1(B1)"));
        Click(*editor, CDeptEditDlg::kMoveUp);  // disabled: the first item has no previous sibling
        EXPECT_FALSE(editor->IsChanged());
        // Called past the disabled button, the handler moves nothing but still marks the editor
        // changed, and that mark is what makes closing compare the orders.
        editor->OnCommand(CDeptEditDlg::kMoveUp);
        EXPECT_TRUE(editor->IsChanged());
        editor->SendMessage(WM_CLOSE);
        EXPECT_TRUE(editor->IsEnded());
        // The numbering gives 1, 2, 3, 4 against the stored 1, 5, 3, 4, so a single batch goes out
        // with just I1.
        ASSERT_EQ(items.sorts.size(), 1u);
        ASSERT_EQ(items.sorts[0].size(), 1u);
        EXPECT_EQ(items.sorts[0][0].nNodeID, 2);
        EXPECT_EQ(items.sorts[0][0].nNodeSort, 2);
    }
    // The fixture's fake lives through all blocks, so the batches are cleared between them. Each
    // block loads the records afresh, with I1 at 5 again.
    items.sorts.clear();
    {  // the last item moved down: the same
        auto editor = Editor();
        CDeptEdTreeCtrl& tree = editor->GetTree();
        tree.SelectItem(Find(*editor, L"S2"));
        editor->OnCommand(CDeptEditDlg::kMoveDown);
        EXPECT_TRUE(editor->IsChanged());
        EXPECT_EQ(Shape(tree, tree.GetRootItem()), L"项目七[S1(B1)[I1] I0 S2]");
        editor->OnCommand(IDCANCEL);
        ASSERT_EQ(items.sorts.size(), 1u);
        ASSERT_EQ(items.sorts[0].size(), 1u);
        EXPECT_EQ(items.sorts[0][0].nNodeID, 2);
    }
    items.sorts.clear();
    {  // S2 up twice: it takes the first place, S1 keeps its single item below it
        auto editor = Editor();
        CDeptEdTreeCtrl& tree = editor->GetTree();
        // S2 passes I0 with the first click and S1 with the second, so items of different types
        // may change places. The selection has to follow the moved item, or the second click would
        // move another one.
        tree.SelectItem(Find(*editor, L"S2"));
        Click(*editor, CDeptEditDlg::kMoveUp);
        Click(*editor, CDeptEditDlg::kMoveUp);
        EXPECT_EQ(Shape(tree, tree.GetRootItem()), L"项目七[S2 S1(B1)[I1] I0]");
        EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), L"S2");
        EXPECT_TRUE(tree.GetItemState(Find(*editor, L"S1(B1)"), TVIS_EXPANDED));
        Click(*editor, CDeptEditDlg::kMoveDown);
        EXPECT_EQ(Shape(tree, tree.GetRootItem()), L"项目七[S1(B1)[I1] S2 I0]");
        editor->OnCommand(IDCANCEL);
        ASSERT_EQ(items.sorts.size(), 1u);
        std::wstring sent;
        for (const auto& s : items.sorts[0])
            sent += std::to_wstring(s.nNodeID) + L"=" + std::to_wstring(s.nNodeSort) + L" ";
        // The final order is S1=1, I1=2, S2=3, I0=4. S1 keeps its 1 and is not sent; I1 (id 2), S2
        // (id 4) and I0 (id 3) go out in tree order.
        EXPECT_EQ(sent, L"2=2 4=3 3=4 ");
    }
    items.sorts.clear();
    {  // no change: nothing is sent; a failed send is told and the editor still closes
        auto editor = Editor();
        editor->OnCommand(IDCANCEL);
        // The out-of-date order of I1 alone does not cause a send; without a change made in the
        // editor the comparison is skipped.
        EXPECT_TRUE(items.sorts.empty());
        ScriptedPrompter prompter;
        prompter.ExpectBox(L"节点顺序更新失败！", IDOK);
        items.sortOk = false;
        auto moved = Editor();
        moved->GetTree().SelectItem(Find(*moved, L"I0"));
        Click(*moved, CDeptEditDlg::kMoveDown);
        moved->OnCommand(IDCANCEL);
        EXPECT_TRUE(moved->IsEnded());
        EXPECT_TRUE(prompter.AllAnswered());
    }
    EXPECT_EQ(uses.uses.front(), L"项目结构:移动:7");
}

TEST_F(StructEditorTest, AddsAtTheirPlacesAndTellsFailures)
{
    ScriptedPrompter prompter;
    auto editor = Editor();
    CDeptEdTreeCtrl& tree = editor->GetTree();
    // With the project selected a bid section goes last, after the single item below the project.
    prompter.ExpectDialog(Enter(L"S3", L"B3"));
    Click(*editor, CDeptEditDlg::kAddSection);
    // A bid section selected: a new bid section right after it; a single item as its last child.
    tree.SelectItem(Find(*editor, L"S1(B1)"));
    // Two dialogs are queued for the two clicks below. S1 stays selected after S1b is added, which
    // is why I2 ends up below S1 and not below S1b.
    prompter.ExpectDialog(Enter(L"S1b")).ExpectDialog(Enter(L"I2"));
    Click(*editor, CDeptEditDlg::kAddSection);
    Click(*editor, CDeptEditDlg::kAddItem);
    // A single item selected: a new one right after it; a sibling's name is refused first.
    tree.SelectItem(Find(*editor, L"I1"));
    // Both attempts happen within one run of the dialog: the refused name leaves it open, and the
    // second entry then ends it. The box queued after it is used up while the dialog is still up.
    prompter.ExpectDialog([](Dialog& d) {
        Enter(L"I2")(d);
        EXPECT_FALSE(d.IsEnded());
        return Enter(L"I1b")(d);
    });
    prompter.ExpectBox(L"同层节点名称不能相同！", IDOK);
    Click(*editor, CDeptEditDlg::kAddItem);
    EXPECT_EQ(Shape(tree, tree.GetRootItem()), L"项目七[S1(B1)[I1 I1b I2] S1b I0 S2 S3(B3)]");
    EXPECT_TRUE(editor->IsChanged());
    // Entry 0 is the fetch made while loading, so the additions start at 1. The text gives type,
    // parent, project and name/code; parent -1 places S3 directly below the project.
    EXPECT_EQ(items.calls[1], L"add 1 under -1 of 7: S3/B3");
    EXPECT_EQ(items.calls[3], L"add 2 under 1 of 7: I2/");
    // I1 was selected, yet the parent sent is 1, that of S1, because the new item becomes its
    // sibling.
    EXPECT_EQ(items.calls[4], L"add 2 under 1 of 7: I1b/");

    // The call failed, or answered no new id: told, nothing added.
    items.addOk = false;
    prompter.ExpectDialog(Enter(L"I9")).ExpectBox(L"添加单项服务调用失败！", IDOK);
    Click(*editor, CDeptEditDlg::kAddItem);
    items.addOk = true;
    // Here the call itself succeeds, but 0 is not accepted as the id of a new item, so it gets a
    // message of its own.
    items.nextId = 0;
    prompter.ExpectDialog(Enter(L"I9")).ExpectBox(L"节点添加失败！", IDOK);
    Click(*editor, CDeptEditDlg::kAddItem);
    EXPECT_EQ(Shape(tree, tree.GetRootItem()), L"项目七[S1(B1)[I1 I1b I2] S1b I0 S2 S3(B3)]");
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_EQ(uses.uses[0], L"项目结构:添加标段:7");
    EXPECT_EQ(uses.uses[2], L"项目结构:添加单项:7");
}

TEST_F(StructEditorTest, RenamesToItsOwnNameButNotToASiblings)
{
    ScriptedPrompter prompter;
    auto editor = Editor();
    CDeptEdTreeCtrl& tree = editor->GetTree();
    tree.SelectItem(Find(*editor, L"S1(B1)"));
    // The edited item's own name must not count among its siblings' names, or changing only the
    // code would be refused.
    prompter.ExpectDialog([](Dialog& d) {
        EXPECT_EQ(d.GetDlgItem(CBDDXDlg::kCodeEdit)->GetWindowText(), L"B1");
        Enter(L"S2")(d);  // the sibling's name
        EXPECT_FALSE(d.IsEnded());
        return Enter(L"S1", L"")(d);  // its own name, the code cleared
    });
    prompter.ExpectBox(L"同层节点名称不能相同！", IDOK);
    Click(*editor, CDeptEditDlg::kEdit);
    EXPECT_EQ(items.calls.back(), L"update 1: S1/");
    // Once the code is empty the label loses its parentheses too.
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), L"S1");

    items.updateOk = false;
    tree.SelectItem(Find(*editor, L"I0"));
    prompter.ExpectDialog(Enter(L"I0x")).ExpectBox(L"修改单项服务调用失败！", IDOK);
    Click(*editor, CDeptEditDlg::kEdit);
    // The label changes only after the service has accepted the update, so a failed one leaves the
    // old name in the tree.
    EXPECT_NE(Find(*editor, L"I0"), nullptr);
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_EQ(uses.uses.back(), L"项目结构:项目编辑:7");
}

TEST_F(StructEditorTest, DeletesAfterAskingWhenItHasChildren)
{
    ScriptedPrompter prompter;
    auto editor = Editor();
    CDeptEdTreeCtrl& tree = editor->GetTree();
    tree.SelectItem(Find(*editor, L"S1(B1)"));
    prompter.ExpectBox(L"该节点下所有信息将删除，是否继续？", IDCANCEL);
    Click(*editor, CDeptEditDlg::kDelete);
    // Cancelling the question leaves the load as the last call noted, so no deletion was sent.
    EXPECT_EQ(items.calls.back(), L"fetch");
    prompter.ExpectBox(L"该节点下所有信息将删除，是否继续？", IDOK);
    // Upper case on purpose: the answer is compared without regard to case, and the cases below
    // use "success".
    items.deleteAnswer = L"SUCCESS";
    Click(*editor, CDeptEditDlg::kDelete);
    EXPECT_EQ(Shape(tree, tree.GetRootItem()), L"项目七[I0 S2]");

    struct Case {
        bool queryOk, hasUnits, deleteOk;
        const wchar_t* answer;
        const wchar_t* box;
    };
    // The steps fail one after another: the query for units, units found, the deletion call, and a
    // deletion that was carried out as a call but answered something other than success. The last
    // gives the same box as units found. I0 has no children, so no question comes first.
    for (const Case& c : {Case{false, false, true, L"success", L"单位工程判断服务调用失败！"},
                          Case{true, true, true, L"success", L"目标节点下存在单位工程，无法删除！"},
                          Case{true, false, false, L"success", L"删除单项服务调用失败！"},
                          Case{true, false, true, L"true", L"目标节点下存在单位工程，无法删除！"}}) {
        items.unitQueryOk = c.queryOk;
        items.hasUnits = c.hasUnits;
        items.deleteOk = c.deleteOk;
        items.deleteAnswer = c.answer;
        tree.SelectItem(Find(*editor, L"I0"));
        prompter.ExpectBox(c.box, IDOK);
        Click(*editor, CDeptEditDlg::kDelete);
        EXPECT_NE(Find(*editor, L"I0"), nullptr) << std::wstring(c.box);
    }
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_EQ(uses.uses.back(), L"项目结构:项目删除:7");
}

// The code after the last "(" is grey; a name's own parenthesis stays black when a code follows.
TEST_F(StructEditorTest, DrawsTheCodeGrey)
{
    // Set before Editor() is called, since the records are read during the load.
    items.records = {Record(1, 1, -1, 1, L"一(二)标", L"B1"), Record(2, 2, -1, 2, L"单(项"),
                     Record(3, 1, -1, 3, L"plain")};
    auto editor = Editor();
    CDeptEdTreeCtrl& tree = editor->GetTree();
    // Collects only the text operations and marks grey ones, so an empty result means that
    // PaintItem adds no text of its own for that item.
    auto texts = [&](const wchar_t* item) {
        std::wstring out;
        for (const PaintOp& op : tree.PaintItem(Find(*editor, item)))
            if (op.kind == PaintOp::Text)
                out += std::wstring(op.text) + (op.colour == Rgb(128, 128, 128) ? L"~grey " : L" ");
        return out;
    };
    EXPECT_EQ(texts(L"一(二)标(B1)"), L"一(二)标 (B1)~grey ");
    // Without a code the split falls on the parenthesis inside the name, so part of the name turns
    // grey.
    EXPECT_EQ(texts(L"单(项"), L"单 (项~grey ");
    EXPECT_EQ(texts(L"项目七"), L"");
    // An item without a parenthesis gets no text of its own, even when selected.
    tree.SelectItem(Find(*editor, L"plain"));
    EXPECT_EQ(texts(L"plain"), L"");
}

// When the editor cannot load the structure, the lock is given back before the user is told, so
// others may edit while the box is up.
TEST_F(StructEditorTest, ALoadFailureUnlocksBeforeItIsTold)
{
    struct Watching : ScriptedPrompter {
        FakeItems* items = nullptr;
        std::vector<std::wstring> callsAtBox;
        int MessageBox(const CString& text, const CString& caption, unsigned style) override
        {
            // The calls are copied at the moment the box appears. Looking at them after the
            // command has returned would show the unlock whichever came first.
            callsAtBox = items->calls;
            return ScriptedPrompter::MessageBox(text, caption, style);
        }
    } prompter;
    prompter.items = &items;
    items.fetchOk = false;
    prompter.ExpectBox(L"获取编辑项目结构信息失败！", IDOK);
    RunStructEditCommand(
        nullptr, {StructEditProject{7, L"项目七"}}, [] {}, StructEditServices{&items, &uses, nullptr});
    EXPECT_TRUE(prompter.AllAnswered());
    ASSERT_FALSE(prompter.callsAtBox.empty());
    EXPECT_EQ(prompter.callsAtBox.back(), L"unlock 7");
}

// The command's refusals and failures, and the sound order after the editor: a failed unlock still
// reloads and logs before it is told.
TEST_F(StructEditorTest, EditCommandLocksRunsTheEditorAndUnlocks)
{
    // Only AddOperLogByProject keeps an entry; the other methods just report success, so logging
    // through one of them would leave entries empty and fail the comparison.
    class FakeLog : public IActionLog {
    public:
        std::vector<std::wstring> entries;
        bool AddOperLogByProjList(const CString&, const std::vector<int>&) override { return true; }
        bool AddOperLogByProjIds(const CString&, const std::vector<std::pair<int, int>>&) override { return true; }
        bool AddOperLogByUnitProj(int, const CString&) override { return true; }
        bool AddOperLogByModel(int, bool) override { return true; }
        bool AddOperLogByProject(const CString& name, int flag, int id) override
        {
            entries.push_back(std::wstring(name) + L" " + std::to_wstring(flag) + L" " + std::to_wstring(id));
            return true;
        }
        bool AddOperLogByNode(const CString&, const StProjInfo&) override { return true; }
        bool GetOperLog(const std::vector<StOperLogFilter>&, int, StOperLogPage&) override { return true; }
        int GetPageSize() override { return 0; }
        bool AddOperLogWithDetail(const CString&, const std::vector<std::pair<int, int>>&, const CString&,
                                  const CString&) override
        {
            return true;
        }
        bool AddOperLogByProjectDetail(int, const CString&, const CString&) override { return true; }
        bool AddOperLogByNodeDetail(const CString&, const StProjInfo&, const CString&) override { return true; }
    };
    struct Case {
        const char* what;
        int checked;
        std::function<void(FakeItems&)> arrange;
        bool editorRuns, moves;
        const wchar_t* box;  // the last box, or null
        const wchar_t* calls;
        bool reloaded, logged;
    };
    // The calls column shows where each run stops. A refused lock is not followed by an unlock,
    // since nothing is held, while a failed fetch is. Without a change the tree is not reloaded,
    // but the edit is still logged.
    const Case cases[] = {
        {"two checked", 2, [](FakeItems&) {}, false, false, L"请勾选单个项目！", L"", false, false},
        {"none checked", 0, [](FakeItems&) {}, false, false, L"请勾选单个项目！", L"", false, false},
        {"lock query failed", 1, [](FakeItems& i) { i.lockQueryOk = false; }, false, false,
         L"编辑项目结构锁定服务调用失败！", L"lock? ", false, false},
        {"locked by another", 1, [](FakeItems& i) { i.lockedByOther = true; }, false, false,
         L"用户张工正在编辑项目结构！", L"lock? ", false, false},
        {"lock refused", 1, [](FakeItems& i) { i.lockOk = false; }, false, false, L"编辑项目结构锁定服务调用失败！",
         L"lock? lock 7 ", false, false},
        {"fetch failed", 1, [](FakeItems& i) { i.fetchOk = false; }, false, false, L"获取编辑项目结构信息失败！",
         L"lock? lock 7 fetch unlock 7 ", false, false},
        {"no change", 1, [](FakeItems&) {}, true, false, nullptr, L"lock? lock 7 fetch unlock 7 ", false, true},
        {"moved", 1, [](FakeItems&) {}, true, true, nullptr, L"lock? lock 7 fetch unlock 7 ", true, true},
        {"unlock failed", 1, [](FakeItems& i) { i.unlockOk = false; }, true, true, L"解锁编辑项目结构失败！",
         L"lock? lock 7 fetch unlock 7 ", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        items.calls.clear();
        // The cases share one fake, so every switch goes back to success before arrange turns off
        // the one the case is about.
        items.lockQueryOk = items.lockOk = items.unlockOk = items.fetchOk = true;
        items.lockedByOther = false;
        c.arrange(items);
        FakeLog log;
        ScriptedPrompter prompter;
        // The editor is scripted only where it should open; if it then fails to, the unanswered
        // dialog fails the case.
        if (c.editorRuns) {
            prompter.ExpectDialog([&](Dialog& d) {
                auto& editor = static_cast<CDeptEditDlg&>(d);
                editor.GetTree().SelectItem(Find(editor, L"I0"));
                // I0 has S1 before it, so the button is enabled and the click really moves it.
                if (c.moves) Click(editor, CDeptEditDlg::kMoveUp);
                editor.OnCommand(IDCANCEL);
                return IDCANCEL;
            });
        }
        if (c.box) prompter.ExpectBox(c.box, IDOK);
        bool reloaded = false;
        std::vector<StructEditProject> checked(c.checked, StructEditProject{7, L"项目七"});
        RunStructEditCommand(
            nullptr, checked, [&] { reloaded = true; }, StructEditServices{&items, &uses, &log});
        EXPECT_TRUE(prompter.AllAnswered());
        std::wstring calls;
        for (const auto& call : items.calls) calls += call + L" ";
        // Orders sent on closing are kept in items.sorts and not in calls, so "moved" and "no
        // change" expect the same text.
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(reloaded, c.reloaded);
        EXPECT_EQ(log.entries, c.logged ? std::vector<std::wstring>{L"编辑项目结构 1 7"} : std::vector<std::wstring>{});
    }
}

// The structure edit command against PlatformServer on the demo data, signed in as admin: the lock,
// the editor's changes on the server, the order sent on closing, and a second client told who edits.
#include <gtest/gtest.h>

#include <unistd.h>

#include "Reservoir/IProjTreeData.h"
#include "ServerTestKit/StoreQuery.h"
#include "SignInFixture.h"
#include "StructEditCommand.h"
#include "StructEditor.h"
#include "TestKit/ProgramRun.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"

extern char** environ;

using namespace uikit;

namespace {

class StructEditScenarioTest : public SignInFixture {
protected:
    void SetUp() override
    {
        SignInFixture::SetUp();
        ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
        m_dept = Department("工程部");
        // The quantity tree has shown the department before it is edited.
        ASSERT_EQ(Oper()->LoadInitialData(), 1);
        ASSERT_NE(GetProjTreeDataObj()->GetOrgTree(2, 0), nullptr);
    }
    std::string Dept() const { return std::to_string(m_dept); }
    // The department's top items and the children of the named item, in the server's order.
    std::string Below(const std::string& parent) const
    {
        const std::string where = parent.empty()
                                      ? "parent_id = -1"
                                      : "parent_id = (SELECT id FROM sl_item WHERE department_id = " + Dept() +
                                            " AND name = '" + parent + "')";
        std::string names = ServerTestKit::QueryStoreList(
            s_server->DbPath(),
            "SELECT name FROM sl_item WHERE department_id = " + Dept() + " AND " + where + " ORDER BY sort, id");
        if (!names.empty() && names.back() == ';') names.pop_back();
        return names;
    }
    // The editor user's client, in a process of its own, running the same command.
    static std::string SecondClient()
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        const TestKit::ProgramRun run = TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ArborEditProbe",
                                                            {"127.0.0.1:" + std::to_string(s_server->Port()), "editor",
                                                             "editor123", std::to_string(Department("工程部"))},
                                                            env);
        EXPECT_TRUE(run.Succeeded()) << run.output;
        return run.output;
    }
    static HTREEITEM Child(CDeptEdTreeCtrl& tree, HTREEITEM parent, const CString& text)
    {
        for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item))
            if (tree.GetItemText(item) == text) return item;
        return nullptr;
    }
    static std::function<int(Dialog&)> Enter(const wchar_t* name, const wchar_t* code)
    {
        return [=](Dialog& d) {
            static_cast<Edit*>(d.GetDlgItem(CBDDXDlg::kNameEdit))->Type(name);
            static_cast<Edit*>(d.GetDlgItem(CBDDXDlg::kCodeEdit))->Type(code);
            d.OnCommand(CBDDXDlg::kOkButton);
            return IDCANCEL;
        };
    }

    int m_dept = 0;
};

}  // namespace

TEST_F(StructEditScenarioTest, EditorChangesTheServerWhileTheDepartmentIsLocked)
{
    ASSERT_EQ(Below(""), "一标段,二标段");
    ScriptedPrompter prompter;
    std::string secondClient;
    prompter.ExpectDialog([&](Dialog& d) {
        auto& editor = static_cast<CDeptEditDlg&>(d);
        CDeptEdTreeCtrl& tree = editor.GetTree();
        EXPECT_EQ(
            One("SELECT u.name FROM dept_lock l JOIN users u ON u.id = l.user_id WHERE l.department_id = " + Dept()),
            "admin");
        secondClient = SecondClient();

        HTREEITEM root = tree.GetRootItem();
        EXPECT_EQ(tree.GetItemText(root), L"工程部");
        EXPECT_NE(Child(tree, root, L"一标段(BD-01)"), nullptr);
        // A bid section last below the project, a single item in it, renamed, moved and deleted.
        prompter.ExpectDialog(Enter(L"三标段", L"BD-03"));
        tree.SelectItem(root);
        editor.OnCommand(CDeptEditDlg::kAddSection);
        HTREEITEM section = Child(tree, root, L"三标段(BD-03)");
        EXPECT_NE(section, nullptr);
        tree.SelectItem(section);
        prompter.ExpectDialog(Enter(L"新单项", L""));
        editor.OnCommand(CDeptEditDlg::kAddItem);
        tree.SelectItem(Child(tree, section, L"新单项"));
        prompter.ExpectDialog(Enter(L"改名单项", L"DX-9"));
        editor.OnCommand(CDeptEditDlg::kEdit);
        EXPECT_EQ(Below("三标段"), "改名单项");
        tree.SelectItem(Child(tree, Child(tree, root, L"三标段(BD-03)"), L"改名单项(DX-9)"));
        prompter.ExpectDialog(Enter(L"第二单项", L""));
        editor.OnCommand(CDeptEditDlg::kAddItem);
        editor.OnCommand(CDeptEditDlg::kMoveDown);  // 改名单项 after 第二单项
        editor.OnCommand(CDeptEditDlg::kDelete);    // and gone
        EXPECT_EQ(Below("三标段"), "第二单项");
        tree.SelectItem(Child(tree, root, L"三标段(BD-03)"));
        editor.OnCommand(CDeptEditDlg::kMoveUp);       // before 二标段
        EXPECT_EQ(Below(""), "一标段,二标段,三标段");  // the order goes only on closing
        editor.SendMessage(WM_CLOSE);
        return IDCANCEL;
    });
    std::wstring reloaded;
    RunStructEditCommand(nullptr, {StructEditProject{m_dept, L"工程部"}}, [&] {
        // What the quantity tree reloads: the department's items fetched again.
        TavrelQX_Tree::NodeTree node = GetProjTreeDataObj()->GetOrgTreeById(2, m_dept);
        ASSERT_NE(node, nullptr);
        for (auto it = node->CreateIterator(); it->HasNext();)
            reloaded += std::wstring(it->Next()->GetNode()->strName) + L",";
    });
    EXPECT_TRUE(prompter.AllAnswered());
    for (const CString& failure : prompter.Failures()) ADD_FAILURE() << os::text::ToUtf8(failure);
    EXPECT_NE(secondClient.find("box=用户admin正在编辑项目结构！"), std::string::npos) << secondClient;
    EXPECT_EQ(secondClient.find("dialog="), std::string::npos) << secondClient;

    EXPECT_EQ(Below(""), "一标段,三标段,二标段");
    EXPECT_EQ(One("SELECT COUNT(*) FROM dept_lock WHERE department_id = " + Dept()), "0");
    EXPECT_EQ(reloaded, L"一标段,三标段,二标段,");
}

// A lock the signed-in user still holds (the last editor did not end cleanly) is no obstacle: the
// editor opens again, and closing it gives the lock back.
TEST_F(StructEditScenarioTest, TheUsersOwnLockLetsTheEditorOpenAgain)
{
    ASSERT_TRUE(GetSLBDDXInterface()->LockSLItem(m_dept));
    ASSERT_EQ(One("SELECT COUNT(*) FROM dept_lock WHERE department_id = " + Dept()), "1");
    ScriptedPrompter prompter;
    bool opened = false;
    prompter.ExpectDialog([&](Dialog& d) {
        opened = true;
        d.SendMessage(WM_CLOSE);
        return IDCANCEL;
    });
    RunStructEditCommand(nullptr, {StructEditProject{m_dept, L"工程部"}}, [] {});
    EXPECT_TRUE(opened);
    EXPECT_TRUE(prompter.AllAnswered());
    for (const CString& failure : prompter.Failures()) ADD_FAILURE() << os::text::ToUtf8(failure);
    EXPECT_EQ(One("SELECT COUNT(*) FROM dept_lock WHERE department_id = " + Dept()), "0");
}

/*
 * Checks the upload dialogs, mostly by running the whole road against a fake server and scripted
 * answers. A test sets the server's answers in w, queues on a ScriptedPrompter the file, dialogs
 * and boxes it expects, and then starts RunRoad or one of the choosers. The queued callbacks run
 * inside that call and act as the user, so the script has to be complete before it. Afterwards
 * prompter.Failures() must be empty, and the records in w show what was sent.
 */
#include <gtest/gtest.h>

#include "SiteAuthDialogs.h"
#include "TestKit/TempFolder.h"
#include "TestKit/ZipWriter.h"
#include "UploadDialogs.h"
#include "UploadRoad.h"
#include "UploaderFakes.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

using namespace uikit;

namespace {

constexpr unsigned kEnter = 0x0D, kEscape = 0x1B;

// Company 1 > department 10 (工程部) > item 100 (一号楼) > unit 101; department 20 (二部).
class UploadDialogFixture : public ::testing::Test {
protected:
    UploadDialogFixture() : dir("uploaddlg"), fake(Wide(dir.Path()))
    {
        // The first number is the node's kind (1 company, 3 department, 5 item, 6 unit), the
        // second its id. User 7 has every project's right and so becomes the fixed user.
        auto company = SiteNode(keep, 1, 1, L"公司");
        auto dept = SiteNode(keep, 3, 10, L"工程部", company);
        auto item = SiteNode(keep, 5, 100, L"一号楼", dept);
        SiteNode(keep, 6, 101, L"一号楼单位", item);
        SiteNode(keep, 3, 20, L"二部", company);
        w.tree = company;
        w.allUsers = {7};
        w.deptUsers = {{7, L"全员"}, {8, L"张三"}, {9, L"李四"}};
        w.natures = {{1, 1, L"YS", L"预算", L"预算性质"}, {2, 1, L"JS", L"结算", L"结算性质"}};
    }
    CString Package(const std::string& name, const std::wstring& product, bool cost = false)
    {
        std::vector<TestKit::ZipEntry> entries{{"hash.ini", HashIni(product)}};
        if (cost) entries.push_back({"project.ys", "ys"});
        EXPECT_TRUE(TestKit::WriteZip(dir.Path() + name, entries));
        return Wide(dir.Path() + name);
    }
    // Depth-first search by text. The stack holds the first item of a sibling row; the inner loop
    // walks that row and stacks the first child of the items it passes. Gives nullptr when no text
    // matches, and just one match if there are several, so node names have to differ.
    HTREEITEM Item(CUploadSiteDlg& site, const wchar_t* text)
    {
        TreeCtrl& tree = site.Tree();
        std::vector<HTREEITEM> stack{tree.GetRootItem()};
        while (!stack.empty()) {
            HTREEITEM at = stack.back();
            stack.pop_back();
            for (; at; at = tree.GetNextSiblingItem(at)) {
                if (tree.GetItemText(at) == text) return at;
                if (HTREEITEM child = tree.GetChildItem(at)) stack.push_back(child);
            }
        }
        return nullptr;
    }
    // The site dialog's step: picks the node and answers OK.
    std::function<int(Dialog&)> PickSite(const wchar_t* text)
    {
        return [this, text](Dialog& d) {
            auto& site = dynamic_cast<CUploadSiteDlg&>(d);
            site.Tree().SelectItem(Item(site, text));
            site.OnCommand(CUploadSiteDlg::IDC_OK);
            return site.GetEndCode();
        };
    }
    // Declaration order matters: fake is built from dir's path, and w refers into fake.
    TestKit::TempFolder dir;
    FakeUploader fake;
    UploadWorld& w = fake.world;
    std::vector<std::unique_ptr<TavrelQX_Tree::NodeInfo>> keep;
};

}  // namespace

// The full success path with a site, a user and a type chosen. The new ids run on from 500: unit
// project 500, then proxy project 501.
TEST_F(UploadDialogFixture, AQuantityUploadFilesItsUnitAndProxyProjectsAndHandsOff)
{
    // The blanks around the name test the trimming: the title becomes 塔楼 while FilePath keeps the
    // path as written.
    const CString path = Package("  塔楼 .kvx", L"土建预算");
    ScriptedPrompter prompter;
    prompter.ExpectOpenFile(path);
    prompter.ExpectDialog([&](Dialog& d) {
        auto& dlg = dynamic_cast<CSLUploadDlg&>(d);
        EXPECT_EQ(dlg.GetWindowText(), CString(L"上传工程"));
        EXPECT_EQ(dlg.Control(CSLUploadDlg::IDC_TITLE).GetWindowText(), CString(L"塔楼"));
        EXPECT_EQ(dlg.TypeCombo().GetCount(), 2) << "only enabled types";
        EXPECT_TRUE(dlg.PressKey(kEnter));
        EXPECT_TRUE(dlg.PressKey(kEscape));
        EXPECT_FALSE(dlg.IsEnded()) << "Enter and Esc neither confirm nor cancel";
        dlg.OnCommand(CSLUploadDlg::IDC_OK);  // no site yet
        dlg.OnCommand(CSLUploadDlg::IDC_CHOOSE_USERS);
        dlg.OnCommand(CSLUploadDlg::IDC_CHOOSE_SITE);
        EXPECT_EQ(dlg.Control(CSLUploadDlg::IDC_SITE).GetWindowText(), CString(L"..\\一号楼"));
        EXPECT_EQ(dlg.UsersText(), CString(L"全员")) << "users with every project's right are always listed";
        dlg.OnCommand(CSLUploadDlg::IDC_CHOOSE_USERS);
        EXPECT_EQ(dlg.UsersText(), CString(L"全员,张三"));
        // Going to type 1 and back to 0 must not lose 张三, who is expected in setAuth below.
        dlg.TypeCombo().Choose(1);
        EXPECT_EQ(dlg.UsersText(), CString(L"全员")) << "the users belong to the type";
        dlg.TypeCombo().Choose(0);
        dlg.NoteEdit().Type(L"备注一");
        dlg.PdfCheck().Click();
        dlg.OnCommand(CSLUploadDlg::IDC_OK);
        return dlg.GetEndCode();
    });
    // These steps happen inside the dialog callback queued above: two boxes, the site dialog, then
    // the users dialog.
    prompter.ExpectBox(L"请选择上传位置", IDOK).ExpectBox(L"请先选择上传位置!", IDOK);
    prompter.ExpectDialog(PickSite(L"一号楼"));
    prompter.ExpectDialog([](Dialog& d) {
        auto& auth = dynamic_cast<CUploadAuthDlg&>(d);
        CAuthUsrGridCtrl& grid = auth.Grid();
        EXPECT_EQ(grid.GetRowCount(), 3);
        EXPECT_FALSE(grid.GetRow(0)->GetItem(1)->IsEnabled()) << "the fixed user's box";
        // Image 1 stands for a mix of ticked and unticked rows; here user 7 is ticked and the
        // other two are not. Image 2 stands for all ticked.
        EXPECT_EQ(grid.GetHeaderImage(1), 1);
        grid.GetRow(1)->GetItem(1)->SetValue(GridValue(true));
        auth.OnCommand(CUploadAuthDlg::IDC_OK);
        return auth.GetEndCode();
    });
    upload::RunRoad(true, false);
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(prompter.Failures().empty()) << prompter.Failures().front();

    ASSERT_EQ(w.units.size(), 1u);
    EXPECT_EQ(w.units[0].nParID, 100);
    EXPECT_EQ(w.units[0].nDeptID, 10);
    EXPECT_EQ(w.units[0].nNodeType, 3);
    EXPECT_EQ(w.units[0].strNodeName, CString(L"塔楼"));
    ASSERT_EQ(w.proxies.size(), 1u);
    EXPECT_EQ(w.proxies[0].ParId, 500);
    EXPECT_EQ(w.proxies[0].ParType, 2);
    EXPECT_EQ(w.proxies[0].ModelCode, CString(L"SLYS"));
    ASSERT_EQ(w.setAuth.size(), 1u);
    EXPECT_EQ(w.setAuth[0].first, 501);
    ASSERT_EQ(w.setAuth[0].second.size(), 1u) << "the fixed user is never sent";
    EXPECT_EQ(w.setAuth[0].second[0].UserId, 8);
    EXPECT_EQ(os::GetPrivateProfileString(L"501", L"ExportPDF", L"", upload::ExportPdfIniPath()), CString(L"1"));
    ASSERT_EQ(w.started.size(), 1u);
    const UploadRequest& r = w.started[0];
    EXPECT_EQ(r.DeptID, 10);
    EXPECT_EQ(r.ProxyID, 501);
    EXPECT_EQ(r.DeptName, CString(L"工程部"));
    EXPECT_EQ(r.ProjName, CString(L"塔楼"));
    EXPECT_EQ(r.ProjTitle, CString(L"塔楼.kvx"));
    EXPECT_EQ(r.FilePath, path);
    EXPECT_EQ(r.ProjType, CString(L"土建预算"));
    EXPECT_EQ(r.Desc, CString(L"备注一"));
    EXPECT_EQ(r.UUID, CString(L"UUID-1"));
    EXPECT_EQ(w.logged, std::vector<CString>{L"10:501:土建预算:塔楼(预算模型)"});
    EXPECT_EQ(w.treeAsked, std::vector<bool>{true});
}

// The dialog's OK and the server steps after it, as tables of what the server answers.
TEST_F(UploadDialogFixture, TheQuantityRoadStopsWhereTheServerSaysNo)
{
    // boxes lists the messages in order, handedOff tells whether StartUpload is reached, and pdf
    // is the flag left in section 501: empty when the road ends before the flag is written, 1 or 0
    // afterwards. Failing to set the users leaves it empty while a project already there leaves 1,
    // so the write lies between those two steps.
    const struct {
        const char* what;
        const wchar_t* product;
        std::function<void(UploadWorld&)> setUp;
        std::vector<const wchar_t*> boxes;
        bool handedOff;
        const wchar_t* pdf;
    } cases[] = {
        {"same name under the site",
         L"土建预算",
         [](UploadWorld& w) {
             // A refusal for a name already used gets a text of its own; the message about the
             // vanished site is shown as it is, and the case that sets no message gets the general
             // 获取单位工程失败！.
             w.unitOk = false;
             w.unitMessage = L"同级节点中已有同名节点: 塔楼";
         },
         {L"上传失败！\r\n上传位置下已存在同名工程"},
         false,
         L""},
        {"site vanished",
         L"土建预算",
         [](UploadWorld& w) {
             w.unitOk = false;
             w.unitMessage = L"指定项目部不存在";
         },
         {L"指定项目部不存在"},
         false,
         L""},
        {"unit refused otherwise",
         L"土建预算",
         [](UploadWorld& w) { w.unitOk = false; },
         {L"获取单位工程失败！"},
         false,
         L""},
        {"no enabled type", L"土建预算", [](UploadWorld& w) { w.types = {}; }, {L"选择模型为空！"}, false, L""},
        {"users not set",
         L"土建预算",
         [](UploadWorld& w) { w.setAuthOk = false; },
         {L"设置授权用户失败！"},
         false,
         L""},
        {"already there",
         L"土建预算",
         [](UploadWorld& w) { w.exists = true; },
         {L"上传失败！\r\n当前工程已存在。"},
         false,
         L"1"},
        {"refresh fails",
         L"土建预算",
         [](UploadWorld& w) {
             w.exists = true;
             w.refreshOk = false;
         },
         {L"上传失败！\r\n当前工程已存在。", L"刷新已存在工程服务出错!"},
         false,
         L"1"},
        {"existence service fails",
         L"土建预算",
         [](UploadWorld& w) { w.existOk = false; },
         {L"工程是否已存在服务出错!"},
         false,
         L"1"},
        {"rebar never extracts drawings", L"钢筋预算", {}, {}, true, L"0"},
        {"no right on the department",
         L"土建预算",
         [](UploadWorld& w) { w.uploadDepts.clear(); },
         {L"您没有该工程所在项目部授权，请联系管理员！"},
         false,
         L""},
    };
    for (const auto& c : cases) {
        w.units.clear();
        w.started.clear();
        w.refreshed.clear();
        // Taken before setUp and put back at the end of the round, so that a server answer changed
        // for one case does not reach the next. Later rounds rely on it: they expect proxy project
        // 501 again.
        UploadWorld fresh = w;
        if (c.setUp) c.setUp(w);
        // The pdf column reads this file, so a flag from the previous round has to go. RunRoad
        // itself deletes it only once per process.
        os::DeleteFile(upload::ExportPdfIniPath());
        ScriptedPrompter prompter;
        prompter.ExpectOpenFile(Package("a.kvx", c.product));
        // The case without the right on the department is recognised by its box. It gets a Cancel
        // after OK, which ends the dialog should OK leave it open.
        const bool stuck = CString(c.boxes.empty() ? L"" : c.boxes[0]) == L"您没有该工程所在项目部授权，请联系管理员！";
        prompter.ExpectDialog([&](Dialog& d) {
            auto& dlg = dynamic_cast<CSLUploadDlg&>(d);
            EXPECT_EQ(dlg.Control(CSLUploadDlg::IDC_PDF).IsWindowVisible(), CString(c.product) != L"钢筋预算")
                << c.what;
            // Sets the site without the site dialog: department 10 itself, hence node -1 and kind
            // 3.
            dlg.TakeSite(10, -1, 3, L"工程部");
            // The box is ticked even where it is hidden, and a rebar project must still store 0.
            dlg.PdfCheck().SetCheck(1);
            dlg.OnCommand(CSLUploadDlg::IDC_OK);
            if (stuck) dlg.OnCommand(CSLUploadDlg::IDC_CANCEL);
            return dlg.GetEndCode();
        });
        for (const wchar_t* box : c.boxes) prompter.ExpectBox(box, IDOK);
        upload::RunRoad(false, false);
        EXPECT_TRUE(prompter.Failures().empty()) << c.what << ": " << prompter.Failures().front();
        EXPECT_EQ(w.started.size(), c.handedOff ? 1u : 0u) << c.what;
        EXPECT_EQ(os::GetPrivateProfileString(L"501", L"ExportPDF", L"", upload::ExportPdfIniPath()), CString(c.pdf))
            << c.what;
        if (!w.units.empty()) {
            EXPECT_EQ(w.units[0].nParID, -1) << c.what << ": a department site files the unit under it";
        }
        if (CString(c.what) == L"already there") {
            EXPECT_EQ(w.refreshed, std::vector<int>{501});
        }
        w = fresh;
    }
}

// The server already has unit project 101 with the type 施工模型, which the dialog selects by itself.
// After the change to type 0 the road files a new proxy project under 101 and no unit project.
TEST_F(UploadDialogFixture, AProjectOnTheServerOpensAsAnUpdateWithItsSiteFixed)
{
    w.ProjectOnTheServer(101, L"一号楼单位");
    w.authorised[61] = {{9, L"李四"}};
    w.uploaders[61] = {{3, L"上传者甲"}};
    ScriptedPrompter prompter;
    prompter.ExpectOpenFile(Package("b.kvx", L"安装预算"));
    prompter.ExpectDialog([&](Dialog& d) {
        auto& dlg = dynamic_cast<CSLUploadDlg&>(d);
        EXPECT_EQ(dlg.GetWindowText(), CString(L"更新工程"));
        EXPECT_EQ(dlg.Control(CSLUploadDlg::IDC_NAME_LABEL).GetWindowText(), CString(L"更新工程："));
        EXPECT_EQ(dlg.Control(CSLUploadDlg::IDC_OK).GetWindowText(), CString(L"更新"));
        for (int id : {CSLUploadDlg::IDC_SITE_LABEL, CSLUploadDlg::IDC_SITE, CSLUploadDlg::IDC_CHOOSE_SITE})
            EXPECT_FALSE(dlg.Control(id).IsWindowVisible()) << id;
        EXPECT_EQ(dlg.TypeCombo().GetLBText(dlg.TypeCombo().GetCurSel()), CString(L"施工模型"));
        EXPECT_EQ(dlg.UsersText(), CString(L"全员,李四"));
        dlg.TypeCombo().Choose(0);  // a type without a proxy project yet
        dlg.OnCommand(CSLUploadDlg::IDC_OK);
        return dlg.GetEndCode();
    });
    upload::RunRoad(false, false);
    EXPECT_TRUE(prompter.Failures().empty()) << prompter.Failures().front();
    EXPECT_TRUE(w.units.empty()) << "the unit project is reused";
    ASSERT_EQ(w.proxies.size(), 1u);
    EXPECT_EQ(w.proxies[0].ParId, 101);
    EXPECT_EQ(w.proxies[0].ModelCode, CString(L"SLYS"));
    ASSERT_EQ(w.started.size(), 1u);
    EXPECT_EQ(w.started[0].DeptID, 10);
}

// Each row opens the dialog twice: the first time picks a node and answers OK, the second must
// open on that choice and is cancelled.
TEST_F(UploadDialogFixture, TheSiteDialogAnswersADepartmentAndPresetsThePreviousChoice)
{
    // An item or unit answers its own id and the department above it, so 一号楼单位 gives 10, 101 and
    // 6; a department answers node -1. The company leaves OK disabled, and the command sent all
    // the same answers 工程部.
    const struct {
        const wchar_t* pick;
        bool okEnabled;
        int dept, node, kind;
        const wchar_t* name;
    } cases[] = {
        {L"公司", false, 10, -1, 3, L"工程部"},   {L"工程部", true, 10, -1, 3, L"工程部"},
        {L"一号楼", true, 10, 100, 5, L"一号楼"}, {L"一号楼单位", true, 10, 101, 6, L"一号楼单位"},
        {L"二部", true, 20, -1, 3, L"二部"},
    };
    for (const auto& c : cases) {
        ScriptedPrompter prompter;
        prompter.ExpectDialog([&](Dialog& d) {
            auto& site = dynamic_cast<CUploadSiteDlg&>(d);
            site.Tree().SelectItem(Item(site, c.pick));
            EXPECT_EQ(site.IsOkEnabled(), c.okEnabled) << c.pick;
            site.OnCommand(CUploadSiteDlg::IDC_OK);
            return site.GetEndCode();
        });
        prompter.ExpectDialog([&](Dialog& d) {
            auto& site = dynamic_cast<CUploadSiteDlg&>(d);
            EXPECT_EQ(site.Tree().GetItemText(site.Tree().GetSelectedItem()), CString(c.name)) << c.pick;
            return IDCANCEL;
        });
        int dept = -1, node = -1, kind = -1;
        CString name;
        ASSERT_TRUE(upload::ChooseSite(nullptr, 1, dept, node, kind, name));
        EXPECT_EQ(dept, c.dept) << c.pick;
        EXPECT_EQ(node, c.node) << c.pick;
        EXPECT_EQ(kind, c.kind) << c.pick;
        EXPECT_EQ(name, CString(c.name)) << c.pick;
        EXPECT_FALSE(upload::ChooseSite(nullptr, 1, dept, node, kind, name));
        EXPECT_EQ(dept, c.dept) << "cancel keeps the choice";
        EXPECT_TRUE(prompter.Failures().empty()) << prompter.Failures().front();
    }
}

// Calls ChooseUsers directly with 7 as the fixed user, 3 as the uploader and 8 already chosen, so
// all three rows start ticked and the header shows image 2.
TEST_F(UploadDialogFixture, TheUsersDialogKeepsFixedUsersAndUploaders)
{
    ScriptedPrompter prompter;
    prompter.ExpectDialog([](Dialog& d) {
        auto& auth = dynamic_cast<CUploadAuthDlg&>(d);
        CAuthUsrGridCtrl& grid = auth.Grid();
        EXPECT_EQ(grid.GetRowCount(), 3) << "the uploader is not listed twice";
        EXPECT_EQ(grid.GetRow(2)->GetItem(1)->GetValue().GetText(), CString(L"上传人"));
        EXPECT_EQ(grid.GetHeaderImage(1), 2);
        // Clearing cannot reach the fixed user, so the header falls to the mixed image 1.
        auth.UnSelectAll();
        grid.UpdateCheckState();
        EXPECT_EQ(grid.GetHeaderImage(1), 1) << "the fixed user stays ticked";
        EXPECT_TRUE(grid.GetRow(0)->GetItem(1)->GetValue().GetBool());
        auth.SelectAll();
        grid.UpdateCheckState();
        EXPECT_EQ(grid.GetHeaderImage(1), 2);
        auth.OnCommand(CUploadAuthDlg::IDC_OK);
        return auth.GetEndCode();
    });
    AuthUserList chosen{{8, L"张三"}};
    ASSERT_TRUE(upload::ChooseUsers({7}, {{7, L"全员"}, {8, L"张三"}, {3, L"上传者甲"}}, {{3, L"上传者甲"}}, chosen));
    std::vector<int> ids;
    for (const auto& u : chosen) ids.push_back(u.UserId);
    EXPECT_EQ(ids, (std::vector<int>{7, 8, 3}));
    EXPECT_TRUE(prompter.Failures().empty()) << prompter.Failures().front();
}

TEST_F(UploadDialogFixture, ACostUploadFollowsItsNatureAndLogsTheBareTitle)
{
    // Puts the project on the server for nature JS only, so switching the combo between YS and JS
    // flips the dialog between upload and update.
    w.zjUpdates[L"JS"] = {true, 20, 77, L"JS"};
    ScriptedPrompter prompter;
    prompter.ExpectOpenFile(Package("造价.qvzj", L"", true));
    prompter.ExpectDialog([&](Dialog& d) {
        auto& dlg = dynamic_cast<CZJUploadDlg&>(d);
        EXPECT_EQ(dlg.GetWindowText(), CString(L"上传工程"));
        EXPECT_EQ(dlg.NatureCombo().GetCount(), 2);
        dlg.NatureCombo().Choose(1);  // the project is on the server for this nature
        EXPECT_EQ(dlg.GetWindowText(), CString(L"更新工程"));
        EXPECT_FALSE(dlg.Control(CZJUploadDlg::IDC_CHOOSE_SITE).IsWindowEnabled());
        // Back on YS the site of the JS project must not linger: the field is empty and the button
        // works again.
        dlg.NatureCombo().Choose(0);
        EXPECT_EQ(dlg.GetWindowText(), CString(L"上传工程"));
        EXPECT_TRUE(dlg.Control(CZJUploadDlg::IDC_CHOOSE_SITE).IsWindowEnabled());
        EXPECT_TRUE(dlg.Control(CZJUploadDlg::IDC_SITE).GetWindowText().IsEmpty());
        dlg.OnCommand(CZJUploadDlg::IDC_CHOOSE_SITE);
        dlg.OnCommand(CZJUploadDlg::IDC_OK);
        return dlg.GetEndCode();
    });
    prompter.ExpectDialog(PickSite(L"工程部"));
    upload::RunRoad(true, false);
    EXPECT_TRUE(prompter.Failures().empty()) << prompter.Failures().front();
    ASSERT_EQ(w.proxies.size(), 1u);
    // No unit project is filed for a cost upload, so the proxy project hangs directly under
    // department 10 and gets the first id, 500.
    EXPECT_EQ(w.proxies[0].ParId, 10);
    EXPECT_EQ(w.proxies[0].ParType, 1);
    EXPECT_EQ(w.proxies[0].ModelCode, CString(L"ZJMX"));
    EXPECT_EQ(w.proxies[0].ProjAttr, CString(L"YS"));
    ASSERT_EQ(w.setAuth.size(), 1u) << "a chosen site sets the users, also an empty list";
    EXPECT_TRUE(w.setAuth[0].second.empty());
    ASSERT_EQ(w.started.size(), 1u);
    EXPECT_EQ(w.started[0].ProjType, CString(L"造价工程"));
    EXPECT_EQ(w.logged, std::vector<CString>{L"10:500:造价工程:造价"});
    EXPECT_EQ(w.treeAsked, std::vector<bool>{false});
}

// Loading reports the missing natures itself, then RunDialogRoad adds its own box. No dialog is
// queued, since RunDialog is not reached.
TEST_F(UploadDialogFixture, ACostUploadWithoutNaturesEndsWithTwoBoxes)
{
    w.natures.clear();
    ScriptedPrompter prompter;
    prompter.ExpectOpenFile(Package("造价.qvzj", L"", true));
    prompter.ExpectBox(L"获取工程性质列表失败！", IDOK).ExpectBox(L"获取工程上传信息失败!", IDOK);
    upload::RunRoad(true, false);
    EXPECT_TRUE(prompter.Failures().empty()) << prompter.Failures().front();
}

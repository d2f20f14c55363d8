/*
 * Shows the upload dialogs on a real screen, works them with simulated clicks and typing, and
 * saves pictures of them. The data comes from the fakes of UploaderFakes.h, set up by the fixture
 * before a dialog loads. Dialogs are shown modeless, so the test itself pumps events until the
 * state it expects has arrived and only then checks it. A dialog opened from another one is
 * answered by a ScriptedPrompter. The tests cover the quantity, cost, site and user dialogs, with
 * attention to controls that would be cut off.
 */
#include <gtest/gtest.h>

#include "SiteAuthDialogs.h"
#include "TestKit/ScreenTestEnv.h"
#include "TestKit/TempFolder.h"
#include "UploadDialogs.h"
#include "UploaderFakes.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Prompter.h"

using namespace uikit;
using TestKit::Centre;
using TestKit::PumpWhile;

namespace {

// Registered by a static initialiser so that it is in place before the tests start. GoogleTest
// takes ownership of the object, so nothing here deletes it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("UploaderGuiTests"));

CString Shot(const wchar_t* name) { return TestKit::ShotPath(name); }

// A modeless dialog shown where the window manager put it.
void ShowPlaced(Dialog& d)
{
    // A failed ASSERT leaves only this helper; the calling test goes on.
    d.ShowModeless(nullptr);
    ASSERT_TRUE(TestKit::PumpUntilShown(d));
    // Clicks and screen pictures depend on where the window stands, so it must have its final
    // place first.
    WaitUntilPlaced(d);
}

class UploadOnScreen : public ::testing::Test {
protected:
    UploadOnScreen() : dir("uploadgui"), fake(Wide(dir.Path()))
    {
        // The tree is company 1 with departments 10 and 20, and unit 100 under department 10. The
        // node types are 1 for the company, 3 for a department and 5 for a unit.
        auto company = SiteNode(keep, 1, 1, L"演示公司");
        auto dept = SiteNode(keep, 3, 10, L"工程部", company);
        SiteNode(keep, 5, 100, L"一号楼", dept);
        SiteNode(keep, 3, 20, L"预算部", company);
        w.tree = company;
        // User 7 is the only one who is both in this set and in the department's list below.
        w.allUsers = {7};
        w.deptUsers = {{7, L"全员"}, {8, L"张工"}, {9, L"李工"}};
        w.natures = {{1, 1, L"YS", L"预算", L"预算性质"}};
        info.Title = L"一号楼土建";
        info.Kind = L"土建预算";
        info.GUID = L"{G}";
        info.MD5 = L"m";
    }
    // The server holds the project for both dialogs: each opens as "更新工程".
    void HeldByTheServer()
    {
        // The two dialogs ask in different ways, so both answers are needed: the update record for
        // the quantity dialog and the entry under the key "YS" for the cost dialog. The tests call
        // this before LoadUploadInfo.
        w.ProjectOnTheServer(100, L"一号楼");
        w.zjUpdates[L"YS"] = {true, 10, 77, L"YS"};
    }
    TestKit::TempFolder dir;
    FakeUploader fake;
    UploadWorld& w = fake.world;
    std::vector<std::unique_ptr<TavrelQX_Tree::NodeInfo>> keep;
    StULFileInfo info;
};

}  // namespace

TEST_F(UploadOnScreen, TheQuantityDialogTakesItsSiteAndSwallowsEnterAndEsc)
{
    CSLUploadDlg dlg;
    ASSERT_TRUE(dlg.LoadUploadInfo(info));
    ShowPlaced(dlg);
    // Enter and Esc typed into the remark neither confirm nor cancel.
    ASSERT_TRUE(SimulateClick(dlg.NoteEdit(), Point{10, 8}));
    // Enter and Esc follow the letters in one go, so the text "abc" shows only that the letters
    // have arrived.
    ASSERT_TRUE(SimulateTyping(L"abc\r\x1b"));
    EXPECT_TRUE(PumpWhile([&] { return dlg.NoteEdit().GetWindowText() == L"abc"; }));
    // The condition never holds, so this pumps to its limit and gives Enter and Esc time to act
    // before the dialog is checked for having ended.
    PumpWhile([] { return false; }, 10);
    EXPECT_FALSE(dlg.IsEnded());
    // "选择" opens the site dialog; the user picks the department.
    ScriptedPrompter prompter;
    // The answer must be scripted before the click, because the click is what opens the site
    // dialog.
    prompter.ExpectDialog([](Dialog& d) {
        auto& site = dynamic_cast<CUploadSiteDlg&>(d);
        site.Tree().SelectItem(site.FindNode(3, 10));
        site.OnCommand(CUploadSiteDlg::IDC_OK);
        return site.GetEndCode();
    });
    ASSERT_TRUE(SimulateClick(dlg.Control(CSLUploadDlg::IDC_CHOOSE_SITE), Point{8, 8}));
    // Waits for the site text as well as the answer, since the text can change only once the site
    // dialog has returned.
    PumpWhile([&] {
        return prompter.AllAnswered() && dlg.Control(CSLUploadDlg::IDC_SITE).GetWindowText() == CString(L"..\\工程部");
    });
    EXPECT_EQ(dlg.Control(CSLUploadDlg::IDC_SITE).GetWindowText(), CString(L"..\\工程部"));
    // Of the department's three users only number 7 is also in allUsers, so only that name is
    // listed.
    EXPECT_EQ(dlg.UsersText(), CString(L"全员"));
    EXPECT_TRUE(dlg.SaveScreenshot(Shot(L"UploadQuantity.png")));
    EXPECT_TRUE(prompter.AllAnswered());
    for (const CString& f : prompter.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
    // Ended and pumped while the object still exists, as it is a local variable that goes away
    // with the test.
    dlg.EndDialog(IDCANCEL);
    PumpEvents();
}

TEST_F(UploadOnScreen, TheCostDialog)
{
    CZJUploadDlg dlg;
    ASSERT_TRUE(dlg.LoadUploadInfo(info));
    ShowPlaced(dlg);
    // Hands the site over directly, without the site dialog that the quantity test goes through.
    dlg.TakeSite(10, -1, 3, L"工程部");
    // The entry shows the last text of the nature record, "预算性质", not the shorter "预算" before it.
    PumpWhile([&] { return dlg.NatureCombo().GetLBText(0) == CString(L"预算性质"); });
    EXPECT_EQ(dlg.NatureCombo().GetLBText(0), CString(L"预算性质"));
    EXPECT_TRUE(dlg.SaveScreenshot(Shot(L"UploadCost.png")));
    dlg.EndDialog(IDCANCEL);
    PumpEvents();
}

// "更新工程", the upload of a project the server has, as both dialogs show it under the window manager's
// frame: every control inside the client area, no text cut, the bottom buttons whole.
TEST_F(UploadOnScreen, TheUpdateDialogsShowTheirButtonsWhole)
{
    HeldByTheServer();
    CSLUploadDlg quantity;
    ASSERT_TRUE(quantity.LoadUploadInfo(info));
    CZJUploadDlg cost;
    ASSERT_TRUE(cost.LoadUploadInfo(info));
    const struct {
        Dialog* dlg;
        int ok, cancel;
        const wchar_t* shot;
    } cases[] = {{&quantity, CSLUploadDlg::IDC_OK, CSLUploadDlg::IDC_CANCEL, L"UploadUpdateQuantity.png"},
                 {&cost, CZJUploadDlg::IDC_OK, CZJUploadDlg::IDC_CANCEL, L"UploadUpdateCost.png"}};
    // Both dialogs were loaded above, but each is shown and ended in turn, so one cannot cover the
    // other in the picture.
    for (const auto& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.shot));
        ShowPlaced(*c.dlg);
        EXPECT_EQ(c.dlg->GetWindowText(), CString(L"更新工程"));
        EXPECT_EQ(c.dlg->GetDlgItem(c.ok)->GetWindowText(), CString(L"更新"));
        EXPECT_EQ(TestKit::LayoutFaults(c.dlg->GetPeer()), "");
        const wxSize inside = c.dlg->GetPeer()->GetClientSize();
        for (int id : {c.ok, c.cancel}) {
            const wxRect r = c.dlg->GetDlgItem(id)->GetPeer()->GetRect();  // in the dialog's client area
            EXPECT_GE(r.y, 0) << id;
            // GetBottom is the last row inside the rectangle, hence the -1: in a client area 300
            // high, a button at 270 with height 30 ends at 299 and just fits.
            EXPECT_LE(r.GetBottom(), inside.y - 1) << id << ": the button is cut at the bottom";
            // A button squeezed almost flat would pass both position checks, so its height is
            // checked too.
            EXPECT_GE(r.height, 20) << id;
        }
        // The window with the window manager's frame round it.
        const wxRect framed = c.dlg->GetPeer()->GetScreenRect();
        // The picture is copied from the screen, so the dialog must have been painted before.
        EXPECT_TRUE(TestKit::PumpUntilPainted(*c.dlg));
        EXPECT_TRUE(
            SaveScreenArea(Rect{framed.x, framed.y, framed.GetRight() + 1, framed.GetBottom() + 1}, Shot(c.shot)));
        c.dlg->EndDialog(IDCANCEL);
        PumpEvents();
    }
}

// A project's title longer than the design's room for it, in both dialogs, upload and update: the dialog
// grows with it, so the title stands whole (placed at the design's 150 dialog units it was cut).
TEST_F(UploadOnScreen, ALongTitleStandsWholeInBothDialogs)
{
    // Set before the dialogs load, because LoadUploadInfo is what gives them the title.
    info.Title = L"万科城市花园2号楼（安装）二期地下车库、人防及室外配套管网工程第3版";
    const struct {
        bool update;
        const wchar_t* shot;
    } modes[] = {{false, L"UploadLongTitle.png"}, {true, L"UploadUpdateLongTitle.png"}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(os::text::ToUtf8(mode.shot));
        // This is never undone within the test, so the plain upload has to be the first mode.
        if (mode.update) HeldByTheServer();
        CSLUploadDlg quantity;
        ASSERT_TRUE(quantity.LoadUploadInfo(info));
        CZJUploadDlg cost;
        ASSERT_TRUE(cost.LoadUploadInfo(info));
        const struct {
            Dialog* dlg;
            int title;
        } dialogs[] = {{&quantity, CSLUploadDlg::IDC_TITLE}, {&cost, CZJUploadDlg::IDC_TITLE}};
        for (const auto& d : dialogs) {
            ShowPlaced(*d.dlg);
            Window* title = d.dlg->GetDlgItem(d.title);
            EXPECT_EQ(title->GetWindowText(), info.Title);
            EXPECT_EQ(TestKit::LayoutFaults(d.dlg->GetPeer()), "");
            // The control's text can be complete and still be drawn cut, so its width is compared
            // with the width the title needs.
            EXPECT_GE(title->GetWindowRect().Width(), title->GetTextExtent(info.Title).cx);
            // There is one file name per mode, so only the quantity dialog is photographed; the
            // cost dialog would overwrite its picture.
            if (d.dlg == &quantity) {
                EXPECT_TRUE(d.dlg->SaveScreenshot(Shot(mode.shot)));
            }
            d.dlg->EndDialog(IDCANCEL);
            PumpEvents();
        }
    }
}

TEST_F(UploadOnScreen, TheSiteTreeEnablesOkForDepartmentsAndBelow)
{
    CUploadSiteDlg site(1);
    ShowPlaced(site);
    TreeCtrl& tree = site.Tree();
    Rect at;
    ASSERT_TRUE(tree.GetItemRect(site.FindNode(1, 1), at, true));
    ASSERT_TRUE(SimulateClick(tree, Centre(at)));
    // OK is expected to stay disabled for the company, which gives nothing to wait for there, so
    // the wait is on the selection.
    PumpWhile([&] { return tree.GetSelectedItem() == site.FindNode(1, 1); });
    EXPECT_FALSE(site.IsOkEnabled());
    ASSERT_TRUE(tree.GetItemRect(site.FindNode(5, 100), at, true));
    ASSERT_TRUE(SimulateClick(tree, Centre(at)));
    PumpWhile([&] { return site.IsOkEnabled(); });
    EXPECT_TRUE(site.IsOkEnabled());
    EXPECT_TRUE(site.SaveScreenshot(Shot(L"UploadSite.png")));
    ASSERT_TRUE(SimulateClick(*site.GetDlgItem(CUploadSiteDlg::IDC_OK), Point{8, 8}));
    PumpWhile([&] { return site.IsEnded(); });
    EXPECT_TRUE(site.IsEnded());
    // The unit was picked, so NodeID is 100 while DeptID is the department above it, 10.
    EXPECT_EQ(site.DeptID, 10);
    EXPECT_EQ(site.NodeID, 100);
    PumpEvents();
}

TEST_F(UploadOnScreen, TheUsersHeaderUnticksAllButTheFixedUser)
{
    CUploadAuthDlg auth;
    // Four rows result: the three department users and, after them, user 3, who is listed only as
    // an uploader.
    auth.Fixed = {7};
    auth.DeptUsers = {{7, L"全员"}, {8, L"张工"}, {9, L"李工"}};
    auth.Uploaders = {{3, L"王工"}};
    auth.Chosen = {{8, L"张工"}, {9, L"李工"}};
    ShowPlaced(auth);
    CAuthUsrGridCtrl& grid = auth.Grid();
    ASSERT_EQ(grid.GetRowCount(), 4);
    // The test reads the header image as 2 while all boxes are ticked and as 1 once some are not.
    EXPECT_EQ(grid.GetHeaderImage(1), 2);
    EXPECT_TRUE(auth.SaveScreenshot(Shot(L"UploadAuthUsers.png")));
    // The fixed user's box is not the user's to change; another user's follows a click, and the header
    // image follows the box.
    ASSERT_TRUE(SimulateClick(grid, Centre(grid.GetItemRect(0, 1))));
    // The click should change nothing, so there is no new state to wait for; the events are simply
    // allowed to run out.
    TestKit::Settle();
    EXPECT_TRUE(grid.GetRow(0)->GetItem(1)->GetValue().GetBool());
    EXPECT_EQ(grid.GetHeaderImage(1), 2);
    ASSERT_TRUE(SimulateClick(grid, Centre(grid.GetItemRect(1, 1))));
    PumpWhile([&] { return grid.GetHeaderImage(1) == 1; });
    EXPECT_FALSE(grid.GetRow(1)->GetItem(1)->GetValue().GetBool());
    EXPECT_EQ(grid.GetHeaderImage(1), 1);
    ASSERT_TRUE(SimulateClick(grid, TestKit::Beside(Centre(grid.GetItemRect(1, 1)))));
    PumpWhile([&] { return grid.GetHeaderImage(1) == 2; });
    ASSERT_TRUE(grid.GetRow(1)->GetItem(1)->GetValue().GetBool());
    const Point header = Centre(grid.GetHeaderItemRect(1));
    ASSERT_TRUE(SimulateClick(grid, header));
    PumpWhile([&] { return grid.GetHeaderImage(1) == 1; });
    // One click on the header while all are ticked clears the boxes that may be cleared; row 0,
    // the fixed user, keeps its tick.
    EXPECT_EQ(grid.GetHeaderImage(1), 1);
    EXPECT_TRUE(grid.GetRow(0)->GetItem(1)->GetValue().GetBool());
    EXPECT_FALSE(grid.GetRow(1)->GetItem(1)->GetValue().GetBool());
    // Some ticked: the next click ticks them all again.
    ASSERT_TRUE(SimulateClick(grid, TestKit::Beside(header)));
    PumpWhile([&] { return grid.GetHeaderImage(1) == 2; });
    EXPECT_EQ(grid.GetHeaderImage(1), 2);
    // Unticks once more, so that OK is pressed with the reduced selection.
    ASSERT_TRUE(SimulateClick(grid, header));
    PumpWhile([&] { return grid.GetHeaderImage(1) == 1; });
    ASSERT_TRUE(SimulateClick(*auth.GetDlgItem(CUploadAuthDlg::IDC_OK), Point{8, 8}));
    PumpWhile([&] { return auth.IsEnded(); });
    // Users 8 and 9 are gone although they were in Chosen at the start. The fixed user 7 remains,
    // and so does user 3, the uploader, whom the header did not untick either.
    ASSERT_EQ(auth.Chosen.size(), 2u);
    EXPECT_EQ(auth.Chosen[0].UserId, 7);
    EXPECT_EQ(auth.Chosen[1].UserId, 3);
    PumpEvents();
}

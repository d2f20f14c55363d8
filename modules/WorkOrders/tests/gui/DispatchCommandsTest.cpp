// The dispatch window's commands in one process as admin against PlatformServer with the demo data
// on loopback: the window and its dialogs driven through the scripted prompter.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <random>

#include <unistd.h>

#include <wx/uiaction.h>

#include "AdjustQuantityDlg.h"
#include "DispatchReportDlg.h"
#include "DispatchTipsDlg.h"
#include "KvxTestPaths.h"
#include "NewBillDlgs.h"
#include "ReportCommon/ExportPlace.h"
#include "ReportView/ReportViewer.h"
#include "SheetKit/Workbook.h"
#include "SignInFixture.h"
#include "SmallDialogs.h"
#include "TestKit/DirectingPrompter.h"
#include "TestKit/ExportReadBack.h"
#include "TestKit/MenuWatch.h"
#include "TestKit/ScreenTestEnv.h"
#include "TestKit/TempFolder.h"
#include "uikit/Controls.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

using namespace WorkOrders;

namespace {

// A configuration folder of this program's own (the hosts it starts inherit it).
const TestKit::TempFolder configFolder("kvx-dispatch-scenario-config");
const bool configSet = ::setenv("KVX_CONFIG_DIR", (configFolder.Path() + "config").c_str(), 1) == 0;
const auto* const g_screen =
    ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("WorkOrdersScenarioTests"));

// The dialog as the user sees it, in the build folder.
void Shot(uikit::Dialog& dialog, const wchar_t* name)
{
    TestKit::Settle();
    EXPECT_TRUE(dialog.SaveScreenshot(TestKit::ShotPath(name))) << os::text::ToUtf8(name);
}

std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

uikit::HTREEITEM Find(CDispatchTreeCtrl& tree, uikit::HTREEITEM item, const CString& caption)
{
    for (; item; item = tree.GetNextSiblingItem(item)) {
        if (tree.GetItemText(item) == caption) return item;
        if (uikit::HTREEITEM below = Find(tree, tree.GetChildItem(item), caption)) return below;
    }
    return nullptr;
}

}  // namespace

class DispatchCommands : public RelayedSignInFixture {
protected:
    void SetUp() override
    {
        RelayedSignInFixture::SetUp();
        SignInAs(L"admin", L"admin123");
        CDispatchQDDlg::ForgetRememberedChoice();
    }
    bool Select(CDispatchReportDlg& d, const CString& caption)
    {
        uikit::HTREEITEM item = Find(d.Tree(), d.Tree().GetRootItem(), caption);
        return item && d.Tree().SelectItem(item);
    }
    void Check(uikit::ScriptedPrompter& script)
    {
        EXPECT_TRUE(script.AllAnswered());
        for (const CString& f : script.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
    }
};

TEST_F(DispatchCommands, TeamsBillsTitlesAdjustmentsDetailsExportsAndDeletions)
{
    TestKit::TempFolder folder("kvx-dispatch-commands");
    const CString out = os::text::FromUtf8(folder.Path());
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& dialog) {
        auto& d = static_cast<CDispatchReportDlg&>(dialog);
        EXPECT_TRUE(d.IsEditing());
        EXPECT_TRUE(d.HasTimer(CDispatchReportDlg::kLiveTimer));
        const CString projName = d.Manager()->GetCondition()->GetProjName();
        EXPECT_FALSE(projName.IsEmpty());

        // A new team: a name in use is refused and the dialog comes again.
        script.ExpectDialog([](uikit::Dialog& t) {
            static_cast<CCreateTeamGroupDlg&>(t).NameEdit().Type(L" 钢筋班组 ");
            t.OnCommand(uikit::IDOK);
            return uikit::IDOK;
        });
        script.ExpectBox(L"班组名称不可重复!", uikit::IDOK);
        script.ExpectDialog([](uikit::Dialog& t) {
            static_cast<CCreateTeamGroupDlg&>(t).NameEdit().Type(L"砌筑班组");
            t.OnCommand(uikit::IDOK);
            return uikit::IDOK;
        });
        d.NewTeam();
        EXPECT_EQ(d.Tree().GetItemText(d.Tree().GetSelectedItem()), CString(L"砌筑班组"));

        // A new bill: the whole project's tasks, two of its items.
        script.ExpectDialog([&](uikit::Dialog& n) {
            auto& bill = static_cast<CNewListDlg&>(n);
            EXPECT_EQ(bill.Team().GetLBText(bill.Team().GetCurSel()), CString(L"砌筑班组"));
            script.ExpectDialog([](uikit::Dialog& t) {
                auto& tasks = static_cast<CTreeSelDlg&>(t);
                uikit::HTREEITEM root = tasks.Tree().GetRootItem();
                EXPECT_NE(root, nullptr);
                tasks.Tree().ClickStateIcon(root);
                Shot(t, L"DispatchTaskPopup.png");
                // Beside the bill dialog's right edge and wholly on the screen (a shot reaching past
                // the screen's edge is black there).
                const uikit::Rect at = t.GetWindowRect();
                const uikit::ScreenMetrics screen = uikit::GetScreenMetrics();
                EXPECT_TRUE(at.left >= 0 && at.top >= 0 && at.right <= screen.width && at.bottom <= screen.height)
                    << at.left << "," << at.top << " " << at.right << "," << at.bottom;
                t.OnCommand(uikit::IDOK);
                return uikit::IDOK;
            });
            // The user presses the tasks button of the dialog on screen; the popup opens beside it.
            EXPECT_TRUE(n.PutOnScreen());
            bill.ChooseTasks();
            EXPECT_FALSE(bill.TaskEdit().GetWindowText().IsEmpty());
            script.ExpectDialog([](uikit::Dialog& q) {
                auto& items = static_cast<CDispatchQDDlg&>(q);
                EXPECT_EQ(items.Shown().size(), 10u);
                items.Choose(L"010502001001", true);
                items.Choose(L"010503002001", true);
                EXPECT_EQ(items.List().GetItemCount(), 2);
                Shot(q, L"DispatchItemSelect.png");
                EXPECT_FALSE(q.GetPeer()->HasFlag(wxRESIZE_BORDER));
                q.OnCommand(15018);
                return uikit::IDOK;
            });
            bill.ChooseItems();
            EXPECT_EQ(bill.CodesEdit().GetWindowText(), CString(L"010502001001;010503002001;"));
            bill.Remark().Type(L"一层");
            Shot(n, L"DispatchNewBill.png");
            EXPECT_FALSE(n.GetPeer()->HasFlag(wxRESIZE_BORDER));
            n.OnCommand(uikit::IDOK);
            return uikit::IDOK;
        });
        d.NewBill();
        const StDispNodeInfo* created = d.Tree().GetNodeInfo(d.Tree().GetSelectedItem());
        EXPECT_TRUE(created != nullptr && created->type == 2);
        const CString billId = created ? created->id : CString();
        EXPECT_EQ(One("SELECT report_head FROM disp_node WHERE id = " + os::text::ToUtf8(billId)),
                  os::text::ToUtf8(projName + L"土建工程派工单"));
        EXPECT_EQ(One("SELECT count(*) FROM disp_item WHERE bill_id = " + os::text::ToUtf8(billId)), "2");
        EXPECT_EQ(d.ReportMng().CurrentNode().id, billId);

        // The report head of the shown bill.
        script.ExpectDialog([](uikit::Dialog& t) {
            EXPECT_TRUE(t.PutOnScreen());
            TestKit::Settle();
            EXPECT_EQ(uikit::Window::GetFocus(), &static_cast<CTitleSetDlg&>(t).HeadEdit());
            EXPECT_FALSE(t.GetPeer()->HasFlag(wxRESIZE_BORDER));
            static_cast<CTitleSetDlg&>(t).HeadEdit().Type(L"砌筑派工单");
            Shot(t, L"DispatchTitle.png");
            t.OnCommand(uikit::IDOK);
            return uikit::IDOK;
        });
        d.EditTitle();
        EXPECT_EQ(One("SELECT report_head FROM disp_node WHERE id = " + os::text::ToUtf8(billId)), "砌筑派工单");

        // An adjustment of 派工单001, read back from the server; the window on screen, where its line gives
        // the viewer its width.
        EXPECT_TRUE(d.PutOnScreen());
        EXPECT_TRUE(Select(d, L"派工单001"));
        // Its landscape page is shown as wide as the viewer: the centred title is on view.
        TestKit::Settle();
        EXPECT_GT(d.Viewer().GetPageCount(), 0);
        EXPECT_LT(d.Viewer().GetScale(), reportview::kScreenScale);
        EXPECT_LE(d.Viewer().GetPageRect(0).right, d.Viewer().GetClientSize().cx);
        Shot(d, L"DispatchBill.png");
        EXPECT_TRUE(d.GetButton(CDispatchReportDlg::IDC_ADJUST).IsWindowEnabled());
        script.ExpectDialog([](uikit::Dialog& a) {
            auto& adjust = static_cast<CAdjustQuantityDlg&>(a);
            EXPECT_EQ(adjust.Grid().GetRowCount(), 3);
            EXPECT_EQ(adjust.Grid().Text(1, CAdjustQtyGrid::kColAdjust), CString(L"0.43"));
            // The new quantity typed into the cell's editor; Enter there takes it and runs OK.
            EXPECT_TRUE(a.PutOnScreen());
            EXPECT_TRUE(adjust.Grid().EditItem(0, CAdjustQtyGrid::kColAdjust));
            adjust.Grid().TypeInPlace(L"1.2");
            Shot(a, L"DispatchAdjust.png");
            EXPECT_TRUE(a.GetPeer()->HasFlag(wxMAXIMIZE_BOX));
            EXPECT_TRUE(a.GetPeer()->HasFlag(wxRESIZE_BORDER));
            EXPECT_TRUE(uikit::SimulateTyping(L"\r"));
            EXPECT_TRUE(TestKit::PumpWhile([&] { return a.IsEnded(); }));
            return a.IsEnded() ? a.GetEndCode() : uikit::IDCANCEL;
        });
        d.Viewer().DoubleClickRow(0);  // on a bill: the adjustment of the activated record
        EXPECT_EQ(One("SELECT i.planq, i.adjustq FROM disp_item i JOIN disp_node n ON n.id = i.bill_id WHERE n.name = "
                      "'派工单001' "
                      "AND i.item_key = '010502001'"),
                  "1.5|1.2");

        // Exports of the bill read back.
        const struct {
            int command;
            const wchar_t* file;
        } exports[] = {{ID_EXPORT_PDF, L"bill.pdf"}, {ID_EXPORT_EXCEL, L"bill.xlsx"}, {ID_EXPORT_WORD, L"bill.rtf"}};
        for (const auto& e : exports) {
            script.ExpectSaveFile(out + e.file);
            d.ReportMng().Export(e.command);
        }
        EXPECT_NE(Shell("pdftotext -layout '" + folder.Path() + "bill.pdf' -").find("010502001001"), std::string::npos);
        sheet::Error error;
        auto book = sheet::Workbook::Open(folder.Path() + "bill.xlsx", error);
        EXPECT_TRUE(book && !book->Sheets().empty());
        bool seen = false;
        const sheet::Sheet first = book && !book->Sheets().empty() ? book->Sheets().front() : sheet::Sheet(nullptr);
        const sheet::Range used = book && !book->Sheets().empty() ? first.UsedRange() : sheet::Range();
        for (int r = used.firstRow; r < used.firstRow + used.rows; ++r)
            for (int c = used.firstColumn; c < used.firstColumn + used.columns; ++c)
                seen = seen || first.Text(r, c) == "010502001001";
        EXPECT_TRUE(seen);
        EXPECT_NE(Shell("cat '" + folder.Path() + "bill.rtf'").find("010502001001"), std::string::npos);
        EXPECT_EQ(CDispatchReportMng::MakeExportFileName(L".pdf"), out + L"DispatchExport.pdf");

        // A double-click on the project report's 010502001 row: the bills holding it.
        EXPECT_TRUE(Select(d, d.Tree().GetItemText(d.Tree().GetRootItem())));
        script.ExpectDialog([](uikit::Dialog& t) {
            auto& tips = static_cast<CDispatchTipsDlg&>(t);
            EXPECT_EQ(tips.Grid().GetRowCount(), 3);
            Shot(t, L"DispatchTips.png");
            EXPECT_FALSE(t.GetPeer()->HasFlag(wxRESIZE_BORDER));
            return uikit::IDCANCEL;
        });
        const uikit::Point row = d.Viewer().RowPoint(2);  // 010101001, 010101002, then 010502001
        EXPECT_EQ(d.Viewer().RowAt(row), 2);
        d.Viewer().LButtonDown(row);
        d.Viewer().LButtonDown(row);
        EXPECT_EQ(d.Viewer().GetCurrentRecord(), 2);

        // The new bill goes without a question, its team after one.
        EXPECT_TRUE(Select(d, created ? created->name : CString()));
        d.DeleteNode();
        EXPECT_EQ(One("SELECT count(*) FROM disp_node WHERE id = " + os::text::ToUtf8(billId)), "0");
        EXPECT_TRUE(Select(d, L"砌筑班组"));
        script.ExpectBox(L"删除班组结点将会删除此班组下所有的派工单。", uikit::IDOK);
        d.DeleteNode();
        EXPECT_EQ(Find(d.Tree(), d.Tree().GetRootItem(), L"砌筑班组"), nullptr);
        EXPECT_EQ(One("SELECT count(*) FROM disp_node WHERE name = '砌筑班组'"), "0");
        d.Close();
        return uikit::IDCANCEL;
    });
    CDispatchReportDlg window(1, 1);
    window.DoModal();
    Check(script);
    // The close let the project go: builder takes the lock at once.
    KVXWorkOrders::IWorkOrdersMng* next = GetConstructionMng()->GetWorkOrdersMng(1);
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(SignIn(L"builder", L"builder123", L"1001"), kLoginSuccess);
    CString user, time;
    EXPECT_TRUE(next->LockDispatch(user, time));
    // builder has no right to adjust: the server refuses an adjustment sent anyway.
    StDispNodeInfo bill;
    bill.type = 2;
    std::vector<StDispTeamEntry> teams;
    next->GetCondition()->GetTeamTree(teams);
    bill.id = teams.front().bills.front().billId;
    std::vector<StDispQDItem> rows;
    ASSERT_TRUE(next->GetNodeItems(bill, rows));
    rows.front().adjustQty = 1;
    EXPECT_FALSE(next->AdjustBill(bill, rows));
    next->UnlockDispatch();
}

// The "输出" menu as the user works it on screen: the button clicked, each item clicked, the path typed
// into the save dialog and Enter. The file is in the format picked; the save dialog proposes the
// remembered export folder, then the folder last exported to (a bare name typed lands there).
TEST_F(DispatchCommands, EachItemOfTheExportMenuWritesItsFormatWhereTheSaveDialogProposes)
{
    TestKit::TempFolder remembered("kvx-dispatch-remembered");
    const CString rememberedFolder = os::text::FromUtf8(remembered.Path());
    ASSERT_TRUE(ReportCommon::ConfirmExportFile(rememberedFolder + L"earlier.pdf"));
    // Typed key by key: a folder name without capitals, made new (process ids repeat between test
    // programs that run among processes of their own).
    std::string typedFolder;
    std::random_device random;
    for (int i = 0; i < 100 && typedFolder.empty(); ++i) {
        const std::string tried = "/tmp/kvx-dispatch-typed-" + std::to_string(random() % 1000000000u) + "/";
        if (std::filesystem::create_directory(tried)) typedFolder = tried;
    }
    ASSERT_FALSE(typedFolder.empty());
    struct RemovedAtEnd {
        std::string path;
        ~RemovedAtEnd() { std::filesystem::remove_all(path); }
    } const typedGone{typedFolder};
    struct Case {
        int row;  // of the menu: EXCEL文件, PDF文件, WORD文件
        std::string typed;
        std::string written;
        CString proposed;
    };
    const Case cases[] = {
        {0, typedFolder + "menu.xlsx", typedFolder + "menu.xlsx", rememberedFolder + L"DispatchExport.xlsx"},
        {1, "menu.pdf", typedFolder + "menu.pdf", os::text::FromUtf8(typedFolder) + L"DispatchExport.pdf"},
        {2, "menu.rtf", typedFolder + "menu.rtf", os::text::FromUtf8(typedFolder) + L"DispatchExport.rtf"},
    };
    std::vector<std::string> onTop;  // the window on top while the path is typed
    size_t at = 0;
    // Each case's steps, taken as the window shows the last one done: the export button clicked (again
    // after 2 s without a menu), the menu's item once the menu is up, the path typed once the save
    // dialog is in front, Enter, the file written.
    enum class Step { button, item, saveDialog, type, enter, written } step = Step::button;
    int tick = 0;
    int since = 0;  // the tick the step began at
    TestKit::MenuWatch menus;
    int menusBefore = 0;
    TestKit::DirectingPrompter director;
    director.saveOnScreen = true;
    bool selected = false;
    int untilSelected = 0;  // ticks waited for the bill
    unsigned timer = 0;
    director.onDialog = [&](uikit::Dialog& dialog) {
        auto* d = dynamic_cast<CDispatchReportDlg*>(&dialog);
        if (!d) return;
        timer = uikit::StartUiTimer(100, [&, d](unsigned) {
            // The bill chosen once the window shows it (the first tick came before it on a busy machine);
            // none within 10 s ends the window.
            if (!selected) {
                selected = Select(*d, L"派工单001");
                if (!selected && ++untilSelected > 100) d->Close();
                return;
            }
            ++tick;
            if (at == std::size(cases)) {
                EXPECT_TRUE(d->SaveScreenshot(TestKit::ShotPath(L"DispatchExported.png")));
                uikit::StopUiTimer(timer);
                d->Close();
                return;
            }
            const Case& c = cases[at];
            const uikit::Rect button = d->GetButton(CDispatchReportDlg::IDC_EXPORT).GetWindowRect();
            const auto next = [&](Step s) {
                step = s;
                since = tick;
            };
            wxUIActionSimulator keys;
            switch (step) {
            case Step::button:
                if (menus.opened > menusBefore) {
                    next(Step::item);
                } else if (tick > 150) {
                    next(Step::written);  // no menu came: the case fails on what it left
                } else if (tick >= 3 && (tick - 3) % 20 == 0) {
                    TestKit::ClickWithoutPumping(TestKit::Centre(button));
                }
                break;
            case Step::item:
                TestKit::ClickWithoutPumping(TestKit::MenuItemPoint(button, c.row));
                next(Step::saveDialog);
                break;
            case Step::saveDialog: {
                // A click that came before the menu could take it (a busy machine maps the menu late)
                // leaves the menu up: the item is clicked again, as a user would.
                if (menus.closed < menus.opened && (tick - since) % 10 == 9) {
                    TestKit::ClickWithoutPumping(TestKit::MenuItemPoint(button, c.row));
                    break;
                }
                const std::vector<unsigned long> stacked = TestKit::xwindows::StackingOrder();
                const bool inFront = !stacked.empty() && TestKit::xwindows::TitleOf(stacked.back()) == "另存为";
                if (inFront || tick > since + 60) next(Step::type);
                break;
            }
            case Step::type:
                if (tick < since + 3) break;
                {
                    const std::vector<unsigned long> stacked = TestKit::xwindows::StackingOrder();
                    onTop.push_back(stacked.empty() ? std::string() : TestKit::xwindows::TitleOf(stacked.back()));
                }
                keys.Char('a', wxMOD_CONTROL);
                keys.Text(c.typed.c_str());
                next(Step::enter);
                break;
            case Step::enter:
                if (tick < since + 3) break;
                keys.Char(WXK_RETURN);
                next(Step::written);
                break;
            case Step::written:
                if (!std::filesystem::exists(c.written) && tick <= since + 80) break;
                if (!std::filesystem::exists(c.written)) keys.Char(WXK_ESCAPE);  // a menu or a save dialog left open
                ++at;
                tick = 0;
                step = Step::button;
                menusBefore = menus.opened;
                break;
            }
        });
    };
    CDispatchReportDlg window(1, 0);
    window.DoModal();
    uikit::StopUiTimer(timer);
    EXPECT_TRUE(selected);
    EXPECT_TRUE(director.boxes.empty()) << (director.boxes.empty() ? std::string()
                                                                   : os::text::ToUtf8(director.boxes.front()));
    ASSERT_EQ(director.savesProposed.size(), std::size(cases));
    ASSERT_EQ(onTop.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].written);
        EXPECT_EQ(director.savesProposed[i], cases[i].proposed);
        EXPECT_EQ(onTop[i], "另存为");
        TestKit::ExpectExportReadsBack(cases[i].written);
    }
}

// Opened only to view: no lock asked or released, no live timer, the editing buttons off, and the
// Delete key deletes nothing.
TEST_F(DispatchCommands, ViewingOnlyAsksNoLockAndDeletesNothing)
{
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& dialog) {
        auto& d = static_cast<CDispatchReportDlg&>(dialog);
        EXPECT_FALSE(d.IsEditing());
        EXPECT_FALSE(d.HasTimer(CDispatchReportDlg::kLiveTimer));
        for (int id : {CDispatchReportDlg::IDC_NEWTEAM, CDispatchReportDlg::IDC_NEWBILL, CDispatchReportDlg::IDC_DELETE,
                       CDispatchReportDlg::IDC_TITLE, CDispatchReportDlg::IDC_ADJUST})
            EXPECT_FALSE(d.GetButton(id).IsWindowEnabled()) << id;
        EXPECT_TRUE(d.GetButton(CDispatchReportDlg::IDC_PREVIEW).IsWindowEnabled());
        EXPECT_TRUE(Select(d, L"派工单001"));
        EXPECT_FALSE(d.GetButton(CDispatchReportDlg::IDC_ADJUST).IsWindowEnabled());
        d.Tree().KeyDown(0x2E);  // Delete
        EXPECT_NE(Find(d.Tree(), d.Tree().GetRootItem(), L"派工单001"), nullptr);
        d.Close();
        return uikit::IDCANCEL;
    });
    CDispatchReportDlg window(1, 0);
    window.DoModal();
    Check(script);
    EXPECT_EQ(Count("lockDispatch"), 0);
    EXPECT_EQ(Count("unlockDispatch"), 0);
    EXPECT_EQ(Count("delWorkOrders"), 0);
    EXPECT_EQ(One("SELECT count(*) FROM disp_node WHERE name = '派工单001'"), "1");
}

// A bill for a team the server has and the tree does not show: the bill is made on the server, and
// the window says it could not put it into the tree.
TEST_F(DispatchCommands, ABillForATeamMissingFromTheTreeIsMadeAndReported)
{
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& dialog) {
        auto& d = static_cast<CDispatchReportDlg&>(dialog);
        StDispNodeInfo team;
        team.name = L"树外班组";
        EXPECT_EQ(d.Manager()->AddTeam(team), 1);  // not through the window: the tree does not have it
        script.ExpectDialog([&](uikit::Dialog& n) {
            auto& bill = static_cast<CNewListDlg&>(n);
            for (int i = 0; i < bill.Team().GetCount(); ++i)
                if (bill.Team().GetLBText(i) == L"树外班组") bill.Team().SetCurSel(i);
            EXPECT_TRUE(n.PutOnScreen());  // the task popup opens beside it
            script.ExpectDialog([](uikit::Dialog& t) {
                auto& tasks = static_cast<CTreeSelDlg&>(t);
                tasks.Tree().ClickStateIcon(tasks.Tree().GetRootItem());
                t.OnCommand(uikit::IDOK);
                return uikit::IDOK;
            });
            bill.ChooseTasks();
            script.ExpectDialog([](uikit::Dialog& q) {
                static_cast<CDispatchQDDlg&>(q).Choose(L"010502001001", true);
                q.OnCommand(15018);
                return uikit::IDOK;
            });
            bill.ChooseItems();
            n.OnCommand(uikit::IDOK);
            script.ExpectBox(L"新建派工单节点失败！", uikit::IDOK);
            return uikit::IDOK;
        });
        d.NewBill();
        EXPECT_EQ(Find(d.Tree(), d.Tree().GetRootItem(), L"树外班组"), nullptr);
        EXPECT_EQ(One("SELECT count(*) FROM disp_node b JOIN disp_node t ON t.id = b.parent_id WHERE b.kind = 2 AND "
                      "t.name = '树外班组'"),
                  "1");
        team.type = 1;
        EXPECT_EQ(d.Manager()->DeleteNode(team), 1);
        d.Close();
        return uikit::IDCANCEL;
    });
    CDispatchReportDlg window(1, 1);
    window.DoModal();
    Check(script);
}

// The project held by builder: admin asking to edit is told who holds it; OK there views the bills,
// Cancel closes the window at once and logs no operation.
TEST_F(DispatchCommands, ARefusedLockViewsOnOKAndClosesOnCancel)
{
    SignInAs(L"builder", L"builder123");
    KVXWorkOrders::IWorkOrdersMng* holder = GetConstructionMng()->GetWorkOrdersMng(1);
    ASSERT_NE(holder, nullptr);
    CString user, time;
    ASSERT_TRUE(holder->LockDispatch(user, time));
    SignInAs(L"admin", L"admin123");
    const char* const box = "当前工程正在被builder派工。点击确定查看派工单。";
    for (const int answer : {uikit::IDOK, uikit::IDCANCEL}) {
        const int logged = Count("addOperLogInfo");
        uikit::ScriptedPrompter script;
        bool viewed = false;
        script.ExpectDialog([&](uikit::Dialog& dialog) {
            auto& d = static_cast<CDispatchReportDlg&>(dialog);
            viewed = d.Manager() != nullptr && !d.IsEditing() && d.Tree().GetRootItem() != nullptr;
            return uikit::IDCANCEL;
        });
        script.ExpectBox(os::text::FromUtf8(box), answer);
        CDispatchReportDlg window(1, 1);
        window.DoModal();
        EXPECT_TRUE(script.AllAnswered()) << answer;
        EXPECT_EQ(viewed, answer == uikit::IDOK);
        EXPECT_EQ(Count("addOperLogInfo") - logged, answer == uikit::IDOK ? 1 : 0) << answer;
    }
    EXPECT_EQ(Count("unlockDispatch"), 0);  // admin never held the project
    SignInAs(L"builder", L"builder123");
}

// A version without civil-works bills to dispatch (the demo's first installation version): the bill
// manager is not loaded and the window says so in its box, holding no lock.
TEST_F(DispatchCommands, AVersionWithoutBillsIsToldInABox)
{
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& dialog) {
        EXPECT_EQ(static_cast<CDispatchReportDlg&>(dialog).Manager(), nullptr);
        return uikit::IDCANCEL;
    });
    script.ExpectBox(L"获取派工信息失败！", uikit::IDOK);
    CDispatchReportDlg window(4, 1);
    window.DoModal();
    Check(script);
    EXPECT_EQ(Count("lockDispatch"), 0);
}

// A civil version whose data hold norms and no bill (as the import of a package that carries no bills
// leaves it): the bill manager finds no bill item of the project's library and is not loaded; the window
// says so in its box, holding no lock.
TEST_F(DispatchCommands, ACivilVersionWithoutBillsIsToldInABox)
{
    // Series 6 (土建, processed): its newest version's bills and their rows taken away.
    const std::string version =
        "(SELECT MAX(id) FROM project WHERE serial_id = 6 AND removed = 0 AND process_status = '处理成功')";
    ASSERT_EQ(One("SELECT kind FROM project_serial WHERE id = 6"), "土建预算");
    ASSERT_TRUE(
        ServerTestKit::ExecStore(Db(), "DELETE FROM tj_row WHERE row_set = 'QD' AND project_id = " + version +
                                           "; DELETE FROM tj_item WHERE kind = 'QD' AND project_id = " + version));
    ASSERT_NE(One("SELECT COUNT(*) FROM tj_item WHERE kind = 'DE' AND project_id = " + version), "0");
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& dialog) {
        EXPECT_EQ(static_cast<CDispatchReportDlg&>(dialog).Manager(), nullptr);
        return uikit::IDCANCEL;
    });
    script.ExpectBox(L"获取派工信息失败！", uikit::IDOK);
    CDispatchReportDlg window(6, 1);
    window.DoModal();
    Check(script);
    EXPECT_EQ(Count("lockDispatch"), 0);
}

// The window as the user meets it: the tree and its buttons framed by the group box "派工单列表", a
// window with minimise and maximise boxes and without a sizing border; Delete pressed while the report
// has the focus (not the tree) still deletes the selected team, after the team box's OK.
TEST_F(DispatchCommands, DeletePressedAnywhereInTheWindowDeletesTheSelectedNode)
{
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& dialog) {
        auto& d = static_cast<CDispatchReportDlg&>(dialog);
        auto* group = dynamic_cast<uikit::GroupBox*>(d.GetDlgItem(CDispatchReportDlg::IDC_GROUP));
        EXPECT_NE(group, nullptr);
        if (group) {
            EXPECT_EQ(group->GetWindowText(), CString(L"派工单列表"));
        }
        EXPECT_FALSE(d.IsResizable());
        script.ExpectDialog([](uikit::Dialog& t) {
            static_cast<CCreateTeamGroupDlg&>(t).NameEdit().Type(L"抹灰班组");
            EXPECT_TRUE(t.PutOnScreen());
            EXPECT_FALSE(t.GetPeer()->HasFlag(wxRESIZE_BORDER));
            t.OnCommand(uikit::IDOK);
            return uikit::IDOK;
        });
        d.NewTeam();
        EXPECT_EQ(d.Tree().GetItemText(d.Tree().GetSelectedItem()), CString(L"抹灰班组"));
        Shot(d, L"DispatchWindow.png");
        EXPECT_FALSE(d.GetPeer()->HasFlag(wxRESIZE_BORDER));
        EXPECT_TRUE(d.GetPeer()->HasFlag(wxMINIMIZE_BOX));
        EXPECT_TRUE(d.GetPeer()->HasFlag(wxMAXIMIZE_BOX));
        EXPECT_TRUE(uikit::SimulateClick(d.Viewer(), uikit::Point{40, 40}));
        TestKit::Settle();
        EXPECT_NE(wxWindow::FindFocus(), d.Tree().GetPeer());
        script.ExpectBox(L"删除班组结点将会删除此班组下所有的派工单。", uikit::IDOK);
        wxUIActionSimulator keys;
        EXPECT_TRUE(keys.Char(WXK_DELETE));
        EXPECT_TRUE(TestKit::PumpWhile([&] { return !Find(d.Tree(), d.Tree().GetRootItem(), L"抹灰班组"); }));
        // Enter presses the default button "新 建 班 组" (the window has no OK): the team dialog comes,
        // the window stays open.
        bool teamDialog = false;
        script.ExpectDialog([&](uikit::Dialog& t) {
            teamDialog = t.GetTemplateId() == CCreateTeamGroupDlg::kTemplateId;
            return uikit::IDCANCEL;
        });
        EXPECT_TRUE(uikit::SimulateClick(d.Viewer(), uikit::Point{40, 40}));
        TestKit::Settle();
        EXPECT_TRUE(keys.Char(WXK_RETURN));
        EXPECT_TRUE(TestKit::PumpWhile([&] { return teamDialog; }));
        TestKit::Settle();
        EXPECT_FALSE(d.IsEnded());
        d.Close();
        return uikit::IDCANCEL;
    });
    CDispatchReportDlg window(1, 1);
    window.DoModal();
    Check(script);
    EXPECT_EQ(One("SELECT count(*) FROM disp_node WHERE name = '抹灰班组'"), "0");
}

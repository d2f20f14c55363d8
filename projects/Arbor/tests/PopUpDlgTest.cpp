/*
 * Checks how popups open, save, report and get released, and how the picture button reacts to a
 * click. Most popups are handed to a PopupOwner, which keeps them by id and logs their reports, so
 * a test compares that log with the expected order. Losing activation only queues a close, which
 * runs in RunPendingUiTasks, while WM_CLOSE is handled inside SendMessage. An accepted save leads
 * on to the reports and the release, which deletes the popup, so ids are copied beforehand. The
 * button is tested apart from this, with a recording display bridge and scripted answers.
 */
#include <gtest/gtest.h>

#include "DeptChoseDlg.h"
#include "DisplayBridge/DisplayBridge.h"
#include "HoopsPicDlg.h"
#include "PopupTestSupport.h"
#include "Reservoir/ProjectRecords.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

using namespace uikit;

namespace {

// A popup whose save answers as told, and may show a box while it saves.
struct TestPopup : CPopUpDlg {
    // The corner positions expected further down are computed from this 200 x 100 size, so
    // changing it means recomputing them.
    explicit TestPopup(int kind = 1) : CPopUpDlg(40047), kind(kind) { SetInitialSize(Size{200, 100}); }
    int kind;
    // The answer of SaveState: 0 refuses the close and keeps the popup open, 1 lets it go on.
    int allow = 1;
    int saves = 0;
    const wchar_t* box = nullptr;
    int GetPopupKind() override { return kind; }
    int SaveState() override
    {
        ++saves;
        if (box) MessageBox(box, L"提示", MB_OK | MB_ICONWARNING);
        return allow;
    }
    // This fixed state is what appears as "apply 2" in the owner's log.
    int GetCheckState() override { return 2; }
};

// Fixed metrics make the expected positions independent of the real screen. They are set globally,
// so TearDown puts the default values back for the tests that follow.
struct PopupBase : ::testing::Test {
    void SetUp() override { SetScreenMetrics(ScreenMetrics{1000, 600, 4}); }
    void TearDown() override { SetScreenMetrics(ScreenMetrics{}); }
};

// A prompter that, while its box is up, takes the activation away from the popup, as a real box does.
struct StealingPrompter : ScriptedPrompter {
    CPopUpDlg* popup = nullptr;
    int MessageBox(const CString& text, const CString& caption, unsigned style) override
    {
        // The activation is lost before the box is answered, so the loss falls inside the
        // SaveState call that is still running.
        if (popup) popup->Deactivate();
        return ScriptedPrompter::MessageBox(text, caption, style);
    }
};

}  // namespace

TEST_F(PopupBase, OpensAtItsPositionKeptOnTheScreen)
{
    // Usable height 600 * 5 / 6 = 500; the popup is 200 x 100.
    struct Case {
        Point at;
        Point corner;
    } cases[] = {
        {{100, 100}, {100, 100}},
        {{850, 100}, {800, 100}},  // closer than its width to the right edge: flush with it
        {{100, 450}, {100, 350}},  // closer than its height to 5/6 of the screen: above the point
        {{990, 590}, {800, 490}},
    };
    // At (850, 100) the right edge would be 850 + 200 = 1050, past 1000, so left becomes 1000 -
    // 200 = 800. At (100, 450) the bottom would be 550, past 500, so top becomes 450 - 100 = 350.
    // The last point does both, and its popup ends at 590, below the usable height: the height
    // rule moves it above the point and does not clamp it.
    for (const auto& c : cases) {
        PopupOwner owner;
        TestPopup* popup = owner.Open(std::make_unique<TestPopup>(), c.at);
        Rect r = popup->GetWindowRect();
        EXPECT_EQ(r.left, c.corner.x) << c.at.x << "," << c.at.y;
        EXPECT_EQ(r.top, c.corner.y) << c.at.x << "," << c.at.y;
        EXPECT_EQ(r.Width(), 200);
        EXPECT_TRUE(popup->IsWindowVisible());
    }
}

TEST_F(PopupBase, ClosingReportsThenReleasesAndNothingIsTouchedAfter)
{
    struct Case {
        int kind;
        std::vector<std::string> reported;  // after the popup's id
    } cases[] = {{0, {}}, {1, {"apply 2"}}, {2, {"apply 2"}}};
    // Kind 0 closes without reporting a state; kinds 1 and 2 report it first. In each case the
    // release comes last.
    for (const auto& c : cases) {
        PopupOwner owner;
        TestPopup* popup = owner.Open(std::make_unique<TestPopup>(c.kind));
        // Copied now because the popup no longer exists once the pending tasks have run.
        const int id = popup->GetPopupId();
        popup->Deactivate();
        RunPendingUiTasks();  // the close runs; the owner deletes the popup in its release
        std::vector<std::string> expected = c.reported;
        expected.push_back("release " + std::to_string(id));
        EXPECT_EQ(owner.log, expected) << "kind " << c.kind;
        EXPECT_FALSE(owner.Has(id));
    }
}

TEST_F(PopupBase, ARefusedSaveKeepsItOpenAndABoxDuringTheSaveDoesNotCloseIt)
{
    PopupOwner owner;
    TestPopup* popup = owner.Open(std::make_unique<TestPopup>());
    const int id = popup->GetPopupId();
    popup->allow = 0;
    popup->box = L"请选择分区！";
    {
        StealingPrompter prompter;
        prompter.popup = popup;
        prompter.ExpectBox(L"请选择分区！", IDOK);
        // Handled before SendMessage returns, so the refused save and its box are over when the
        // queue is run next.
        popup->SendMessage(WM_CLOSE);  // Esc
        RunPendingUiTasks();           // the box took the activation: no close may be queued by that
        EXPECT_TRUE(prompter.AllAnswered());
        EXPECT_TRUE(prompter.Failures().empty());
    }
    // A second save here would mean that the deactivation during the box had queued a close of its
    // own.
    EXPECT_EQ(popup->saves, 1);
    EXPECT_TRUE(owner.log.empty());
    EXPECT_TRUE(popup->GetAutoClose());  // losing activation closes it again afterwards

    popup->allow = 1;
    popup->box = nullptr;
    popup->Deactivate();
    RunPendingUiTasks();
    EXPECT_EQ(owner.log, (std::vector<std::string>{"apply 2", "release " + std::to_string(id)}));
}

TEST_F(PopupBase, WithoutAnOwnerItReportsNothingAndClosesOnce)
{
    // Lives on the stack with no owner to delete it, which is why its save counter can still be
    // read after the close.
    TestPopup popup;
    popup.SetPosition(10, 10);
    popup.Create(nullptr);
    popup.Deactivate();
    popup.Deactivate();  // a second close queued before the first ran
    RunPendingUiTasks();
    EXPECT_EQ(popup.saves, 1);
}

TEST_F(PopupBase, ConsecutivePopupsGetConsecutiveIds)
{
    TestPopup first, second;
    EXPECT_EQ(second.GetPopupId(), first.GetPopupId() + 1);
}

TEST_F(PopupBase, TheUnitProjectListShowsTheRecordsAndNeverChangesTheCheck)
{
    ProjectRecord a, b;
    a.ProjName = L"一号楼造价";
    a.UploadDate = L"2026-03-01 10:00:00";
    a.UploadUserName = L"admin";
    a.ProjMemo = L"首版";
    b.ProjName = L"二号楼造价";
    PopupOwner owner;
    auto dlg = std::make_unique<CDeptChoseDlg>();
    // The dialog gets pointers to the records, so both must outlive it; the item data checked
    // below is the address of the record itself.
    dlg->SetRecords({&a, &b});
    CDeptChoseDlg* popup = owner.Open(std::move(dlg));
    ListCtrl& list = popup->GetList();
    EXPECT_EQ(list.GetDlgCtrlID(), CDeptChoseDlg::kListId);
    EXPECT_EQ(popup->GetTemplateId(), CDeptChoseDlg::kTemplateId);
    ASSERT_EQ(list.GetColumnCount(), 4);
    const wchar_t* headings[] = {L"工程名称", L"上传时间", L"上传人", L"备注"};
    const int widths[] = {80, 125, 60, 110};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(list.GetColumnText(c), CString(headings[c]));
        EXPECT_EQ(list.GetColumnWidth(c), widths[c]);
    }
    EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 0), CString(L"一号楼造价"));
    EXPECT_EQ(list.GetItemText(0, 1), CString(L"2026-03-01 10:00:00"));
    EXPECT_EQ(list.GetItemText(0, 2), CString(L"admin"));
    EXPECT_EQ(list.GetItemText(0, 3), CString(L"首版"));
    EXPECT_EQ(list.GetItemData(1), reinterpret_cast<uintptr_t>(&b));

    const int id = popup->GetPopupId();
    popup->SendMessage(WM_CLOSE);
    // The log holds a release and no "apply" entry: this list closes without handing a check state
    // to its owner.
    EXPECT_EQ(owner.log, (std::vector<std::string>{"release " + std::to_string(id)}));
}

namespace {

// Logs each query and action in call order, so a test can tell that presence is asked before
// anything is shown or downloaded. HasModel is not logged.
struct FakeDisplay : displaybridge::IDisplayBridge {
    bool present = false;
    std::vector<std::wstring> calls;
    bool HasModel(const CString&) override { return true; }
    bool IsFilePresent(const CString& key) override
    {
        calls.push_back(L"present " + std::wstring(key));
        return present;
    }
    void Download(const CString& name, const CString& key) override
    {
        calls.push_back(L"download " + std::wstring(name) + L" " + std::wstring(key));
    }
    void Show() override { calls.push_back(L"show"); }
};

}  // namespace

TEST(HoopsPicDlg, AClickShowsThePresentFileOrOffersTheDownload)
{
    struct Case {
        bool present;
        int answer;  // 0: no box expected
        std::vector<std::wstring> calls;
    } cases[] = {
        {true, 0, {L"present K7", L"show"}},
        {false, IDYES, {L"present K7", L"download 一号楼 K7"}},
        {false, IDNO, {L"present K7"}},
    };
    // A present file is shown without a question. For a missing one, Yes starts the download and
    // does not show anything yet, while No ends after the presence query.
    for (const auto& c : cases) {
        FakeDisplay display;
        display.present = c.present;
        displaybridge::SetDisplayBridge(&display);
        ScriptedPrompter prompter;
        if (c.answer) prompter.ExpectBox(L"三维文件未下载，是否下载？", c.answer, MB_YESNO | MB_ICONQUESTION);
        Window tree;
        CHoopsPicDlg button;
        button.Create(&tree);
        button.SetFileKey(L"K7");
        button.SetDisplayName(L"一号楼");
        button.ShowWindow(true);
        button.Click();
        EXPECT_EQ(display.calls, c.calls);
        EXPECT_TRUE(prompter.AllAnswered());
        EXPECT_TRUE(prompter.Failures().empty());
        EXPECT_TRUE(button.IsWindowVisible());  // a No leaves the button in place
        EXPECT_TRUE(button.HasHandCursor());
        // The display is local to this pass of the loop, so the global bridge must not keep
        // pointing at it.
        displaybridge::SetDisplayBridge(nullptr);
    }
}

TEST(HoopsPicDlg, MovesBesideThePointKeepingItsSize)
{
    CHoopsPicDlg button;
    Rect before = button.GetWindowRect();
    button.MoveTo(Point{50, 20});
    Rect r = button.GetWindowRect();
    // The button sits 2 to the left of the point and 4 below it: 50 - 2 = 48 and 20 + 4 = 24.
    EXPECT_EQ(r.left, 48);
    EXPECT_EQ(r.top, 24);
    EXPECT_EQ(r.Width(), before.Width());
    EXPECT_EQ(r.Height(), before.Height());
    EXPECT_GT(r.Width(), 0);
}

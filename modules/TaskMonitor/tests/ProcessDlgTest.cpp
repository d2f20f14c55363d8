/*
 * Runs the monitor window and the log detail window through a scripted prompter, so that a modal
 * call executes a test body while the window is up. The bodies change the task list, the history
 * or the log store, then let the change through by running the posted UI tasks or by firing the
 * refresh timer by hand. Results are read back from the grids and, for the history, also from its
 * file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"
#include "uikit/ItemPaint.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"
#include "window/ProcessDlg.h"

using namespace TaskMonitor;

namespace {

// The name is derived from the ppid, so Task(2, L"b") is listed as 工程2 and its row can be
// recognised after others are removed.
StCurTask Task(int ppid, const CString& md5)
{
    StCurTask task;
    task.projName = L"工程" + CString(std::to_wstring(ppid));
    task.projType = L"钢筋预算";
    task.dept = L"工程部";
    task.md5 = md5;
    task.ppid = ppid;
    return task;
}

// ppid and md5 become proxyid and projmd5, the pair by which a deletion finds a project's records.
// Without err the code is empty, so a click on a failed result has nothing to explain.
StProcessRec Outcome(int ppid, const CString& md5, const CString& result, const CString& err = L"")
{
    StProcessRec r;
    r.projname = L"工程" + CString(std::to_wstring(ppid));
    r.result = result;
    r.proxyid = ppid;
    r.projmd5 = md5;
    r.errcode = err;
    r.runtime = L"--:--:--";
    return r;
}

// Integer cells are turned into text, so a row number held as the integer 2 compares equal to
// L"2".
CString Cell(uikit::GridCtrl& grid, int row, int column)
{
    const uikit::GridValue& value = grid.GetRow(row)->GetItem(column)->GetValue();
    return value.GetType() == uikit::GridValue::Int ? CString(std::to_wstring(value.GetInt())) : value.GetText();
}

class MonitorWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(uikit::IsUiThread());
        // The log store is shared by the whole process; clearing it before and after keeps one
        // test's lines out of the next.
        CProcLogStore::Destroy();
        dialog = std::make_unique<CDataProcessDlg>(CString(os::text::FromUtf8(folder.Path() + "DataProcessRec.xml")));
    }
    void TearDown() override
    {
        dialog.reset();
        uikit::RunPendingUiTasks();
        CProcLogStore::Destroy();
    }
    // Shows the window and runs `inside` while it is up; `nested` queues the prompts that come
    // while it is up.
    void Show(const std::function<void()>& inside, const std::function<void()>& nested = {})
    {
        // The window's own answer is queued before nested adds the prompts that come up inside it.
        // The handler refers to the parameter inside, which stays valid because ShowModal returns
        // before Show does.
        script.ExpectDialog([&](uikit::Dialog& d) {
            EXPECT_EQ(d.GetTemplateId(), CDataProcessDlg::IDD);
            EXPECT_EQ(d.GetWindowText(), L"本机处理任务");
            inside();
            return uikit::IDCANCEL;
        });
        if (nested) nested();
        dialog->ShowModal();
    }
    TestKit::TempFolder folder{"kvx-taskmonitor-window"};
    uikit::ScriptedPrompter script;
    std::unique_ptr<CDataProcessDlg> dialog;
};

}  // namespace

TEST_F(MonitorWindow, TheCurrentTasksFollowTheListAndTheirLatestLine)
{
    CTaskList& tasks = dialog->Tasks();
    tasks.Add(Task(1, L"a"));
    Show([&] {
        uikit::GridCtrl& grid = dialog->CurTaskTab().Grid();
        EXPECT_TRUE(dialog->CurTaskTab().HasTimer(CDlgCurTask::kRefreshTimer));
        ASSERT_EQ(grid.GetRowCount(), 1);
        EXPECT_EQ(grid.GetColumnCount(), 9);
        EXPECT_FALSE(grid.GetColumnVisible(0));
        EXPECT_EQ(Cell(grid, 0, 6), L"--:--:--");
        EXPECT_EQ(Cell(grid, 0, 7), L"待处理");
        // A task added by the dispatch thread reaches the grid by a post.
        tasks.Add(Task(2, L"b"));
        tasks.Add(Task(3, L"c"));
        uikit::RunPendingUiTasks();
        ASSERT_EQ(grid.GetRowCount(), 3);
        // Read before the start is marked, so the measured span covers the task's whole run and
        // can serve as an upper bound.
        const auto started = std::chrono::steady_clock::now();
        tasks.MarkStarted(2, L"b");
        // Task 3 is not started but has a log line, which takes the place of its waiting state;
        // task 2 is started without a line and shows the running state.
        CProcLogStore::Get().Add(3, L"c", L"预处理开始");
        dialog->CurTaskTab().FireTimer(CDlgCurTask::kRefreshTimer);
        EXPECT_EQ(Cell(grid, 1, 7), L"正在处理");
        EXPECT_EQ(Cell(grid, 1, 6), L"00:00:00");
        EXPECT_EQ(Cell(grid, 2, 7), L"预处理开始");
        // A started task's time counts up at the refresh: at least the second slept, at most the seconds gone
        // by since it started (a loaded machine may take more), and one more, since the start and the clock it
        // is read against are kept to the whole second.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        dialog->CurTaskTab().FireTimer(CDlgCurTask::kRefreshTimer);
        // Example: a start at 10.9 s and a reading at 12.0 s are kept as 10 and 12 and show 2,
        // while the 1.1 s gone are cut to 1.
        const auto gone =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
        const CString shown = Cell(grid, 1, 6);
        // Six characters hold the hours and minutes, so Mid(6) of 00:00:01 is 01. The assertion
        // comes first because std::stoi throws on text that is not a number.
        ASSERT_EQ(shown.Left(6), L"00:00:");
        const int seconds = std::stoi(std::wstring(shown.Mid(6)));
        EXPECT_GE(seconds, 1) << os::text::ToUtf8(shown);
        EXPECT_LE(seconds, gone + 1) << os::text::ToUtf8(shown);
        // An outcome removes the row at once; the others are renumbered.
        tasks.Remove(1, L"a");
        uikit::RunPendingUiTasks();
        ASSERT_EQ(grid.GetRowCount(), 2);
        EXPECT_EQ(Cell(grid, 0, 2), L"1");
        EXPECT_EQ(Cell(grid, 0, 3), L"工程2");
        EXPECT_EQ(Cell(grid, 1, 2), L"2");
    });
    EXPECT_FALSE(dialog->CurTaskTab().HasTimer(CDlgCurTask::kRefreshTimer));
}

// A deletion matches ppid and md5 exactly, case included. With row 0 (1, a) selected, rows 0 and 2
// go; (2, b) and (1, A) stay and are renumbered 1 and 2.
TEST_F(MonitorWindow, DeletingAHistoryRowTakesEveryRowOfItsProject)
{
    CProcessHistory& history = dialog->History();
    history.Append(Outcome(1, L"a", kResultFailed));
    history.Append(Outcome(2, L"b", kResultDone));
    history.Append(Outcome(1, L"a", kResultDone));
    history.Append(Outcome(1, L"A", kResultInterrupted));
    Show([&] {
        CDlgTaskRec& tab = dialog->TaskRecTab();
        uikit::GridCtrl& grid = tab.Grid();
        ASSERT_EQ(grid.GetRowCount(), 4);
        // Nothing selected: nothing goes, but the file is written again.
        std::filesystem::remove(os::NativePath(history.GetPath().GetString()));
        // The file was removed beforehand, so finding it again proves that this click saved the
        // history.
        tab.DeleteButton().Click();
        EXPECT_EQ(grid.GetRowCount(), 4);
        EXPECT_TRUE(std::filesystem::exists(os::NativePath(history.GetPath().GetString())));
        grid.SetCurSel(0);
        tab.DeleteButton().Click();
        ASSERT_EQ(grid.GetRowCount(), 2);
        EXPECT_EQ(Cell(grid, 0, 1), L"2");
        EXPECT_EQ(Cell(grid, 1, 0), L"A");
        EXPECT_EQ(Cell(grid, 1, 3), L"2");
        // A record arriving while the tab is shown is posted to it.
        history.Append(Outcome(5, L"e", kResultDone));
        uikit::RunPendingUiTasks();
        EXPECT_EQ(grid.GetRowCount(), 3);
    });
    // A second object reads the file, which shows that the deletion and the later arrival were
    // saved: 4 - 2 + 1 = 3 records.
    CProcessHistory reread(history.GetPath());
    reread.Load();
    EXPECT_EQ(reread.Records().size(), 3u);
}

TEST_F(MonitorWindow, AFailedResultIsRedUnderlinedAndExplainsItsCode)
{
    CProcessHistory& history = dialog->History();
    history.Append(Outcome(1, L"a", kResultFailed));
    history.Append(Outcome(2, L"b", kResultDone));
    Show(
        [&] {
            uikit::GridCtrl& grid = dialog->TaskRecTab().Grid();
            const std::vector<uikit::PaintOp> failed = grid.PaintCell(0, 6);
            bool red = false, underline = false;
            for (const uikit::PaintOp& op : failed) {
                // Stays false when the text is not painted at all, so a missing result fails like
                // a wrongly coloured one. The underline is recognised as a red fill one pixel
                // high.
                if (op.kind == uikit::PaintOp::Text && op.text == L"处理失败") red = op.colour == uikit::Rgb(255, 0, 0);
                if (op.kind == uikit::PaintOp::Fill && op.colour == uikit::Rgb(255, 0, 0) && op.rect.Height() == 1)
                    underline = true;
            }
            EXPECT_TRUE(red);
            EXPECT_TRUE(underline);
            for (const uikit::PaintOp& op : grid.PaintCell(1, 6)) {
                if (op.kind == uikit::PaintOp::Text) {
                    EXPECT_NE(op.colour, uikit::Rgb(255, 0, 0));
                }
            }
            // No error code: the box says so; a finished run's click shows nothing.
            grid.ClickCell(0, 6);
            grid.ClickCell(1, 6);
        },
        [&] { script.ExpectBox(L"错误信息为空！", uikit::IDOK); });
    EXPECT_TRUE(script.AllAnswered());
    for (const CString& f : script.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
    // A code the platform does not know (no server here) is shown as it is.
    EXPECT_EQ(ErrorMessageText(L"99999999"), L"99999999");
}

TEST_F(MonitorWindow, TheLiveDetailFollowsNewLinesAndKeepsThemWhenTheLogGoes)
{
    CProcLogStore::Get().Add(4, L"d", L"预处理开始");
    CDlgProcDetail detail(4, L"d");
    script.ExpectDialog([&](uikit::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), L"明细");
        EXPECT_TRUE(detail.IsLive());
        EXPECT_TRUE(d.HasTimer(CDlgProcDetail::kLiveTimer));
        EXPECT_EQ(detail.Grid().GetRowCount(), 1);
        CProcLogStore::Get().Add(4, L"d", L"分块");
        CProcLogStore::Get().Add(4, L"d", L"上传");
        d.FireTimer(CDlgProcDetail::kLiveTimer);
        EXPECT_EQ(detail.Grid().GetRowCount(), 3);
        EXPECT_EQ(Cell(detail.Grid(), 2, 1), L"上传");
        // Enough lines to outgrow the visible rows, so that the scroll checks below mean
        // something. The total is now 1 + 2 + 40 = 43.
        for (int i = 0; i < 40; ++i) CProcLogStore::Get().Add(4, L"d", L"分块");
        d.FireTimer(CDlgProcDetail::kLiveTimer);
        // The newest line is on view.
        EXPECT_GT(detail.Grid().GetScrollRow(), 0);
        EXPECT_GE(detail.Grid().GetScrollRow() + detail.Grid().GetVisibleRowCount(), detail.Grid().GetRowCount());
        // The store has no lines for this project from here on; the tick must leave the 43 rows
        // standing rather than empty the grid.
        CProcLogStore::Get().Erase(4, L"d");
        d.FireTimer(CDlgProcDetail::kLiveTimer);
        EXPECT_EQ(detail.Grid().GetRowCount(), 43);
        return uikit::IDCANCEL;
    });
    detail.DoModal();
    EXPECT_TRUE(script.AllAnswered());
}

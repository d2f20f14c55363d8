/*
 * Checks how prompts are answered when nobody is at the screen. A ScriptedPrompter in scope takes
 * the boxes, dialogs, menus and file or font choices and answers them from expectations queued
 * beforehand, noting what was shown and what did not match; with none in scope, boxes are logged
 * and get their default. The last test covers the UI thread's queue, whose work waits until
 * RunPendingUiTasks is called.
 */
#include <gtest/gtest.h>

#include <thread>

#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Menu.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

using namespace uikit;

TEST(Prompter, DefaultAnswerIsTheDefaultButton)
{
    // The default-button flag counts along the box's own button order: abort, retry, ignore with
    // MB_DEFBUTTON2 gives IDRETRY, and without a flag the first button is the default.
    struct Case {
        unsigned style;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
    };
    for (const auto& c : cases) EXPECT_EQ(DefaultAnswer(c.style), c.answer) << c.style;
}

TEST(Prompter, WithoutUiBoxesAreLoggedAndGetTheirDefault)
{
    std::vector<CString> lines;
    SetPromptLogSink([&](const CString& line) { lines.push_back(line); });
    EXPECT_EQ(MessageBox(L"是否要退出软件?", L"提示", MB_YESNO | MB_DEFBUTTON2), IDNO);
    // The sink holds a reference to the local lines, so it has to be removed before the test
    // returns.
    SetPromptLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].Find(L"是否要退出软件?"), -1);
}

TEST(Prompter, ScriptedAnswersInOrderAndReportsMismatches)
{
    ScriptedPrompter script;
    // Two expectations meet three boxes. The second box has another text but still uses up its
    // expectation and gets IDCANCEL; the third finds none left and gets its default, IDOK. Both of
    // these count as failures, while all three boxes count as shown.
    script.ExpectBox(L"本机处理任务中存在未处理完的工程", IDYES, MB_YESNO).ExpectBox(L"第二个", IDCANCEL);
    EXPECT_EQ(MessageBox(L"本机处理任务中存在未处理完的工程", L"提示", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBox(L"别的文字", L"提示", MB_OKCANCEL), IDCANCEL);  // answered, but recorded
    EXPECT_EQ(MessageBox(L"多余的", L"提示", MB_OK), IDOK);
    auto failures = script.Failures();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].Find(L"别的文字"), -1);
    EXPECT_NE(failures[1].Find(L"多余的"), -1);
    EXPECT_EQ(script.Shown().size(), 3u);
}

// A box of the caller's own buttons answers with their ids: scripted by id, logged with the first
// (the default), and through a prompter without its own form as the plain box of as many buttons.
TEST(Prompter, BoxesWithTheCallersButtonsAnswerTheirIds)
{
    const std::vector<BoxButton> buttons{{L"现在升级", 6}, {L"以后再说", 5}};
    {
        // The inner scope ends the script, so the same box asked again below goes to the log
        // instead.
        ScriptedPrompter script;
        script.ExpectBox(L"升级?", 5).ExpectBox(L"升级?", 2);
        EXPECT_EQ(MessageBox(L"升级?", L"软件", MB_ICONQUESTION, buttons), 5);
        EXPECT_EQ(MessageBox(L"升级?", L"软件", MB_ICONQUESTION, buttons), 6);  // 2 is no button: the default
        ASSERT_EQ(script.Failures().size(), 1u);
        EXPECT_EQ(script.Shown().front(), L"box:软件:升级?");
    }
    std::vector<CString> lines;
    SetPromptLogSink([&](const CString& line) { lines.push_back(line); });
    EXPECT_EQ(MessageBox(L"升级?", L"软件", MB_ICONQUESTION, buttons), 6);
    SetPromptLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].Find(L"现在升级/以后再说"), -1) << lines[0];

    // The plain box's answers stand for the buttons in their places.
    struct Plain : Prompter {
        int answer = IDOK;
        unsigned style = 0;
        int MessageBox(const CString&, const CString&, unsigned s) override
        {
            style = s;
            return answer;
        }
        int RunModal(Dialog&) override { return IDCANCEL; }
        int TrackPopupMenu(Menu&, Point) override { return 0; }
    } plain;
    // The count picks the box type and the answer picks the place: two buttons make a MB_YESNO
    // box, IDNO is its second answer, so the second button's id, 20, comes back.
    const struct {
        size_t count;
        int answer;
        unsigned type;
        int id;
    } cases[] = {
        {1, IDOK, MB_OK, 10}, {2, IDYES, MB_YESNO, 10}, {2, IDNO, MB_YESNO, 20}, {3, IDCANCEL, MB_YESNOCANCEL, 30}};
    const std::vector<BoxButton> three{{L"a", 10}, {L"b", 20}, {L"c", 30}};
    for (const auto& c : cases) {
        plain.answer = c.answer;
        EXPECT_EQ(plain.MessageBoxWithButtons(L"t", L"c", MB_ICONWARNING,
                                              {three.begin(), three.begin() + static_cast<long>(c.count)}),
                  c.id);
        // The caller's icon flag is passed on together with the chosen box type.
        EXPECT_EQ(plain.style, MB_ICONWARNING | c.type);
    }
}

TEST(Prompter, BoxFromAWorkerThreadIsAnswered)
{
    ScriptedPrompter script;
    script.ExpectBox(L"来自线程", IDOK);
    int answer = 0;
    std::thread worker([&] { answer = MessageBox(L"来自线程"); });
    // This thread just waits in join and runs no UI tasks, so the box has to be answered without
    // its help. Joining first also makes answer ready to read.
    worker.join();
    EXPECT_EQ(answer, IDOK);
    EXPECT_TRUE(script.AllAnswered());
}

namespace {

// A dialog asking for a name that refuses to close on an empty one. Its controls are handed over
// to the dialog through AddControl, and m_edit is a plain pointer to one of them.
class NameDialog : public Dialog {
public:
    static constexpr int kIdName = 1001;
    NameDialog() : Dialog(130, L"名称")
    {
        m_edit = AddControl(std::make_unique<Edit>(kIdName), 0, 1);
        AddControl(std::make_unique<Button>(IDOK, L"确定"), 1);
        AddControl(std::make_unique<Button>(IDCANCEL, L"取消"), 1);
    }
    CString m_result;
    int m_inits = 0;

protected:
    bool OnInitDialog() override
    {
        ++m_inits;
        m_edit->SetWindowText(L"默认");
        return true;
    }
    void OnOK() override
    {
        // The result is stored before the check, so a refused OK leaves it empty until the next
        // one.
        m_result = m_edit->GetWindowText();
        if (m_result.IsEmpty()) {
            MessageBox(L"名称不能为空!");
            // Returning without calling Dialog::OnOK is what keeps the dialog open.
            return;
        }
        Dialog::OnOK();
    }

private:
    Edit* m_edit;
};

}  // namespace

TEST(Prompter, ScriptedDialogIsDrivenThroughItsControls)
{
    NameDialog dlg;
    ScriptedPrompter script;
    script.ExpectDialog([](Dialog& d) {
        static_cast<Edit*>(d.GetDlgItem(NameDialog::kIdName))->Type(L"");
        static_cast<Button*>(d.GetDlgItem(IDOK))->Click();  // refused: empty name
        EXPECT_FALSE(d.IsEnded());
        static_cast<Edit*>(d.GetDlgItem(NameDialog::kIdName))->Type(L"土建工程");
        static_cast<Button*>(d.GetDlgItem(IDOK))->Click();
        // The second OK has already ended the dialog, so this answer does not count and DoModal
        // gives IDOK.
        return IDCANCEL;
    });
    script.ExpectBox(L"名称不能为空!", IDOK);
    // The box comes while the dialog runs, so its expectation is consumed in between.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_result, L"土建工程");
    EXPECT_EQ(dlg.m_inits, 1);
    EXPECT_TRUE(script.AllAnswered()) << script.Failures().size();
}

TEST(Prompter, PopupMenuAnswersWithACommand)
{
    ScriptedPrompter script;
    // The separator counts as an item, hence 3 for two commands.
    script.ExpectMenu(7, [](Menu& m) { EXPECT_EQ(m.GetMenuItemCount(), 3); });
    Menu menu;
    menu.AppendMenu(MF_STRING, 5, L"打开");
    menu.AppendSeparator();
    menu.AppendMenu(MF_STRING, 7, L"删除");
    EXPECT_EQ(menu.Track(Point{10, 10}), 7);
    EXPECT_TRUE(script.AllAnswered());
}

TEST(Prompter, OpenFileDialogTakesTheDefaultExtensionAndStaysOpenWhileTheCheckSaysSo)
{
    std::vector<CString> checked;
    OpenFileRequest request;
    request.filter = L"Tavrel算量工程(*.kvx)|*.kvx||";
    request.defaultExt = L"*.kvx";
    request.fileName = L"一号楼";
    // True keeps the dialog open and moves on to the next scripted path; false accepts the path.
    // The path arrives here with the default extension already added.
    request.keepOpen = [&](const CString& path) {
        checked.push_back(path);
        if (path.find(L"missing") == CString::npos) return false;
        MessageBox(L"文件不存在，无法上传!");
        return true;
    };
    // For the fourth case, "/p/missing" becomes "/p/missing.kvx", is refused with a box, and
    // "/p/a.tozj" is then taken with its own extension. The dot in "/p.d/c" belongs to the
    // directory, so the extension is still added. An empty path means cancel and never reaches the
    // check.
    struct Case {
        std::vector<const wchar_t*> tries;
        const wchar_t* chosen;
        std::vector<CString> checked;
    } cases[] = {
        {{L"/p/a.kvx"}, L"/p/a.kvx", {L"/p/a.kvx"}},
        {{L"/p/b"}, L"/p/b.kvx", {L"/p/b.kvx"}},
        {{L"/p.d/c"}, L"/p.d/c.kvx", {L"/p.d/c.kvx"}},
        {{L"/p/missing", L"/p/a.tozj"}, L"/p/a.tozj", {L"/p/missing.kvx", L"/p/a.tozj"}},
        {{L"/p/missing.kvx", L""}, L"", {L"/p/missing.kvx"}},
        {{L""}, L"", {}},
    };
    for (const auto& c : cases) {
        ScriptedPrompter script;
        checked.clear();
        for (const wchar_t* t : c.tries) {
            script.ExpectOpenFile(t, [](const OpenFileRequest& r) { EXPECT_EQ(r.fileName, CString(L"一号楼")); });
            // A refused path brings up a box before the next try, so its expectation is queued
            // right after that path's.
            if (CString(t).find(L"missing") != CString::npos) script.ExpectBox(L"文件不存在，无法上传!", IDOK);
        }
        EXPECT_EQ(ChooseOpenFile(request), CString(c.chosen));
        EXPECT_EQ(checked, c.checked);
        EXPECT_TRUE(script.AllAnswered()) << script.Failures().size();
    }
    // A name check that keeps the dialog open with no further try cancels it.
    ScriptedPrompter script;
    script.ExpectOpenFile(L"/p/missing").ExpectBox(L"文件不存在，无法上传!", IDOK);
    EXPECT_EQ(ChooseOpenFile(request), CString());
    EXPECT_TRUE(script.AllAnswered());
    // Without a script and without a display nothing is chosen.
    {
        LoggingPrompter logging;
        EXPECT_EQ(logging.ChooseOpenFile(request), CString());
    }
}

TEST(Prompter, FontDialogAnswersTheChosenFontOrLeavesItOnCancel)
{
    const FontChoice start{L"宋体", 9, false, false, false, 0};
    const FontChoice picked{L"微软雅黑", 12, true, false, true, Rgb(255, 0, 0)};
    ScriptedPrompter script;
    script.ExpectFont(picked).ExpectFontCancel();
    FontChoice font = start;
    EXPECT_TRUE(ChooseFont(font));
    EXPECT_TRUE(font == picked);
    // A cancel must leave the font from the previous choice, not go back to start.
    EXPECT_FALSE(ChooseFont(font));
    EXPECT_TRUE(font == picked);
    EXPECT_FALSE(ChooseFont(font));  // not expected: a failure, font kept
    EXPECT_TRUE(font == picked);
    EXPECT_EQ(script.Failures(), std::vector<CString>{L"unexpected font dialog"});
    EXPECT_EQ(script.Shown(), (std::vector<CString>{L"font", L"font", L"font"}));
}

TEST(UiThread, PostedWorkRunsLaterAndPostedMessagesSkipDeadWindows)
{
    int ran = 0;
    PostToUiThread([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    auto window = std::make_unique<Window>(1);
    int got = 0;
    window->SetMessageHandler(10000, [&](uintptr_t w, intptr_t) {
        // Keeping the first parameter shows that the posted value, 42, reaches the handler
        // unchanged.
        got = static_cast<int>(w);
        return 0;
    });
    window->PostMessage(10000, 42, 0);
    auto gone = std::make_unique<Window>(2);
    gone->SetMessageHandler(10000, [&](uintptr_t, intptr_t) {
        ADD_FAILURE() << "delivered to a destroyed window";
        return 0;
    });
    gone->PostMessage(10000, 1, 0);
    // The window goes while its message is still queued; the queue must then drop the message and
    // still run the other work.
    gone.reset();
    RunPendingUiTasks();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(got, 42);
}

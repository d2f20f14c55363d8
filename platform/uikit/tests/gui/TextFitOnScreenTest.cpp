// The layout check's cut texts (uikit/TextFit.h): each kind of text a window shows cut fails the running
// screen test, and the same controls laid out by lines (uikit/Layout.h) show their texts whole.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/font.h>

#include "TestKit/InstallTree.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/ScreenTestEnv.h"
#include "TestKit/TempFolder.h"
#include "os/Process.h"
#include "os/TextCodec.h"
#include "uikit/ButtonLook.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Grid.h"
#include "uikit/LayoutCheck.h"
#include "uikit/ListCtrl.h"
#include "uikit/TextFit.h"
#include "uikit/TreeCtrl.h"

using namespace uikit;

// The display comes up in FrameOnScreenTest.cpp's environment, shared by this program.

namespace {

constexpr const wchar_t* kLong = L"万科城市花园1号楼（土建）任务单";
// A library folder the launcher would name for its client (none there).
constexpr const wchar_t* kProbeLibraries = L"/nonexistent/ThirdParty";

// A cell that draws its own text and tells the grid none (the transfer manager's size cell did), so the
// grid cannot widen its column to it; with `told` it tells the grid the text it draws.
class DrawnCell : public GridItem {
public:
    explicit DrawnCell(bool told) : m_told(told) {}
    CString GetLabel() const override { return m_told ? CString(kLong) : CString(); }
    void OnDrawValue(ItemPainter& painter, Rect rect) override
    {
        painter.DrawText(rect, kLong, painter.GetTextColour(), false);
    }

private:
    bool m_told;
};

// A tree whose after-paint step draws a code after each label, past the toolkit's items.
class CodedTree : public TreeCtrl {
public:
    CodedTree() : TreeCtrl(3, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT) {}

protected:
    void OnItemPostPaint(HTREEITEM, ItemPainter& painter) override
    {
        const Rect text = painter.GetTextRect();
        const CString code = L"(DX-1-万科城市花园)";
        painter.DrawText(Rect{text.right + 2, text.top, text.right + 2 + painter.GetTextWidth(code), text.bottom}, code,
                         painter.GetTextColour(), false);
    }
};

// One window of a case: its controls made and placed (or laid out by a line) in the dialog.
struct CaseWindow {
    Dialog dialog{0, L"尺寸测试"};
    std::vector<std::unique_ptr<Window>> controls;
    template <typename T>
    T& Add(std::unique_ptr<T> control)
    {
        T& raw = *control;
        control->Create(&dialog);
        controls.push_back(std::move(control));
        return raw;
    }
};

struct CutCase {
    const char* name;
    // Builds the dialog's controls: cut (placed by pixels as the design's coordinates placed them, or
    // drawn as the toolkit drew the design's font) or whole (laid out by a line).
    std::function<void(CaseWindow&, bool cut)> build;
    const char* fault;  // a piece of the check's line for the cut one
    // Done to the cut one once it is on screen (before the window manager has framed it), if anything.
    std::function<void(CaseWindow&)> onScreen = {};
};

const CutCase kCases[] = {
    {"a cell drawing a text its column was not widened to",
     [](CaseWindow& w, bool cut) {
         auto& grid = w.Add(std::make_unique<GridCtrl>(1));
         grid.InsertColumn(0, L"名称", 60);
         grid.InsertColumn(1, L"备注", 60);
         GridRow* row = grid.AddRow(false);
         row->ReplaceItem(0, std::make_unique<DrawnCell>(!cut));
         grid.AdjustLayout();
         w.dialog.SetLayout(Line::Down().Add(grid, {1, true, Size{200, 120}}));
     },
     "drawn in"},
    {"a kit-drawn button narrower than its text",
     [](CaseWindow& w, bool cut) {
         auto& button = w.Add(std::make_unique<Button>(2, L"新建派工单并发送"));
         SetButtonLook(button, ButtonLook{});
         if (cut) button.MoveWindow(Rect{10, 10, 60, 32});
         else w.dialog.SetLayout(Line::Across().Add(button));
     },
     "\"新建派工单并发送\" drawn in"},
    {"a tree's after-paint code past the tree's reach",
     [](CaseWindow& w, bool cut) {
         auto& tree = w.Add(std::make_unique<CodedTree>());
         tree.InsertItem(kLong);
         if (cut) tree.MoveWindow(Rect{10, 10, 270, 200});
         else w.dialog.SetLayout(Line::Down().Add(tree, {1, true}));
     },
     "past the tree's reach"},
    {"a list placed narrower than its columns in a dialog that could grow",
     [](CaseWindow& w, bool cut) {
         auto& list = w.Add(std::make_unique<ListCtrl>(4));
         list.InsertColumn(0, L"工程名称", LVCFMT_LEFT, 60);
         list.InsertColumn(1, L"上传时间", LVCFMT_LEFT, 60);
         list.InsertItem(0, kLong);
         list.SetItemText(0, 1, L"2024-01-02 周二 06:00:00");
         if (cut) list.MoveWindow(Rect{10, 10, 260, 120});
         else w.dialog.SetLayout(Line::Down().Add(list, {1, true}));
     },
     "\"上传时间\" of wxListCtrl 4 run past its view"},
    {"a label whose font the toolkit draws smaller than the window's own",
     [](CaseWindow& w, bool cut) {
         auto& label = w.Add(std::make_unique<StaticText>(5, L"所属项目部"));
         label.SetFont(L"微软雅黑", 12);
         w.dialog.SetLayout(Line::Across().Add(label));
         (void)cut;
     },
     "draws its text 9 px high, its font is 12 px",
     // The toolkit's pixel size is a line's height: the design's 12 pixels drew 9-pixel characters.
     [](CaseWindow& w) { w.controls.front()->GetPeer()->SetFont(wxFont(wxFontInfo(wxSize(0, 12)))); }},
};

// Shows the case's dialog until the layout watch has looked at it (at the latest as it hides), and gives
// what the check found in it then and every failure the running test met meanwhile.
struct Shown {
    std::string faults;
    ::testing::TestPartResultArray failures;
};

void ShowAndHide(const CutCase& c, bool cut, Shown& shown)
{
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &shown.failures);
    CaseWindow w;
    w.dialog.SetInitialSize(Size{560, 240});
    c.build(w, cut);
    w.dialog.ShowModeless(nullptr);
    if (cut && c.onScreen) c.onScreen(w);
    if (TestKit::PumpUntilShown(w.dialog)) {
        WaitUntilPlaced(w.dialog);
        TestKit::PumpUntilPainted(w.dialog.GetPeer());
        shown.faults = TestKit::LayoutFaults(w.dialog.GetPeer());
    }
    w.dialog.ShowWindow(false);
    TestKit::PumpWhile([] { return false; }, 5);
}

}  // namespace

// Each kind of cut text fails the running test (the watch of every screen test program) naming the text,
// and the same window laid out by a line passes.
TEST(TextFitOnScreen, EachKindOfCutTextFailsTheScreenTestAndALineShowsItWhole)
{
    for (const CutCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Shown cut;
        ShowAndHide(c, true, cut);
        EXPECT_NE(cut.faults.find(c.fault), std::string::npos) << cut.faults;
        ASSERT_EQ(cut.failures.size(), 1) << "the watch fails the test once for the window";
        EXPECT_NE(std::string(cut.failures.GetTestPartResult(0).message()).find(c.fault), std::string::npos)
            << cut.failures.GetTestPartResult(0).message();

        Shown whole;
        ShowAndHide(c, false, whole);
        EXPECT_EQ(whole.faults, "");
        for (int i = 0; i < whole.failures.size(); ++i) ADD_FAILURE() << whole.failures.GetTestPartResult(i).message();
    }
}

// A dialog laid out by lines takes the size its texts need: a longer text, refitted, widens it, and a group
// box frames its line under its caption.
TEST(TextFitOnScreen, ADialogOfLinesGrowsWithItsTexts)
{
    Dialog dialog(0, L"派工单");
    StaticText label(1, L"班组：");
    GroupBox box(2, L"派工单列表");
    ListCtrl list(3);
    Button ok(IDOK, L"确定");
    Button cancel(IDCANCEL, L"取消");
    for (Window* w : std::initializer_list<Window*>{&box, &label, &list, &ok, &cancel}) w->Create(&dialog);
    list.InsertColumn(0, L"工程名称", LVCFMT_LEFT, 80);
    list.InsertItem(0, kLong);
    dialog.SetLayout(Line::Down()
                         .Add(label)
                         .Add(Line::Down().Add(list, {1, true}).InGroup(box).Margin(2), {1, true})
                         .Add(Line::Across().AddStretch().Add(ok).Add(cancel), {0, true}));
    dialog.ShowModeless(nullptr);
    ASSERT_TRUE(TestKit::PumpUntilShown(dialog));
    WaitUntilPlaced(dialog);
    EXPECT_EQ(TestKit::LayoutFaults(dialog.GetPeer()), "");
    const int before = dialog.GetPeer()->GetSize().x;
    const wxRect frame = box.GetPeer()->GetRect();
    EXPECT_TRUE(frame.Contains(list.GetPeer()->GetRect())) << "the box frames its list";
    EXPECT_GT(list.GetPeer()->GetRect().y, frame.y + 12) << "under the caption";

    label.SetWindowText(L"请选择本次派工的施工班组与其负责的全部清单项目：");
    dialog.FitToContents();
    TestKit::PumpWhile([&] { return dialog.GetPeer()->GetSize().x > before; });
    EXPECT_GT(dialog.GetPeer()->GetSize().x, before);
    EXPECT_EQ(TestKit::LayoutFaults(dialog.GetPeer()), "");
    EXPECT_TRUE(dialog.SaveScreenshot(TestKit::ShotPath(L"UiKitLines.png")));
}

// A grid whose columns widen past its view after the dialog showed (a row added with a longer text) has
// the dialog grow to them, whether the kit placed it or code did (Ferry's window, placed clear of the
// window that started it, kept its size and cut its size column); code's place is kept. So does one the
// program hid and showed again (Ferry's window goes into the tray and comes back), where it stands.
TEST(TextFitOnScreen, ADialogGrowsWithAGridWhoseColumnsWidenAfterItShowed)
{
    const struct {
        const char* name;
        bool byCode;
        bool shownAgain;
    } cases[] = {
        {"placed by the kit", false, false},
        {"placed by code", true, false},
        {"placed by the kit, hidden and shown again", false, true},
        {"placed by code, hidden and shown again", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog dialog(0, L"上传下载管理器");
        GridCtrl grid(1);
        grid.Create(&dialog);
        grid.InsertColumn(0, L"名称", 80);
        grid.InsertColumn(1, L"大小", 40);
        grid.AdjustLayout();
        dialog.SetInitialSize(Size{200, 120});
        dialog.SetLayout(Line::Down().Add(grid, {1, true}));
        if (c.byCode) dialog.MoveWindow(Rect{100, 100, 300, 220});
        dialog.ShowModeless(nullptr);
        ASSERT_TRUE(TestKit::PumpUntilShown(dialog));
        WaitUntilPlaced(dialog);
        TestKit::PumpUntilPainted(dialog.GetPeer());
        if (c.shownAgain) {
            dialog.ShowWindow(false);
            ASSERT_TRUE(TestKit::PumpWhile([&] { return !dialog.GetPeer()->IsShownOnScreen(); }));
            dialog.ShowWindow(true);
            ASSERT_TRUE(TestKit::PumpUntilShown(dialog));
            WaitUntilPlaced(dialog);
            TestKit::PumpUntilPainted(dialog.GetPeer());
        }
        const wxRect before = dialog.GetPeer()->GetScreenRect();
        GridRow* row = grid.AddRow(false);
        row->GetItem(0)->SetValue(GridValue(CString(kLong)), false);
        row->GetItem(1)->SetValue(GridValue(CString(L"1024.03 MB")), false);
        grid.AdjustLayout();
        TestKit::PumpWhile([&] { return dialog.GetPeer()->GetSize().x > before.width; });
        TestKit::PumpUntilPainted(dialog.GetPeer());
        EXPECT_GT(dialog.GetPeer()->GetSize().x, before.width);
        EXPECT_EQ(TestKit::LayoutFaults(dialog.GetPeer()), "");
        if (c.byCode || c.shownAgain) {
            EXPECT_EQ(dialog.GetPeer()->GetScreenRect().GetTopLeft(), before.GetTopLeft());
        }
        if (c.byCode && !c.shownAgain) {
            EXPECT_TRUE(dialog.SaveScreenshot(TestKit::ShotPath(L"UiKitGrownInPlace.png")));
        }
        dialog.ShowWindow(false);
        PumpEvents();
    }
}

// A program the screen test starts checks its own windows into the file the test names: the probe's label,
// placed 30 pixels wide, is written there cut with the probe's name (a file of this test's own, so the
// environment's file, which would fail the test, stays empty).
TEST(TextFitOnScreen, AProgramTheTestStartsWritesItsCutTextsToTheTestsFile)
{
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display && *display);
    ASSERT_TRUE(std::getenv(uikit::kLayoutFaultsVariable)) << "the environment names its file";
    TestKit::TempFolder folder("kvx-layout-probe");
    const std::string file = folder.Path() + "faults";
    const TestKit::ProgramRun run = TestKit::RunProgram(
        std::string(KVX_BIN_DIR) + "/UiKitLayoutProbe", {},
        {std::string("DISPLAY=") + display, std::string(uikit::kLayoutFaultsVariable) + "=" + file});
    EXPECT_TRUE(run.Succeeded()) << run.exitCode;
    std::string faults;
    if (FILE* f = std::fopen(file.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) faults.append(buffer, n);
        std::fclose(f);
    }
    EXPECT_NE(faults.find("layout of \"LayoutProbe\" in UiKitLayoutProbe:"), std::string::npos) << faults;
    EXPECT_NE(faults.find("\"一段剪短了的文字\" (wxStaticText) cuts its text"), std::string::npos) << faults;
}

// Every program a screen test starts checks its windows into the environment's file, and a cut text there
// fails the test: the probe, started without naming the file, each way the kit starts one and each way the
// product starts its programs (an environment of the program's own among them).
TEST(TextFitOnScreen, ACutTextInAnyProgramTheTestStartsFailsTheTest)
{
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display && *display);
    const std::string probe = "UiKitLayoutProbe";
    const std::vector<std::string> env = {std::string("DISPLAY=") + display};
    TestKit::TempFolder folder("kvx-layout-started");
    const auto ended = [](const std::unique_ptr<TestKit::StartedProgram>& program) {
        return program && program->WaitForEnd(20000) && program->ExitCode() == 0;
    };
    const struct {
        const char* how;
        std::function<bool()> run;
    } starts[] = {
        {"RunProgram",
         [&] { return TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/" + probe, {}, env).Succeeded(); }},
        {"StartProgram",
         [&] {
             return ended(
                 TestKit::StartProgram(std::string(KVX_BIN_DIR) + "/" + probe, {}, env, folder.Path() + "out"));
         }},
        {"InstallTree::Start",
         [&] {
             TestKit::InstallTree tree("kvx-layout-tree");
             return tree.LinkFromBuild(probe) && ended(tree.Start(probe, {}));
         }},
        // As the product starts its programs: the launcher its client, with an environment of its own.
        {"os::process::StartWithEnvironment",
         [&] {
             os::process::ProcessId pid = 0;
             int code = -1;
             return os::process::StartWithEnvironment(os::text::FromUtf8(std::string(KVX_BIN_DIR) + "/" + probe), {},
                                                      pid, {L"LD_LIBRARY_PATH=" + std::wstring(kProbeLibraries)}) &&
                    os::process::Wait(pid, 20000, &code) == os::process::WaitResult::Exited && code == 0;
         }},
        // The client its transfer manager, left to end by itself.
        {"os::process::StartDetached",
         [&] {
             os::process::ProcessId pid = 0;
             return os::process::StartDetached(os::text::FromUtf8(std::string(KVX_BIN_DIR) + "/" + probe), {}, pid) &&
                    TestKit::PumpWhile([&] { return !os::process::IsRunning(pid); }, 1000);
         }},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.how);
        EXPECT_TRUE(start.run());
        EXPECT_NONFATAL_FAILURE(TestKit::FailOnStartedProgramsLayoutFaults(),
                                "\"一段剪短了的文字\" (wxStaticText) cuts its text");
    }
}

// A started program's cut text fails the test that started it, named so as it ends, and no other: the
// starter, a screen test program of its own, starts the probe in its first test (its file of faults is its
// environment's own, so this test's stays empty).
TEST(TextFitOnScreen, AStartedProgramsCutTextFailsTheTestThatStartedIt)
{
    const TestKit::ProgramRun run = TestKit::RunProgram(
        std::string(KVX_BIN_DIR) + "/UiKitLayoutStarter", {std::string(KVX_BIN_DIR) + "/UiKitLayoutProbe"},
        {std::string("DISPLAY=") + std::getenv("DISPLAY"), std::string(uikit::kLayoutFaultsVariable) + "="});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const size_t failed = run.output.find("[  FAILED  ] LayoutStarter.StartsAProgramWhoseLabelIsCut (");
    EXPECT_NE(failed, std::string::npos) << run.output;
    const size_t fault = run.output.find("\"一段剪短了的文字\" (wxStaticText) cuts its text");
    EXPECT_LT(fault, failed) << "reported in the test, before its result: " << run.output;
    EXPECT_NE(run.output.find("[       OK ] LayoutStarter.StartsNothing ("), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("after that test ended"), std::string::npos) << run.output;
}

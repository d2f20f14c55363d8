#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include <dlfcn.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>
#include <wx/window.h>
#include "TestKit/ScreenTestEnv.h"

#include "os/MessageBus.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Frame.h"
#include "uikit/ImageList.h"
#include "uikit/ListCtrl.h"
#include "uikit/Look.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"
#include "uikit/Ribbon.h"
#include "uikit/TreeCtrl.h"
#include "uikit/UiThread.h"

using namespace uikit;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("UiKitGuiTests"));

// The category 工程管理 with three panels of four long-named buttons (40100 + 10 x panel + button), laid
// out: a frame 260 pixels wide has no room for the last panel's buttons.
void AddThreeWidePanels(RibbonBar& bar)
{
    RibbonCategory* category = bar.AddCategory(L"工程管理", Size{16, 16}, Size{32, 32});
    for (int p = 0; p < 3; ++p) {
        RibbonPanel* panel = category->AddPanel(L"面板" + CString(std::to_wstring(p).c_str()));
        for (int b = 0; b < 4; ++b) panel->Add(new RibbonButton(40100 + p * 10 + b, L"较长的命令名称"));
    }
    bar.RecalcLayout();
    PumpEvents();
}

// A frame 500 x 360 with a view, told to open maximised before it exists (the timing plan's constructor does).
struct MaximisedAtStart {
    explicit MaximisedAtStart(const wchar_t* title) : frame(title)
    {
        frame.SetView(&view);
        frame.SetFrameSize(Size{500, 360});
        frame.SetMaximized(true);
    }
    Frame frame;
    View view;
};

}  // namespace

TEST(FrameOnScreen, RibbonClickReachesTheFrameAndTheTreeToggles)
{
    ScriptedPrompter script;
    Frame frame(L"界面测试");
    RibbonBar bar;
    std::vector<int> commands;
    frame.SetCommandHandler(40000, 41000, [&](int id) { commands.push_back(id); });
    frame.AddTopBar(&bar);
    View view;
    frame.SetView(&view);
    TreeCtrl tree(1, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES);
    tree.Create(&view);
    // A docked pane with tabs, one of them a report list.
    TabWindow tabs;
    ListCtrl list(2);
    View second;
    tabs.AddTab(&list, L"任务列表");
    tabs.AddTab(&second, L"日志");
    frame.AddPane(&tabs, L"tasks", L"处理任务", DockSide::Right, Size{320, 300});
    list.InsertColumn(0, L"工程名称", LVCFMT_LEFT, 140);
    list.InsertColumn(1, L"状态", LVCFMT_LEFT, 100);
    list.InsertItem(0, L"一号楼");
    list.SetItemText(0, 1, L"处理成功");
    ASSERT_TRUE(frame.CreateFrame(Size{900, 600}));

    RibbonCategory* category = bar.AddCategory(L"工程管理", Size{16, 16}, Size{32, 32});
    RibbonPanel* panel = category->AddPanel(L"工程");
    panel->Add(new RibbonButton(40001, L"上传工程"));
    panel->Add(new RibbonCheckBox(40002, L"显示全部"));
    RibbonQATDefaultState qat;
    qat.AddCommand(40001);
    bar.SetQuickAccessDefaultState(qat);
    HTREEITEM root = tree.InsertItem(L"示例项目");
    HTREEITEM child = tree.InsertItem(L"一号楼", root);
    tree.Expand(root, TVE_EXPAND);
    bar.RecalcLayout();
    PumpEvents();

    ASSERT_TRUE(bar.ClickOnScreen(40001));
    ASSERT_TRUE(bar.ClickOnScreen(40001, true));
    ASSERT_TRUE(bar.ClickOnScreen(40002));
    EXPECT_EQ(commands, (std::vector<int>{40001, 40001, 40002}));

    Rect text;
    unsigned flags = 0;
    // The tree laid out in its pane (the frame is framed and its panes docked a little after it shows):
    // the label's place is where a hit finds it.
    TestKit::PumpWhile([&] {
        return tree.GetItemRect(child, text, true) &&
               tree.HitTest(Point{text.left + 3, (text.top + text.bottom) / 2}, &flags) == child;
    });
    ASSERT_TRUE(tree.GetItemRect(child, text, true));
    EXPECT_EQ(tree.HitTest(Point{text.left + 3, (text.top + text.bottom) / 2}, &flags), child);
    EXPECT_EQ(flags, TVHT_ONITEMLABEL);
    tree.ClickLabel(child);
    EXPECT_EQ(tree.GetSelectedItem(), child);
    tree.KeyDown(VK_SPACE);
    EXPECT_EQ(tree.GetStateImageIndex(child), 2);

    tabs.SetActiveTab(1);
    tabs.SetActiveTab(0);
    EXPECT_EQ(tabs.GetActiveTab(), 0);
    CString shot = CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../UiKitFrame.png";
    EXPECT_TRUE(frame.SaveScreenshot(shot));
    EXPECT_TRUE(script.AllAnswered());
    frame.Close();
    PumpEvents();
}

// A frame too narrow for its panels draws the last ones as menu buttons: their commands are still
// reached, as the user picks them from the panel's menu.
TEST(FrameOnScreen, ACommandOfACollapsedPanelIsStillReached)
{
    ScriptedPrompter script;
    Frame frame(L"窄窗口");
    RibbonBar bar;
    std::vector<int> commands;
    frame.SetCommandHandler(40000, 41000, [&](int id) { commands.push_back(id); });
    frame.AddTopBar(&bar);
    View view;
    frame.SetView(&view);
    ASSERT_TRUE(frame.CreateFrame(Size{260, 300}));
    AddThreeWidePanels(bar);
    EXPECT_TRUE(bar.ClickOnScreen(40123));
    EXPECT_FALSE(bar.ClickOnScreen(40123, true));
    EXPECT_FALSE(bar.ClickOnScreen(40999));
    EXPECT_EQ(commands, std::vector<int>{40123});
    frame.Close();
    PumpEvents();
}

// The panels take the form of the frame's size as it ends up, not as it was when the ribbon was first
// drawn: a frame made narrow and then widened shows every panel's buttons, and narrowed again collapses
// the last panel into its menu button.
TEST(FrameOnScreen, TheRibbonsPanelsFollowTheFramesFinalSize)
{
    ScriptedPrompter script;
    Frame frame(L"宽窄");
    RibbonBar bar;
    frame.AddTopBar(&bar);
    View view;
    frame.SetView(&view);
    ASSERT_TRUE(frame.CreateFrame(Size{260, 300}));
    AddThreeWidePanels(bar);
    // The layout check of the shown frame, made a moment after it is shown (nothing tells when), at this
    // size: not in the middle of a size below.
    TestKit::Settle();
    const auto lastButtonShown = [&] { return bar.GetScreenRect(40123).Width() > 0; };
    ASSERT_FALSE(lastButtonShown()) << "the narrow frame shows the last panel's buttons";
    for (const auto& [width, shown] : {std::pair{1260, true}, std::pair{260, false}}) {
        SCOPED_TRACE(width);
        frame.MoveWindow(Rect{0, 0, width, 300});
        EXPECT_TRUE(TestKit::PumpWhile([&] { return lastButtonShown() == shown; }));
    }
    frame.Close();
    PumpEvents();
}

// The application menu lists commands of the design's ids (40000 and up, above what wx takes for a
// menu item): opened by a click and chosen by the keyboard, the command comes back with its own id.
// Without default quick-access commands there is no customising button with an empty menu.
TEST(FrameOnScreen, TheApplicationMenuIsClickedAndAnItemChosenByKeys)
{
    Frame frame(L"菜单测试");
    RibbonBar bar;
    std::vector<int> commands;
    frame.SetCommandHandler(40000, 41000, [&](int id) { commands.push_back(id); });
    frame.AddTopBar(&bar);
    RibbonMainButton mainButton;
    bar.SetMainButton(&mainButton, Size{40, 40});
    RibbonPanel* main = bar.AddMainCategory(L"文件", Size{16, 16}, Size{32, 32});
    main->Add(new RibbonButton(40001, L"更改用户"));
    main->Add(new RibbonButton(40002, L"修改密码"));
    main->Add(new RibbonButton(40003, L"退出"));
    bar.AddCategory(L"开始", Size{16, 16}, Size{32, 32})->AddPanel(L"工程")->Add(new RibbonButton(40010, L"工程文件"));
    ASSERT_TRUE(frame.CreateFrame(Size{600, 400}));
    bar.RecalcLayout();
    ASSERT_TRUE(TestKit::PumpUntilShown(frame));
    WaitUntilPlaced(frame);
    EXPECT_EQ(wxWindow::FindWindowByLabel(wxString(L"▾"), frame.GetPeer()), nullptr);
    wxWindow* file = wxWindow::FindWindowByLabel(wxString(L"文件"), frame.GetPeer());
    ASSERT_NE(file, nullptr);
    const wxRect r = file->GetScreenRect();

    // The menu runs its own loop once clicked: the keys come from a timer inside it.
    wxTimer keys;
    keys.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
        wxUIActionSimulator sim;
        sim.Char(WXK_DOWN);
        sim.Char(WXK_DOWN);
        sim.Char(WXK_RETURN);
    });
    keys.StartOnce(400);
    ASSERT_TRUE(SimulateMouseClick(Point{r.x + r.width / 2, r.y + r.height / 2}));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return !commands.empty(); }));
    EXPECT_EQ(commands, std::vector<int>{40002});
    frame.Close();
    PumpEvents();
}

namespace {

// A look whose main-button colour the test changes while the frame is up.
struct ColouredLook : Look {
    Colour* colour;
    explicit ColouredLook(Colour* c) : colour(c) {}
    Colour MainButtonColour() const override { return *colour; }
};

std::vector<std::uint8_t> PixelAt(const Picture& p, int x, int y)
{
    const size_t i = (static_cast<size_t>(y) * p.width + x) * 4;
    return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
}

}  // namespace

// The application button is drawn from its picture with the look's colour in place of the theme
// blue RGB(0,0,192); the picture is recoloured once per colour change however often it paints.
TEST(FrameOnScreen, TheMainButtonShowsItsPictureInTheLooksColourRecolouredOncePerChange)
{
    Colour colour = Rgb(255, 128, 0);
    SetLook(std::make_unique<ColouredLook>(&colour));
    Frame frame(L"主按钮");
    RibbonBar bar;
    frame.AddTopBar(&bar);
    RibbonMainButton mainButton;
    // Left half theme blue, right half green.
    Picture picture{32, 32, {}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const std::uint8_t px[4] = {0, 0, 192, 255}, other[4] = {20, 140, 60, 255};
            const std::uint8_t* c = x < 16 ? px : other;
            picture.rgba.insert(picture.rgba.end(), c, c + 4);
        }
    mainButton.SetImage(picture);
    bar.SetMainButton(&mainButton, Size{45, 45});
    bar.AddMainCategory(L"文件", Size{16, 16}, Size{32, 32})->Add(new RibbonButton(40001, L"退出"));
    bar.AddCategory(L"开始", Size{16, 16}, Size{32, 32})->AddPanel(L"工程")->Add(new RibbonButton(40010, L"工程文件"));
    ASSERT_TRUE(frame.CreateFrame(Size{600, 300}));
    bar.RecalcLayout();
    ASSERT_TRUE(TestKit::PumpUntilShown(frame));
    WaitUntilPlaced(frame);
    wxWindow* button = wxWindow::FindWindowByLabel(wxString(L"文件"), frame.GetPeer());
    ASSERT_NE(button, nullptr);
    int paints = 0;
    button->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& e) {
        ++paints;
        e.Skip();
    });
    const CString area = CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../UiKitMainButtonArea.png";
    auto shoot = [&] {
        EXPECT_TRUE(TestKit::PumpUntilPainted(button));
        const wxRect r = button->GetScreenRect();
        EXPECT_TRUE(SaveScreenArea(Rect{r.x, r.y, r.x + r.width, r.y + r.height}, area));
        return Picture::Load(area);
    };
    // The picture's top-left corner in the button: 4 pixels in, centred in the height.
    const int top = (button->GetClientSize().y - 32) / 2;
    Picture shot = shoot();
    ASSERT_FALSE(shot.IsEmpty());
    EXPECT_EQ(PixelAt(shot, 4 + 8, top + 16), (std::vector<std::uint8_t>{255, 128, 0}));
    EXPECT_EQ(PixelAt(shot, 4 + 24, top + 16), (std::vector<std::uint8_t>{20, 140, 60}));

    const int version = mainButton.GetShownPictureVersion();
    for (int i = 0; i < 3; ++i) {
        const int before = paints;
        button->Refresh();
        button->Update();
        TestKit::PumpWhile([&] { return paints > before; });
    }
    EXPECT_GE(paints, 3);
    EXPECT_EQ(mainButton.GetShownPictureVersion(), version) << "painted again with the same colour: not recoloured";

    colour = Rgb(128, 0, 128);
    paints = 0;
    for (int i = 0; i < 3; ++i) {
        const int before = paints;
        button->Refresh();
        button->Update();
        TestKit::PumpWhile([&] { return paints > before; });
    }
    EXPECT_GE(paints, 3);
    EXPECT_EQ(mainButton.GetShownPictureVersion(), version + 1) << "one recolouring for the change";
    shot = shoot();
    EXPECT_EQ(PixelAt(shot, 4 + 8, top + 16), (std::vector<std::uint8_t>{128, 0, 128}))
        << "made from the picture again";
    EXPECT_EQ(PixelAt(shot, 4 + 24, top + 16), (std::vector<std::uint8_t>{20, 140, 60}));
    EXPECT_TRUE(frame.SaveScreenshot(CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../UiKitMainButton.png"));
    frame.Close();
    PumpEvents();
    SetLook(nullptr);
}

// A program's main window closed by its close box ends the program's loop, though a hidden progress
// box (a top-level window of its own) is left from earlier work; nothing of the program stays.
TEST(FrameOnScreen, ClosingTheMainFrameEndsTheLoopWithAHiddenProgressBoxLeft)
{
    ASSERT_EQ(wxTopLevelWindows.GetCount(), 0u) << "an earlier test left a window";
    Frame frame(L"主窗口");
    ASSERT_TRUE(frame.CreateFrame(Size{400, 300}));
    ShowProgressBar(L"正在获取工程信息...", 0);
    TestKit::Settle();
    CloseProgressBar();
    bool timedOut = false;
    wxTimer close, watchdog;
    close.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { frame.GetPeer()->Close(); });
    watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        timedOut = true;
        wxTheApp->ExitMainLoop();
    });
    close.StartOnce(300);
    watchdog.StartOnce(5000);
    RunMessageLoop();
    EXPECT_FALSE(timedOut);
    TestKit::PumpWhile([] { return wxTopLevelWindows.IsEmpty(); });
    EXPECT_EQ(wxTopLevelWindows.GetCount(), 0u);
}

TEST(FrameOnScreen, ABoxFromAWorkerThreadIsAskedOnTheUiThread)
{
    ScriptedPrompter script;
    script.ExpectBox(L"网络连接失败，请检查本地网络连接!", IDOK);
    std::thread::id askedOn;
    struct Spy : Prompter {
        Prompter* inner;
        std::thread::id* seen;
        int MessageBox(const CString& t, const CString& c, unsigned s) override
        {
            *seen = std::this_thread::get_id();
            return inner->MessageBox(t, c, s);
        }
        int RunModal(Dialog& d) override { return inner->RunModal(d); }
        int TrackPopupMenu(Menu& m, Point p) override { return inner->TrackPopupMenu(m, p); }
    } spy;
    spy.inner = &script;
    spy.seen = &askedOn;
    Prompter* previous = SetPrompter(&spy);
    std::atomic<int> answer{0};
    std::thread worker([&] { answer = MessageBox(L"网络连接失败，请检查本地网络连接!"); });
    for (int i = 0; i < 500 && answer == 0; ++i) {
        PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    worker.join();
    SetPrompter(previous);
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(askedOn, std::this_thread::get_id());
    EXPECT_TRUE(script.AllAnswered());
}

TEST(FrameOnScreen, BusMessagesAreHandledOnTheUiThread)
{
    Frame frame(CString::Formatted(L"总线测试 %d", static_cast<int>(::getpid())));
    ASSERT_TRUE(frame.CreateFrame(Size{300, 200}));
    std::atomic<int> onUiThread{0};
    frame.SetMessageHandler(os::WM_COPYDATA, [&](uintptr_t, intptr_t lParam) -> intptr_t {
        if (IsUiThread()) ++onUiThread;
        return static_cast<intptr_t>(reinterpret_cast<const os::COPYDATASTRUCT*>(lParam)->dwData);
    });
    ASSERT_TRUE(frame.JoinMessageBus());
    const auto found = os::bus::FindWindows(frame.GetWindowText());
    ASSERT_EQ(found.size(), 1u);

    // From another thread while the UI thread runs its events.
    std::atomic<bool> done{false};
    intptr_t reply = 0;
    std::thread sender([&] {
        reply = os::bus::SendMessageTimeout(found[0], 7002, nullptr, 0).reply;
        done = true;
    });
    for (int i = 0; i < 10000 && !done; ++i) {
        PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sender.join();
    EXPECT_EQ(reply, 7002);
    // From the UI thread itself: it handles the message while it waits for the reply.
    EXPECT_EQ(os::bus::SendMessageTimeout(found[0], 7003, nullptr, 0).reply, 7003);
    EXPECT_EQ(onUiThread, 2);
    frame.LeaveMessageBus();
}

namespace {

// Whether the toolkit shows a tooltip window now (found at run time: the tests link the toolkit only
// through wx).
bool ATooltipIsShown()
{
    struct List {
        void* data;
        List* next;
        List* prev;
    };
    using Toplevels = List* (*)();
    using Mapped = int (*)(void*);
    using TypeName = const char* (*)(unsigned long);
    using Free = void (*)(List*);
    static auto toplevels = reinterpret_cast<Toplevels>(dlsym(RTLD_DEFAULT, "gtk_window_list_toplevels"));
    static auto mapped = reinterpret_cast<Mapped>(dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped"));
    static auto typeName = reinterpret_cast<TypeName>(dlsym(RTLD_DEFAULT, "g_type_name"));
    static auto freeList = reinterpret_cast<Free>(dlsym(RTLD_DEFAULT, "g_list_free"));
    if (!toplevels || !mapped || !typeName || !freeList) return false;
    bool shown = false;
    List* all = toplevels();
    for (List* l = all; l; l = l->next) {
        // A GObject starts with its class pointer, whose first member is the type.
        const unsigned long type = **static_cast<unsigned long**>(l->data);
        if (std::string(typeName(type)) == "GtkTooltipWindow" && mapped(l->data)) shown = true;
    }
    freeList(all);
    return shown;
}

}  // namespace

// A ribbon button's tip shows while the pointer rests on the button and goes when the button is pressed; a
// press that opens a dialog after a while of work leaves no tip standing over the dialog (a black box over
// the desk where the tip was) while the pointer stays on the button.
TEST(FrameOnScreen, ARibbonTipGoesWhenItsButtonOpensADialog)
{
    Frame frame(L"提示测试");
    RibbonBar bar;
    frame.AddTopBar(&bar);
    View view;
    frame.SetView(&view);
    RibbonCategory* category = bar.AddCategory(L"开始", Size{16, 16}, Size{32, 32});
    auto* open = new RibbonButton(40001, L"工程文件");
    open->SetToolTipText(L"打开工程文件");
    category->AddPanel(L"工程")->Add(open);
    ASSERT_TRUE(frame.CreateFrame(Size{700, 400}));
    bar.RecalcLayout();
    PumpEvents();
    WaitUntilPlaced(frame);

    bool tipOverDialog = true;
    const CString shot = CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../UiKitRibbonTipGone.png";
    frame.SetCommandHandler(40001, [&](int) {
        // The desk reads its lists before it opens, long enough for a tip to come up again.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        Dialog dialog(0, L"工程文件");
        dialog.AddControl(std::make_unique<StaticText>(1, L"工程列表"), 0);
        dialog.SetInitialSize(Size{300, 200});
        dialog.SetTimer(1, 800, [&] {
            dialog.KillTimer(1);
            tipOverDialog = ATooltipIsShown();
            const wxSize screen = wxGetDisplaySize();
            EXPECT_TRUE(SaveScreenArea(Rect{0, 0, screen.x, screen.y}, shot));
            dialog.EndDialog(IDCANCEL);
        });
        dialog.DoModal();
    });
    const Rect button = bar.GetScreenRect(40001);
    ASSERT_GT(button.Width(), 0);
    const wxPoint on((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    wxUIActionSimulator mouse;
    mouse.MouseMove(on);
    EXPECT_TRUE(TestKit::PumpWhile([] { return ATooltipIsShown(); }, 150));
    mouse.MouseMove(on + wxPoint(0, 150));
    EXPECT_TRUE(TestKit::PumpWhile([] { return !ATooltipIsShown(); }, 150));
    // Back on the button and pressed at once, as a user who knows it does.
    mouse.MouseMove(on);
    TestKit::Settle();
    mouse.MouseClick();
    TestKit::PumpWhile([&] { return !tipOverDialog; }, 250);
    EXPECT_FALSE(tipOverDialog);
    // The next time the pointer comes to the button, the tip comes with it.
    mouse.MouseMove(on + wxPoint(0, 150));
    TestKit::Settle();
    mouse.MouseMove(on);
    EXPECT_TRUE(TestKit::PumpWhile([] { return ATooltipIsShown(); }, 150));
    frame.Close();
    PumpEvents();
}

// A frame told to open maximised before it exists (the timing plan's constructor does) comes up maximised,
// filling the work area, and then follows the window system: the user's restore ends the state, and so
// does the same ask given to the frame on screen.
TEST(FrameOnScreen, AFrameAskedMaximisedBeforeItExistsComesUpMaximised)
{
    MaximisedAtStart made(L"最大化");
    Frame& frame = made.frame;
    View& view = made.view;
    EXPECT_TRUE(frame.IsMaximized());
    ASSERT_TRUE(frame.CreateFrame(frame.GetFrameSize()));
    HoldInWorkArea(frame);  // as the timing plan's runner does: a maximised frame is left to the window manager
    auto* peer = dynamic_cast<wxTopLevelWindow*>(frame.GetPeer());
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(TestKit::PumpWhile([&] { return peer->IsMaximized(); })) << "the window manager never maximised it";
    WaitUntilPlaced(frame);
    const Rect area = GetDisplayRect();
    TestKit::PumpWhile([&] { return frame.IsMaximized() && peer->GetClientSize().x >= area.Width() - 16; });
    EXPECT_TRUE(frame.IsMaximized());
    const wxSize inside = peer->GetClientSize();
    EXPECT_GE(inside.x, area.Width() - 16);
    EXPECT_GE(inside.y, area.Height() - 60) << "below the title bar the frame fills the work area";
    EXPECT_TRUE(TestKit::PumpUntilPainted(view));
    EXPECT_TRUE(SaveScreenArea(area, TestKit::ShotPath(L"FrameMaximisedAtStart.png")));

    frame.SetMaximized(false);
    EXPECT_TRUE(TestKit::PumpWhile([&] { return !peer->IsMaximized(); }));
    TestKit::PumpWhile([&] { return !frame.IsMaximized() && peer->GetClientSize().x < area.Width() - 100; });
    EXPECT_FALSE(frame.IsMaximized());
    EXPECT_LT(peer->GetClientSize().x, area.Width() - 100);
    const wxWeakRef<wxWindow> closing = frame.GetPeer();
    frame.Close();
    TestKit::PumpWhile([&] { return !closing; });
}

// A window manager restores a maximised frame in two steps: it tells the state, then gives the place and
// size. In between the frame still stands where it stood maximised, its border past the screen's edges, and
// the layout watch (which fails the running test on a fault) checks it where the restore leaves it, not
// there. The manager is told nothing here while the state is told, so the frame waits in between until it
// asks for the restore itself, longer than the watch waits for a window to settle.
TEST(FrameOnScreen, AFrameBeingRestoredIsCheckedWhereTheRestoreLeavesIt)
{
    MaximisedAtStart made(L"还原中");
    Frame& frame = made.frame;
    ASSERT_TRUE(frame.CreateFrame(frame.GetFrameSize()));
    auto* peer = dynamic_cast<wxTopLevelWindow*>(frame.GetPeer());
    ASSERT_NE(peer, nullptr);
    // The toolkit says maximised from the ask on; the manager's maximised frame fills the screen.
    const Rect area = GetDisplayRect();
    ASSERT_TRUE(TestKit::PumpWhile([&] { return peer->IsMaximized() && peer->GetSize().x >= area.Width(); }))
        << "the window manager never maximised it";
    const std::optional<unsigned long> window = TestKit::xwindows::FindTopLevel("还原中");
    ASSERT_TRUE(window);
    const wxSize maximised = peer->GetSize();
    ASSERT_TRUE(TestKit::xwindows::TellRestoreBegun(*window));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return !peer->IsMaximized(); }));
    TestKit::PumpWhile([] { return false; }, 50);
    EXPECT_EQ(peer->GetSize(), maximised);  // still in between

    frame.SetMaximized(false);
    EXPECT_TRUE(TestKit::PumpWhile([&] { return peer->GetSize() != maximised; })) << "never restored";
    TestKit::PumpWhile([] { return false; }, 50);
    EXPECT_LT(peer->GetSize().x, area.Width() - 100);
    const wxWeakRef<wxWindow> closing = frame.GetPeer();
    frame.Close();
    TestKit::PumpWhile([&] { return !closing; });
}

// An area reaching past the screen's edges (a framed window's rectangle often does) is shot as its part
// on the screen, as the screen shows it now: a colour changed between two shots is in the second.
TEST(FrameOnScreen, AnAreaPastTheScreensEdgeIsShotAsItsPartOnTheScreen)
{
    Frame frame(L"截屏");
    View view;
    view.SetColours(CLR_DEFAULT, Rgb(200, 30, 30));
    frame.SetView(&view);
    ASSERT_TRUE(frame.CreateFrame(Size{400, 300}));
    WaitUntilPlaced(frame);
    EXPECT_TRUE(TestKit::PumpUntilPainted(view));
    const wxSize screen = wxGetDisplaySize();
    const Rect shown = view.GetWindowRect();
    const Rect past{-30, -30, screen.x + 30, screen.y + 30};
    const CString shot = TestKit::ShotPath(L"UiKitPastTheEdge.png");
    const auto colourAtTheView = [&] {
        EXPECT_TRUE(SaveScreenArea(past, shot));
        const Picture picture = Picture::Load(shot);
        EXPECT_EQ(picture.width, screen.x);
        EXPECT_EQ(picture.height, screen.y);
        if (picture.width != screen.x || picture.height != screen.y) return std::vector<std::uint8_t>{};
        return PixelAt(picture, (shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2);
    };
    EXPECT_EQ(colourAtTheView(), (std::vector<std::uint8_t>{200, 30, 30}));
    view.SetColours(CLR_DEFAULT, Rgb(30, 30, 200));
    view.RedrawWindow();
    EXPECT_TRUE(TestKit::PumpUntilPainted(view));
    EXPECT_EQ(colourAtTheView(), (std::vector<std::uint8_t>{30, 30, 200})) << "the picture of an earlier shot";
    const wxWeakRef<wxWindow> closing = frame.GetPeer();
    frame.Close();
    TestKit::PumpWhile([&] { return !closing; });
}

// A caption changed while the window is on screen is the one its title bar shows (a wizard names its
// second step so), for a dialog as for a frame.
TEST(FrameOnScreen, ACaptionChangedOnScreenIsTheTitleBars)
{
    Dialog dialog(0, L"第一步");
    dialog.SetInitialSize(Size{240, 120});
    dialog.CreateModeless(nullptr);
    dialog.ShowWindow(true);
    Frame frame(L"计划");
    ASSERT_TRUE(frame.CreateFrame(Size{300, 200}));
    for (Window* window : std::initializer_list<Window*>{&dialog, &frame}) {
        WaitUntilPlaced(*window);
        const CString before = window->GetWindowText();
        SCOPED_TRACE(os::text::ToUtf8(before));
        ASSERT_TRUE(
            TestKit::PumpWhile([&] { return TestKit::xwindows::FindTopLevel(os::text::ToUtf8(before)).has_value(); }));
        const std::string after = os::text::ToUtf8(before) + "（改）";
        window->SetWindowText(os::text::FromUtf8(after));
        EXPECT_TRUE(TestKit::PumpWhile([&] { return TestKit::xwindows::FindTopLevel(after).has_value(); }))
            << "the title bar kept its caption";
        EXPECT_FALSE(TestKit::xwindows::FindTopLevel(os::text::ToUtf8(before)));
    }
    dialog.EndDialog(IDCANCEL);
    const wxWeakRef<wxWindow> closing = frame.GetPeer();
    frame.Close();
    TestKit::PumpWhile([&] { return !closing; });
}

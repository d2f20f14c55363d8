#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "TestKit/ScreenTestEnv.h"
#include "TestKit/XWindows.h"
#include "os/MessageBus.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Bitmaps.h"
#include "uikit/ButtonLook.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Frame.h"
#include "uikit/ImageList.h"
#include "uikit/ListCtrl.h"
#include "uikit/SearchEdit.h"
#include "uikit/TipWindow.h"

using namespace uikit;

// The display comes up in FrameOnScreenTest.cpp's environment, shared by this program.

namespace kit_additions {

CString BuildFile(const wchar_t* name) { return CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../" + name; }

Rect Union(const Rect& a, const Rect& b)
{
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace kit_additions

using namespace kit_additions;

TEST(KitAdditionsOnScreen, DoubleClickedTabFloatsAndDocksWhenItsFrameCloses)
{
    Frame frame(L"分页测试");
    TabWindow tabs;
    View overview, details;
    StaticText overviewText(0, L"分析概况的图表"), detailsText(0, L"分析明细的报表");
    overviewText.Create(&overview);
    detailsText.Create(&details);
    overview.SetColours(0, Rgb(0xD7, 0xE3, 0xF3));
    frame.SetView(&tabs);
    tabs.SetFont(L"微软雅黑", 13, 400, false, 134);
    tabs.AddTab(&overview, L"分析概况", -1, true);
    tabs.AddTab(&details, L"分析明细", -1, true);
    ASSERT_TRUE(frame.CreateFrame(Size{420, 300}));
    Rect frameRect = frame.GetWindowRect();
    frame.MoveWindow(Rect{40, 40, 40 + frameRect.Width(), 40 + frameRect.Height()});
    PumpEvents();
    ASSERT_TRUE(TestKit::PumpWhile([&] { return details.GetWindowRect().Width() > 0; }));
    WaitUntilPlaced(frame);
    Rect docked = overview.GetWindowRect();

    // The first tab's label sits at the strip's left end.
    ASSERT_TRUE(SimulateClick(tabs, Point{30, 14}, true));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return tabs.IsTabDetached(0); }));
    EXPECT_EQ(tabs.GetActiveTab(), 1);
    EXPECT_EQ(tabs.TabFromStripIndex(0), 1);
    TestKit::PumpWhile([&] {
        Rect r = overview.GetWindowRect();
        return r.left != docked.left || r.top != docked.top;
    });
    Rect floating = overview.GetWindowRect();
    EXPECT_TRUE(overview.IsWindowVisible());
    EXPECT_GT(floating.Width(), 0);
    EXPECT_TRUE(TestKit::PumpUntilPainted(overview));
    EXPECT_TRUE(
        SaveScreenArea(Union(frame.GetWindowRect(), floating), kit_additions::BuildFile(L"UiKitTabDetached.png")));

    tabs.CloseFloatingFrame(0);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return !tabs.IsTabDetached(0); }));
    EXPECT_EQ(tabs.GetActiveTab(), 0);
    EXPECT_EQ(tabs.TabFromStripIndex(0), 0);
    ASSERT_TRUE(TestKit::PumpWhile([&] {
        Rect r = overview.GetWindowRect();
        return r.left == docked.left && r.top == docked.top;
    })) << "the page is back in the tab window";
    frame.Close();
    PumpEvents();
}

// A tab hidden and shown again comes back to the strip with its page (the report window hides its
// overview for some analyses and shows it for the next).
TEST(KitAdditionsOnScreen, AHiddenTabShownAgainIsBackOnTheStrip)
{
    Frame frame(L"分页测试");
    TabWindow tabs;
    View overview, details;
    frame.SetView(&tabs);
    tabs.AddTab(&overview, L"分析概况", -1, true);
    tabs.AddTab(&details, L"分析明细", -1, true);
    ASSERT_TRUE(frame.CreateFrame(Size{420, 300}));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return details.GetWindowRect().Width() > 0; }));
    overview.SetColours(0, Rgb(0xD7, 0xE3, 0xF3));
    tabs.ShowTab(0, false);
    PumpEvents();
    tabs.ShowTab(0, true);
    ASSERT_TRUE(tabs.SetActiveTab(0));
    ASSERT_TRUE(TestKit::PumpUntilShown(overview));
    EXPECT_TRUE(TestKit::PumpUntilPainted(overview));
    // The middle of the page area shows the overview's colour.
    const Rect page = details.GetWindowRect();
    const Point mid{(page.left + page.right) / 2, (page.top + page.bottom) / 2};
    const CString shot = BuildFile(L"UiKitTabShownAgain.png");
    ASSERT_TRUE(SaveScreenArea(Rect{mid.x, mid.y, mid.x + 4, mid.y + 4}, shot));
    const Picture picture = Picture::Load(shot);
    ASSERT_FALSE(picture.IsEmpty());
    EXPECT_EQ(std::vector<uint8_t>(picture.rgba.begin(), picture.rgba.begin() + 3),
              (std::vector<uint8_t>{0xD7, 0xE3, 0xF3}));
    frame.Close();
    PumpEvents();
}

namespace kit_additions {

// A frame whose view is a tab window of two pages.
struct TabbedFrame {
    explicit TabbedFrame(const wchar_t* caption) : frame(caption)
    {
        frame.SetView(&tabs);
        tabs.AddTab(&overview, L"  汇总  ");
        tabs.AddTab(&details, L" 土建工程 ");
    }
    Frame frame;
    TabWindow tabs;
    View overview, details;
};

}  // namespace kit_additions

// A tab row of a fixed height is that high on screen whatever the font needs, and gives the rest to
// the pages; taken back, the toolkit's row returns.
TEST(KitAdditionsOnScreen, ATabRowOfAFixedHeightIsThatHighOnScreen)
{
    kit_additions::TabbedFrame tabbed(L"分页测试");
    Frame& frame = tabbed.frame;
    TabWindow& tabs = tabbed.tabs;
    View& overview = tabbed.overview;
    ASSERT_TRUE(frame.CreateFrame(Size{420, 300}));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return overview.GetWindowRect().Width() > 0; }));
    Rect own;
    ASSERT_TRUE(TestKit::PumpWhile([&] { return tabs.GetPageMargins(own) && own.top > 0; }));
    for (int height : {28, 40, 28}) {
        SCOPED_TRACE(height);
        tabs.SetTabRowHeight(height);
        Rect margins;
        EXPECT_TRUE(TestKit::PumpWhile([&] { return tabs.GetPageMargins(margins) && margins.top == height; }));
        EXPECT_EQ(margins.top, height);
    }
    EXPECT_TRUE(SaveScreenArea(frame.GetWindowRect(), kit_additions::BuildFile(L"UiKitTabRow28.png")));
    tabs.SetTabRowHeight(0);
    Rect back;
    EXPECT_TRUE(TestKit::PumpWhile([&] { return tabs.GetPageMargins(back) && back.top == own.top; }));
    EXPECT_EQ(back.top, own.top);
    frame.Close();
    PumpEvents();
}

// A tab window's page margins are the toolkit's layout whatever the window does meanwhile: read while the
// window manager moves the window up and down by 18 pixels (as it does framing a window late), they are
// the ones read before (looked up on the screen, a move between the page's corner and the window's gave
// a strip of 20 pixels for 38).
TEST(KitAdditionsOnScreen, ATabWindowsPageMarginsStayWhileItsWindowMoves)
{
    kit_additions::TabbedFrame tabbed(L"移动的分页");
    Frame& frame = tabbed.frame;
    TabWindow& tabs = tabbed.tabs;
    ASSERT_TRUE(frame.CreateFrame(Size{420, 300}));
    WaitUntilPlaced(frame);
    Rect settled;
    ASSERT_TRUE(TestKit::PumpWhile([&] { return tabs.GetPageMargins(settled) && settled.top > 0; }));
    const std::optional<unsigned long> window = TestKit::xwindows::FindTopLevel("移动的分页");
    ASSERT_TRUE(window);
    std::atomic<bool> done{false};
    std::thread mover([&] {
        for (int i = 0; !done; ++i) {
            TestKit::xwindows::Move(*window, 40, 40 + (i % 2) * 18);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    });
    std::string wrong;
    int wrongs = 0;
    for (int i = 0; i < 1000; ++i) {
        PumpEvents();
        Rect m;
        const bool read = tabs.GetPageMargins(m);
        if (read && m.left == settled.left && m.top == settled.top && m.right == settled.right &&
            m.bottom == settled.bottom)
            continue;
        if (++wrongs <= 5)
            wrong += read ? std::to_string(m.left) + "," + std::to_string(m.top) + "," + std::to_string(m.right) + "," +
                                std::to_string(m.bottom) + " "
                          : "none ";
    }
    done = true;
    mover.join();
    EXPECT_EQ(wrongs, 0) << "first readings off: " << wrong << "(settled " << settled.left << "," << settled.top << ","
                         << settled.right << "," << settled.bottom << ")";
    frame.Close();
    PumpEvents();
}

namespace kit_additions {

class TitleBox : public Dialog {
public:
    TitleBox() : Dialog(10510, L"报表标题")
    {
        SetInitialSize(Size{330, 260});
        title = AddControl(std::make_unique<Edit>(10512), 0, 1);
        description = AddControl(std::make_unique<Edit>(10518, true), 1, 1);
        description->SetWantReturn();
        description->SetWordWrap();
        description->SetDefaultTextSize(10);
    }
    Edit* title;
    Edit* description;
    int oks = 0;

protected:
    void OnOK() override { ++oks; }
};

}  // namespace kit_additions

TEST(KitAdditionsOnScreen, ReturnInTheTitleBoxKeepsTheDialogAndStartsALineInTheDescription)
{
    TitleBox box;
    box.ShowModeless(nullptr);
    ASSERT_TRUE(TestKit::PumpWhile([&] {
        return box.title->GetPeer() && box.title->GetWindowRect().Width() > 0 &&
               box.description->GetWindowRect().Width() > 0;
    }));
    WaitUntilPlaced(box);

    ASSERT_TRUE(SimulateClick(*box.title, Point{10, 8}));
    ASSERT_TRUE(SimulateTyping(L"abc\r"));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return box.oks == 1; }));
    EXPECT_EQ(box.title->GetWindowText(), L"abc");
    EXPECT_FALSE(box.IsEnded());
    EXPECT_TRUE(box.IsWindowVisible());
    box.title->KeyDown(VK_HOME);
    box.title->SetCaretToEnd();
    EXPECT_EQ(box.title->GetCaretPos(), 3);

    ASSERT_TRUE(SimulateClick(*box.description, Point{10, 10}));
    ASSERT_TRUE(SimulateTyping(L"x\ry"));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return box.description->GetWindowText() == L"x\r\ny"; }))
        << os::text::ToUtf8(box.description->GetWindowText().GetString());
    ASSERT_TRUE(TestKit::PumpWhile([&] { return box.description->GetCaretPos() == 4; }));
    EXPECT_EQ(box.oks, 1);
    EXPECT_EQ(box.description->GetLineCount(), 2);
    box.EndDialog(IDCANCEL);
    PumpEvents();
}

TEST(KitAdditionsOnScreen, BalloonTipAtThePointer)
{
    Frame frame(L"提示窗口");
    View view;
    frame.SetView(&view);
    ASSERT_TRUE(frame.CreateFrame(Size{360, 240}));
    frame.MoveWindow(Rect{100, 100, 460, 340});
    ASSERT_TRUE(TestKit::PumpUntilShown(frame));
    WaitUntilPlaced(frame);
    ASSERT_TRUE(SimulateMouseMove(Point{200, 260}));
    PumpEvents();
    Point cursor = GetCursorPos();
    EXPECT_EQ(cursor.x, 200);
    EXPECT_EQ(cursor.y, 260);

    // Under a window manager the new frame is active and holds the focus: the tip leaves it there.
    Window* const focusBefore = Window::GetFocus();
    TipWindow tip;
    tip.SetFont(L"宋体", 14);
    tip.SetTipText(L"一号楼\n合价：1,234.50 元");
    tip.ShowAt(cursor);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return tip.GetPeer() && tip.GetWindowRect().Width() > 0; }));
    TestKit::PumpWhile(
        [&] { return tip.GetWindowRect().left + TipWindow::kTailLeft == 200 && tip.GetWindowRect().bottom == 260; });
    Rect at = tip.GetWindowRect();
    EXPECT_EQ(at.left + TipWindow::kTailLeft, 200);
    EXPECT_EQ(at.bottom, 260);
    EXPECT_EQ(Window::GetFocus(), focusBefore);  // shown without taking the activation
    Rect area{at.left - 20, at.top - 20, at.right + 20, at.bottom + 20};
    EXPECT_TRUE(TestKit::PumpUntilPainted(tip));
    EXPECT_TRUE(SaveScreenArea(area, kit_additions::BuildFile(L"UiKitTip.png")));
    tip.Hide();
    frame.Close();
    PumpEvents();
}

TEST(KitAdditionsOnScreen, CheckBoxesPlacedInPixelsKeepTheirRectangles)
{
    const int n = 4;
    Dialog dlg(0, L"列设置");
    dlg.SetInitialSize(Size{320, n * 24 + 105});
    std::vector<std::unique_ptr<CheckBox>> boxes;
    for (int i = 0; i < n; ++i) {
        boxes.push_back(std::make_unique<CheckBox>(3000 + i, L"第" + std::to_wstring(i + 1) + L"列"));
        boxes.back()->Create(&dlg);
        boxes.back()->MoveWindow(Rect{15, 12 + 24 * i, 215, 12 + 24 * i + 20});
    }
    Button ok(IDOK, L"确定");
    ok.Create(&dlg);
    ok.MoveWindow(Rect{15, n * 24 + 40, 95, n * 24 + 66});
    dlg.ShowModeless(nullptr);
    ASSERT_TRUE(
        TestKit::PumpWhile([&] { return boxes.back()->GetPeer() && boxes.back()->GetWindowRect().Width() > 0; }));
    WaitUntilPlaced(dlg);
    Rect first = boxes[0]->GetWindowRect();
    for (int i = 0; i < n; ++i) {
        Rect r = boxes[static_cast<size_t>(i)]->GetWindowRect();
        EXPECT_EQ(r.left, first.left) << i;
        EXPECT_EQ(r.top - first.top, 24 * i) << i;
        EXPECT_EQ(r.Width(), 200) << i;
        EXPECT_EQ(r.Height(), 20) << i;
    }
    Rect button = ok.GetWindowRect();
    EXPECT_EQ(button.top - first.top, n * 24 + 40 - 12);
    EXPECT_EQ(button.Width(), 80);
    // A real click on the third box checks it.
    ASSERT_TRUE(SimulateClick(*boxes[2], Point{8, 10}));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return boxes[2]->GetCheck() == 1; }));
    EXPECT_EQ(boxes[1]->GetCheck(), 0);
    dlg.EndDialog(IDCANCEL);
    PumpEvents();
}

// Each picture of the screen shows it as it is then: the area with a dialog on it, and again once the
// dialog is gone (the toolkit's screen DC kept giving its first picture).
TEST(KitAdditionsOnScreen, EachScreenPictureShowsTheScreenAsItIsThen)
{
    Dialog dlg(0, L"截图");
    dlg.SetInitialSize(Size{240, 120});
    ProgressBar bar;
    bar.Create(&dlg);
    bar.MoveWindow(Rect{10, 10, 230, 60});
    bar.SetPos(100);
    dlg.ShowModeless(nullptr);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return bar.GetPeer() && bar.GetWindowRect().Width() > 0; }));
    WaitUntilPlaced(dlg);
    EXPECT_TRUE(TestKit::PumpUntilPainted(dlg));
    const Rect area = dlg.GetWindowRect();
    const CString withDialog = BuildFile(L"UiKitScreenWithDialog.png");
    const CString without = BuildFile(L"UiKitScreenWithoutDialog.png");
    ASSERT_TRUE(SaveScreenArea(area, withDialog));
    dlg.EndDialog(IDCANCEL);
    TestKit::PumpWhile([&] { return !dlg.GetPeer() || !dlg.GetPeer()->IsShownOnScreen(); });
    // What the dialog covered drawn again by its owners: nothing tells when.
    TestKit::Settle();
    ASSERT_TRUE(SaveScreenArea(area, without));
    const Picture first = Picture::Load(withDialog);
    const Picture second = Picture::Load(without);
    ASSERT_FALSE(first.IsEmpty() || second.IsEmpty());
    ASSERT_EQ(first.width, area.Width());
    EXPECT_NE(first.rgba, second.rgba);
}

// A modeless dialog made and deleted before the events ran (a toast released at once): its queued
// layout finds the dialog gone instead of reaching freed memory. The toolkit deletes a dialog's window
// only when idle, and until then the window is still sized (the window manager framing it), closed and
// keyed: that reaches nothing either. A further dialog stands in memory the test overwrites once the
// dialog is gone (as the next allocation may do), so a handler that reached it fails at once.
TEST(KitAdditionsOnScreen, ADialogDeletedBeforeItsLayoutRanLeavesNothingToRun)
{
    for (int i = 0; i < 3; ++i) {
        auto dialog = std::make_unique<Dialog>(0, L"提醒");
        dialog->SetInitialSize(Size{200, 100});
        dialog->AddControl(std::make_unique<StaticText>(1, L"下载完成！"), 0);
        dialog->CreateModeless(nullptr);
        dialog->ShowWithoutActivating();
        ASSERT_NE(dialog->GetPeer(), nullptr);
        dialog.reset();
    }
    PumpEvents();

    alignas(Dialog) unsigned char memory[sizeof(Dialog)];
    auto* dialog = new (memory) Dialog(0, L"提醒");
    dialog->SetInitialSize(Size{200, 100});
    dialog->AddControl(std::make_unique<StaticText>(1, L"下载完成！"), 0);
    dialog->CreateModeless(nullptr);
    dialog->ShowWithoutActivating();
    wxWindow* const peer = dialog->GetPeer();
    dialog->~Dialog();
    ASSERT_NE(peer, nullptr);
    std::fill(std::begin(memory), std::end(memory), static_cast<unsigned char>(0xA5));
    wxSizeEvent size(wxSize(260, 160), peer->GetId());
    size.SetEventObject(peer);
    peer->HandleWindowEvent(size);
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(peer);
    peer->HandleWindowEvent(key);
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, peer->GetId());
    close.SetEventObject(peer);
    peer->HandleWindowEvent(close);
    PumpEvents();
}

// Bus messages reach a window of the UI thread while a handler of an earlier one holds a modal dialog
// on screen (a box a handler opens): the second message ends the dialog, then the first one answers.
TEST(KitAdditionsOnScreen, ABusMessageIsServedWhileAHandlerHoldsAModalDialog)
{
    const CString title = CString::Formatted(L"KitBusModal %d", static_cast<int>(::getpid()));
    Dialog modal(0, L"提示");
    modal.SetInitialSize(Size{200, 100});
    std::atomic<bool> holding{false};
    Window window;
    window.SetWindowText(title);
    window.SetMessageHandler(os::WM_COPYDATA, [&](uintptr_t, intptr_t lParam) -> intptr_t {
        const auto* data = reinterpret_cast<const os::COPYDATASTRUCT*>(lParam);
        if (data->dwData == 1) {
            holding = true;
            return modal.RunOnScreen() == IDOK ? 1 : -1;
        }
        modal.EndDialog(IDOK);
        return 2;
    });
    ASSERT_TRUE(window.JoinMessageBus());
    const std::optional<os::bus::WindowRef> ref = os::bus::FindWindow(title);
    ASSERT_TRUE(ref);
    std::atomic<intptr_t> first{0};
    std::atomic<intptr_t> second{0};
    std::thread holder([&] { first = os::bus::SendMessageTimeout(*ref, 1, "a", 1, 15000).reply; });
    std::thread ender([&] {
        for (int i = 0; i < 1000 && !holding; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        second = os::bus::SendMessageTimeout(*ref, 2, "b", 1, 15000).reply;
    });
    for (int i = 0; i < 1000 && !(first && second); ++i) {
        PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    holder.join();
    ender.join();
    EXPECT_EQ(second, 2);
    EXPECT_EQ(first, 1);
}

// A modal dialog on screen that hides itself (a program that is one dialog, minimised into the tray)
// stays in its modal run until it is ended; shown again, it ends as usual.
TEST(KitAdditionsOnScreen, AModalDialogHiddenOnScreenKeepsItsRun)
{
    Dialog dialog(0, L"上传下载");
    dialog.SetInitialSize(Size{240, 120});
    bool stillRunning = false;
    unsigned step = 0;
    dialog.SetTimer(1, 100, [&] {
        if (step == 0) dialog.ShowWindow(false);
        if (step == 3) {
            stillRunning = !dialog.IsEnded();
            dialog.ShowWindow(true);
        }
        if (step == 5) dialog.EndDialog(IDOK);
        ++step;
    });
    EXPECT_EQ(dialog.RunOnScreen(), IDOK);
    EXPECT_TRUE(stillRunning);
    EXPECT_GE(step, 6u);
    dialog.KillTimer(1);
}

TEST(KitAdditionsOnScreen, TheSearchBoxClearButtonHoversAndClearsUnderThePointer)
{
    Frame frame(L"搜索");
    View view;
    frame.SetView(&view);
    SearchEdit box(5010, 5016, 5000);
    box.Create(&view);
    const Rect place{20, 20, 260, 41};
    box.MoveWindow(place);
    ASSERT_TRUE(box.CreateClearButton(place, LoadBitmapPicture(5005, 0xFFFFFF), LoadBitmapPicture(5006, 0xFFFFFF)));
    int cleared = 0;
    view.SetMessageHandler(5000, [&](uintptr_t, intptr_t) {
        ++cleared;
        return intptr_t{0};
    });
    ASSERT_TRUE(frame.CreateFrame(Size{400, 200}));
    PumpEvents();
    ASSERT_TRUE(SimulateClick(box, Point{20, 10}));
    ASSERT_TRUE(SimulateTyping(L"zj"));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return box.GetWindowText() == L"zj"; }));
    box.SetSearchShown(true);
    BitmapButton& clear = box.GetClearButton();
    ASSERT_TRUE(TestKit::PumpWhile([&] { return clear.GetPeer() != nullptr && clear.GetWindowRect().Width() > 0; }));
    Rect button = clear.GetWindowRect();
    ASSERT_TRUE(SimulateMouseMove(Point{button.left + 10, button.top + 10}));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return clear.IsHover(); }));
    ASSERT_TRUE(SimulateMouseMove(Point{button.left - 150, button.top + 60}));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return !clear.IsHover(); }));
    ASSERT_TRUE(SimulateClick(clear, Point{10, 10}));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return cleared == 1; }));
    EXPECT_TRUE(box.GetWindowText().IsEmpty());
    EXPECT_FALSE(clear.IsWindowVisible());
    frame.Close();
    PumpEvents();
}

TEST(KitAdditionsOnScreen, AFlatButtonFramesItselfUnderThePointerAndClicks)
{
    Frame frame(L"按钮");
    View view;
    view.SetPlacement([](Size) {});  // the buttons keep their rectangles
    frame.SetView(&view);
    Button plain(71, L"取消");
    Button flat(72, L"提交");
    SetButtonLook(flat, ButtonLook{Rgb(245, 245, 245), Rgb(191, 191, 191), Rgb(98, 135, 177)});
    for (Button* b : {&plain, &flat}) b->Create(&view);
    plain.MoveWindow(Rect{20, 20, 100, 48});
    flat.MoveWindow(Rect{120, 20, 200, 48});
    int clicks = 0;
    view.SetCommandHandler(72, [&](int) { ++clicks; });
    ASSERT_TRUE(frame.CreateFrame(Size{300, 120}));
    PumpEvents();
    ASSERT_TRUE(TestKit::PumpWhile([&] { return flat.GetPeer() != nullptr && flat.GetWindowRect().Width() > 0; }));
    WaitUntilPlaced(frame);
    EXPECT_EQ(GetButtonLook(plain), nullptr);
    const Rect r = flat.GetWindowRect();
    ASSERT_TRUE(SimulateMouseMove(Point{r.left - 100, r.top + 60}));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return !IsButtonHovered(flat); }));
    EXPECT_EQ(GetShownFrameColour(flat), Rgb(191, 191, 191));
    ASSERT_TRUE(SimulateMouseMove(Point{r.left + 10, r.top + 10}));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return IsButtonHovered(flat); }));
    EXPECT_EQ(GetShownFrameColour(flat), Rgb(98, 135, 177));
    const Rect area = frame.GetWindowRect();
    EXPECT_TRUE(SaveScreenArea(area, kit_additions::BuildFile(L"UiKitFlatButton.png")));
    ASSERT_TRUE(SimulateMouseMove(Point{r.left - 100, r.top + 60}));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return !IsButtonHovered(flat); }));
    ASSERT_TRUE(SimulateClick(flat, Point{20, 10}));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return clicks == 1; }));
    frame.Close();
    PumpEvents();
}

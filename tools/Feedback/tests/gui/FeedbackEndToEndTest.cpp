// The feedback tool as the client starts it, under the display: from its own folder with the
// client's argument while a stand-in client window "Tavrel Polvane" is on the bus, driven with real
// clicks and keys, against PlatformServer's feedback half. It leaves Feedback.png (two thumbnails, a
// warning shown) and FeedbackPreview.png in the build folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <wx/image.h>
#include <wx/uiaction.h>

#include "FeedbackLayout.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "TestKit/InstallTree.h"
#include "TestKit/PrivateRuntime.h"
#include "TestKit/ScreenTestEnv.h"
#include "TestKit/TempFolder.h"
#include "TestKit/XWindows.h"
#include "os/MessageBus.h"
#include "os/Process.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Clipboard.h"

namespace fs = std::filesystem;

namespace {

// The bus windows here (the stand-in client, the tool) meet no other program's.
const TestKit::PrivateRuntimeFolder privateRuntime("kvx-feedback-gui-rt");
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("FeedbackGuiTests"));

const char* const kTitle = "Feedback Tavrel Polvane";
const char* const kArgument =
    "{$productId$:12,$client$:$QX$,$version$:$5.0.1$,$userName$:$admin$,$company$:$Demo "
    "Company$,$epid$:1001,$address$:$http://127.0.0.1$}";

using Point = uikit::Point;

// The tool's folder in a tree of its own: the program, the screenshot program, the close button's
// picture and settings naming the server.
class FeedbackTool {
public:
    explicit FeedbackTool(const std::string& server)
    {
        folder_ = tree_.ExeDir() + "Feedback/";
        fs::create_directories(folder_ + "res");
        fs::create_directories(folder_ + "resources/icons");
        for (const char* file :
             {"Feedback/Feedback", "Feedback/Glimpse", "Feedback/res/close.bmp", "Feedback/resources/icons/138.png"})
            EXPECT_TRUE(tree_.CopyFromBuild(file)) << file;
        std::ofstream(folder_ + "QuestionConfig.ini", std::ios::binary)
            << "[Feedback]\r\nserv_address=" << server
            << "\r\ncloud_key=\r\n[QuestionDepends]\r\nclient_depend_qx=Tavrel Polvane\r\n";
        // The tool and the screenshot program find the build's libraries as an installation's.
        ::setenv("LD_LIBRARY_PATH", TestKit::InstallTree::BuildDir().c_str(), 1);
    }
    // Starts the tool from its folder, as the client does; its output goes to a log in the tree.
    os::process::ProcessId Start()
    {
        os::process::ProcessId pid = 0;
        const std::string log = tree_.Root() + "feedback-" + std::to_string(starts_++) + ".log";
        EXPECT_TRUE(os::process::StartWithOutput(os::text::FromUtf8(folder_ + "Feedback"),
                                                 {os::text::FromUtf8(kArgument)}, pid, os::text::FromUtf8(log),
                                                 os::text::FromUtf8(folder_)));
        return pid;
    }
    const std::string& Folder() const { return folder_; }
    const std::string& Root() const { return tree_.Root(); }

private:
    TestKit::InstallTree tree_{"feedback-e2e"};
    std::string folder_;
    int starts_ = 0;
};

std::optional<unsigned long> WaitForWindow(const char* title, int rounds = 300)
{
    for (int i = 0; i < rounds; ++i) {
        if (auto window = TestKit::xwindows::FindTopLevel(title); window && TestKit::xwindows::IsMapped(*window))
            return window;
        uikit::PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

bool WaitForEnd(os::process::ProcessId pid, int timeoutMs, int* code = nullptr)
{
    return os::process::Wait(pid, timeoutMs, code) == os::process::WaitResult::Exited;
}

// The tool's window as the user sees it: its place and size, and a click at a point of its client
// area (no window manager: the window is its client area).
struct ToolWindow {
    unsigned long id = 0;
    Point Origin() const
    {
        const auto at = TestKit::xwindows::PositionOf(id);
        return at ? Point{at->first, at->second} : Point{};
    }
    uikit::Size Size() const
    {
        const auto size = TestKit::xwindows::SizeOf(id);
        return size ? uikit::Size{size->first, size->second} : uikit::Size{};
    }
    // The centre of a control, by the dialog's layout for its size now.
    Point ControlCentre(int control, bool pictures) const
    {
        const uikit::Size size = Size();
        for (const auto& p : feedback::DialogLayout(size.cx, size.cy, pictures))
            if (p.id == control) return Point{(p.rect.left + p.rect.right) / 2, (p.rect.top + p.rect.bottom) / 2};
        return {};
    }
    void Click(Point client) const
    {
        const Point origin = Origin();
        ASSERT_TRUE(uikit::SimulateMouseClick(Point{origin.x + client.x, origin.y + client.y}));
        TestKit::Settle();
    }
    void ClickControl(int control, bool pictures) const { Click(ControlCentre(control, pictures)); }
    bool Shoot(const wchar_t* name) const
    {
        const Point origin = Origin();
        const uikit::Size size = Size();
        return uikit::SaveScreenArea(uikit::Rect{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy},
                                     TestKit::ShotPath(name));
    }
};

void Keys(std::initializer_list<int> keys)
{
    wxUIActionSimulator sim;
    for (int key : keys) {
        sim.Char(key);
        TestKit::Settle();
    }
}

std::string Picture(const std::string& path, int w, int h, unsigned char r, unsigned char g, unsigned char b)
{
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), r, g, b);
    image.SetRGB(wxRect(w / 4, h / 4, w / 2, h / 2), 255, 255, 255);
    EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
    return path;
}

std::intptr_t Ignore(const os::COPYDATASTRUCT&) { return 0; }

}  // namespace

TEST(FeedbackEndToEnd, TheClientsUserSendsTextAPictureAndAScreenshot)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    FeedbackTool tool(server.BaseUrl());
    TestKit::TempFolder pictures("feedback-e2e-pictures");
    const std::string chosen = Picture(pictures.Path() + "chosen.png", 300, 200, 40, 110, 200);
    ::setenv("KVX_GLIMPSE_PICTURE", Picture(pictures.Path() + "screen.png", 200, 300, 200, 90, 30).c_str(), 1);
    os::bus::BusWindow client(L"Tavrel Polvane", Ignore);

    const auto pid = tool.Start();
    const auto found = WaitForWindow(kTitle);
    ASSERT_TRUE(found) << "the tool's window did not show";
    ToolWindow window{*found};
    TestKit::Settle();
    const uikit::Size opened = window.Size();
    EXPECT_EQ(TestKit::xwindows::IconSizesOf(*found), TestKit::xwindows::kBigAndSmallIcon);

    // A second start while the first runs ends at once.
    int code = -1;
    const auto second = tool.Start();
    EXPECT_TRUE(WaitForEnd(second, 10000, &code));
    EXPECT_EQ(code, 0);
    // Escape leaves the tool open.
    window.Click(Point{300, 20});
    uikit::SimulateTyping(L"\x1b");
    TestKit::Settle();
    EXPECT_TRUE(os::process::IsRunning(pid));

    // Two lines of text.
    window.ClickControl(feedback::kIdContent, false);
    ASSERT_TRUE(uikit::SimulateTyping(L"first line\rsecond line"));

    // A picture from a file: its path pasted into the open-file box's location (typed, the box's
    // completion takes keys away).
    ASSERT_TRUE(uikit::Clipboard::SetText(os::text::FromUtf8(chosen)));
    window.ClickControl(feedback::kIdAddPicture, false);
    const auto open = WaitForWindow("打开");
    ASSERT_TRUE(open) << "no open-file box";
    TestKit::Settle();
    {
        wxUIActionSimulator sim;
        sim.Char('l', wxMOD_CONTROL);
        TestKit::Settle();
        sim.Char('v', wxMOD_CONTROL);
        TestKit::Settle();
    }
    Keys({WXK_RETURN});
    ASSERT_TRUE(TestKit::PumpWhile([&] { return !TestKit::xwindows::IsMapped(*open); }, 250));
    // The clicks below go by the layout with pictures: the window has grown by the strip first.
    const int withPictures = opened.cy + feedback::StripHeight(opened.cx, true);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return window.Size().cy == withPictures; }, 500)) << window.Size().cy;
    TestKit::Settle();

    // A screenshot through Glimpse: the tool hides, takes the clipboard's picture, adds it and shows
    // again: its window is visible on the bus again once the picture is in.
    window.ClickControl(feedback::kIdScreenshot, true);
    ASSERT_TRUE(TestKit::PumpWhile(
        [&] {
            return fs::exists(tool.Folder() + "snapshot") && !fs::is_empty(tool.Folder() + "snapshot") &&
                   !os::bus::FindWindows(os::text::FromUtf8(kTitle), os::bus::TitleMatch::Exact).empty() &&
                   TestKit::xwindows::IsMapped(window.id);
        },
        500))
        << "running: " << os::process::IsRunning(pid);
    TestKit::Settle();

    // Submitting without a type shows the warning.
    window.ClickControl(feedback::kIdSubmit, true);
    TestKit::Settle();
    EXPECT_TRUE(window.Shoot(L"Feedback.png"));

    // The first thumbnail opens the preview.
    const uikit::Size size = window.Size();
    const int strip = feedback::StripHeight(size.cx, true);
    const uikit::Rect stripRect{10, size.cy - strip - 45, size.cx - 10, size.cy - 45};
    const uikit::Rect cell = feedback::StripCell(uikit::Rect{0, 0, stripRect.Width(), stripRect.Height()}, 0);
    window.Click(Point{stripRect.left + cell.left + 20, stripRect.top + cell.bottom - 20});
    const auto preview = WaitForWindow("预览窗口");
    ASSERT_TRUE(preview) << "no preview";
    TestKit::Settle();
    ToolWindow previewWindow{*preview};
    EXPECT_TRUE(previewWindow.Shoot(L"FeedbackPreview.png"));
    // The preview's title bar offers minimising and maximising, its frame resizing.
    {
        std::string actions;
        for (const std::string& a : TestKit::xwindows::AllowedActions(*preview)) actions += a + " ";
        for (const char* action : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_RESIZE"})
            EXPECT_NE(actions.find(action), std::string::npos) << action << " in " << actions;
    }
    TestKit::xwindows::AskToClose(*preview);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return !TestKit::xwindows::IsMapped(*preview); }));

    // A type from the list, then submit; the success box is answered with Return.
    window.ClickControl(feedback::kIdType, true);
    Keys({WXK_DOWN, WXK_DOWN, WXK_RETURN});
    window.ClickControl(feedback::kIdSubmit, true);
    const Point origin = window.Origin();
    bool ended = false;
    for (int i = 0; i < 50 && !ended; ++i) {
        uikit::SimulateMouseMove(Point{origin.x + size.cx / 2, origin.y + size.cy / 2});
        uikit::SimulateTyping(L"\r");
        ended = WaitForEnd(pid, 200, &code);
    }
    ASSERT_TRUE(ended) << "the tool did not end";
    EXPECT_EQ(code, 0);

    EXPECT_EQ(
        ServerTestKit::QueryStore(
            server.DbPath(), "SELECT product_id, epid, contact, content LIKE 'first line%second line' FROM feedback"),
        "12|1001|admin|1;");
    EXPECT_EQ(ServerTestKit::QueryStore(server.DbPath(), "SELECT type IN ('1', '2', '3', '4') FROM feedback"), "1;");
    // Both pictures, the chosen file as it was and the screenshot as a bitmap of the screen's picture.
    EXPECT_EQ(ServerTestKit::QueryStore(server.DbPath(), "SELECT count(*) FROM feedback_attach WHERE feedback_id = 1"),
              "2;");
    EXPECT_EQ(ServerTestKit::QueryStore(server.DbPath(), "SELECT count(*) FROM feedback_attach WHERE size = " +
                                                             std::to_string(fs::file_size(chosen)) +
                                                             " AND file_name LIKE '%/chosen.png'"),
              "1;");
    EXPECT_EQ(ServerTestKit::QueryStore(server.DbPath(),
                                        "SELECT count(*) FROM feedback_attach WHERE size = 54 + 200 * 3 * 300 AND "
                                        "file_name LIKE '%./snapshot/%.bmp'"),
              "1;");
}

TEST(FeedbackEndToEnd, ClosingTheClientsWindowClosesTheTool)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    FeedbackTool tool(server.BaseUrl());
    auto client = std::make_unique<os::bus::BusWindow>(L"Tavrel Polvane", Ignore);
    const auto pid = tool.Start();
    ASSERT_TRUE(WaitForWindow(kTitle));
    TestKit::Settle();
    EXPECT_TRUE(os::process::IsRunning(pid));
    client.reset();
    int code = -1;
    EXPECT_TRUE(WaitForEnd(pid, 1000, &code)) << "still open a second after the client's window went";
    EXPECT_EQ(code, 0);
    if (os::process::IsRunning(pid)) os::process::Terminate(pid);
}

// Made smaller than 500 × 350 as a user drags its frame, the tool's window keeps to that least outer size
// (the window manager holds it to the size hints the dialog gives); made larger it takes the size asked.
TEST(FeedbackEndToEnd, TheWindowKeepsToItsLeastSizeWhenMadeSmaller)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    FeedbackTool tool(server.BaseUrl());
    os::bus::BusWindow client(L"Tavrel Polvane", Ignore);
    const auto pid = tool.Start();
    const auto found = WaitForWindow(kTitle);
    ASSERT_TRUE(found) << "the tool's window did not show";
    TestKit::Settle();
    TestKit::xwindows::Resize(*found, 300, 200);
    TestKit::xwindows::WaitUntilStill(*found, 5);
    // The least size is the outer one, frame included (the dialog's minimum tracking size).
    const auto least = TestKit::xwindows::FramedSizeOf(*found);
    ASSERT_TRUE(least);
    EXPECT_GE(least->first, 500);
    EXPECT_GE(least->second, 350);
    const auto inside = TestKit::xwindows::SizeOf(*found);
    ASSERT_TRUE(inside);
    EXPECT_GT(inside->first, 300);
    EXPECT_GT(inside->second, 200);
    TestKit::xwindows::Resize(*found, 760, 560);
    TestKit::xwindows::WaitUntilStill(*found, 5);
    const auto framed = TestKit::xwindows::FramedSizeOf(*found);
    ASSERT_TRUE(framed);
    EXPECT_EQ(*framed, std::make_pair(760, 560));
    TestKit::xwindows::AskToClose(*found);
    if (!WaitForEnd(pid, 5000)) os::process::Terminate(pid);
}

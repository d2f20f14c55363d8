#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <csignal>
#include <cstdlib>
#include <optional>

#include "FerryApp.h"
#include "FerryInstall.h"
#include "FerryLink/FerryLink.h"
#include "TestKit/InstallTree.h"
#include "TestKit/ScreenTestEnv.h"
#include "TestKit/XWindows.h"
#include "TransferRecords/TransferRecords.h"
#include "os/MessageBus.h"
#include "os/NamedEvent.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Dialog.h"
#include "uikit/Frame.h"

namespace {

constexpr const wchar_t* kTitle = L"上传下载管理器";

// The real Ferry in a throw-away installation, its boxes logged to its output.
class FerryProcess : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FerryGuiTest::InstallFerry(tree)); }
    std::unique_ptr<TestKit::StartedProgram> Start()
    {
        return tree.Start("Ferry", {}, {std::string(Ferry::kLogPromptsVariable) + "=1"});
    }
    // Waits (bounded) until the ready window is on the bus.
    static std::vector<os::bus::WindowRef> WaitForWindow()
    {
        for (int i = 0; i < 2000; ++i) {
            std::vector<os::bus::WindowRef> found = os::bus::FindWindows(kTitle);
            if (!found.empty()) return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }
    static std::intptr_t Send(const os::bus::WindowRef& window, int code, const std::string& payload)
    {
        const os::bus::SendResult result =
            os::bus::SendMessageTimeout(window, static_cast<std::uintptr_t>(code), payload.data(), payload.size());
        return result.Ok() ? result.reply : -1;
    }

    TestKit::InstallTree tree{"kvx-ferry-gui"};
};

}  // namespace

// One Ferry: the ready window answers TRUE to the task messages it ignores, a second start ends
// at once and leaves the first alone, and the task list was made from its template.
TEST_F(FerryProcess, OneWindowThatAnswersOnTheBus)
{
    auto first = Start();
    ASSERT_TRUE(first && first->Started());
    const std::vector<os::bus::WindowRef> windows = WaitForWindow();
    ASSERT_EQ(windows.size(), 1u) << first->Output();
    // The title comes after the event: a client that sees the window finds the event set.
    std::unique_ptr<os::NamedEvent> ready = os::NamedEvent::Open(L"FERRY_DLGINITEVENT");
    ASSERT_TRUE(ready);
    EXPECT_TRUE(ready->IsSet());
    for (int code : {7003, 12345, 7002}) EXPECT_EQ(Send(windows[0], code, "not terminated"), 1) << code;
    EXPECT_EQ(Send(windows[0], FERRY_MSG_CLEAR_UPLOADS, ""), 1);

    auto second = Start();
    ASSERT_TRUE(second && second->Started());
    EXPECT_TRUE(second->WaitForEnd(20000));
    EXPECT_EQ(second->ExitCode(), 0);
    EXPECT_EQ(os::bus::FindWindows(kTitle).size(), 1u);
    EXPECT_FALSE(first->Ended());
    bool taskList = false;
    for (const auto& e : std::filesystem::recursive_directory_iterator(tree.Root()))
        taskList |= e.path().filename() == "TavrelProjX.xml";
    EXPECT_TRUE(taskList);
}

// Ferry closes itself on the tick after its last row went: a download whose task cannot be created
// (the server does not answer) leaves the grid, and the program ends.
TEST_F(FerryProcess, ItClosesItselfAfterTheLastRow)
{
    auto ferry = Start();
    ASSERT_TRUE(ferry && ferry->Started());
    const std::vector<os::bus::WindowRef> windows = WaitForWindow();
    ASSERT_EQ(windows.size(), 1u) << ferry->Output();
    StDLInParam task;
    task.ProjKey = L"7";
    task.ProjName = L"办公楼";
    task.DLType = L"打开工程";
    task.ServUrl = L"http://127.0.0.1:9/management";  // discard: nothing answers
    task.DLPath = os::text::FromUtf8(tree.Root());
    EXPECT_EQ(Send(windows[0], FERRY_MSG_DOWNLOAD_TASK, TextArchive::SaveToText(task)), 1);
    EXPECT_TRUE(ferry->WaitForEnd(60000)) << ferry->Output();
    EXPECT_EQ(ferry->ExitCode(), 0) << ferry->Output();
    EXPECT_TRUE(os::bus::FindWindows(kTitle).empty());
}

// The client side's hand-off reaches the real Ferry: started from the program folder when it is not
// running, raised from this process, and answering 1.
TEST_F(FerryProcess, TheHandOffStartsRaisesAndReachesFerry)
{
    // The program started by the link finds its libraries as the installation's would.
    ::setenv("LD_LIBRARY_PATH", KVX_BIN_DIR, 1);
    ::setenv(Ferry::kLogPromptsVariable, "1", 1);
    FerryLink::CFerryLink link(os::text::FromUtf8(tree.ExeDir()));
    const os::bus::SendResult sent = link.Deliver(FERRY_MSG_OPEN_READY, "ignored");
    ASSERT_TRUE(sent.Ok());
    EXPECT_EQ(sent.reply, 1);
    const std::optional<os::bus::WindowRef> window = os::bus::FindWindow(kTitle);
    ASSERT_TRUE(window);
    EXPECT_TRUE(FerryLink::CFerryLink::ShowFerry(*window));
    EXPECT_EQ(os::bus::FindWindows(kTitle).size(), 1u);  // shown: found by the visible-only search
    ::kill(window->pid, SIGKILL);
}

// Ferry opens clear of the window that handed it its task: the client's desk, centred on the screen and
// active, keeps its rows free (before, Ferry opened centred over them and the user's next click on a row
// landed on it). The screen leaves no room for the whole window beside the desk, so Ferry stands above or
// below it with a shorter list. Moved over the desk and asked to show again for the next task, it stands clear again.
TEST_F(FerryProcess, ItOpensClearOfTheWindowThatStartedIt)
{
    ::setenv("LD_LIBRARY_PATH", KVX_BIN_DIR, 1);
    ::setenv(Ferry::kLogPromptsVariable, "1", 1);
    // The desk as the client shows it: 867 x 578 inside (its 578 x 356 dialog units), centred, active.
    uikit::Frame desk(L"工程文件");
    desk.CentreOnScreen();
    ASSERT_TRUE(desk.CreateFrame(uikit::Size{867, 578}));
    uikit::WaitUntilPlaced(desk);
    const auto deskWindow = TestKit::xwindows::FindTopLevel("工程文件");
    ASSERT_TRUE(deskWindow);
    const auto activateDesk = [&] {
        desk.ShowAndActivate();
        TestKit::PumpWhile([&] { return TestKit::xwindows::ActiveWindow() == deskWindow; });
    };
    activateDesk();
    const auto ferryFrame = [](unsigned long window) {
        const auto at = TestKit::xwindows::PositionOf(window);
        const auto inside = TestKit::xwindows::SizeOf(window);
        return at && inside ? uikit::Rect{at->first, at->second, at->first + inside->first, at->second + inside->second}
                            : uikit::Rect{};
    };
    FerryLink::CFerryLink link(os::text::FromUtf8(tree.ExeDir()));
    ASSERT_TRUE(link.Deliver(FERRY_MSG_OPEN_READY, "ignored").Ok());
    const std::optional<os::bus::WindowRef> window = os::bus::FindWindow(kTitle);
    ASSERT_TRUE(window);
    const auto ferry = TestKit::xwindows::FindTopLevel(os::text::ToUtf8(kTitle));
    ASSERT_TRUE(ferry);
    const auto standsClear = [&] {
        return TestKit::PumpWhile([&] { return !uikit::Overlap(ferryFrame(*ferry), desk.GetWindowRect()); });
    };
    EXPECT_TRUE(standsClear()) << "Ferry over the desk";
    TestKit::xwindows::WaitUntilStill(*ferry, 5);
    const uikit::Rect opened = ferryFrame(*ferry);
    EXPECT_FALSE(uikit::Overlap(opened, desk.GetWindowRect()));
    // Whole on the screen, beside the desk (above or below it: no side has room for its width).
    const uikit::Rect screen = uikit::GetDisplayRect();
    EXPECT_TRUE(opened.top >= screen.top && opened.bottom <= screen.bottom && opened.left >= screen.left &&
                opened.right <= screen.right);
    EXPECT_TRUE(opened.bottom <= desk.GetWindowRect().top || opened.top >= desk.GetWindowRect().bottom);

    // Over the desk (the user moved it there), the desk the window in use, the next task's show request.
    ASSERT_TRUE(TestKit::xwindows::Move(*ferry, 400, 400));
    TestKit::PumpWhile([&] { return uikit::Overlap(ferryFrame(*ferry), desk.GetWindowRect()); });
    activateDesk();
    EXPECT_TRUE(FerryLink::CFerryLink::ShowFerry(*window));
    EXPECT_TRUE(standsClear()) << "Ferry over the desk after the show request";

    // Over the desk again, with a question of the desk's the window in use ("服务器上有最新工程版本，是否下载？"
    // answered as the download starts): the question stands for the desk it belongs to.
    ASSERT_TRUE(TestKit::xwindows::Move(*ferry, 400, 400));
    TestKit::PumpWhile([&] { return uikit::Overlap(ferryFrame(*ferry), desk.GetWindowRect()); });
    uikit::Dialog question(0, L"提示");
    question.SetInitialSize(uikit::Size{280, 120});
    question.ShowModeless(&desk);
    const auto questionWindow = TestKit::xwindows::FindTopLevel("提示");
    ASSERT_TRUE(questionWindow);
    question.ShowAndActivate();
    TestKit::PumpWhile([&] { return TestKit::xwindows::ActiveWindow() == questionWindow; });
    EXPECT_TRUE(FerryLink::CFerryLink::ShowFerry(*window));
    EXPECT_TRUE(standsClear()) << "Ferry over the desk, shown while the desk's question was in use";
    question.EndDialog(uikit::IDCANCEL);
    ::kill(window->pid, SIGKILL);
}

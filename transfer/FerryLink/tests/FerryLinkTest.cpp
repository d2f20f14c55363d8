// Finding, starting, raising and handing a task to the transfer manager, against FerryStub
// installed as "Ferry".

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FerryLink/FerryLink.h"
#include "FerryStubKit/StubRecord.h"
#include "TestKit/InstallTree.h"
#include "TestKit/PrivateRuntime.h"
#include "TestKit/TempFolder.h"
#include "TransferRecords/TransferRecords.h"
#include "os/NamedEvent.h"
#include "os/TextCodec.h"

namespace {

// The stubs' windows and ready events meet no other test program's.
const TestKit::PrivateRuntimeFolder privateRuntime("kvx-ferrylink-rt");

class FerryLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.Ok() && tree_.Ok());
        ASSERT_TRUE(FerryStubKit::StubRecord::InstallAsFerry(tree_.ExeDir()));
    }
    CString ProgramFolder() const { return os::text::FromUtf8(tree_.ExeDir()); }
    // Starts a stub with the settings so far and waits until it is ready.
    void RunStub()
    {
        stub_.Apply();
        FerryLink::CFerryLink starter(ProgramFolder());
        starter.SetWaitSteps(1200, 100);
        ASSERT_TRUE(starter.FindFerryWindow().has_value());
        ASSERT_EQ(stub_.Starts().size(), 1u);
    }

    TestKit::TempFolder tmp_{"kvx-ferrylink"};
    TestKit::InstallTree tree_{"kvx-ferrylink-inst"};
    FerryStubKit::StubRecord stub_{tmp_.Path() + "record"};
};

// A transfer manager kept in its tray (hidden) is found, shown and raised, then handed the task;
// it is not started a second time. A visible one is raised the same way, and so is one that still
// shows the title it has while it starts.
TEST_F(FerryLinkTest, ARunningTransferManagerHiddenOrNotIsRaisedAndTakesTheTask)
{
    const struct {
        const char* hidden;
        const char* title;
    } cases[] = {{"1", "上传下载管理器"}, {"0", "上传下载管理器"}, {"0", "上传下载"}};
    for (const auto& c : cases) {
        const char* hidden = c.hidden;
        stub_.Set("KVX_FERRYSTUB_HIDDEN", hidden);
        stub_.Set("KVX_FERRYSTUB_TITLE", c.title);
        RunStub();
        int asked = 0;
        EXPECT_EQ(FerryLink::HandOff(ProgramFolder(), FERRY_MSG_UPLOAD_TASK, "ab", [&] { return ++asked, false; }), 1)
            << hidden;
        EXPECT_EQ(stub_.Starts().size(), 1u) << hidden;
        EXPECT_EQ(stub_.Raises().size(), 1u) << hidden;
        ASSERT_EQ(stub_.Received(), std::vector<std::string>{"1-7001.bin"}) << hidden;
        EXPECT_EQ(stub_.Payload("1-7001.bin"), "ab");
        EXPECT_EQ(asked, 0) << "a ready transfer manager asks nothing";
        stub_.EndStubs();
    }
}

// None running: started once from the program folder; its reply is not looked at (a closing
// transfer manager refuses, and the hand-off still counts as made).
TEST_F(FerryLinkTest, NoneRunningIsStartedOnceAndTheReplyIsNotLookedAt)
{
    stub_.Set("KVX_FERRYSTUB_CLOSING", "1");
    stub_.Set("KVX_FERRYSTUB_READY_MS", "200");
    stub_.Apply();
    FerryLink::CFerryLink link(ProgramFolder(), [] { return true; });
    link.SetWaitSteps(1200, 100);
    const os::bus::SendResult sent = link.Deliver(FERRY_MSG_UPLOAD_TASK, "x");
    ASSERT_TRUE(sent.Ok());
    EXPECT_EQ(sent.reply, 0);
    EXPECT_EQ(stub_.Starts().size(), 1u);
    EXPECT_EQ(stub_.Received().size(), 1u);
    stub_.EndStubs();
    EXPECT_EQ(FerryLink::HandOff(ProgramFolder(), FERRY_MSG_UPLOAD_TASK, "x", [] { return true; }), 1);
}

// A transfer manager whose close procedure has begun takes no task: a hand-off that finds it so, or
// whose task it refuses because its close began after the look, waits until it has ended and hands
// the task to a new one. Without that the task was lost: none found, or a refusal counted as made.
TEST_F(FerryLinkTest, ATransferManagerThatIsClosingIsOutlivedAndANewOneTakesTheTask)
{
    const struct {
        const char* closes;  // when the first stub begins to close
        int raises;          // raises recorded: the closing one is raised only when it closes then
    } cases[] = {{"1500", 1}, {"raise", 2}};
    for (const auto& c : cases) {
        stub_.Set("KVX_FERRYSTUB_FIRST_CLOSES", c.closes);
        stub_.Set("KVX_FERRYSTUB_CLOSE_MS", "1500");
        RunStub();
        if (std::string(c.closes) != "raise") {
            // Looked for once its close has begun: its window is there, its ready event is not.
            for (int i = 0; i < 300 && os::NamedEvent::Open(FerryLink::kFerryReadyEvent); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ASSERT_FALSE(os::NamedEvent::Open(FerryLink::kFerryReadyEvent)) << c.closes;
            ASSERT_TRUE(os::bus::FindWindow(FerryLink::kFerryTitle)) << c.closes;
        }
        int asked = 0;
        EXPECT_EQ(FerryLink::HandOff(ProgramFolder(), FERRY_MSG_DOWNLOAD_TASK, "cd", [&] { return ++asked, true; }), 1)
            << c.closes;
        const std::vector<int> starts = stub_.Starts();
        ASSERT_EQ(starts.size(), 2u) << c.closes;
        EXPECT_EQ(stub_.Raises().size(), static_cast<size_t>(c.raises)) << c.closes;
        EXPECT_EQ(stub_.Raises().back(), starts.back()) << c.closes;
        ASSERT_EQ(stub_.Received(), std::vector<std::string>{"1-7000.bin"}) << c.closes;
        EXPECT_EQ(stub_.Payload("1-7000.bin"), "cd");
        EXPECT_EQ(asked, 0) << c.closes;
        stub_.EndStubs();
    }
}

// Waits that run out ask through the callback: no callback, or false, gives up and sends nothing;
// true goes on waiting with the limit doubled.
TEST_F(FerryLinkTest, AWaitThatRunsOutAsksAndNoStopsTheHandOff)
{
    struct Case {
        const char* title;    // the stub's window title
        const char* readyMs;  // when it sets its ready event
    } cases[] = {
        {"别的窗口", "0"},             // its window never shows
        {"上传下载管理器", "600000"},  // its window shows but never gets ready
    };
    for (const Case& c : cases) {
        stub_.Set("KVX_FERRYSTUB_TITLE", c.title);
        stub_.Set("KVX_FERRYSTUB_READY_MS", c.readyMs);
        stub_.Apply();
        std::vector<bool> answers = {true, false};
        size_t asked = 0;
        FerryLink::CFerryLink link(ProgramFolder(), [&] { return asked < answers.size() && answers[asked++]; });
        link.SetWaitSteps(5, 10);
        EXPECT_FALSE(link.Deliver(FERRY_MSG_UPLOAD_TASK, "x").Ok()) << c.title;
        EXPECT_EQ(asked, 2u) << c.title;
        EXPECT_TRUE(stub_.Received().empty()) << c.title;
        stub_.EndStubs();

        FerryLink::CFerryLink silent(ProgramFolder());
        silent.SetWaitSteps(5, 10);
        EXPECT_FALSE(silent.FindFerryWindow().has_value()) << "no callback: give up";
        stub_.EndStubs();
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "BusPeerRun.h"
#include "os/Files.h"
#include "os/NamedEvent.h"
#include "os/NamedMapping.h"
#include "os/Process.h"
#include "os/RuntimeFolder.h"

namespace {

CString EventName(const wchar_t* what)
{
    return CString::Formatted(L"NamedEventTest-%d-%s", static_cast<int>(::getpid()), what);
}

}  // namespace

TEST(NamedEvent, ManualResetStates)
{
    const CString name = EventName(L"states");
    EXPECT_EQ(os::NamedEvent::Open(name), nullptr);
    auto event = os::NamedEvent::Create(name);
    ASSERT_NE(event, nullptr);
    EXPECT_FALSE(event->IsSet());
    // Nobody sets it: the wait ends at its time-out.
    EXPECT_FALSE(event->Wait(50));
    event->Set();
    // Manual reset: it stays set for every wait until reset.
    EXPECT_TRUE(event->Wait(0));
    EXPECT_TRUE(event->Wait(0));
    auto opened = os::NamedEvent::Open(name);
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->IsSet());
    // Creating an event that is held opens it as it is.
    EXPECT_TRUE(os::NamedEvent::Create(name)->IsSet());
    opened->Reset();
    EXPECT_FALSE(event->Wait(0));
}

TEST(NamedEvent, EndsWithItsLastHolder)
{
    const CString name = EventName(L"lifetime");
    auto event = os::NamedEvent::Create(name);
    ASSERT_NE(event, nullptr);
    event->Set();
    auto second = os::NamedEvent::Open(name);
    ASSERT_NE(second, nullptr);
    const std::string file = os::NativePath(os::GetRuntimeFolder() + L"event-" + os::RuntimeFileName(name));
    event.reset();
    EXPECT_EQ(::access(file.c_str(), F_OK), 0);  // another holder keeps it
    second.reset();
    // Gone with its last holder: it cannot be opened, and a new one starts unset.
    EXPECT_NE(::access(file.c_str(), F_OK), 0);
    EXPECT_EQ(os::NamedEvent::Open(name), nullptr);
    auto again = os::NamedEvent::Create(name);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsSet());
}

TEST(NamedEvent, SetWakesAWaiterWithoutLimit)
{
    auto event = os::NamedEvent::Create(EventName(L"waiter"));
    ASSERT_NE(event, nullptr);
    bool woke = false;
    std::thread waiter([&] { woke = event->Wait(-1); });
    event->Set();
    waiter.join();
    EXPECT_TRUE(woke);
}

// The setter's wait for its signal to be taken: a reset wakes it.
TEST(NamedEvent, ResetWakesASetterWaitingForIt)
{
    auto event = os::NamedEvent::Create(EventName(L"taken"));
    ASSERT_NE(event, nullptr);
    EXPECT_TRUE(event->WaitReset(0)) << "an unset event is reset already";
    event->Set();
    EXPECT_FALSE(event->WaitReset(20));
    bool taken = false;
    std::thread setter([&] { taken = event->WaitReset(-1); });
    ASSERT_TRUE(event->Wait(-1));
    event->Reset();
    setter.join();
    EXPECT_TRUE(taken);
}

TEST(NamedEvent, SeenAcrossProcesses)
{
    const CString name = EventName(L"ready");
    auto event = os::NamedEvent::Create(name);
    ASSERT_NE(event, nullptr);
    os::process::ProcessId pid = 0;
    ASSERT_TRUE(os::process::Start(BusPeerProgram(), {L"set-event", name}, pid));
    EXPECT_TRUE(event->Wait(60000));
    int code = -1;
    EXPECT_EQ(os::process::Wait(pid, 60000, &code), os::process::WaitResult::Exited);
    EXPECT_EQ(code, 0);
    // A child that finds no event says so.
    ASSERT_TRUE(os::process::Start(BusPeerProgram(), {L"set-event", EventName(L"nobody")}, pid));
    EXPECT_EQ(os::process::Wait(pid, 60000, &code), os::process::WaitResult::Exited);
    EXPECT_EQ(code, 1);
}

// The two last holders of a named event or block, ending at the same moment (a program that took the other's
// signal ends its event as the signalling program ends its own), leave no file in the runtime folder: each saw
// the other still holding it, and neither removed it.
TEST(NamedEvent, TwoLastHoldersEndingAtOnceLeaveNoFile)
{
    struct Holders {
        std::shared_ptr<void> first, second;
    };
    const struct {
        const char* what;
        std::function<Holders(const CString&)> take;
        std::function<CString(const CString&)> file;
    } kinds[] = {
        {"an event",
         [](const CString& name) {
             return Holders{std::shared_ptr<void>(os::NamedEvent::Create(name)),
                            std::shared_ptr<void>(os::NamedEvent::Open(name))};
         },
         [](const CString& name) { return os::GetRuntimeFolder() + L"event-" + os::RuntimeFileName(name); }},
        {"a block",
         [](const CString& name) {
             return Holders{std::shared_ptr<void>(os::NamedMapping::Create(name, 64)),
                            std::shared_ptr<void>(os::NamedMapping::Open(name))};
         },
         [](const CString& name) { return os::NamedMapping::PathOf(name); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        const CString name = EventName(L"together");
        // Rounds enough that the two ends meet: both asked before either let go, once in tens of rounds here.
        for (int round = 0; round < 2000; ++round) {
            Holders holders = kind.take(name);
            ASSERT_NE(holders.first, nullptr);
            ASSERT_NE(holders.second, nullptr);
            std::atomic<int> ready{0};
            auto end = [&ready](std::shared_ptr<void>& holder) {
                ready.fetch_add(1);
                while (ready.load() < 2) {}
                holder.reset();
            };
            std::thread other(end, std::ref(holders.second));
            end(holders.first);
            other.join();
            ASSERT_FALSE(os::PathExists(kind.file(name))) << "round " << round;
        }
    }
}

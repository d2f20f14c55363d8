#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BusPeerRun.h"
#include "os/MessageBus.h"
#include "os/Module.h"
#include "os/NamedEvent.h"
#include "os/Process.h"
#include "os/RuntimeFolder.h"
#include "os/TextCodec.h"

namespace bus = os::bus;

namespace {

// Tests run side by side: every title carries the process id.
CString Title(const wchar_t* what)
{
    return CString::Formatted(L"MessageBusTest %d %s", static_cast<int>(::getpid()), what);
}

// A window on the bus thread that counts its messages and answers their payload size.
struct CountingWindow {
    explicit CountingWindow(const CString& title)
        : window(title, [this](const os::COPYDATASTRUCT& cds) {
              ++count;
              last.assign(static_cast<const char*>(cds.lpData ? cds.lpData : ""), cds.cbData);
              lastCode = cds.dwData;
              return static_cast<std::intptr_t>(cds.cbData);
          })
    {}
    std::atomic<int> count{0};
    std::string last;
    std::uintptr_t lastCode = 0;
    bus::BusWindow window;
};

// A child process that the test ends if it is still there.
struct Child {
    ~Child()
    {
        if (pid && os::process::IsRunning(pid)) os::process::Terminate(pid);
    }
    os::process::ProcessId pid = 0;
};

constexpr int kChildLimitMs = 120000;

}  // namespace

TEST(MessageBus, PeerCredentialRule)
{
    const struct {
        unsigned peer;
        unsigned own;
        bool allowed;
    } cases[] = {
        {1000, 1000, true}, {0, 0, true}, {1001, 1000, false}, {0, 1000, false}, {1000, 0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(bus::PeerAllowed(c.peer, c.own), c.allowed) << c.peer << " " << c.own;
}

TEST(MessageBus, LooksUpByTitle)
{
    CountingWindow upper(Title(L"Tavrel QX"));
    CountingWindow lower(Title(L"tavrel qx"));
    ASSERT_TRUE(upper.window.IsRegistered());
    const struct {
        CString title;
        bus::TitleMatch match;
        std::size_t found;
    } cases[] = {
        {Title(L"Tavrel QX"), bus::TitleMatch::Exact, 1},
        {Title(L"TAVREL QX"), bus::TitleMatch::Exact, 0},
        {Title(L"TAVREL QX"), bus::TitleMatch::IgnoreCase, 2},
        {Title(L"Tavrel"), bus::TitleMatch::Contains, 1},
        {Title(L""), bus::TitleMatch::Contains, 2},
        {Title(L"Tavrel"), bus::TitleMatch::Exact, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(bus::FindWindows(c.title, c.match).size(), c.found) << c.title.GetString();

    const auto found = bus::FindWindows(Title(L"Tavrel QX"));
    ASSERT_EQ(found.size(), 1u);
    // The owner comes from the peer credentials: this process and its program folder.
    EXPECT_EQ(found[0].pid, static_cast<int>(::getpid()));
    EXPECT_EQ(found[0].programFolder, os::GetProgramFolder());
    EXPECT_EQ(found[0].address, upper.window.Ref().address);

    // A title that changes is found under the new title only.
    upper.window.SetTitle(Title(L"上传下载管理器"));
    EXPECT_TRUE(bus::FindWindows(Title(L"Tavrel QX")).empty());
    ASSERT_EQ(bus::FindWindows(Title(L"上传下载管理器")).size(), 1u);
    EXPECT_EQ(bus::FindWindows(Title(L"上传下载"), bus::TitleMatch::Contains).size(), 1u);
}

TEST(MessageBus, DeliversPayloadAndReply)
{
    CountingWindow target(Title(L"deliver"));
    const auto found = bus::FindWindows(Title(L"deliver"));
    ASSERT_EQ(found.size(), 1u);
    const std::string payload("a\0b\nc", 5);
    auto result = bus::SendMessageTimeout(found[0], 7003, payload.data(), payload.size());
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.reply, 5);
    EXPECT_EQ(target.last, payload);
    EXPECT_EQ(target.lastCode, 7003u);
    // An empty payload arrives as no data at all.
    result = bus::SendMessage(found[0], 7009, nullptr, 0);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.reply, 0);
    EXPECT_EQ(target.count, 2);
}

// A payload reaches the handler byte for byte at every size: those a sender copies behind the
// header into one write and the larger ones it writes from where they are, those the window's first
// read takes whole and those whose rest takes more reads. Each byte tells its place, so a payload
// shifted by a header or cut short at a buffer's end shows.
TEST(MessageBus, PayloadsOfEverySizeArriveWhole)
{
    CountingWindow target(Title(L"whole"));
    const auto found = bus::FindWindows(Title(L"whole"));
    ASSERT_EQ(found.size(), 1u);
    const std::size_t sizes[] = {1,
                                 15,
                                 16,
                                 17,
                                 8 * 1024 - 1,
                                 8 * 1024,
                                 8 * 1024 + 1,
                                 16 * 1024 - 16,
                                 16 * 1024,
                                 16 * 1024 + 1,
                                 16 * 1024 + 17,
                                 65537,
                                 300000};
    std::uintptr_t code = 100;
    for (const std::size_t size : sizes) {
        std::string payload(size, '\0');
        for (std::size_t i = 0; i < size; ++i) payload[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
        const auto result = bus::SendMessageTimeout(found[0], ++code, payload.data(), payload.size());
        ASSERT_TRUE(result.Ok()) << size;
        EXPECT_EQ(result.reply, static_cast<std::intptr_t>(size));
        EXPECT_EQ(target.lastCode, code) << size;
        EXPECT_TRUE(target.last == payload) << size;
    }
}

TEST(MessageBus, PayloadCap)
{
    CountingWindow target(Title(L"cap"));
    const auto found = bus::FindWindows(Title(L"cap"));
    ASSERT_EQ(found.size(), 1u);
    std::string payload(bus::kMaxPayload, 'x');
    auto result = bus::SendMessageTimeout(found[0], 1, payload.data(), payload.size());
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.reply, static_cast<std::intptr_t>(bus::kMaxPayload));
    payload += 'x';
    EXPECT_EQ(bus::SendMessageTimeout(found[0], 1, payload.data(), payload.size()).status, bus::SendStatus::TooLarge);
    EXPECT_EQ(target.count, 1);

    // A sender that skips the check and announces more is cut off by the window.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    std::strcpy(sa.sun_path, found[0].address.c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)), 0);
    const std::uint32_t header[4] = {1, static_cast<std::uint32_t>(bus::kMaxPayload + 1), 1, 0};
    ASSERT_EQ(::send(fd, header, sizeof(header), MSG_NOSIGNAL), static_cast<ssize_t>(sizeof(header)));
    char reply[16];
    EXPECT_EQ(::recv(fd, reply, sizeof(reply), 0), 0);
    ::close(fd);
    EXPECT_EQ(target.count, 1);

    // So is one that sends its next request before the reply to the first.
    const int early = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(early, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)), 0);
    const std::uint32_t one[4] = {1, 1, 1, 0};
    std::string twoRequests;
    for (int i = 0; i < 2; ++i) twoRequests.append(reinterpret_cast<const char*>(one), sizeof(one)).append("y");
    ASSERT_EQ(::send(early, twoRequests.data(), twoRequests.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(twoRequests.size()));
    EXPECT_EQ(::recv(early, reply, sizeof(reply), 0), 0);
    ::close(early);
    EXPECT_EQ(target.count, 1);
}

// A window's server reads a request with what follows its header, up to 16 KiB at once, and is told
// of a connection only when bytes come: bytes already there behind a request that filled a read are
// answered or cut off, never left unread while the sender waits.
TEST(MessageBus, BytesBehindARequestAreAnsweredOrCutOffNeverLeftWaiting)
{
    CountingWindow target(Title(L"behind"));
    const auto found = bus::FindWindows(Title(L"behind"));
    ASSERT_EQ(found.size(), 1u);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    std::strcpy(sa.sun_path, found[0].address.c_str());
    const struct {
        std::uint32_t firstPayload;
        const char* what;
    } cases[] = {
        {1, "the next request read with the first"},
        {16 * 1024, "the first fills the read of its header"},
        {20000, "the first's rest fills the second read"},
    };
    for (const auto& c : cases) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)), 0) << c.what;
        const timeval limit{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        const std::uint32_t first[4] = {1, c.firstPayload, 1, 0};
        const std::uint32_t second[4] = {1, 1, 2, 0};
        std::string bytes(reinterpret_cast<const char*>(first), sizeof(first));
        bytes.append(c.firstPayload, 'x');
        bytes.append(reinterpret_cast<const char*>(second), sizeof(second)).append("y");
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())) << c.what;
        char reply[16];
        int replies = 0;
        ssize_t n;
        while (replies < 2 && (n = ::recv(fd, reply, sizeof(reply), MSG_WAITALL)) == sizeof(reply)) ++replies;
        if (replies < 2) {
            EXPECT_EQ(n, 0) << c.what << ": left waiting after " << replies << " replies";
        }
        ::close(fd);
    }
}

TEST(MessageBus, HiddenWindowGetsNothingAndSharedTitleGetsAll)
{
    CountingWindow first(Title(L"shared"));
    CountingWindow second(Title(L"shared"));
    CountingWindow hidden(Title(L"shared"));
    const bus::WindowRef hiddenRef = hidden.window.Ref();
    hidden.window.SetVisible(false);

    const auto found = bus::FindWindows(Title(L"shared"));
    ASSERT_EQ(found.size(), 2u);
    for (const auto& w : found) EXPECT_TRUE(bus::SendMessageTimeout(w, 7003, "x", 1).Ok());
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(second.count, 1);
    // Not even a sender that knew it before it was hidden reaches it.
    EXPECT_EQ(bus::SendMessageTimeout(hiddenRef, 7003, "x", 1).status, bus::SendStatus::Refused);
    EXPECT_EQ(hidden.count, 0);

    hidden.window.SetVisible(true);
    EXPECT_EQ(bus::FindWindows(Title(L"shared")).size(), 3u);
}

// The design's FindWindow finds a window kept hidden (a program in the tray); the visible-only
// look-ups still do not. A hidden window takes the show-and-activate request and nothing else; once
// its handler showed it, messages reach it.
TEST(MessageBus, FindWindowSeesHiddenWindowsAndShowAndActivateReachesThem)
{
    CountingWindow tray(Title(L"tray"));
    std::atomic<int> activations{0};
    tray.window.SetActivateHandler([&] {
        ++activations;
        tray.window.SetVisible(true);
    });
    tray.window.SetVisible(false);
    EXPECT_TRUE(bus::FindWindows(Title(L"tray")).empty());
    const std::optional<bus::WindowRef> found = bus::FindWindow(Title(L"tray"));
    ASSERT_TRUE(found.has_value());
    EXPECT_FALSE(found->visible);
    EXPECT_EQ(found->pid, static_cast<int>(::getpid()));
    EXPECT_EQ(bus::SendMessageTimeout(*found, 7001, "x", 1).status, bus::SendStatus::Refused);

    const bus::SendResult raised = bus::ShowAndActivate(*found);
    ASSERT_TRUE(raised.Ok());
    EXPECT_EQ(raised.reply, 1);
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(bus::SendMessageTimeout(*found, 7001, "x", 1).Ok());
    EXPECT_EQ(tray.count, 1);
    EXPECT_FALSE(bus::FindWindow(Title(L"tra")).has_value()) << "the title matches exactly";

    // Without an activate handler the request is refused, visible or not; a closed window is gone.
    CountingWindow plain(Title(L"plain"));
    EXPECT_EQ(bus::ShowAndActivate(plain.window.Ref()).status, bus::SendStatus::Refused);
    EXPECT_EQ(plain.count, 0);
    bus::WindowRef gone;
    {
        CountingWindow closing(Title(L"gone"));
        closing.window.SetActivateHandler([] {});
        gone = closing.window.Ref();
    }
    EXPECT_FALSE(bus::FindWindow(Title(L"gone")).has_value());
    EXPECT_FALSE(bus::ShowAndActivate(gone).Ok());
}

TEST(MessageBus, ClosedWindowIsGone)
{
    bus::WindowRef ref;
    {
        CountingWindow target(Title(L"closing"));
        ref = target.window.Ref();
        ASSERT_TRUE(bus::SendMessageTimeout(ref, 1, "x", 1).Ok());  // leaves a pooled connection
    }
    EXPECT_TRUE(bus::FindWindows(Title(L"closing")).empty());
    EXPECT_FALSE(bus::SendMessageTimeout(ref, 1, "x", 1).Ok());
}

namespace {

// An owner thread whose loop watches its posted server's descriptor, as the UI kit's main loop
// does, with the server reading on the owner thread the connections it has answered on. Work for
// the owner thread goes through Run.
class ReadingOwner {
public:
    ReadingOwner()
    {
        std::promise<void> started;
        m_thread = std::thread([this, &started] {
            m_server = bus::Server::Posted(nullptr);
            m_ownerReads = m_server->SetOwnerReads();
            started.set_value();
            while (!m_stop) {
                pollfd p{m_server->PendingFd(), POLLIN, 0};
                ::poll(&p, 1, 20);
                m_server->RunPending();
                RunQueued();
            }
            m_window.reset();
            m_server.reset();
        });
        started.get_future().wait();
    }
    ~ReadingOwner()
    {
        m_stop = true;
        m_thread.join();
    }
    void Run(std::function<void()> work)
    {
        std::packaged_task<void()> task(std::move(work));
        std::future<void> done = task.get_future();
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_queue.push_back(std::move(task));
        }
        done.wait();
    }
    bool OwnerReads() const { return m_ownerReads; }
    bus::Server& Server() { return *m_server; }
    std::unique_ptr<bus::BusWindow> m_window;  // the owner thread's only

private:
    void RunQueued()
    {
        for (;;) {
            std::packaged_task<void()> task;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                if (m_queue.empty()) return;
                task = std::move(m_queue.front());
                m_queue.pop_front();
            }
            task();
        }
    }
    std::unique_ptr<bus::Server> m_server;
    bool m_ownerReads = false;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::deque<std::packaged_task<void()>> m_queue;
    std::thread m_thread;
};

}  // namespace

TEST(MessageBus, OwnerThatReadsItsConnectionsServesStreamsInOrderAndLetsClosedWindowsGo)
{
    ReadingOwner owner;
    ASSERT_TRUE(owner.OwnerReads());
    std::vector<std::string> got;  // the owner thread's
    bool elsewhere = false;
    bus::WindowRef ref;
    owner.Run([&] {
        const std::thread::id ownerId = std::this_thread::get_id();
        owner.m_window = std::make_unique<bus::BusWindow>(
            Title(L"reading owner"),
            [&, ownerId](const os::COPYDATASTRUCT& cds) {
                elsewhere = elsewhere || std::this_thread::get_id() != ownerId;
                got.emplace_back(static_cast<const char*>(cds.lpData), cds.cbData);
                return static_cast<std::intptr_t>(cds.dwData);
            },
            &owner.Server());
        ref = owner.m_window->Ref();
    });

    // A stream on one kept connection: each message answered, all handled on the owner thread, in
    // the order sent. Then the owner sends to its own window, served while it waits.
    std::vector<std::string> sent;
    for (int i = 0; i < 300; ++i) {
        sent.push_back("m" + std::to_string(i));
        const bus::SendResult r =
            bus::SendMessageTimeout(ref, static_cast<std::uintptr_t>(i), sent.back().data(), sent.back().size(), 5000);
        ASSERT_TRUE(r.Ok()) << i;
        EXPECT_EQ(r.reply, i);
    }
    owner.Run([&] {
        for (int i = 0; i < 2; ++i) {
            sent.push_back("own" + std::to_string(i));
            EXPECT_EQ(bus::SendMessageTimeout(ref, 7, sent.back().data(), sent.back().size(), 5000).reply, 7) << i;
        }
    });
    owner.Run([&] {
        EXPECT_EQ(got, sent);
        EXPECT_FALSE(elsewhere);
    });

    // Hidden, a window kept reading refuses; shown again it serves.
    owner.Run([&] { owner.m_window->SetVisible(false); });
    EXPECT_EQ(bus::SendMessageTimeout(ref, 1, "x", 1, 5000).status, bus::SendStatus::Refused);
    owner.Run([&] { owner.m_window->SetVisible(true); });
    EXPECT_EQ(bus::SendMessageTimeout(ref, 1, "x", 1, 5000).reply, 1);

    // Closed, its kept connections are let go: the send fails at once (the connection closed
    // under it or no window to connect to), instead of waiting for a reply that never comes.
    owner.Run([&] { owner.m_window.reset(); });
    const bus::SendResult afterClose = bus::SendMessageTimeout(ref, 1, "x", 1, 5000);
    EXPECT_FALSE(afterClose.Ok());
    EXPECT_NE(afterClose.status, bus::SendStatus::TimedOut);
}

TEST(MessageBus, ThreadServesItsOwnWindowWhileWaiting)
{
    // A thread that sends to a window it serves itself gets the message while it waits for the
    // reply, as a window sending to itself does.
    std::intptr_t reply = -1;
    std::thread([&] {
        bus::Server& server = bus::Server::ForThisThread();
        bus::BusWindow own(
            Title(L"self"), [](const os::COPYDATASTRUCT& cds) { return static_cast<std::intptr_t>(cds.dwData); },
            &server);
        reply = bus::SendMessageTimeout(own.Ref(), 42, nullptr, 0).reply;
    }).join();
    EXPECT_EQ(reply, 42);
}

TEST(MessageBus, ReceiverThatHangsOrDiesFailsTheSend)
{
    const CString title = Title(L"child");
    const CString readyName = Title(L"child-ready");
    const CString handlingName = Title(L"child-handling");
    auto ready = os::NamedEvent::Create(readyName);
    auto handling = os::NamedEvent::Create(handlingName);
    const CString releaseEventName = Title(L"child-release");
    auto release = os::NamedEvent::Create(releaseEventName);
    ASSERT_TRUE(ready && handling && release);
    Child child;
    ASSERT_TRUE(os::process::Start(BusPeerProgram(), {L"serve", title, readyName}, child.pid));
    ASSERT_TRUE(ready->Wait(kChildLimitMs));
    const auto found = bus::FindWindows(title);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].pid, static_cast<int>(::getpid()));
    EXPECT_EQ(found[0].programFolder, os::GetProgramFolder());
    EXPECT_EQ(bus::SendMessageTimeout(found[0], 1, "abc", 3).reply, 3);

    // The handler does not answer in time: the send gives up at its time-out, and the window
    // serves again once its handler is done.
    const std::string releaseName = os::text::ToUtf8(releaseEventName);
    EXPECT_EQ(bus::SendMessageTimeout(found[0], 3, releaseName.data(), releaseName.size(), 200).status,
              bus::SendStatus::TimedOut);
    release->Set();
    EXPECT_EQ(bus::SendMessageTimeout(found[0], 1, "abcd", 4, kChildLimitMs).reply, 4);

    // The receiver dies while it handles a message: the send fails at once, not at its time-out.
    const std::string hangName = os::text::ToUtf8(handlingName);
    auto killed = std::async(std::launch::async, [&] {
        return bus::SendMessageTimeout(found[0], 2, hangName.data(), hangName.size(), kChildLimitMs).status;
    });
    ASSERT_TRUE(handling->Wait(kChildLimitMs));
    ASSERT_TRUE(os::process::Terminate(child.pid));
    EXPECT_EQ(killed.get(), bus::SendStatus::Broken);
    // Its files are cleared by the next look-up, and so is the socket of a window it had not yet
    // described when it ended.
    const std::string lone =
        os::NativePath(os::GetRuntimeFolder()) + "bus/" + std::to_string(static_cast<int>(child.pid)) + "-99.sock";
    ASSERT_TRUE(os::WriteFile(os::FromNativePath(lone), ""));
    EXPECT_TRUE(bus::FindWindows(title).empty());
    EXPECT_FALSE(os::PathExists(os::FromNativePath(lone)));
}

TEST(MessageBus, ASendOnAKeptConnectionWaitsItsWholeTimeOut)
{
    // The second send's time-out is longer than the first's but less than twice it, so the kept
    // connection's receive time-out (the first's) is not set again: a receive that timed out then
    // must wait for the rest, not give up early. Sent from a thread that serves no windows.
    bus::BusWindow window(Title(L"slow second"), [](const os::COPYDATASTRUCT& cds) {
        if (cds.dwData == 2) std::this_thread::sleep_for(std::chrono::milliseconds(800));
        return static_cast<std::intptr_t>(cds.dwData);
    });
    const bus::WindowRef ref = window.Ref();
    const auto statuses = std::async(std::launch::async, [&] {
                              const bus::SendStatus first = bus::SendMessageTimeout(ref, 1, "x", 1, 600).status;
                              const bus::SendResult second = bus::SendMessageTimeout(ref, 2, "x", 1, 1100);
                              return std::make_pair(first, second);
                          }).get();
    EXPECT_EQ(statuses.first, bus::SendStatus::Ok);
    EXPECT_EQ(statuses.second.status, bus::SendStatus::Ok);
    EXPECT_EQ(statuses.second.reply, 2);
}

TEST(MessageBus, AWindowThatGoesWaitsForItsHandlerOnAnotherThread)
{
    std::promise<void> entered;
    std::atomic<bool> done{false};
    auto window = std::make_unique<bus::BusWindow>(Title(L"going"), [&](const os::COPYDATASTRUCT&) {
        entered.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        done = true;
        return std::intptr_t{7};
    });
    const bus::WindowRef ref = window->Ref();
    auto reply = std::async(std::launch::async, [&] { return bus::SendMessageTimeout(ref, 1, "x", 1).reply; });
    entered.get_future().wait();
    window.reset();
    EXPECT_TRUE(done);
    EXPECT_EQ(reply.get(), 7);
}

TEST(MessageBus, TwoProgramsSendingToEachOtherBothFinish)
{
    // Each program's main thread serves its own window and sends to the other's; without serving
    // while waiting, the first crossing would deadlock.
    constexpr int kMessages = 3000;
    const CString a = Title(L"ping A"), b = Title(L"ping B");
    const CString readyA = Title(L"ready A"), readyB = Title(L"ready B");
    auto eventA = os::NamedEvent::Create(readyA);
    auto eventB = os::NamedEvent::Create(readyB);
    ASSERT_TRUE(eventA && eventB);
    Child childA, childB;
    const CString count = CString::Formatted(L"%d", kMessages);
    ASSERT_TRUE(os::process::Start(BusPeerProgram(), {L"pingpong", a, b, count, readyA, readyB}, childA.pid));
    ASSERT_TRUE(os::process::Start(BusPeerProgram(), {L"pingpong", b, a, count, readyB, readyA}, childB.pid));
    int codeA = -1, codeB = -1;
    EXPECT_EQ(os::process::Wait(childA.pid, kChildLimitMs, &codeA), os::process::WaitResult::Exited);
    EXPECT_EQ(os::process::Wait(childB.pid, kChildLimitMs, &codeB), os::process::WaitResult::Exited);
    EXPECT_EQ(codeA, 0);
    EXPECT_EQ(codeB, 0);
}

/*
 * Drives named pipes that are built on Unix domain sockets: naming, connecting, reading, writing
 * and closing, with the error codes each failure gives. A server end comes from Create and a
 * client end from Open; most tests get both, already connected, from a ConnectedPair. Calls that
 * block run in std::async or a thread while the test's own thread closes an end or connects one. A
 * wait that should last is shown by a short time-out, one that should end by a generous limit.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "TestKit/PipePair.h"
#include "os/Files.h"
#include "os/NamedPipe.h"
#include "os/RuntimeFolder.h"

namespace np = os::pipe;

namespace {

using TestKit::NewPipeName;
using ConnectedPair = TestKit::PipePair;

std::string SocketPathOf(const CString& name)
{
    // Drops the pipe prefix from the name; what is left is the socket's file name in the pipe
    // folder.
    return os::NativePath(os::GetRuntimeFolder() + L"pipe/" + name.Mid(CString(np::kPipePrefix).GetLength()));
}

// Collects bytes until `size` are there or a read gives something other than Data, so a short
// result means the stream ended early. Each read asks for no more than is still due, which leaves
// later bytes in the pipe for the next call.
std::string ReadExactly(np::NamedPipe& p, std::size_t size)
{
    std::string got;
    char buf[4096];
    while (got.size() < size) {
        const auto r = p.Read(buf, std::min(sizeof(buf), size - got.size()));
        if (r.status != np::ReadStatus::Data) break;
        got.append(buf, r.bytes);
    }
    return got;
}

}  // namespace

TEST(NamedPipe, ConnectsAndCarriesBytesBothWays)
{
    ConnectedPair pair;
    ASSERT_TRUE(pair.server);
    ASSERT_TRUE(pair.connected);
    ASSERT_TRUE(pair.client);
    EXPECT_TRUE(pair.server->IsServer());
    EXPECT_TRUE(pair.server->IsConnected());
    EXPECT_FALSE(pair.client->IsServer());

    // Only the user may reach the socket.
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link put in the socket's place would fail the
    // S_ISSOCK check.
    ASSERT_EQ(::lstat(SocketPathOf(pair.name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::lstat(os::NativePath(os::GetRuntimeFolder() + L"pipe").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    ASSERT_TRUE(pair.client->Write("to server", 9));
    EXPECT_EQ(ReadExactly(*pair.server, 9), "to server");
    ASSERT_TRUE(pair.server->Write("to client", 9));
    EXPECT_EQ(ReadExactly(*pair.client, 9), "to client");

    // The name goes with its server end.
    pair.server.reset();
    EXPECT_NE(::lstat(SocketPathOf(pair.name).c_str(), &st), 0);
}

TEST(NamedPipe, AbsentOrInvalidNamesFailAtOnce)
{
    struct Case {
        CString name;
        unsigned error;
    };
    // The bare prefix names no pipe, and 200 letters are more than a Unix socket address has room
    // for. The first name is well formed but has no server, hence the other code.
    const Case cases[] = {
        {NewPipeName(), np::kErrorFileNotFound},
        {L"no-prefix", np::kErrorInvalidName},
        {CString(np::kPipePrefix), np::kErrorInvalidName},
        {CString(np::kPipePrefix) + CString(200, L'A'), np::kErrorInvalidName},
    };
    for (const Case& c : cases) {
        // Reset for each case, so a code left by the one before cannot pass for this one's.
        unsigned error = 0;
        EXPECT_EQ(np::NamedPipe::Open(c.name, &error), nullptr) << c.name.c_str();
        EXPECT_EQ(error, c.error) << c.name.c_str();
    }
    unsigned error = 0;
    EXPECT_EQ(np::NamedPipe::Create(L"no-prefix", &error), nullptr);
    EXPECT_EQ(error, np::kErrorInvalidName);
}

TEST(NamedPipe, OneLiveInstancePerNameAndLeftSocketsAreReplaced)
{
    const CString name = NewPipeName();
    auto first = np::NamedPipe::Create(name);
    ASSERT_TRUE(first);
    unsigned error = 0;
    EXPECT_EQ(np::NamedPipe::Create(name, &error), nullptr);
    EXPECT_EQ(error, np::kErrorPipeBusy);
    // The path must be free before the bind below, which fails on an existing file.
    first.reset();

    // A socket bound by a process that ended without removing it: nobody listens there.
    const std::string path = SocketPathOf(name);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    // The extra byte copies the terminating zero.
    std::memcpy(sa.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof(sa)), 0);
    ::close(fd);
    // Closing the descriptor leaves the socket file on disk. A client is told the same as for an
    // absent name, and Create takes the name over instead of reporting it busy.
    EXPECT_EQ(np::NamedPipe::Open(name, &error), nullptr);
    EXPECT_EQ(error, np::kErrorFileNotFound);
    EXPECT_TRUE(np::NamedPipe::Create(name));
}

TEST(NamedPipe, SecondClientWaitsWhileBusyAndFailsWhenThePipeGoes)
{
    ConnectedPair pair;
    ASSERT_TRUE(pair.client);
    unsigned error = 0;
    // `error` is written by the other thread, so it may be read only once the future has delivered
    // its result.
    auto second = std::async(std::launch::async, [&] { return np::NamedPipe::Open(pair.name, &error); });
    // The instance is taken: the second client keeps waiting.
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    // With a time-out of 0 this only asks for the present state: the first client is connected,
    // and the waiting one changes nothing about that.
    EXPECT_TRUE(np::WaitForConnects({pair.server.get()}, 0));
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    pair.server->Close();
    ASSERT_EQ(second.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_EQ(error, np::kErrorFileNotFound);
}

TEST(NamedPipe, WaitForConnectsTimesOutUnlessEveryPipeHasItsClient)
{
    auto a = np::NamedPipe::Create(NewPipeName());
    auto b = np::NamedPipe::Create(NewPipeName());
    ASSERT_TRUE(a && b);
    // Before a client has come a write fails, and a read reports the listening state even with no
    // buffer to fill.
    EXPECT_FALSE(a->Write("x", 1));
    EXPECT_EQ(a->Read(nullptr, 0).error, np::kErrorPipeListening);

    auto opening = std::async(std::launch::async, [&] { return np::NamedPipe::Open(a->Name()); });
    // Only a gets a client, so the wait runs its full 300 ms and fails. That client stays
    // connected all the same, and the later wait counts it.
    EXPECT_FALSE(np::WaitForConnects({a.get(), b.get()}, 300));
    auto clientA = opening.get();
    ASSERT_TRUE(clientA);
    EXPECT_TRUE(a->IsConnected());
    EXPECT_FALSE(b->IsConnected());

    // Both awaited under one time-out, in either order of arrival.
    auto openingB = std::async(std::launch::async, [&] { return np::NamedPipe::Open(b->Name()); });
    EXPECT_TRUE(np::WaitForConnects({a.get(), b.get()}, 10000));
    EXPECT_TRUE(openingB.get());

    // Closing a server end from another thread ends a wait on it at once.
    auto c = np::NamedPipe::Create(NewPipeName());
    auto waiting = std::async(std::launch::async, [&] { return np::WaitForConnects({c.get()}, -1); });
    // Nothing makes the other thread reach its wait first, so the result must be false whether the
    // wait is already under way or starts on a closed pipe.
    c->Close();
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(waiting.get());
}

TEST(NamedPipe, ReadsReportBrokenWhenEitherEndCloses)
{
    {
        // The client goes: the server's read and write see the broken pipe.
        ConnectedPair pair;
        ASSERT_TRUE(pair.client);
        ASSERT_TRUE(pair.client->Write("ab", 2));
        pair.client.reset();
        char buf[8];
        // Bytes sent before the client closed are still delivered: this read gets the 2 of "ab",
        // and only the next one reports the break.
        auto r = pair.server->Read(buf, sizeof(buf));
        EXPECT_EQ(r.status, np::ReadStatus::Data);
        EXPECT_EQ(r.bytes, 2u);
        r = pair.server->Read(buf, sizeof(buf));
        EXPECT_EQ(r.status, np::ReadStatus::Broken);
        EXPECT_EQ(r.error, np::kErrorBrokenPipe);
        unsigned error = 0;
        EXPECT_FALSE(pair.server->Write("x", 1, &error));
        EXPECT_EQ(error, np::kErrorBrokenPipe);
    }
    {
        // This end is closed by another thread while a read waits on it.
        ConnectedPair pair;
        ASSERT_TRUE(pair.client);
        auto reading = std::async(std::launch::async, [&] {
            char buf[8];
            return pair.server->Read(buf, sizeof(buf));
        });
        // The time-out shows that the read is still waiting when Close is called.
        EXPECT_EQ(reading.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
        pair.server->Close();
        ASSERT_EQ(reading.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_EQ(reading.get().status, np::ReadStatus::Broken);
        char buf[8];
        EXPECT_EQ(pair.client->Read(buf, sizeof(buf)).status, np::ReadStatus::Broken);
    }
}

TEST(NamedPipe, WritesOfSeveralThreadsNeverInterleave)
{
    ConnectedPair pair;
    ASSERT_TRUE(pair.client);
    // Each write is far larger than the socket takes at once, so unlocked writers would mix.
    constexpr std::size_t kWrite = 512 * 1024;
    // Four threads with four writes of 512 KiB each make 8 MiB in all.
    constexpr int kThreads = 4;
    constexpr int kWritesEach = 4;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value because the loop goes on changing it while the threads run.
        writers.emplace_back([&, t] {
            const std::string block(kWrite, static_cast<char>('a' + t));
            for (int i = 0; i < kWritesEach; ++i) EXPECT_TRUE(pair.client->Write(block.data(), block.size()));
        });
    }
    // Read before joining: the writers block once the socket's buffers are full, so a join placed
    // first would never return.
    const std::string all = ReadExactly(*pair.server, kWrite * kThreads * kWritesEach);
    for (auto& w : writers) w.join();
    ASSERT_EQ(all.size(), kWrite * kThreads * kWritesEach);
    // The blocks may arrive in any order. Each stretch of 512 KiB has only to repeat its own first
    // letter.
    for (std::size_t at = 0; at < all.size(); at += kWrite)
        EXPECT_EQ(all.substr(at, kWrite).find_first_not_of(all[at]), std::string::npos)
            << "the write at " << at << " was interleaved";
}

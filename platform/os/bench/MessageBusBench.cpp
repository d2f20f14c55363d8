// The round trip of a 4 KiB message over the bus (send, handler on the bus thread, reply value)
// beside a plain Unix-socket ping-pong of the same size (4 KiB out, an 8-byte answer back) between
// two threads of this process. Three more ping-pongs take turns with them: the same one again, whose
// median beside the first's is the noise a ratio of this bench carries on this machine; one whose
// echo thread waits in an epoll set before it reads, as a thread serving several connections must
// (the bus thread serves every window of the process and their connections); and one shaped as the
// bus's wire (its frames, its calls, its receive time-out), the bound of the bus itself. The process is
// held to two CPUs, so every round's threads wake each other on the same pair.

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TestKit/BenchReporter.h"
#include "TestKit/BenchRounds.h"
#include "os/MessageBus.h"

namespace {

constexpr std::size_t kMessageBytes = 4096;
constexpr double kMinSeconds = 0.05;
constexpr int kRounds = 61;

bool ReadAll(int fd, void* buf, std::size_t n)
{
    auto* p = static_cast<char*>(buf);
    while (n) {
        const ssize_t r = ::read(fd, p, n);
        if (r <= 0) return false;
        p += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

bool WriteAll(int fd, const void* buf, std::size_t n)
{
    auto* p = static_cast<const char*>(buf);
    while (n) {
        const ssize_t r = ::send(fd, p, n, MSG_NOSIGNAL);
        if (r <= 0) return false;
        p += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

// Moves `total` bytes as a header and the rest, the second part `restSize` long, with recvmsg or
// sendmsg (`move`), as the bus's two ends do.
template <class Move>
bool MoveParts(int fd, void* head, std::size_t headSize, void* rest, std::size_t restSize, std::size_t total, Move move)
{
    for (std::size_t done = 0; done < total;) {
        iovec iov[2];
        std::size_t parts = 0;
        if (done < headSize) {
            iov[parts++] = {static_cast<char*>(head) + done, headSize - done};
            iov[parts++] = {rest, restSize};
        } else {
            iov[parts++] = {static_cast<char*>(rest) + (done - headSize), restSize - (done - headSize)};
        }
        msghdr msg{};
        msg.msg_iov = iov;
        msg.msg_iovlen = parts;
        const ssize_t r = move(fd, &msg);
        if (r <= 0) return false;
        done += static_cast<std::size_t>(r);
    }
    return true;
}

ssize_t Receive(int fd, msghdr* msg) { return ::recvmsg(fd, msg, 0); }
ssize_t Send(int fd, msghdr* msg) { return ::sendmsg(fd, msg, MSG_NOSIGNAL); }

enum class Shape {
    Plain,        // 4 KiB out with send, 8 bytes back, each end waiting in its read
    EchoInEpoll,  // the echo thread waits for each message in an epoll set (edge-triggered), then reads
    // As the bus's wire: a 16-byte header and the 4 KiB in one sendmsg, read with one recvmsg into the
    // header and a 16 KiB buffer after the epoll wait, a 16-byte answer, waited for with a receive
    // time-out on the sender's socket
    Wire,
};

void PingPong(benchmark::State& state, Shape shape)
{
    const std::string path = "/tmp/kvx-bench-" + std::to_string(::getpid()) + ".sock";
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    std::strcpy(sa.sun_path, path.c_str());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::unlink(path.c_str());
    if (::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) != 0 || ::listen(listener, 4) != 0) {
        state.SkipWithError("cannot listen");
        return;
    }
    constexpr std::size_t kHeader = 16, kAnswer = 16;
    std::thread echo([listener, shape] {
        const int fd = ::accept(listener, nullptr, nullptr);
        const int set = shape != Shape::Plain ? ::epoll_create1(EPOLL_CLOEXEC) : -1;
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLET;
        if (set >= 0) ::epoll_ctl(set, EPOLL_CTL_ADD, fd, &ev);
        std::string buf(shape == Shape::Wire ? 4 * kMessageBytes : kMessageBytes, '\0');
        char header[kHeader], answer[kAnswer] = {};
        for (;;) {
            if (set >= 0 && ::epoll_wait(set, &ev, 1, -1) < 0) break;
            const bool read = shape == Shape::Wire ? MoveParts(fd, header, kHeader, buf.data(), buf.size(),
                                                               kHeader + kMessageBytes, Receive)
                                                   : ReadAll(fd, buf.data(), buf.size());
            if (!read || !WriteAll(fd, answer, shape == Shape::Wire ? kAnswer : sizeof(std::int64_t))) break;
        }
        if (set >= 0) ::close(set);
        ::close(fd);
    });
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof(sa));
    if (shape == Shape::Wire) {
        const timeval limit{10, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    }
    std::string message(kMessageBytes, 'm');
    char header[kHeader] = {}, answer[kAnswer];
    for (auto _ : state) {
        const bool sent = shape == Shape::Wire ? MoveParts(fd, header, kHeader, message.data(), message.size(),
                                                           kHeader + kMessageBytes, Send)
                                               : WriteAll(fd, message.data(), message.size());
        if (!sent || !ReadAll(fd, answer, shape == Shape::Wire ? kAnswer : sizeof(std::int64_t))) {
            state.SkipWithError("ping-pong broke");
            break;
        }
        benchmark::DoNotOptimize(answer);
    }
    ::close(fd);
    echo.join();
    ::close(listener);
    ::unlink(path.c_str());
}

void MessageBus(benchmark::State& state)
{
    const CString title = CString::Formatted(L"MessageBusBench %d", static_cast<int>(::getpid()));
    os::bus::BusWindow window(title,
                              [](const os::COPYDATASTRUCT& cds) { return static_cast<std::intptr_t>(cds.cbData); });
    const auto found = os::bus::FindWindows(title);
    if (!window.IsRegistered() || found.size() != 1) {
        state.SkipWithError("no bus window");
        return;
    }
    const std::string message(kMessageBytes, 'm');
    for (auto _ : state) {
        const auto result = os::bus::SendMessageTimeout(found[0], os::WM_COPYDATA, message.data(), message.size());
        if (result.reply != static_cast<std::intptr_t>(kMessageBytes)) {
            state.SkipWithError("bus send failed");
            break;
        }
    }
}

// Sixty-one short rounds of each (the round trip is short and the machine noisy), in an interleaved
// order; the table's rows compare the medians.
void Rounds(benchmark::internal::Benchmark* b)
{
    b->MinTime(kMinSeconds)
        ->Repetitions(kRounds)
        ->ReportAggregatesOnly(true)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
}

// Each CPU's idle ticks so far ("cpuN ... idle" lines of /proc/stat), by CPU number.
std::map<int, long long> IdleTicks()
{
    std::map<int, long long> idle;
    std::ifstream stat("/proc/stat");
    std::string line;
    while (std::getline(stat, line)) {
        int cpu;
        long long user, nice, system, idleTicks;
        if (std::sscanf(line.c_str(), "cpu%d %lld %lld %lld %lld", &cpu, &user, &nice, &system, &idleTicks) == 5)
            idle[cpu] = idleTicks;
    }
    return idle;
}

// Holds the process (and the threads it starts) to the two CPUs it may run on that were idlest over
// a fifth of a second, and says which. Unheld, where the scheduler puts a round's two threads moved
// its round trip from 12 to 47 us on a machine shared with other work, run to run and side to side,
// far past the 5 % the goal is about; held, both sides pay the same wake-ups and the rows compare
// the work.
void HoldToTwoCpus()
{
    cpu_set_t allowed;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) return;
    const auto before = IdleTicks();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::vector<std::pair<long long, int>> idlest;  // idle ticks meanwhile, CPU
    for (const auto& [cpu, ticks] : IdleTicks()) {
        const auto was = before.find(cpu);
        if (cpu < CPU_SETSIZE && CPU_ISSET(cpu, &allowed) && was != before.end())
            idlest.emplace_back(ticks - was->second, cpu);
    }
    if (idlest.size() < 2) return;
    std::sort(idlest.rbegin(), idlest.rend());
    cpu_set_t two;
    CPU_ZERO(&two);
    CPU_SET(idlest[0].second, &two);
    CPU_SET(idlest[1].second, &two);
    if (::sched_setaffinity(0, sizeof two, &two) == 0)
        std::printf("held to CPUs %d and %d\n", idlest[0].second, idlest[1].second);
}

}  // namespace

BENCHMARK_CAPTURE(PingPong, Plain, Shape::Plain)->Apply(Rounds);
BENCHMARK_CAPTURE(PingPong, PlainAgain, Shape::Plain)->Apply(Rounds);
BENCHMARK_CAPTURE(PingPong, EchoInEpoll, Shape::EchoInEpoll)->Apply(Rounds);
BENCHMARK_CAPTURE(PingPong, Wire, Shape::Wire)->Apply(Rounds);
BENCHMARK(MessageBus)->Apply(Rounds);

int main(int argc, char** argv)
{
    HoldToTwoCpus();
    // They take turns, so none gets the machine's quiet moments alone.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    TestKit::TimesReporter reporter(benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    char minTime[32];
    std::snprintf(minTime, sizeof minTime, "/min_time:%.3f", kMinSeconds);
    const std::string median = std::string(minTime) + "/repeats:" + std::to_string(kRounds) + "/real_time_median";
    const double plain = reporter.Time("PingPong/Plain" + median), ours = reporter.Time("MessageBus" + median);
    const double again = reporter.Time("PingPong/PlainAgain" + median);
    const double polled = reporter.Time("PingPong/EchoInEpoll" + median);
    const double wire = reporter.Time("PingPong/Wire" + median);
    if (plain > 0 && ours > 0)
        TestKit::PrintGoalRow("a 4 KiB message's round trip over the bus, beside a Unix-socket ping-pong", ours, plain,
                              "us", "<= 1.05x", ours <= 1.05 * plain);
    // What the goal asks of the machine: a run whose two plain medians differ by more than 5 % cannot
    // tell the bus's 1.05 from the machine's noise.
    if (plain > 0 && again > 0)
        TestKit::PrintGoalRow("the same ping-pong again, beside the first (the noise of the ratio above)", again, plain,
                              "us", "0.95-1.05x", again >= 0.95 * plain && again <= 1.05 * plain);
    // And what the bus thread's design allows: its wait in an epoll set beside the plain echo's read.
    if (plain > 0 && polled > 0)
        TestKit::PrintGoalRow(
            "a ping-pong whose echo waits in an epoll set, beside the plain one (the bus "
            "thread's bound)",
            polled, plain, "us", "<= 1.05x", polled <= 1.05 * plain);
    // And what the bus's wire and time-outs allow: the same calls on the same frames, without the bus.
    if (plain > 0 && wire > 0)
        TestKit::PrintGoalRow("a ping-pong shaped as the bus's wire, beside the plain one (the bus's bound)", wire,
                              plain, "us", "<= 1.05x", wire <= 1.05 * plain);
    return 0;
}

// The round trip of a 4 KiB message over the bus (send, handler on the bus thread, reply value)
// beside a plain Unix-socket ping-pong of the same size (4 KiB out, an 8-byte answer back) between
// two threads of this process. Four more ping-pongs take turns with them: the same one again, whose
// figure beside the first's is the noise a ratio of this bench carries on this machine; one whose
// echo thread waits in an epoll set before it reads, as a thread serving several connections must
// (the bus thread serves every window of the process and their connections); one of the bus's
// wire's bytes alone (its frames with the plain ping-pong's calls); and one shaped as the bus's wire
// (its frames, its calls, its receive time-out), the bound of the bus itself. The sender
// and the serving threads are held to two CPUs, one each, so every side's threads wake each other
// across the same pair.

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
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TestKit/BenchRounds.h"
#include "os/MessageBus.h"

namespace {

constexpr std::size_t kMessageBytes = 4096;
// Rounds of a side: kGroups groups of kRoundsPerGroup rounds of kTrips round trips each.
constexpr int kTrips = 300;
constexpr int kGroups = 9;
constexpr int kRoundsPerGroup = 45;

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

// Reads up to `size` bytes into buf until `total` have come, with recv, as the bus's window reads
// a request (a frame's header and payload into one buffer, at most `size` bytes a call).
bool ReceiveFrame(int fd, char* buf, std::size_t size, std::size_t total)
{
    for (std::size_t done = 0; done < total;) {
        const ssize_t r = ::recv(fd, buf + done, size - done, 0);
        if (r <= 0) return false;
        done += static_cast<std::size_t>(r);
    }
    return true;
}

enum class Shape {
    Plain,        // 4 KiB out with send, 8 bytes back, each end waiting in its read
    EchoInEpoll,  // the echo thread waits for each message in an epoll set (edge-triggered), then reads
    // The bytes of the bus's wire alone: a 16-byte header and the 4 KiB in one send, a 16-byte
    // answer, each end waiting in its read
    WireBytes,
    // As the bus's wire: a 16-byte header and the 4 KiB in one send, read with one recv into a buffer
    // of the header and 16 KiB after the epoll wait, a 16-byte answer, waited for with a receive
    // time-out on the sender's socket
    Wire,
};

// One ping-pong: its echo thread, and the sender the thread that calls Trips.
class PingPong {
public:
    explicit PingPong(Shape shape) : shape_(shape)
    {
        static int serial = 0;
        path_ = "/tmp/kvx-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".sock";
        sockaddr_un sa{};
        sa.sun_family = AF_UNIX;
        std::strcpy(sa.sun_path, path_.c_str());
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::unlink(path_.c_str());
        if (::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) != 0 || ::listen(listener, 4) != 0) {
            ::close(listener);
            return;
        }
        echo_ = std::thread([listener, shape] {
            const int fd = ::accept(listener, nullptr, nullptr);
            ::close(listener);
            const int set = shape == Shape::EchoInEpoll || shape == Shape::Wire ? ::epoll_create1(EPOLL_CLOEXEC) : -1;
            epoll_event ev{};
            ev.events = EPOLLIN | EPOLLET;
            if (set >= 0) ::epoll_ctl(set, EPOLL_CTL_ADD, fd, &ev);
            const bool framed = shape == Shape::WireBytes || shape == Shape::Wire;
            std::string buf(shape == Shape::Wire ? kHeader + 4 * kMessageBytes : kHeader + kMessageBytes, '\0');
            const std::size_t in = framed ? kHeader + kMessageBytes : kMessageBytes;
            char answer[kAnswer] = {};
            for (;;) {
                if (set >= 0 && ::epoll_wait(set, &ev, 1, -1) < 0) break;
                const bool read = framed ? ReceiveFrame(fd, buf.data(), buf.size(), in) : ReadAll(fd, buf.data(), in);
                if (!read || !WriteAll(fd, answer, framed ? kAnswer : sizeof(std::int64_t))) break;
            }
            if (set >= 0) ::close(set);
            ::close(fd);
        });
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof(sa));
        if (shape == Shape::Wire) {
            const timeval limit{10, 0};
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        }
    }
    ~PingPong()
    {
        ::close(fd_);
        if (echo_.joinable()) echo_.join();
        ::unlink(path_.c_str());
    }

    // `n` round trips; false when the ping-pong broke.
    bool Trips(int n)
    {
        const bool framed = shape_ == Shape::WireBytes || shape_ == Shape::Wire;
        char answer[kAnswer];
        for (int i = 0; i < n; ++i) {
            if (!WriteAll(fd_, message_.data(), framed ? kHeader + kMessageBytes : kMessageBytes) ||
                !ReadAll(fd_, answer, framed ? kAnswer : sizeof(std::int64_t)))
                return false;
            benchmark::DoNotOptimize(answer);
        }
        return true;
    }

private:
    static constexpr std::size_t kHeader = 16, kAnswer = 16;
    Shape shape_;
    std::string path_;
    std::thread echo_;
    int fd_ = -1;
    std::string message_ = std::string(kHeader + kMessageBytes, 'm');  // a frame's header and payload
};

// The bus's side: a window on the bus thread, sent to from the calling thread.
class BusTrips {
public:
    BusTrips()
        : title_(CString::Formatted(L"MessageBusBench %d", static_cast<int>(::getpid()))),
          window_(title_, [](const os::COPYDATASTRUCT& cds) { return static_cast<std::intptr_t>(cds.cbData); }),
          found_(os::bus::FindWindows(title_))
    {
        if (!window_.IsRegistered() || found_.size() != 1) found_.clear();
    }
    bool Ready() const { return !found_.empty(); }

    bool Trips(int n)
    {
        for (int i = 0; i < n; ++i) {
            const auto result =
                os::bus::SendMessageTimeout(found_[0], os::WM_COPYDATA, message_.data(), message_.size());
            if (result.reply != static_cast<std::intptr_t>(kMessageBytes)) return false;
        }
        return true;
    }

private:
    CString title_;
    os::bus::BusWindow window_;
    std::vector<os::bus::WindowRef> found_;
    std::string message_ = std::string(kMessageBytes, 'm');
};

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

// The CPU the process may run on that was idlest over a fifth of a second (-1: none).
int IdlestCpu()
{
    cpu_set_t allowed;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
    const auto before = IdleTicks();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    long long most = -1;
    int idlest = -1;
    for (const auto& [cpu, ticks] : IdleTicks()) {
        const auto was = before.find(cpu);
        if (cpu < CPU_SETSIZE && CPU_ISSET(cpu, &allowed) && was != before.end() && ticks - was->second > most) {
            most = ticks - was->second;
            idlest = cpu;
        }
    }
    return idlest;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One side of the bench: its name and its round trips.
struct Side {
    const char* name;
    std::function<bool(int)> trips;
    std::vector<double> us;  // the microseconds of a round trip in each round
};

}  // namespace

int main()
{
    // Every thread of the bench (the sender, the echo threads, the bus thread) is held to the CPU
    // idlest as it starts, so a round trip is the work of its two ends and two task switches, the
    // same for every side. Held to two CPUs and left to the scheduler, a round of 300 trips took
    // 9 us a trip where it put the two threads on one CPU and 30-50 us where it put them on two
    // (the wake-up across virtual CPUs), so a side's figure was where its threads happened to be;
    // held one thread to each CPU, every side paid that wake-up (38-43 us) and the rows compared
    // the machine's wake-ups more than the work the goal is about.
    const int cpu = IdlestCpu();
    if (cpu >= 0) std::printf("held to CPU %d, the idlest as the bench started\n", cpu);
    if (cpu >= 0) {
        // The threads started from here on (the echo threads, the bus thread with the first
        // window) take the same.
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        ::sched_setaffinity(0, sizeof one, &one);
    }
    PingPong plain(Shape::Plain), again(Shape::Plain);
    PingPong polled(Shape::EchoInEpoll), bytes(Shape::WireBytes), wire(Shape::Wire);
    BusTrips bus;
    if (!bus.Ready()) {
        std::printf("no bus window\n");
        return 1;
    }
    std::vector<Side> sides = {
        {"a plain Unix-socket ping-pong", [&](int n) { return plain.Trips(n); }, {}},
        {"the same ping-pong again", [&](int n) { return again.Trips(n); }, {}},
        {"a ping-pong whose echo waits in an epoll set", [&](int n) { return polled.Trips(n); }, {}},
        {"a ping-pong of the bus's wire's bytes", [&](int n) { return bytes.Trips(n); }, {}},
        {"a ping-pong shaped as the bus's wire", [&](int n) { return wire.Trips(n); }, {}},
        {"a message over the bus", [&](int n) { return bus.Trips(n); }, {}},
    };
    const int count = static_cast<int>(sides.size());
    // Rounds of kTrips round trips of each side, the sides taking turns in every round (starting with
    // another side each round, forwards and backwards in turn), so that each side's rounds lie among
    // the others' a few milliseconds apart and none gets the machine's quiet moments alone. A first
    // round warms them up and is not counted.
    for (int r = -1; r < kGroups * kRoundsPerGroup; ++r) {
        for (int k = 0; k < count; ++k) {
            const int i = r < 0 ? k : (r % 2 ? r + k : r + count - k) % count;
            const auto start = std::chrono::steady_clock::now();
            if (!sides[i].trips(kTrips)) {
                std::printf("%s broke\n", sides[i].name);
                return 1;
            }
            const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
            if (r >= 0) sides[i].us.push_back(took.count() / kTrips);
        }
    }
    // Each side's figure: the median of the medians of its groups of rounds (a run's slow spell
    // lands in one group), printed with the group medians' range.
    std::vector<double> figure;
    for (const Side& side : sides) {
        std::vector<double> medians;
        for (int g = 0; g < kGroups; ++g)
            medians.push_back(Median(std::vector<double>(side.us.begin() + g * kRoundsPerGroup,
                                                         side.us.begin() + (g + 1) * kRoundsPerGroup)));
        figure.push_back(Median(medians));
        std::printf("%-46s %7.3f us a round trip (median of %d medians of %d rounds of %d; medians %.3f-%.3f)\n",
                    side.name, figure.back(), kGroups, kRoundsPerGroup, kTrips,
                    *std::min_element(medians.begin(), medians.end()),
                    *std::max_element(medians.begin(), medians.end()));
    }
    const double plainUs = figure[0], againUs = figure[1], polledUs = figure[2], bytesUs = figure[3],
                 wireUs = figure[4];
    const double ours = figure[5];
    TestKit::PrintGoalRow("a 4 KiB message's round trip over the bus, beside a Unix-socket ping-pong", ours, plainUs,
                          "us", "<= 1.05x", ours <= 1.05 * plainUs);
    // What the goal asks of the machine: a run whose two plain figures differ by more than 5 % cannot
    // tell the bus's 1.05 from the machine's noise.
    TestKit::PrintGoalRow("the same ping-pong again, beside the first (the noise of the ratio above)", againUs, plainUs,
                          "us", "0.95-1.05x", againUs >= 0.95 * plainUs && againUs <= 1.05 * plainUs);
    // And what the bus thread's design allows: its wait in an epoll set beside the plain echo's read.
    TestKit::PrintGoalRow(
        "a ping-pong whose echo waits in an epoll set, beside the plain one (the bus "
        "thread's bound)",
        polledUs, plainUs, "us", "<= 1.05x", polledUs <= 1.05 * plainUs);
    // And what the bytes on the wire cost: the frame's header and the answer's 16 bytes, the plain
    // ping-pong's calls. Those bytes are what a peer of another build reads and writes, so they stay.
    TestKit::PrintGoalRow(
        "a ping-pong of the bus's wire's bytes (16 + 4096 out, 16 back), beside the plain one (the bytes' bound)",
        bytesUs, plainUs, "us", "<= 1.05x", bytesUs <= 1.05 * plainUs);
    // And what the bus's wire and time-outs allow: the same calls on the same frames, without the bus.
    // Where this row is over 1.05, so is the bound of the first row: the machine's, not the bus's.
    TestKit::PrintGoalRow("a ping-pong shaped as the bus's wire, beside the plain one (the bus's bound)", wireUs,
                          plainUs, "us", "<= 1.05x", wireUs <= 1.05 * plainUs);
    // And the bus's own work over its bound: the first row's ratio divided by the one above.
    TestKit::PrintGoalRow(
        "a 4 KiB message's round trip over the bus, beside the ping-pong shaped as its wire (the bus's own work)", ours,
        wireUs, "us", "<= 1.05x", ours <= 1.05 * wireUs);
    return 0;
}

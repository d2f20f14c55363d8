// A second process for the message bus and named-event tests.
//
//   BusPeer serve <title> <ready-event>
//       registers a window on the bus thread and sets the ready event; message 1 answers the payload
//       size, message 2 sets the event named by its payload and then never answers, message 3 waits
//       for the event named by its payload and then answers
//   BusPeer pingpong <own title> <peer title> <count> <ready-event> <peer-ready-event>
//       registers a window served by the main thread, sends `count` messages to the peer while the
//       peer sends to it, then tells the peer it is done and serves until the peer is done too;
//       prints "received=N" and exits 0 when all went through
//   BusPeer set-event <name>
//       opens the event and sets it; exits 1 when it cannot be opened
//   BusPeer send <title> <code> <payload file>
//       sends the file's bytes as WM_COPYDATA of that code to the window of that title (another
//       program's report, as a processing monitor sends it); prints "reply=N", exits 0 once answered
//   BusPeer line <args...>
//       the process tests' program started ahead: prints its arguments, folder and the variable
//       KVX_PROC_LINE (as it reads it and as its exec had it) on standard output, "err" on standard error
//   BusPeer park <program> cancel|exit|hold
//       parks <program> (os::process::AheadStart), prints "parked", then cancels it and exits, exits
//       keeping it, or waits to be killed
#include <unistd.h>

#include <climits>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "os/Files.h"
#include "os/MessageBus.h"
#include "os/NamedEvent.h"
#include "os/Process.h"
#include "os/TextCodec.h"

namespace bus = os::bus;

namespace {

constexpr std::uintptr_t kMsgSize = 1;
constexpr std::uintptr_t kMsgHang = 2;
constexpr std::uintptr_t kMsgWait = 3;
constexpr std::uintptr_t kMsgPing = 10;
constexpr std::uintptr_t kMsgDone = 11;
constexpr int kServeLimitMs = 120000;

CString Arg(const char* a) { return os::text::FromUtf8(a); }

int Serve(const CString& title, const CString& readyName)
{
    auto ready = os::NamedEvent::Open(readyName);
    if (!ready) return 2;
    bus::BusWindow window(title, [](const os::COPYDATASTRUCT& cds) -> std::intptr_t {
        if (cds.dwData == kMsgHang || cds.dwData == kMsgWait) {
            auto event =
                os::NamedEvent::Open(os::text::FromUtf8(std::string(static_cast<const char*>(cds.lpData), cds.cbData)));
            if (!event) return -1;
            if (cds.dwData == kMsgWait) return event->Wait(kServeLimitMs) ? 1 : 0;
            event->Set();
            for (;;) ::pause();
        }
        return static_cast<std::intptr_t>(cds.cbData);
    });
    if (!window.IsRegistered()) return 3;
    ready->Set();
    for (;;) ::pause();  // ended by the test
}

int PingPong(const CString& own, const CString& peer, int count, const CString& readyName, const CString& peerReadyName)
{
    auto ready = os::NamedEvent::Open(readyName);
    auto peerReady = os::NamedEvent::Open(peerReadyName);
    if (!ready || !peerReady) return 2;
    bus::Server& server = bus::Server::ForThisThread();
    int received = 0;
    bool peerDone = false;
    bus::BusWindow window(
        own,
        [&](const os::COPYDATASTRUCT& cds) -> std::intptr_t {
            if (cds.dwData == kMsgPing) ++received;
            if (cds.dwData == kMsgDone) peerDone = true;
            return 1;
        },
        &server);
    if (!window.IsRegistered()) return 3;
    ready->Set();
    if (!peerReady->Wait(kServeLimitMs)) return 4;
    auto found = bus::FindWindows(peer);
    if (found.size() != 1) return 5;
    const std::string payload(64, 'p');
    for (int i = 0; i < count; ++i) {
        if (bus::SendMessageTimeout(found[0], kMsgPing, payload.data(), payload.size()).reply != 1) return 6;
    }
    if (!bus::SendMessageTimeout(found[0], kMsgDone, nullptr, 0).Ok()) return 7;
    if (!server.Serve([&] { return peerDone && received == count; }, kServeLimitMs)) return 8;
    std::printf("received=%d\n", received);
    return 0;
}

// The variable's value in the environment the process was executed with.
std::string ExecValue(const std::string& name)
{
    std::string environment;
    if (!os::ReadFile(L"/proc/self/environ", environment)) return "(unread)";
    for (std::size_t at = 0; at < environment.size();) {
        const std::size_t end = environment.find('\0', at);
        const std::string entry = environment.substr(at, end - at);
        if (entry.rfind(name + "=", 0) == 0) return entry.substr(name.size() + 1);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return "(none)";
}

bool g_startedAhead = false;  // StartedAhead before the line

int PrintLine(int argc, char** argv)
{
    std::string args;
    for (int i = 2; i < argc; ++i) args += (i > 2 ? "|" : "") + std::string(argv[i]);
    char folder[PATH_MAX] = {};
    const char* value = std::getenv("KVX_PROC_LINE");
    std::printf("args=%s\ncwd=%s\nvar=%s\nexec=%s\nahead=%d\n", args.c_str(),
                ::getcwd(folder, sizeof folder) ? folder : "?", value ? value : "(none)",
                ExecValue("KVX_PROC_LINE").c_str(), g_startedAhead ? 1 : 0);
    std::fflush(stdout);
    std::fprintf(stderr, "err\n");
    return 0;
}

int Park(const char* program, const std::string& then)
{
    if (then == "exit") {
        if (!os::process::KeepAhead(Arg(program))) return 1;
        std::printf("parked\n");
        return 0;
    }
    os::process::AheadStart start;
    if (!start.Park(Arg(program))) return 1;
    std::printf("parked\n");
    std::fflush(stdout);
    if (then == "hold") ::pause();
    start.Cancel();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    g_startedAhead = os::process::StartedAhead();
    os::process::TakeAheadLine(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "line") return PrintLine(argc, argv);
    if (mode == "park" && argc == 4) return Park(argv[2], argv[3]);
    if (mode == "serve" && argc == 4) return Serve(Arg(argv[2]), Arg(argv[3]));
    if (mode == "pingpong" && argc == 7)
        return PingPong(Arg(argv[2]), Arg(argv[3]), std::atoi(argv[4]), Arg(argv[5]), Arg(argv[6]));
    if (mode == "set-event" && argc == 3) {
        auto event = os::NamedEvent::Open(Arg(argv[2]));
        if (!event) return 1;
        event->Set();
        return 0;
    }
    if (mode == "send" && argc == 5) {
        std::string payload;
        const auto window = bus::FindWindow(Arg(argv[2]));
        if (!window || !os::ReadFile(Arg(argv[4]), payload)) return 1;
        const bus::SendResult result =
            bus::SendMessageTimeout(*window, std::strtoul(argv[3], nullptr, 10), payload.data(), payload.size());
        if (!result.Ok()) return 2;
        std::printf("reply=%ld\n", static_cast<long>(result.reply));
        return 0;
    }
    std::fprintf(stderr, "usage: BusPeer serve|pingpong|set-event|send|line|park ...\n");
    return 64;
}

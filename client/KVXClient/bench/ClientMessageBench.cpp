// A stream of finished-download reports (7003) over the bus to the client's main frame, hosted here
// as the GUI tests host it (signed in as admin against a PlatformServer with the demo data), beside
// the same stream to StubClient (the local store's two receivers alone) in the same run. Prints both
// rates and the ratio frame / stub. Needs a display; without one the program runs itself again
// under xvfb-run.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CommonKit/Digest.h"
#include "KVXClient/MainFrame.h"
#include "KVXClient/VisualManager.h"
#include "LocalStore/LocalStore.h"
#include "Reservoir/Reservoir.h"
#include "ServerTestKit/ServerProcess.h"
#include "TestKit/BenchRounds.h"
#include "TestKit/OwnProgramFolder.h"
#include "TestKit/PrivateRuntime.h"
#include "TestKit/XvfbRerun.h"
#include "TextArchive/TextArchive.h"
#include "TransferRecords/TransferRecords.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/MessageBus.h"
#include "os/NamedEvent.h"
#include "os/Process.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Look.h"
#include "uikit/UiThread.h"
#include "uikit/Window.h"

#include <wx/evtloop.h>

namespace {

// The sign-in writes the launcher's settings: the bench runs in an installation of its own.
[[maybe_unused]] const bool g_ownProgramFolder = TestKit::RunFromOwnProgramFolder();

using Clock = std::chrono::steady_clock;

constexpr int kMessages = 2000;
constexpr int kRounds = 3;
// The projects the stream cycles through: the local store's records reach their size in the warm-up.
constexpr int kProjects = 50;
constexpr int kFirstKey = 986001;

std::string Payload(int i)
{
    StDLOverParam done;
    done.ProjKey = CString(std::to_wstring(kFirstKey + i % kProjects));
    done.ProjName = CString::Formatted(L"测速工程%d", i % kProjects);
    done.ProjType = L"土建预算";
    done.DLType = L"打开工程";
    done.FilePath = L"/tmp/kvx-bench-none.kvx";
    return TextArchive::SaveToText(done);
}

// The round trips of the last stream, in microseconds, of which the median: a figure that other
// programs on the machine move less than the total.
std::vector<double> g_roundTrips;

double MedianMicros(std::vector<double> values)
{
    if (values.empty()) return -1;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Sends `count` payloads one after another, each waiting for its reply; the seconds it took, or a
// negative figure when a send failed.
double Stream(const os::bus::WindowRef& window, const std::vector<std::string>& payloads, int count)
{
    g_roundTrips.clear();
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        const std::string& p = payloads[static_cast<size_t>(i) % payloads.size()];
        const auto sent = Clock::now();
        const os::bus::SendResult r = os::bus::SendMessage(window, 7003, p.data(), p.size());
        g_roundTrips.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
        if (!r.Ok() || r.reply != 1) {
            std::printf("  send %d failed (status %d, reply %ld)\n", i, static_cast<int>(r.status),
                        static_cast<long>(r.reply));
            return -1;
        }
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The stream to a window served on this (the UI) thread: sent from a second thread while this one
// runs an event loop, as the client's main loop waits for its events; the sender ends the loop.
double StreamWhilePumping(const os::bus::WindowRef& window, const std::vector<std::string>& payloads, int count)
{
    double seconds = -1;
    wxEventLoop loop;
    std::thread sender([&] {
        seconds = Stream(window, payloads, count);
        uikit::PostToUiThread([&loop] { loop.Exit(); });
    });
    loop.Run();
    sender.join();
    uikit::PumpEvents();
    return seconds;
}

std::string ExeDir()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) return std::string();
    std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1);
}

std::optional<os::bus::WindowRef> OwnWindow(const CString& title)
{
    for (const os::bus::WindowRef& w : os::bus::FindWindows(title))
        if (w.pid == os::process::CurrentId()) return w;
    return std::nullopt;
}

// Signs in as admin against the server, as the client's tests do.
bool SignIn(int port)
{
    const CString server = CString(L"127.0.0.1:") + CString(std::to_wstring(port));
    GetWaypointsInit()->SetServerName(server);
    const CString file = GetWaypoints()->GetUrlSettingFile();
    if (!os::WritePrivateProfileString(L"wsurl", L"endpoint", L"http://" + server + L"/", file)) return false;
    CString digest;
    TKVX_TOOLBOX::Md5EnCode(L"admin123", digest);
    ILoginDataOper* oper = GetLoginOperatorObj();
    return oper->ValidateUser(L"admin", std::wstring(digest), 1) == 1 &&
           oper->Login(L"admin", std::wstring(digest), 1, L"1001") == 1 && oper->LoadInitialData() == 1;
}

// The same stream handed to the handlers in this process, without the bus: the frame's whole
// handler, and the local store's two receivers that are StubClient's work.
template <class Handle>
double Direct(const std::vector<std::string>& payloads, int count, Handle handle)
{
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        std::string p = payloads[static_cast<size_t>(i) % payloads.size()];
        os::COPYDATASTRUCT data;
        data.dwData = 7003;
        data.cbData = static_cast<unsigned long>(p.size());
        data.lpData = p.data();
        handle(data);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Figures {
    double stub = -1;
    double frame = -1;
    double stubMedian = -1;  // the median round trip over every round, microseconds
    double frameMedian = -1;
    double uiHopMedian = -1;
    double frameHandler = -1;
    double receivers = -1;
    double uiHop = -1;
};

}  // namespace

int main(int argc, char** argv)
{
    if (!TestKit::HaveDisplayOrRerunUnderXvfb(argv, "ClientMessageBench")) return 0;
    // The bus files of StubClient, which the bench ends by killing it, go with a runtime folder of the
    // run's own (before anything here or in the programs it starts looks for the runtime folder).
    const TestKit::PrivateRuntimeFolder privateRuntime("kvx-clientbench-rt");
    if (!uikit::InitUi(argc, argv)) {
        std::printf("ClientMessageBench: no display\n");
        return 0;
    }
    ServerTestKit::ServerProcess server;
    if (!server.Ok()) {
        std::printf("ClientMessageBench: no server (%s)\n", server.Error().c_str());
        return 0;
    }
    if (!SignIn(server.Port())) {
        std::printf("ClientMessageBench: the sign-in failed\n");
        return 0;
    }

    // The stand-in client, under a title of this run.
    const std::string stubTitle = "KvxBenchStub-" + std::to_string(os::process::CurrentId());
    const std::string eventName = "KVX_STUBCLIENT_READY-bench-" + std::to_string(os::process::CurrentId());
    std::unique_ptr<os::NamedEvent> ready = os::NamedEvent::Create(os::text::FromUtf8(eventName));
    ::setenv("KVX_STUBCLIENT_RECORD", ("/tmp/" + stubTitle + ".record").c_str(), 1);
    ::setenv("KVX_STUBCLIENT_READY", eventName.c_str(), 1);
    os::process::ProcessId stub = 0;
    if (!ready ||
        !os::process::Start(os::text::FromUtf8(ExeDir() + "StubClient"), {os::text::FromUtf8(stubTitle)}, stub) ||
        !ready->Wait(60000)) {
        std::printf("ClientMessageBench: StubClient did not come up\n");
        if (stub) os::process::Terminate(stub);
        return 0;
    }

    uikit::SetLook(std::make_unique<CQXBCGPVisualManager2013>());
    CMainFrame::SetProcessEnd([](int) {});
    Figures figures;
    {
        CMainFrame frame;
        if (frame.Create()) {
            uikit::PumpEvents();
            const std::optional<os::bus::WindowRef> frameRef = OwnWindow(L"Tavrel Polvane");
            const std::vector<os::bus::WindowRef> stubRefs = os::bus::FindWindows(os::text::FromUtf8(stubTitle));
            if (frameRef && !stubRefs.empty()) {
                std::vector<std::string> payloads;
                for (int i = 0; i < kProjects; ++i) payloads.push_back(Payload(i));
                // Warm-up: both local stores hold the stream's projects before anything is timed.
                Stream(stubRefs.front(), payloads, kProjects);
                StreamWhilePumping(*frameRef, payloads, kProjects);
                // Rounds taken in turn, the best of each side kept: the machine is shared, and a
                // round that another program slowed says nothing about either side.
                std::vector<double> stubTrips;
                std::vector<double> frameTrips;
                for (int round = 0; round < kRounds; ++round) {
                    const double stubRound = Stream(stubRefs.front(), payloads, kMessages);
                    stubTrips.insert(stubTrips.end(), g_roundTrips.begin(), g_roundTrips.end());
                    const double frameRound = StreamWhilePumping(*frameRef, payloads, kMessages);
                    frameTrips.insert(frameTrips.end(), g_roundTrips.begin(), g_roundTrips.end());
                    std::printf("  round %d: stub %.0f ms, frame %.0f ms\n", round + 1, stubRound * 1000,
                                frameRound * 1000);
                    if (stubRound > 0 && (figures.stub < 0 || stubRound < figures.stub)) figures.stub = stubRound;
                    if (frameRound > 0 && (figures.frame < 0 || frameRound < figures.frame)) figures.frame = frameRound;
                }
                figures.stubMedian = MedianMicros(stubTrips);
                figures.frameMedian = MedianMicros(frameTrips);
                // What reaching the UI thread costs alone: a bare window of the kit on the bus here
                // that answers 1 and does nothing else.
                uikit::Window bare;
                const CString bareTitle =
                    os::text::FromUtf8("KvxBenchBare-" + std::to_string(os::process::CurrentId()));
                bare.SetWindowText(bareTitle);
                bare.SetMessageHandler(os::WM_COPYDATA, [](uintptr_t, intptr_t) -> intptr_t { return 1; });
                if (bare.JoinMessageBus())
                    if (const std::optional<os::bus::WindowRef> bareRef = OwnWindow(bareTitle)) {
                        figures.uiHop = StreamWhilePumping(*bareRef, payloads, kMessages);
                        figures.uiHopMedian = MedianMicros(g_roundTrips);
                    }
                figures.frameHandler = Direct(payloads, kMessages, [&](const os::COPYDATASTRUCT& data) {
                    frame.SendMessage(os::WM_COPYDATA, 0, reinterpret_cast<intptr_t>(&data));
                });
                figures.receivers = Direct(payloads, kMessages, [](const os::COPYDATASTRUCT& data) {
                    GetFerryMsg()->OnFerryMessage(&data);
                    GetQv3DFileXMsg()->OnFerryMessage(&data);
                });
            } else {
                std::printf("ClientMessageBench: a window is not on the bus\n");
            }
            frame.ExitSequence();
        } else {
            std::printf("ClientMessageBench: the frame was not created\n");
        }
    }
    os::process::Terminate(stub);
    ::unlink(("/tmp/" + stubTitle + ".record").c_str());
    GetLoginOperatorObj()->NotifyExit();
    uikit::SetLook(nullptr);
    // The data folder of this run's server (its port names it: its "urlsetting.ini", the user's
    // LocalProj.xml) goes, as the sign-in tests remove theirs.
    os::DeleteTree(GetWaypoints()->GetServerDataDir());
    GetWaypointsInit()->SetServerName(L"");

    if (figures.stub > 0 && figures.frame > 0) {
        std::printf(
            "%d finished-download reports (7003) over the bus, each waiting for its reply (best of %d rounds)\n",
            kMessages, kRounds);
        std::printf("  StubClient (the local store's receivers): %.0f ms, %.0f messages/s\n", figures.stub * 1000,
                    kMessages / figures.stub);
        std::printf("  client frame (receivers, toasts, monitor): %.0f ms, %.0f messages/s\n", figures.frame * 1000,
                    kMessages / figures.frame);
        std::printf("  ratio frame / stub: %.2f (goal: at most 1.50)\n", figures.frame / figures.stub);
        TestKit::PrintGoalRow("finished-download reports over the bus, client frame beside the StubClient (best)",
                              figures.frame * 1000, figures.stub * 1000, "ms", "<= 1.5x",
                              figures.frame <= 1.5 * figures.stub);
        std::printf("  median round trip: stub %.1f us, frame %.1f us, ratio %.2f\n", figures.stubMedian,
                    figures.frameMedian, figures.frameMedian / figures.stubMedian);
        std::printf(
            "  without the bus, in this process: the frame's handler %.0f ms, the local store's receivers %.0f ms\n",
            figures.frameHandler * 1000, figures.receivers * 1000);
        if (figures.uiHop > 0)
            std::printf(
                "  a bare kit window on this UI thread that only answers: %.0f ms, median round trip %.1f us (the hop "
                "to the UI thread)\n",
                figures.uiHop * 1000, figures.uiHopMedian);
    }
    uikit::ShutdownUi();
    return 0;
}

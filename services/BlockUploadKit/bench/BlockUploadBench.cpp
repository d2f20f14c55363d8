// Uploads through SvcMongoStore in 51200-byte blocks, one at a time, against PlatformServer, each
// size beside its plain peers measured in the same run: a keep-alive loop of POSTs of the same
// blocks into UploadSink, which appends each body and fsyncs the file before its last answer (goal:
// the upload at least 0.9 of it), the same loop into a sink that also takes each block into the
// file's MD5 before its answer (the digest the protocol has the server check, in a plain server's
// place), `curl -T` of the same file into UploadSink, which writes the body
// and fsyncs it, and the same client calls into PlainUploadServer, the generated upload service
// served by gSOAP alone that appends each block to a file: what a SOAP call a block costs without
// the store, printed beside the goal. Min and median of five rounds (after a warm-up of the goal's two
// sides, which take turns at going first), MiB/s and the ratio of the
// medians. Sizes 10 and 100 MiB; `--gib` adds 1 GiB. What a block costs: its wall time, the client
// thread's and the server's CPU time (PlatformServer's and the plain server's), an upload's first and
// last block (its start and end: the upload's row, the part file, the fsync, the stored file), beside the
// keep-alive round trip of a small and of a 51200-byte POST to a path the server answers 404 (no
// SOAP, no store). Then the former peer: 64 MiB of single-block POSTs, one connection each, to that
// path.
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "CommonKit/Digest.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/UploadSinkPeer.h"
#include "SvcMongoStore/MongoDBServ.h"
#include "TestHttpClient.h"
#include "TestKit/BenchRounds.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBlock = 51200;
constexpr int kRounds = 5;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

std::string Bytes(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    unsigned x = seed;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return bytes;
}

double ThreadCpu()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Figures {
    double min = 0, median = 0;
};
// One upload: its wall time, the CPU time of the client's thread and of the server, and the wall
// time of its first and of its last block (the upload's start and end), seconds.
struct Costs {
    double wall = -1, client = 0, server = 0, first = 0, last = 0;
};
// Where the threads run: a client and the server it calls never share a CPU, as across a network. The
// bench's thread (every client of the goal's two sides) keeps to the last CPU it may use, and the
// servers it starts (PlatformServer, the plain server, each sink) to the others, which they take as
// the thread that starts them holds them. Left to the scheduler, a sink's one thread, asleep
// between blocks, was put on the client's CPU in some runs and rounds (a round trip then costs a
// task switch instead of a wake-up across virtual CPUs), while PlatformServer's thread, hashing
// between blocks, never was.
class Places {
public:
    Places()
    {
        cpu_set_t usable;
        CPU_ZERO(&usable);
        if (::sched_getaffinity(0, sizeof usable, &usable) != 0 || CPU_COUNT(&usable) < 2) return;
        CPU_ZERO(&client_);
        servers_ = usable;
        for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu)
            if (CPU_ISSET(cpu, &usable)) {
                CPU_SET(cpu, &client_);
                CPU_CLR(cpu, &servers_);
                break;
            }
        apart_ = true;
        Client();
    }
    void Client() const { Hold(client_); }
    // What this thread starts until the next Client() runs on the servers' CPUs.
    void Servers() const { Hold(servers_); }

private:
    void Hold(const cpu_set_t& cpus) const
    {
        if (apart_) ::sched_setaffinity(0, sizeof cpus, &cpus);
    }
    bool apart_ = false;
    cpu_set_t client_{}, servers_{};
};

const Places& Placed()
{
    static const Places places;
    return places;
}

Figures Of(std::vector<double> seconds)
{
    std::sort(seconds.begin(), seconds.end());
    return {seconds.front(), seconds[seconds.size() / 2]};
}

// One upload of `bytes` as the client sends it to the server at `baseUrl`, process `serverPid`; a
// negative wall time on failure.
Costs Upload(const std::string& baseUrl, int serverPid, const std::string& bytes, const CString& md5,
             const CString& uuid)
{
    auto* serv = GeMDBServGrp()->GetServ(L"bench#" + uuid);
    auto* in = serv->GetInput();
    in->SetFileInfo({L"1001", md5, uuid, L"1", {}, {}});
    const CString base = os::text::FromUtf8(baseUrl);
    const auto size = static_cast<long long>(bytes.size());
    Costs costs;
    const double client0 = ThreadCpu(), server0 = ServerTestKit::ProcessCpuSeconds(serverPid);
    const auto start = Clock::now();
    long long offset = 0;
    double first = 0, last = 0;
    while (offset < size) {
        const int n = static_cast<int>(std::min<long long>(kBlock, size - offset));
        in->SetData(bytes.data() + offset);
        in->SetSize(n);
        in->SetOffset(CString::Formatted(L"%lld", offset));
        in->SetIsOver(offset + n >= size);
        const auto sent = Clock::now();
        if (serv->Run(base) != 1) return costs;
        (offset == 0 ? first : last) = Seconds(sent);
        UploadFileResult result;
        serv->GetOutput()->GetResult(result);
        if (result.offset < offset + n) return costs;
        offset = result.offset;
    }
    costs.wall = Seconds(start);
    costs.first = first;
    costs.last = last;
    costs.client = ThreadCpu() - client0;
    costs.server = ServerTestKit::ProcessCpuSeconds(serverPid) - server0;
    return costs;
}

// The median wall time of a keep-alive POST of `body` to a path the server answers 404, in
// microseconds; negative when one was answered otherwise.
double KeptPost(const ServerTestKit::ServerProcess& server, const std::string& body, int posts)
{
    test_http::Connection c(server.Port());
    std::vector<double> micros;
    for (int i = 0; i < posts; ++i) {
        const auto start = Clock::now();
        if (c.Request("POST", "/no/such/path", {{"Content-Type", "application/octet-stream"}}, body).status != 404)
            return -1;
        micros.push_back(Seconds(start) * 1e6);
    }
    return Of(micros).median;
}

// Seconds of a keep-alive loop of POSTs of `bytes` in blocks into a fresh UploadSink (each body
// appended, the file fsynced before the last answer); negative on failure. With `md5` (the file's
// digest), each body also goes into the sink's MD5 of the file before its answer, which must come
// out as `md5`.
double KeptPostsToUploadSink(const std::string& folder, const std::string& bytes, const std::string& md5 = {})
{
    const int blocks = static_cast<int>((bytes.size() + kBlock - 1) / kBlock);
    std::string port;
    Placed().Servers();
    auto sink =
        ServerTestKit::StartUploadSink(folder, {std::to_string(blocks), md5.empty() ? "keep" : "keep-md5"}, port);
    Placed().Client();
    if (port.empty()) return -1;
    // Each block goes from `bytes` as it lies, as the upload's client sends it: no copy of a block and
    // no request object made for it count to the peer.
    const auto head = [](std::size_t size) {
        return "POST /f HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
               std::to_string(size) + "\r\n\r\n";
    };
    const std::string full = head(kBlock);
    const auto start = Clock::now();
    {
        test_http::Connection c(std::stoi(port));
        for (std::size_t offset = 0; offset < bytes.size(); offset += kBlock) {
            const std::string_view block = std::string_view(bytes).substr(offset, kBlock);
            if (c.Send(block.size() == kBlock ? full : head(block.size()), block).status != 200) return -1;
        }
    }
    const double seconds = Seconds(start);
    if (!sink->WaitForEnd(10000) || sink->ExitCode() != 0) return -1;
    return md5.empty() || TestKit::ParseNameValues(sink->Output())["md5"] == md5 ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    Placed().Servers();
    ServerTestKit::ServerProcess server;
    if (!server.Ok()) {
        std::fprintf(stderr, "PlatformServer: %s\n", server.Error().c_str());
        return 1;
    }
    TestKit::TempFolder folder("blockupload-bench");
    // The plain gSOAP server keeps its uploads' files in a folder of its own.
    const std::string plainFolder = folder.Path() + "plain";
    os::CreateDirectory(os::text::FromUtf8(plainFolder));
    auto plain = TestKit::StartProgram(os::text::ToUtf8(os::GetProgramFolder()) + "PlainUploadServer", {plainFolder},
                                       {}, folder.Path() + "plain.log");
    std::string plainPort;
    for (int i = 0; plain && i < 500 && plainPort.empty(); ++i) {
        plainPort = TestKit::ParseNameValues(plain->Output())["port"];
        if (plainPort.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Placed().Client();
    if (plainPort.empty()) {
        std::fprintf(stderr, "PlainUploadServer did not start\n");
        return 1;
    }
    const std::string plainUrl = "http://127.0.0.1:" + plainPort;
    std::vector<int> sizes = {10, 100};
    if (argc > 1 && std::strcmp(argv[1], "--gib") == 0) sizes.push_back(1024);
    const bool curl = ServerTestKit::HaveCurl();
    int round = 0;
    for (int mib : sizes) {
        const std::string bytes = Bytes(static_cast<std::size_t>(mib) * 1024 * 1024, static_cast<unsigned>(mib));
        const std::string path = folder.Path() + "f" + std::to_string(mib);
        os::WriteFile(os::text::FromUtf8(path), bytes);
        const CString md5 = TKVX_TOOLBOX::GetFileMD5Code(path.c_str());
        std::vector<double> upload, peer, kept, keptMd5, raw, clientCpu, serverCpu, rawClientCpu, rawServerCpu, firsts,
            lasts;
        // A new client uuid each round: an upload already stored would be answered at once.
        const auto upload1 = [&] {
            return Upload(server.BaseUrl(), server.Pid(), bytes, md5, CString::Formatted(L"round%d", ++round));
        };
        // Both sides of the goal are warmed alike before the rounds (the server's first upload opens
        // its statements, the sink's first start loads its program), and in each round they run one
        // right after the other, taking turns at going first, so that both meet what the machine is
        // doing at that moment (the write-back of what an earlier program left, other processes).
        if (upload1().wall < 0 || KeptPostsToUploadSink(folder.Path(), bytes) < 0) {
            std::fprintf(stderr, "the warm-up failed at %d MiB\n", mib);
            return 1;
        }
        for (int r = 0; r < kRounds; ++r) {
            Costs u;
            double k;
            if (r % 2 == 0) {
                u = upload1();
                k = KeptPostsToUploadSink(folder.Path(), bytes);
            } else {
                k = KeptPostsToUploadSink(folder.Path(), bytes);
                u = upload1();
            }
            const Costs g = Upload(plainUrl, plain->Pid(), bytes, md5, CString::Formatted(L"round%d", round));
            // curl and its sink both go where the servers run, as before free of the client's CPU.
            Placed().Servers();
            const double p = curl ? ServerTestKit::CurlToUploadSink(folder.Path(), path) : 1;
            Placed().Client();
            const double km = KeptPostsToUploadSink(folder.Path(), bytes, os::text::ToUtf8(md5));
            if (u.wall < 0 || g.wall < 0 || p < 0 || k < 0 || km < 0) {
                std::fprintf(stderr, "%s failed at %d MiB\n", u.wall < 0 ? "the upload" : "a peer", mib);
                return 1;
            }
            kept.push_back(k);
            keptMd5.push_back(km);
            upload.push_back(u.wall);
            clientCpu.push_back(u.client);
            serverCpu.push_back(u.server);
            firsts.push_back(u.first);
            lasts.push_back(u.last);
            peer.push_back(p);
            raw.push_back(g.wall);
            rawClientCpu.push_back(g.client);
            rawServerCpu.push_back(g.server);
        }
        const Figures a = Of(upload), b = Of(peer), c = Of(kept), d = Of(raw);
        std::printf("SvcMongoStore upload, %d MiB in blocks of 51200 bytes: %.1f / %.1f MiB/s (min time / median)\n",
                    mib, mib / a.min, mib / a.median);
        const double blocks = static_cast<double>((bytes.size() + kBlock - 1) / kBlock);
        std::printf(
            "peer: a keep-alive loop of the same blocks POSTed to a sink that writes them, %d MiB: %.1f / %.1f "
            "MiB/s, %.0f us a block (the median, its fsync included)\n",
            mib, mib / c.min, mib / c.median, c.median * 1e6 / blocks);
        TestKit::PrintGoalRow("block upload beside a keep-alive loop of its blocks into a sink, " +
                                  std::to_string(mib) + " MiB (medians)",
                              mib / a.median, mib / c.median, "MiB/s", ">= 0.9x", c.median >= 0.9 * a.median);
        // Beside the goal, the digest the protocol has the server check: a plain server takes each
        // block into the file's MD5 as it writes it.
        const Figures e = Of(keptMd5);
        std::printf(
            "peer: the same loop into a sink that also takes each block into the file's MD5 before its answer, %d "
            "MiB: %.1f / %.1f MiB/s; the upload / it: %.2f (medians)\n",
            mib, mib / e.min, mib / e.median, e.median / a.median);
        std::printf(
            "peer: the same calls into a plain gSOAP upload server (a block appended to a file), %d MiB: %.1f / "
            "%.1f MiB/s; the upload / the plain server: %.2f\n",
            mib, mib / d.min, mib / d.median, d.median / a.median);
        if (curl) {
            std::printf("peer: curl -T to a sink that writes and fsyncs, %d MiB: %.1f / %.1f MiB/s\n", mib, mib / b.min,
                        mib / b.median);
            std::printf("upload / curl -T throughput at %d MiB: %.2f\n", mib, b.median / a.median);
        }
        std::printf("per block at %d MiB (medians): %.0f us wall, client thread CPU %.0f us, server CPU %.0f us\n", mib,
                    a.median * 1e6 / blocks, Of(clientCpu).median * 1e6 / blocks, Of(serverCpu).median * 1e6 / blocks);
        std::printf("an upload's first and last block at %d MiB (medians): %.2f ms, %.2f ms\n", mib,
                    Of(firsts).median * 1e3, Of(lasts).median * 1e3);
        std::printf(
            "per block into the plain gSOAP server at %d MiB (medians): %.0f us wall, client thread CPU %.0f us, "
            "server CPU %.0f us\n",
            mib, d.median * 1e6 / blocks, Of(rawClientCpu).median * 1e6 / blocks,
            Of(rawServerCpu).median * 1e6 / blocks);
    }
    const double small = KeptPost(server, "x", 2000), large = KeptPost(server, std::string(kBlock, 'x'), 2000);
    if (small < 0 || large < 0) {
        std::fprintf(stderr, "the peer's path was answered\n");
        return 1;
    }
    std::printf("keep-alive POST to a 404 path (median round trip): 1 byte %.0f us, 51200 bytes %.0f us\n", small,
                large);

    constexpr int kSize = 64 * 1024 * 1024;
    const int blocks = (kSize + kBlock - 1) / kBlock;
    const std::string block(kBlock, 'x');
    const auto start = Clock::now();
    for (int i = 0; i < blocks; ++i) {
        test_http::Connection c(server.Port());
        if (c.Request("POST", "/no/such/path", {{"Content-Type", "application/octet-stream"}}, block, false).status !=
            404) {
            std::fprintf(stderr, "the peer's path was answered\n");
            return 1;
        }
    }
    const double posts = Seconds(start);
    std::printf("%d POSTs of 51200 bytes to a 404 path, one connection each: %.3f s, %.1f MiB/s\n", blocks, posts,
                kSize / (1024.0 * 1024.0) / posts);
    return 0;
}

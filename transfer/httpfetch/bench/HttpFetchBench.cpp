// Downloads one stored project file from PlatformServer on loopback through HttpFetch (as the
// transfer manager does: the file service's answer, the engine task, the refresh) and through the
// engine alone after the same service call, rounds alternating; both clocks start before the file
// service is asked. Prints the times, throughputs and the ratio HttpFetch/engine. `make bench` runs
// it; SIZE_MIB (default 256) and RUNS (default 3) override. Each round is printed too, as the
// goal is every round, not the median.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CommonKit/Digest.h"
#include "HttpFetch/QvDownloader.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "SvcFiles/FileServGrp.h"
#include "Swarm/P2SPDownload.h"
#include "TestHttpClient.h"
#include "TestKit/BenchRounds.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

using Clock = std::chrono::steady_clock;

CString W(const std::string& s) { return os::text::FromUtf8(s); }

int EnvInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

bool Fail(const char* what)
{
    std::fprintf(stderr, "HttpFetchBench: %s\n", what);
    return false;
}

// Waits (bounded) for `done`, polling every millisecond.
template <class Pred>
bool WaitFor(Pred done)
{
    const auto deadline = Clock::now() + std::chrono::minutes(5);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The session cookie of the demo estimator's sign-in ("name=value"), empty when it failed: the
// file service gives an address to a signed-in caller of the owning enterprise only.
std::string SignIn(int port)
{
    CString digest;
    TKVX_TOOLBOX::Md5EnCode(L"estimator123", digest);
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
        "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:ns1=\"http://userService.webservice.platform/"
        "\"><SOAP-ENV:Body><ns1:login><loginParm><enterpriseId>1001</"
        "enterpriseId><password>" +
        os::text::ToUtf8(digest) +
        "</password><username>estimator</username></loginParm></ns1:login></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    const test_http::Response answer = test_http::Connection(port).Request(
        "POST", "/qx/webservice/sys/userService", {{"Content-Type", "text/xml; charset=utf-8"}}, body, false);
    const std::string cookie = answer.Header("set-cookie");
    return cookie.substr(0, cookie.find(';'));
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

int main()
{
    const int sizeMib = EnvInt("SIZE_MIB", 256);
    const int runs = EnvInt("RUNS", 3);
    ServerTestKit::ServerProcess server;
    if (!server.Ok()) return Fail(server.Error().c_str()) ? 0 : 1;

    // A random file in the store, booked as the first civil version's file.
    const std::string name = "bench/httpfetch.bin";
    std::filesystem::create_directories(server.StorePath() + "/bench");
    const std::string source = server.StorePath() + "/" + name;
    {
        std::ofstream out(source, std::ios::binary);
        std::mt19937_64 random(42);
        std::vector<std::uint64_t> chunk(1 << 17);
        for (int mib = 0; mib < sizeMib; ++mib) {
            for (auto& v : chunk) v = random();
            out.write(reinterpret_cast<const char*>(chunk.data()), 1 << 20);
        }
    }
    // On the disk before the rounds, as a stored file is: else its writeback ran in the first round
    // (HttpFetch's), which took up to 2.7 times the engine's round after it.
    if (const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    const CString md5 = TKVX_TOOLBOX::GetFileMD5Code(source.c_str());
    const std::string project = ServerTestKit::QueryStore(
        server.DbPath(),
        "SELECT v.project_id || '|' || s.enterprise_id FROM version_file v JOIN project p ON p.id = v.project_id "
        "JOIN project_serial s ON s.id = p.serial_id WHERE s.kind = '土建预算' LIMIT 1");
    const std::string projId = project.substr(0, project.find('|'));
    const std::string enterprise = project.substr(project.find('|') + 1, project.find(';') - project.find('|') - 1);
    std::string error;
    if (!ServerTestKit::ExecStore(
            server.DbPath(),
            "INSERT INTO stored_file (uuid, enterprise_id, size, md5, path, stored_at) VALUES ('bench-uuid', " +
                enterprise + ", " + std::to_string(static_cast<long long>(sizeMib) << 20) + ", '" +
                os::text::ToUtf8(md5) + "', '" + name +
                "', 0); UPDATE version_file SET file_uuid = 'bench-uuid' "
                "WHERE project_id = " +
                projId,
            &error))
        return Fail(error.c_str()) ? 0 : 1;

    const std::string cookie = SignIn(server.Port());
    if (cookie.empty()) return Fail("the demo estimator could not sign in") ? 0 : 1;
    const std::string work = server.WorkDir() + "/bench-dl";
    const CString dataDir = W(work + "/data/");
    const CString dlPath = W(work + "/dl/");
    os::ModuleHandle module = os::LoadModule(L"HttpFetch.dll");
    auto get = reinterpret_cast<JWN_APPCLIENT::IQvDownloader* (*)()>(os::FindSymbol(module, "GetHttpDownLoader"));
    JWN_APPCLIENT::IQvDownloader* dl = get ? get() : nullptr;
    os::ModuleHandle swarm = os::LoadModule(L"Swarm.dll");  // the same engine HttpFetch loaded
    auto getEngine = reinterpret_cast<P2SP_DL::IP2SPDownload* (*)()>(os::FindSymbol(swarm, "GetP2SPDownload"));
    P2SP_DL::IP2SPDownload* engine = getEngine ? getEngine() : nullptr;
    if (!dl || !engine) return Fail("HttpFetch or Swarm did not load") ? 0 : 1;
    os::CreateDirectory(W(work));
    os::CreateDirectory(dataDir);
    dl->SetShareDir(dataDir + L"Shared");
    dl->SetTaskListFile(dataDir + L"P2SPTask.xml");

    // The engine alone asks the file service as HttpFetch does.
    const auto askService = [&]() -> File_Serv::IGetProjDLServ* {
        File_Serv::IGetProjDLServ* serv = GetFileServGrp()->GetProjDLServ(L"bench");
        serv->GetInput()->SetProjId(std::atoi(projId.c_str()));
        serv->GetInput()->SetSessionCookie(W(cookie));
        return serv->Run(W(server.BaseUrl())) == 1 ? serv : nullptr;
    };
    // The server digests a stored file's blocks when it is first asked for it and keeps the table:
    // asked once before the rounds, so that the first round (HttpFetch's) does not pay for it.
    if (!askService()) return Fail("file service failed") ? 0 : 1;

    std::vector<double> viaFetch, viaEngine, created, finished, engineMade;
    const auto freshFolders = [&] {
        os::DeleteTree(dlPath);
        os::DeleteTree(dataDir + L"Shared");  // no copy of an earlier round to start from
        os::CreateDirectory(dataDir + L"Shared");
        os::CreateDirectory(dlPath);
    };
    // One download through HttpFetch; what failed, or empty.
    const auto fetchRound = [&](int round) -> std::string {
        const CString id = W("fetch-" + std::to_string(round + 1));
        freshFolders();
        Ferry::DownProjXUnit rec;
        rec.TaskID = id;
        rec.ProjName = L"bench";
        rec.ProjType = L"土建预算";
        rec.ServUrl = W(server.BaseUrl());
        rec.EPID = W(enterprise);
        rec.ProjKey = W(projId);
        rec.DLType = L"打开工程";
        rec.DLPath = dlPath;
        rec.Unpack = true;
        rec.SessionCookie = W(cookie);
        const auto start = Clock::now();
        dl->AddTask(&rec);
        if (!WaitFor([&] { return dl->GetStatus(id) != 0; }) || dl->GetStatus(id) != JWN_APPCLIENT::QVDL_STATUS_CREATED)
            return "no HttpFetch task";
        created.push_back(Seconds(start));
        dl->StartTask(id);
        double engineDone = 0;
        if (!WaitFor([&] {
                // The engine's task is HttpFetch's: the same engine, asked directly, tells when the
                // download itself ended and the library's refresh had its turn.
                P2SP_DL::IP2SPTask* inner = engineDone == 0 ? engine->FindTask(id) : nullptr;
                if (inner && inner->GetState() == P2SP_DL::P2SP_STATE_FINISHED) engineDone = Seconds(start);
                dl->UpdateStatus(id);
                const int status = dl->GetStatus(id);
                return status == JWN_APPCLIENT::QVDL_STATUS_FINISHED || status == JWN_APPCLIENT::QVDL_STATUS_FAILED;
            }) ||
            dl->GetStatus(id) != JWN_APPCLIENT::QVDL_STATUS_FINISHED)
            return "HttpFetch download failed (its status " + std::to_string(dl->GetStatus(id)) + ")";
        viaFetch.push_back(Seconds(start));
        finished.push_back(engineDone);
        dl->DeleteTask(id);
        WaitFor([&] { return dl->GetState(id) == 0; });
        return {};
    };
    // The engine alone, with the answer the file service gives; what failed, or empty.
    const auto engineRound = [&](int round) -> std::string {
        freshFolders();
        const auto start = Clock::now();
        File_Serv::IGetProjDLServ* serv = askService();
        if (!serv) return "file service failed";
        CString block, p2p;
        std::vector<CString> urls;
        serv->GetOutput()->GetDLInfo(block, p2p, urls);
        const std::string table = os::text::ToGbk(block);
        P2SP_DL::P2SPTaskInfo info;
        info.strTaskID = W("engine-" + std::to_string(round + 1));
        info.strFinalFullPath = dlPath + L"engine.out";
        info.pBlockInfo = new char[table.size()];
        std::copy(table.begin(), table.end(), info.pBlockInfo);
        info.nBlockInfoLen = static_cast<int>(table.size());
        info.lstMirrors.assign(urls.begin(), urls.end());
        P2SP_DL::IP2SPTask* task = engine->CreateTask(info);
        if (!task) return "no engine task";
        engineMade.push_back(Seconds(start));
        if (!task->Start()) return "no engine task";
        WaitFor([&] {
            return task->GetState() != P2SP_DL::P2SP_STATE_DOWNLOADING &&
                   task->GetState() != P2SP_DL::P2SP_STATE_STOPPED;
        });
        if (const int state = task->GetState(); state != P2SP_DL::P2SP_STATE_FINISHED)
            return "engine download failed (its task's state " + std::to_string(state) + ")";
        viaEngine.push_back(Seconds(start));
        engine->DeleteTask(info.strTaskID);
        return {};
    };
    // A pair of rounds before the counted ones, printed but not counted: the first download of a run
    // was the slowest (by about 15 %), and the goal row holds HttpFetch's slowest round against the
    // engine's median. The two sides take turns going first (HttpFetch in the warm-up and every
    // other round), so neither always follows the other's download.
    for (int round = -1; round < runs; ++round) {
        const bool fetchFirst = (round + 1) % 2 == 0;
        for (int side = 0; side < 2; ++side) {
            const std::string failed = (side == 0) == fetchFirst ? fetchRound(round) : engineRound(round);
            if (!failed.empty()) return Fail(failed.c_str()) ? 0 : 1;
        }
    }
    // Each round beside the engine's round of the same pair: a slow round of the library's own part shows
    // here, where min and median hide it.
    std::printf(
        "%d MiB, %d rounds; seconds of each round (HttpFetch, of it until its engine task was made and "
        "until that task finished; the engine alone, of it until its task was made; HttpFetch/engine time)\n",
        sizeMib, runs);
    std::printf("  warm-up:  %7.3f (%5.3f %5.3f) %7.3f (%5.3f)  %.2f (not counted)\n", viaFetch[0], created[0],
                finished[0], viaEngine[0], engineMade[0], viaFetch[0] / viaEngine[0]);
    for (std::vector<double>* v : {&viaFetch, &viaEngine, &created, &finished, &engineMade}) v->erase(v->begin());
    double worst = 0;
    for (int round = 0; round < runs; ++round) {
        std::printf("  round %2d: %7.3f (%5.3f %5.3f) %7.3f (%5.3f)  %.2f\n", round + 1, viaFetch[round],
                    created[round], finished[round], viaEngine[round], engineMade[round],
                    viaFetch[round] / viaEngine[round]);
        worst = std::max(worst, viaFetch[round] / viaEngine[round]);
    }
    std::sort(viaFetch.begin(), viaFetch.end());
    std::sort(viaEngine.begin(), viaEngine.end());
    const auto median = [](const std::vector<double>& v) { return v[v.size() / 2]; };
    std::printf("  slowest HttpFetch round against the engine's median: %.2f; worst round pair %.2f (time)\n",
                viaFetch.back() / median(viaEngine), worst);
    TestKit::PrintGoalRow("slowest download round through HttpFetch, beside the engine alone (median)", viaFetch.back(),
                          median(viaEngine), "s", "<= 1.2x", viaFetch.back() <= 1.2 * median(viaEngine));
    std::printf("%d MiB, %d rounds; seconds min / median, MiB/s from the min\n", sizeMib, runs);
    std::printf("  HttpFetch: %7.3f / %7.3f  %8.1f MiB/s (service call, engine task, refresh)\n", viaFetch.front(),
                median(viaFetch), sizeMib / viaFetch.front());
    std::printf("  engine:    %7.3f / %7.3f  %8.1f MiB/s (the same service call, the engine alone)\n",
                viaEngine.front(), median(viaEngine), sizeMib / viaEngine.front());
    std::printf("  HttpFetch/engine throughput: %.2f (min)  %.2f (median)\n", viaEngine.front() / viaFetch.front(),
                median(viaEngine) / median(viaFetch));
    os::FreeModule(swarm);
    os::FreeModule(module);
    return 0;
}

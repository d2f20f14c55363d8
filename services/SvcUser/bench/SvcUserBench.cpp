// Figures of the user service add-in against PlatformServer on loopback: one call's round trip
// through the web-service core and SvcUser, and the load of 50 clients x 200 sign-in, keep-alive
// and sign-out cycles (calls per second).
#include <benchmark/benchmark.h>

#include <memory>

#include "CommonKit/Digest.h"
#include "LoadCycle.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServiceCore/ServiceCore.h"
#include "SvcUser/SignInServices.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Profile.h"

namespace {

constexpr int kLoadClients = 50;
constexpr int kLoadCycles = 200;

ServerTestKit::ServerProcess& Server()
{
    static auto server = std::make_unique<ServerTestKit::ServerProcess>();
    return *server;
}

void ValidInfoRoundTrip(benchmark::State& state)
{
    auto& server = Server();
    if (!server.Ok()) return state.SkipWithError(server.Error().c_str());
    GetWaypointsInit()->SetServerName(L"svcuser-bench");
    const CString urlFile = GetWaypoints()->GetUrlSettingFile();
    os::WritePrivateProfileString(L"wsurl", L"endpoint", CString(server.BaseUrl() + "/"), urlFile);
    NORQ_WSNS::IWebServ* serv = GetServiceCore()->GetWebServ(NORQ_WSNS::kServValidInfo);
    if (!serv) return state.SkipWithError("SvcUser is not loaded");
    auto* in = dynamic_cast<NORQ_WSNS::IWSInValidInfo*>(serv->GetInput());
    auto* out = dynamic_cast<NORQ_WSNS::IWSOutValidInfo*>(serv->GetOutput());
    CString digest;
    TKVX_TOOLBOX::Md5EnCode(L"estimator123", digest);
    in->SetUserName(L"estimator");
    in->SetPassword(digest);
    for (auto _ : state) {
        int status = 0;
        std::vector<NORQ_WSNS::EnterprisePair> list;
        if (serv->Run() != 1 || out->GetValidResult(&status, &list) != 1) return state.SkipWithError("call failed");
    }
    state.SetItemsProcessed(state.iterations());
    os::DeleteTree(GetWaypoints()->GetServerDataDir());
}
BENCHMARK(ValidInfoRoundTrip)->Unit(benchmark::kMicrosecond);

void ConcurrentSignInCycles(benchmark::State& state)
{
    auto& server = Server();
    if (!server.Ok()) return state.SkipWithError(server.Error().c_str());
    const std::string url = server.BaseUrl() + "/qx/webservice/sys/userService";
    static const auto users = svcuser_load::CreateLoadUsers(url, kLoadClients);
    if (users.size() != static_cast<size_t>(kLoadClients)) return state.SkipWithError("cannot create the load users");
    for (auto _ : state) {
        const auto result = svcuser_load::RunLoad(url, users, kLoadCycles);
        if (result.failedCalls || result.lostSessions) return state.SkipWithError("calls failed or sessions lost");
        state.counters["calls"] = static_cast<double>(result.calls);
        state.counters["calls_per_s"] = result.calls / result.seconds;
    }
}
BENCHMARK(ConcurrentSignInCycles)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

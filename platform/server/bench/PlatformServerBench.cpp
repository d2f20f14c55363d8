// Figures of the stand-in server itself: one SOAP call's round trip through the generated client
// and a sign-in cycle, against the PlatformServer program on loopback.
#include <benchmark/benchmark.h>

#include <memory>

#include "PlatformServer/PasswordHash.h"
#include "ServerTestKit/ServerProcess.h"
#include "UserSoapTestKit/SignInCycle.h"

namespace {

constexpr const char* kPath = "/qx/webservice/sys/userService";

ServerTestKit::ServerProcess& Server()
{
    static auto server = std::make_unique<ServerTestKit::ServerProcess>();
    return *server;
}

void ValidInfoRoundTrip(benchmark::State& state)
{
    auto& server = Server();
    if (!server.Ok()) return state.SkipWithError(server.Error().c_str());
    std::string url = server.BaseUrl() + kPath, name = "admin";
    std::string pw = platform_server::PasswordHash::WireDigest("admin123");
    UserSoap::UserWebServiceServiceSoapBindingProxy proxy(SOAP_C_UTFSTRING);
    for (auto _ : state) {
        UserSoap::ns1__ValidInfo req;
        req.userName = &name;
        req.password = &pw;
        UserSoap::ns1__ValidInfoResponse res;
        if (proxy.ValidInfo(url.c_str(), "", &req, res) != SOAP_OK) return state.SkipWithError("call failed");
        proxy.destroy();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ValidInfoRoundTrip)->Unit(benchmark::kMicrosecond);

void SignInKeepAliveSignOut(benchmark::State& state)
{
    auto& server = Server();
    if (!server.Ok()) return state.SkipWithError(server.Error().c_str());
    const std::string url = server.BaseUrl() + kPath;
    const std::string pw = platform_server::PasswordHash::WireDigest("admin123");
    UserSoapTestKit::Proxy proxy(SOAP_C_UTFSTRING);
    for (auto _ : state) {
        if (!UserSoapTestKit::SignInCycle(proxy, url, "admin", pw, "1001").sessionKept)
            return state.SkipWithError("cycle failed");
        proxy.destroy();
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(SignInKeepAliveSignOut)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

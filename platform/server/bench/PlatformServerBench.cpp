// Figures of the stand-in server itself: one SOAP call's round trip through the generated client
// and a sign-in cycle, against the PlatformServer program on loopback.
#include <benchmark/benchmark.h>

#include <memory>

#include "PlatformServer/PasswordHash.h"
#include "ServerTestKit/ServerProcess.h"
#include "UserSoapUserWebServiceServiceSoapBindingProxy.h"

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
    std::string url = server.BaseUrl() + kPath, name = "admin", enterprise = "1001", keep = "2", out = "1";
    std::string pw = platform_server::PasswordHash::WireDigest("admin123");
    UserSoap::UserWebServiceServiceSoapBindingProxy proxy(SOAP_C_UTFSTRING);
    for (auto _ : state) {
        soap_clr_cookie(proxy.soap, "KVXSESSIONID", nullptr, nullptr);
        UserSoap::ns1__loginParam param;
        param.username = &name;
        param.password = &pw;
        param.enterpriseId = &enterprise;
        UserSoap::ns1__login login;
        login.loginParm = &param;
        UserSoap::ns1__loginResponse loginRes;
        UserSoap::ns1__exitOrOnline alive, bye;
        alive.status = &keep;
        bye.status = &out;
        UserSoap::ns1__exitOrOnlineResponse r1, r2;
        if (proxy.login(url.c_str(), "", &login, loginRes) != SOAP_OK || proxy.exitOrOnline(url.c_str(), "", &alive, r1) != SOAP_OK ||
            proxy.exitOrOnline(url.c_str(), "", &bye, r2) != SOAP_OK)
            return state.SkipWithError("cycle failed");
        proxy.destroy();
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(SignInKeepAliveSignOut)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

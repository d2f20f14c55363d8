// 2,000 synchronous ServiceGetServerVersion calls through the client-update manager (proxy, worker
// thread, runner, cookie guard, background deleter) against PlatformServer, beside the same calls
// on a bare generated proxy in a loop, in the same run: ten rounds of 200 calls each, the two taking
// turns round by round (the machine is shared, so neither gets the quiet moments alone). Prints the
// best and median round of each and the ratio of the medians.

#include <cstdio>
#include <filesystem>
#include <string>

#include "../tests/NexusFixture.h"
#include "NexusUpdateSoapClientUpdateWebServiceImplServiceSoapBindingProxy.h"
#include "ServerTestKit/ServerProcess.h"
#include "SoapEnv/ClientContext.h"
#include "TestKit/BenchRounds.h"
#include "TestKit/TempFolder.h"

namespace {

constexpr int kRounds = 10;
constexpr int kCallsARound = 200;
constexpr int kCalls = kRounds * kCallsARound;

}  // namespace

int main()
{
    TestKit::TempFolder folder("nexus-bench");
    std::filesystem::create_directories(folder.Path() + "/store/update");
    nexus_test::WriteFile(folder.Path() + "/store/update/version.txt", "1.0.1\n");
    nexus_test::WriteFile(folder.Path() + "/WebServices.xml", nexus_test::kServicesXml);
    ServerTestKit::ServerProcessOptions options;
    options.storeDir = folder.Path() + "/store";
    ServerTestKit::ServerProcess server(options);
    if (!server.Ok()) {
        std::fprintf(stderr, "NexusBench: %s\n", server.Error().c_str());
        return 1;
    }
    const std::wstring host = BASETOOLS::UTF8ToUnicode(server.Host() + ":" + std::to_string(server.Port()));
    nexus_test::TestRegistry registry(BASETOOLS::UTF8ToUnicode(folder.Path() + "/WebServices.xml"));
    registry.InitInstance();
    registry.Web()->GetNetWorker()->SetServHost(host);
    if (!registry.Cas()->Login(L"admin", nexus_test::Digest(L"admin123"), host, L"1")) {
        std::fprintf(stderr, "NexusBench: sign-on failed\n");
        return 1;
    }
    int failures = 0;
    auto ours = [&] {
        for (int i = 0; i < kCallsARound; ++i) {
            BASECORE::WEBSERVICES::StGetServerVersion param{L"admin", 1};
            KVXAPP::CUpdate::VersionResult version;
            registry.Update()->ServiceGetServerVersion(param, version);
            if (!version || version->IsError()) ++failures;
        }
    };

    // The bare proxy sends the same session cookie, with the same time-outs.
    const std::string endpoint =
        "http://" + BASETOOLS::UnicodeToUTF8(host) + "/kvxcommon/webservice/common/clientUpdate";
    BASECORE::WEB::ICookie* store = registry.Web()->GetNetWorker()->GetCookie(host);
    const std::string session = store->GetProp("VALUE");
    NexusUpdateSoap::ClientUpdateWebServiceImplServiceSoapBindingProxy proxy;
    soap_env::PrepareUtf8Client(proxy.soap);
    auto bare = [&] {
        for (int i = 0; i < kCallsARound; ++i) {
            soap_free_cookies(proxy.soap);
            soap_set_cookie(proxy.soap, "JSESSIONID", session.c_str(), server.Host().c_str(), "/");
            std::string user = "admin";
            int product = 1;
            NexusUpdateSoap::CUpdate__getServerVersion request;
            request.username = &user;
            request.productId = &product;
            NexusUpdateSoap::CUpdate__getServerVersionResponse response;
            if (proxy.getServerVersion(endpoint.c_str(), "", &request, response) != SOAP_OK) ++failures;
            soap_destroy(proxy.soap);
            soap_end(proxy.soap);
        }
    };
    TestKit::BenchRounds oursRounds, bareRounds;
    for (int r = 0; r < kRounds; ++r) {
        oursRounds.seconds.push_back(TestKit::Seconds(ours));
        bareRounds.seconds.push_back(TestKit::Seconds(bare));
    }
    registry.ExitInstance();
    const double oursCall = oursRounds.Median() / kCallsARound, bareCall = bareRounds.Median() / kCallsARound;
    std::printf("NexusBench: %d ServiceGetServerVersion calls, %d rounds of %d taking turns (best / median round)\n",
                kCalls, kRounds, kCallsARound);
    std::printf("  through the client-update manager: %.1f / %.1f us a call\n", oursRounds.Best() / kCallsARound * 1e6,
                oursCall * 1e6);
    std::printf("  on a bare generated proxy:         %.1f / %.1f us a call\n", bareRounds.Best() / kCallsARound * 1e6,
                bareCall * 1e6);
    std::printf("  ratio (median ours / bare):        %.2fx (goal: at most 1.25x)\n", oursCall / bareCall);
    std::printf("  failed calls: %d\n", failures);
    TestKit::PrintGoalRow(std::to_string(kCalls) +
                              " ServiceGetServerVersion calls through the client-update manager, beside a bare "
                              "generated proxy (median round, a call)",
                          oursCall * 1e6, bareCall * 1e6, "us", "<= 1.25x", oursCall <= 1.25 * bareCall);
    return failures == 0 ? 0 : 1;
}

#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "UserSoapUserWebServiceServiceSoapBindingProxy.h"

// The user service's session calls through the generated client, as every client makes them: sign
// in, keep alive, sign out. One copy for the server's and the add-in's tests and benchmarks.
namespace UserSoapTestKit {

using Proxy = UserSoap::UserWebServiceServiceSoapBindingProxy;

constexpr const char* kSignedIn = "0";       // the sign-in status of success
constexpr const char* kStatusSignOut = "1";  // exitOrOnline statuses
constexpr const char* kStatusKeepAlive = "2";

// Signs in with the wire digest of the password. A sign-in starts without the cookies of an earlier
// session; the reply's session cookie stays in the proxy for the next calls. Gives the call's
// result; `response` holds the answer.
inline int Login(Proxy& proxy, const std::string& url, std::string name, std::string passwordDigest,
                 std::string enterprise, UserSoap::ns1__loginResponse& response)
{
    soap_free_cookies(proxy.soap);
    UserSoap::ns1__loginParam param;
    param.username = &name;
    param.password = &passwordDigest;
    param.enterpriseId = &enterprise;
    UserSoap::ns1__login request;
    request.loginParm = &param;
    return proxy.login(url.c_str(), "", &request, response);
}

// The sign-in's status ("0" signed in), empty when the call failed or the answer has none.
inline std::string LoginStatus(Proxy& proxy, const std::string& url, const std::string& name,
                               const std::string& passwordDigest, const std::string& enterprise)
{
    UserSoap::ns1__loginResponse response;
    if (Login(proxy, url, name, passwordDigest, enterprise, response) != SOAP_OK || !response.return_ ||
        !response.return_->status)
        return std::string();
    return *response.return_->status;
}

// A keep-alive or a sign-out (kStatusKeepAlive, kStatusSignOut); gives the call's result.
inline int ExitOrOnline(Proxy& proxy, const std::string& url, std::string status)
{
    UserSoap::ns1__exitOrOnline request;
    request.status = &status;
    UserSoap::ns1__exitOrOnlineResponse response;
    return proxy.exitOrOnline(url.c_str(), "", &request, response);
}

struct CycleResult {
    int calls = 0;
    bool signedIn = false;
    bool sessionKept = false;  // every keep-alive and the sign-out were accepted
};

// One cycle: sign in, `keepAlives` keep-alives, sign out; stops at the first refused call.
inline CycleResult SignInCycle(Proxy& proxy, const std::string& url, const std::string& name,
                               const std::string& passwordDigest, const std::string& enterprise, int keepAlives = 1)
{
    CycleResult result;
    ++result.calls;
    if (LoginStatus(proxy, url, name, passwordDigest, enterprise) != kSignedIn) return result;
    result.signedIn = true;
    for (int i = 0; i <= keepAlives; ++i) {
        ++result.calls;
        if (ExitOrOnline(proxy, url, i < keepAlives ? kStatusKeepAlive : kStatusSignOut) != SOAP_OK) return result;
    }
    result.sessionKept = true;
    return result;
}

struct LoadUser {
    std::string name;
    std::string passwordDigest;
};

struct LoadResult {
    long calls = 0;
    long failedCalls = 0;
    long lostSessions = 0;  // a keep-alive or sign-out refused although the sign-in succeeded
    long cycles = 0;        // cycles that went through whole
    double seconds = 0;
};

// Many clients at once, one thread and one proxy each (as each client process has a SOAP engine of
// its own) and a user each (a user has one session at a time): every client runs `cycles` sign-in
// cycles. `prepare` sets up each new proxy.
inline LoadResult RunLoad(const std::string& url, const std::vector<LoadUser>& users, const std::string& enterprise,
                          int cycles, int keepAlives = 1, const std::function<void(Proxy&)>& prepare = {})
{
    std::atomic<long> calls{0}, failed{0}, lost{0}, whole{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    for (const LoadUser& user : users) {
        clients.emplace_back([&, user] {
            Proxy proxy;
            if (prepare) prepare(proxy);
            for (int i = 0; i < cycles; ++i) {
                const CycleResult cycle =
                    SignInCycle(proxy, url, user.name, user.passwordDigest, enterprise, keepAlives);
                calls += cycle.calls;
                if (!cycle.signedIn) {
                    ++failed;
                } else if (!cycle.sessionKept) {
                    ++failed;
                    ++lost;
                } else {
                    ++whole;
                }
                proxy.destroy();
            }
        });
    }
    for (auto& c : clients) c.join();
    LoadResult result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.calls = calls;
    result.failedCalls = failed;
    result.lostSessions = lost;
    result.cycles = whole;
    return result;
}

}  // namespace UserSoapTestKit

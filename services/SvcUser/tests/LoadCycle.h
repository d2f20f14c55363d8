#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CommonKit/Digest.h"
#include "CommonKit/SoapCall.h"
#include "UserSoapUserWebServiceServiceSoapBindingProxy.h"
#include "os/TextCodec.h"

// Many clients signing in, keeping alive and signing out against one server at once. Each client
// has a SOAP engine of its own, as each client process has, and a user of its own (a user has one
// session at a time).
namespace svcuser_load {

using Proxy = UserSoap::UserWebServiceServiceSoapBindingProxy;

inline std::string Digest(const wchar_t* password)
{
    CString digest;
    TKVX_TOOLBOX::Md5EnCode(password, digest);
    return os::text::ToUtf8(digest);
}

constexpr const wchar_t* kLoadPassword = L"load123";

// Signs in as the demo administrator and adds `count` users ("load1", ...) to enterprise 1001 with
// the role and department of the demo estimator. Returns their names (empty on failure).
inline std::vector<std::string> CreateLoadUsers(const std::string& url, int count)
{
    Proxy proxy;
    TKVX_TOOLBOX::InitSoapContext(proxy.soap);
    std::string admin = "admin", adminPw = Digest(L"admin123"), enterprise = "1001";
    UserSoap::ns1__loginParam param;
    param.username = &admin;
    param.password = &adminPw;
    param.enterpriseId = &enterprise;
    UserSoap::ns1__login login;
    login.loginParm = &param;
    UserSoap::ns1__loginResponse signedIn;
    if (proxy.login(url.c_str(), nullptr, &login, signedIn) != SOAP_OK || !signedIn.return_ ||
        !signedIn.return_->status || *signedIn.return_->status != "0")
        return {};

    UserSoap::ns1__getUserInfo page;
    page.page = 1;
    page.pageSize = 500;
    UserSoap::ns1__getUserInfoResponse users;
    if (proxy.getUserInfo(url.c_str(), nullptr, &page, users) != SOAP_OK || !users.return_) return {};
    int roleId = 0, estimatorId = -1;
    for (auto* u : users.return_->user2list)
        if (u && u->name && *u->name == "estimator" && u->roleId && u->userId) {
            roleId = *u->roleId;
            estimatorId = *u->userId;
        }
    std::string dept;
    for (auto* d : users.return_->deptList)
        if (d && d->usrid && d->deptid && *d->usrid == estimatorId) dept = std::to_string(*d->deptid);

    std::vector<std::string> names;
    const std::string password = Digest(kLoadPassword);
    for (int i = 1; i <= count; ++i) {
        std::string name = "load" + std::to_string(i);
        UserSoap::ns1__addUser add;
        add.name = &name;
        add.password = const_cast<std::string*>(&password);
        add.roleId = roleId;
        if (!dept.empty()) add.deptId = &dept;
        UserSoap::ns1__addUserResponse added;
        if (proxy.addUser(url.c_str(), nullptr, &add, added) != SOAP_OK || !added.return_ ||
            *added.return_ == "SAMENAME" || *added.return_ == "NOTDEF")
            return {};
        names.push_back(name);
    }
    return names;
}

struct LoadResult {
    long calls = 0;
    long failedCalls = 0;
    long lostSessions = 0;  // a keep-alive or sign-out refused although the sign-in succeeded
    double seconds = 0;
};

// Every client runs `cycles` times: sign in, keep alive, sign out.
inline LoadResult RunLoad(const std::string& url, const std::vector<std::string>& users, int cycles)
{
    std::atomic<long> calls{0}, failed{0}, lost{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    for (const std::string& user : users) {
        clients.emplace_back([&, user] {
            Proxy proxy;
            TKVX_TOOLBOX::InitSoapContext(proxy.soap);
            std::string name = user, password = Digest(kLoadPassword), enterprise = "1001", keep = "2", out = "1";
            for (int i = 0; i < cycles; ++i) {
                soap_free_cookies(proxy.soap);
                UserSoap::ns1__loginParam param;
                param.username = &name;
                param.password = &password;
                param.enterpriseId = &enterprise;
                UserSoap::ns1__login login;
                login.loginParm = &param;
                UserSoap::ns1__loginResponse signedIn;
                ++calls;
                if (proxy.login(url.c_str(), nullptr, &login, signedIn) != SOAP_OK || !signedIn.return_ ||
                    !signedIn.return_->status || *signedIn.return_->status != "0") {
                    ++failed;
                    continue;
                }
                for (std::string* status : {&keep, &out}) {
                    UserSoap::ns1__exitOrOnline request;
                    request.status = status;
                    UserSoap::ns1__exitOrOnlineResponse response;
                    ++calls;
                    if (proxy.exitOrOnline(url.c_str(), nullptr, &request, response) != SOAP_OK) {
                        ++failed;
                        ++lost;
                        break;
                    }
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
    return result;
}

}  // namespace svcuser_load

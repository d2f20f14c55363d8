#pragma once

#include <string>
#include <vector>

#include "CommonKit/Digest.h"
#include "CommonKit/SoapCall.h"
#include "UserSoapTestKit/SignInCycle.h"
#include "os/TextCodec.h"

// Many clients signing in, keeping alive and signing out against one server at once, through the
// add-in's SOAP context settings; users of their own, made by the demo administrator.
namespace svcuser_load {

using Proxy = UserSoapTestKit::Proxy;
using LoadResult = UserSoapTestKit::LoadResult;

inline std::string Digest(const wchar_t* password)
{
    CString digest;
    TKVX_TOOLBOX::Md5EnCode(password, digest);
    return os::text::ToUtf8(digest);
}

constexpr const wchar_t* kLoadPassword = L"load123";
constexpr const char* kEnterprise = "1001";

// Signs in as the demo administrator and adds `count` users ("load1", ...) to enterprise 1001 with
// the role and department of the demo estimator. Returns their names (empty on failure).
inline std::vector<std::string> CreateLoadUsers(const std::string& url, int count)
{
    Proxy proxy;
    TKVX_TOOLBOX::InitSoapContext(proxy.soap);
    if (UserSoapTestKit::LoginStatus(proxy, url, "admin", Digest(L"admin123"), kEnterprise) !=
        UserSoapTestKit::kSignedIn)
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

// Every client runs `cycles` times: sign in, keep alive, sign out.
inline LoadResult RunLoad(const std::string& url, const std::vector<std::string>& users, int cycles)
{
    std::vector<UserSoapTestKit::LoadUser> load;
    for (const std::string& name : users) load.push_back({name, Digest(kLoadPassword)});
    return UserSoapTestKit::RunLoad(url, load, kEnterprise, cycles, 1,
                                    [](Proxy& proxy) { TKVX_TOOLBOX::InitSoapContext(proxy.soap); });
}

}  // namespace svcuser_load

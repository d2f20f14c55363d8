#include "PlatformServer/UserSoapEndpoint.h"

#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"
#include "UserSoapUserWebServiceServiceSoapBindingService.h"

namespace platform_server {

void RegisterUserSoapEndpoint(HttpServer& server, UserService& service, SignInThrottle* throttle)
{
    RouteSoap<UserSoap::UserWebServiceServiceSoapBindingService>(server, &service, {kUserServicePath}, Announced::No,
                                                                 throttle);
}

}  // namespace platform_server

// The operations of the generated skeleton, implemented on UserService. gSOAP declares them as
// members of its service class; each reaches its HTTP request through soap->user.
namespace UserSoap {

namespace {

using platform_server::Answer;
using platform_server::AnswerAnyRequest;
using platform_server::CallOf;
using platform_server::FromClientUtf8;
using platform_server::kNothingToPut;
using platform_server::NewInt;
using platform_server::NewString;
using platform_server::SoapCall;
using platform_server::UserService;

using platform_server::FromClientAnsi;
using platform_server::ToClientAnsi;

// A password is checked only when the throttle lets it; a name locked out from this address, or a
// locked-out address, is answered as a wrong password, and the answer after a failure is held back
// as the throttle says. The throttle's statements go with the sign-in's (SignInAttempt).
template <class Check>
int CheckPassword(SoapCall& call, const std::string& userName, Check check)
{
    platform_server::SignInAttempt attempt(call.throttle, userName, call.request->peer);
    const int status = check(attempt);
    // No password was checked (locked out, or the store did not answer): nothing for the throttle to count.
    if (!attempt.Locked() && status != UserService::kStatusStoreFailed) {
        const bool failed = status == UserService::kStatusNoSuchUser || status == UserService::kStatusWrongPassword;
        call.replyDelay = attempt.Hold(failed);
    }
    return status;
}
// The fault of a sign-in whose reads the store did not answer.
platform_server::ServiceFault StoreFailed() { return {platform_server::kFaultStoreUnavailable, false}; }

std::optional<std::string> Optional(const std::string* s)
{
    return s ? std::optional<std::string>(FromClientUtf8(s)) : std::nullopt;
}
std::optional<std::string> OptionalAnsi(const std::string* s)
{
    return s ? std::optional<std::string>(FromClientAnsi(s)) : std::nullopt;
}

UserService::UserFields Fields(const std::string* name, int roleId, const std::string* password, int userProperty,
                               const std::string* deptId, const std::string* remarks)
{
    UserService::UserFields f;
    f.name = Optional(name);
    f.roleId = roleId;
    f.password = Optional(password);
    f.userProperty = userProperty;
    f.deptIds = Optional(deptId);
    f.remarks = Optional(remarks);
    return f;
}

}  // namespace

int UserWebServiceServiceSoapBindingService::ValidInfo(ns1__ValidInfo* request, ns1__ValidInfoResponse& response)
{
    return Answer<UserService>(
        soap, request,
        [&](UserService& half, const std::string&) {
            UserService::ValidInfoResult result;
            const std::string userName = platform_server::TakeClientUtf8(request->userName);
            result.status = CheckPassword(CallOf(soap), userName, [&](platform_server::SignInAttempt& attempt) {
                result = half.ValidInfo(userName, FromClientAnsi(request->password), attempt);
                return result.status;
            });
            if (result.status == UserService::kStatusStoreFailed)
                return platform_server::OrFault<UserService::ValidInfoResult>(StoreFailed());
            return platform_server::OrFault<UserService::ValidInfoResult>(std::move(result));
        },
        [&](auto& result) {
            response.return_ = soap_new_ns1__validInfo(soap);
            response.return_->status = NewString(soap, std::to_string(result.status));
            for (const auto& c : result.companies) {
                auto* info = soap_new_ns1__companyInfo(soap);
                info->enterpriseId = NewString(soap, c.id);
                info->enterpriseName = NewString(soap, c.name);
                response.return_->companyList.push_back(info);
            }
        });
}

int UserWebServiceServiceSoapBindingService::login(ns1__login* request, ns1__loginResponse& response)
{
    SoapCall& call = CallOf(soap);
    return Answer<UserService>(
        soap, request,
        [&](UserService& half, const std::string&) {
            UserService::LoginRequest in;
            if (request->loginParm) {
                in.userName = FromClientUtf8(request->loginParm->username);
                in.password = FromClientAnsi(request->loginParm->password);
                in.enterpriseId = FromClientAnsi(request->loginParm->enterpriseId);
            }
            in.peer = call.request->peer;
            UserService::LoginResult result;
            result.status = CheckPassword(call, in.userName, [&](platform_server::SignInAttempt& attempt) {
                result = half.Login(in, attempt);
                return result.status;
            });
            if (result.status == UserService::kStatusStoreFailed)
                return platform_server::OrFault<UserService::LoginResult>(StoreFailed());
            // A sign-in whose session the store refused is no sign-in: the client is told, not handed an
            // empty session that every later call refuses.
            if (result.status == UserService::kStatusOk && result.sessionId.empty())
                return platform_server::OrFault<UserService::LoginResult>(
                    platform_server::ServiceFault{"the session could not be stored", false});
            return platform_server::OrFault<UserService::LoginResult>(std::move(result));
        },
        [&](auto& result) {
            response.return_ = soap_new_ns1__loginInfo(soap);
            response.return_->status = NewString(soap, std::to_string(result.status));
            if (result.status == UserService::kStatusOk) {
                response.return_->rolename = NewString(soap, result.roleName);
                response.return_->sessionTimeout = NewInt(soap, result.sessionTimeoutMinutes);
                response.return_->upconfig = NewString(soap, result.rights);
                response.return_->userId = NewString(soap, std::to_string(result.userId));
                response.return_->userProperty = NewString(soap, std::to_string(result.userProperty));
                call.setCookies.push_back(platform_server::SessionCookieHeader(result.sessionId));
            }
        });
}

int UserWebServiceServiceSoapBindingService::exitOrOnline(ns1__exitOrOnline* request, ns1__exitOrOnlineResponse&)
{
    return AnswerAnyRequest<UserService>(
        soap,
        [&](UserService& half, const std::string& sid) {
            return half.ExitOrOnline(sid, FromClientAnsi(request ? request->status : nullptr));
        },
        kNothingToPut);
}

int UserWebServiceServiceSoapBindingService::exitByUserName(ns1__exitByUserName* request,
                                                            ns1__exitByUserNameResponse& response)
{
    return AnswerAnyRequest<UserService>(
        soap,
        [&](UserService& half, const std::string& sid) {
            return half.ExitByUserName(request ? FromClientUtf8(request->arg0) : std::string(), sid,
                                       CallOf(soap).request->peer);
        },
        response.return_);
}

int UserWebServiceServiceSoapBindingService::addUser(ns1__addUser* request, ns1__addUserResponse& response)
{
    return Answer<UserService>(
        soap, request,
        [&](UserService& half, const std::string& sid) {
            return half.AddUser(sid, Fields(request->name, request->roleId, request->password, request->userProperty,
                                            request->deptId, request->remarks));
        },
        [&](auto& result) { response.return_ = NewString(soap, ToClientAnsi(result)); });
}

int UserWebServiceServiceSoapBindingService::editUser(ns1__editUser* request, ns1__editUserResponse& response)
{
    return Answer<UserService>(
        soap, request,
        [&](UserService& half, const std::string& sid) {
            return half.EditUser(sid, request->userId,
                                 Fields(request->name, request->roleId, request->password, request->userProperty,
                                        request->deptId, request->remarks));
        },
        [&](auto& result) { response.return_ = NewString(soap, ToClientAnsi(result)); });
}

int UserWebServiceServiceSoapBindingService::editPassword(ns1__editPassword* request,
                                                          ns1__editPasswordResponse& response)
{
    return Answer<UserService>(
        soap, request,
        [&](UserService& half, const std::string& sid) {
            return half.EditPassword(sid, request->userId, OptionalAnsi(request->oldPassword),
                                     OptionalAnsi(request->newPassword));
        },
        [&](auto& result) { response.return_ = NewString(soap, ToClientAnsi(result)); });
}

int UserWebServiceServiceSoapBindingService::getUserInfo(ns1__getUserInfo* request, ns1__getUserInfoResponse& response)
{
    return Answer<UserService>(
        soap, request,
        [&](UserService& half, const std::string& sid) {
            return half.GetUserInfo(sid, request->page, request->pageSize);
        },
        [&](auto& page) {
            response.return_ = soap_new_ns1__userInfoAndPage(soap);
            response.return_->pageCount = page.pageCount;
            for (const auto& u : page.users) {
                auto* info = soap_new_ns1__userInfo(soap);
                info->name = NewString(soap, u.name);
                info->password = NewString(soap, std::string());  // passwords never leave the server
                info->remarks = NewString(soap, u.remarks);
                info->roleId = NewInt(soap, u.roleId);
                info->userId = NewInt(soap, static_cast<int>(u.id));
                info->userProperty = NewInt(soap, u.userProperty);
                response.return_->user2list.push_back(info);
                for (auto d : u.departments) {
                    auto* dept = soap_new_ns1__dept(soap);
                    dept->deptid = NewInt(soap, static_cast<int>(d));
                    dept->usrid = NewInt(soap, static_cast<int>(u.id));
                    response.return_->deptList.push_back(dept);
                }
            }
        });
}

int UserWebServiceServiceSoapBindingService::batDelUser(ns1__batDelUser* request, ns1__batDelUserResponse& response)
{
    return Answer<UserService>(
        soap, request,
        [&](UserService& half, const std::string& sid) { return half.BatDelUser(sid, FromClientUtf8(request->ids)); },
        [&](auto& result) {
            response.return_ = soap_new_ns1__batDelUserInfo(soap);
            response.return_->ids = NewString(soap, ToClientAnsi(result.ids));
            response.return_->operateStatus = result.operateStatus;
        });
}

}  // namespace UserSoap

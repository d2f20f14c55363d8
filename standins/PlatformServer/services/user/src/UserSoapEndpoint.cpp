#include "PlatformServer/UserSoapEndpoint.h"

#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"
#include "UserSoapUserWebServiceServiceSoapBindingService.h"

namespace platform_server {

void RegisterUserSoapEndpoint(HttpServer& server, UserService& service, SignInThrottle* throttle)
{
    server.Route("POST", kUserServicePath, [&service, throttle](const HttpRequest& request) {
        return ServeSoap<UserSoap::UserWebServiceServiceSoapBindingService>(request, &service, throttle);
    });
}

}  // namespace platform_server

// The operations of the generated skeleton, implemented on UserService. gSOAP declares them as
// members of its service class; each reaches its HTTP request through soap->user.
namespace UserSoap {

namespace {

using platform_server::ServiceFault;
using platform_server::SoapCall;
using platform_server::UserService;

using platform_server::CallOf;
UserService& ServiceOf(struct soap* soap) { return platform_server::LogicOf<UserService>(soap); }

std::string* NewString(struct soap* soap, const std::string& value)
{
    std::string* s = soap_new_std__string(soap);
    *s = value;
    return s;
}

int* NewInt(struct soap* soap, int value)
{
    int* p = soap_new_int(soap);
    *p = value;
    return p;
}

using platform_server::FromClientAnsi;
using platform_server::ToClientAnsi;

std::string Text(const std::string* s) { return platform_server::FromClientUtf8(s); }

// A password is checked only when the throttle lets it; a name locked out from this address, or a
// locked-out address, is answered as a wrong password, and the answer after a failure is held back
// as the throttle says.
template <class Check>
int CheckPassword(SoapCall& call, const std::string& userName, Check check)
{
    if (call.throttle && call.throttle->Locked(userName, call.request->peer)) return UserService::kStatusWrongPassword;
    const int status = check();
    if (call.throttle) {
        const bool failed = status == UserService::kStatusNoSuchUser || status == UserService::kStatusWrongPassword;
        call.replyDelay = call.throttle->Checked(userName, call.request->peer, failed);
    }
    return status;
}
std::optional<std::string> Optional(const std::string* s) { return s ? std::optional<std::string>(Text(s)) : std::nullopt; }
std::optional<std::string> OptionalAnsi(const std::string* s) { return s ? std::optional<std::string>(FromClientAnsi(s)) : std::nullopt; }

int Fault(struct soap* soap, const ServiceFault& fault) { return platform_server::AnswerFault(soap, fault); }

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
    if (!request) return soap_sender_fault(soap, "Missing request", nullptr);
    UserService::ValidInfoResult result;
    result.status = CheckPassword(CallOf(soap), Text(request->userName), [&] {
        result = ServiceOf(soap).ValidInfo(Text(request->userName), FromClientAnsi(request->password));
        return result.status;
    });
    response.return_ = soap_new_ns1__validInfo(soap);
    response.return_->status = NewString(soap, std::to_string(result.status));
    for (const auto& c : result.companies) {
        auto* info = soap_new_ns1__companyInfo(soap);
        info->enterpriseId = NewString(soap, c.id);
        info->enterpriseName = NewString(soap, c.name);
        response.return_->companyList.push_back(info);
    }
    return SOAP_OK;
}

int UserWebServiceServiceSoapBindingService::login(ns1__login* request, ns1__loginResponse& response)
{
    if (!request) return soap_sender_fault(soap, "Missing request", nullptr);
    UserService::LoginRequest in;
    if (request->loginParm) {
        in.userName = Text(request->loginParm->username);
        in.password = FromClientAnsi(request->loginParm->password);
        in.enterpriseId = FromClientAnsi(request->loginParm->enterpriseId);
    }
    SoapCall& call = CallOf(soap);
    in.peer = call.request->peer;
    UserService::LoginResult result;
    result.status = CheckPassword(call, in.userName, [&] {
        result = ServiceOf(soap).Login(in);
        return result.status;
    });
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
    return SOAP_OK;
}

int UserWebServiceServiceSoapBindingService::exitOrOnline(ns1__exitOrOnline* request, ns1__exitOrOnlineResponse&)
{
    auto fault = ServiceOf(soap).ExitOrOnline(CallOf(soap).sessionId, FromClientAnsi(request ? request->status : nullptr));
    return fault ? Fault(soap, *fault) : SOAP_OK;
}

int UserWebServiceServiceSoapBindingService::exitByUserName(ns1__exitByUserName* request, ns1__exitByUserNameResponse& response)
{
    SoapCall& call = CallOf(soap);
    response.return_ = ServiceOf(soap).ExitByUserName(request ? Text(request->arg0) : std::string(), call.sessionId, call.request->peer);
    return SOAP_OK;
}

int UserWebServiceServiceSoapBindingService::addUser(ns1__addUser* request, ns1__addUserResponse& response)
{
    if (!request) return soap_sender_fault(soap, "Missing request", nullptr);
    std::optional<ServiceFault> fault;
    std::string result = ServiceOf(soap).AddUser(
        CallOf(soap).sessionId,
        Fields(request->name, request->roleId, request->password, request->userProperty, request->deptId, request->remarks), fault);
    if (fault) return Fault(soap, *fault);
    response.return_ = NewString(soap, ToClientAnsi(result));
    return SOAP_OK;
}

int UserWebServiceServiceSoapBindingService::editUser(ns1__editUser* request, ns1__editUserResponse& response)
{
    if (!request) return soap_sender_fault(soap, "Missing request", nullptr);
    std::optional<ServiceFault> fault;
    std::string result = ServiceOf(soap).EditUser(
        CallOf(soap).sessionId, request->userId,
        Fields(request->name, request->roleId, request->password, request->userProperty, request->deptId, request->remarks), fault);
    if (fault) return Fault(soap, *fault);
    response.return_ = NewString(soap, ToClientAnsi(result));
    return SOAP_OK;
}

int UserWebServiceServiceSoapBindingService::editPassword(ns1__editPassword* request, ns1__editPasswordResponse& response)
{
    if (!request) return soap_sender_fault(soap, "Missing request", nullptr);
    std::optional<ServiceFault> fault;
    std::string result = ServiceOf(soap).EditPassword(CallOf(soap).sessionId, request->userId, OptionalAnsi(request->oldPassword),
                                                      OptionalAnsi(request->newPassword), fault);
    if (fault) return Fault(soap, *fault);
    response.return_ = NewString(soap, ToClientAnsi(result));
    return SOAP_OK;
}

int UserWebServiceServiceSoapBindingService::getUserInfo(ns1__getUserInfo* request, ns1__getUserInfoResponse& response)
{
    if (!request) return soap_sender_fault(soap, "Missing request", nullptr);
    std::optional<ServiceFault> fault;
    auto page = ServiceOf(soap).GetUserInfo(CallOf(soap).sessionId, request->page, request->pageSize, fault);
    if (fault) return Fault(soap, *fault);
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
    return SOAP_OK;
}

int UserWebServiceServiceSoapBindingService::batDelUser(ns1__batDelUser* request, ns1__batDelUserResponse& response)
{
    if (!request) return soap_sender_fault(soap, "Missing request", nullptr);
    std::optional<ServiceFault> fault;
    auto result = ServiceOf(soap).BatDelUser(CallOf(soap).sessionId, Text(request->ids), fault);
    if (fault) return Fault(soap, *fault);
    response.return_ = soap_new_ns1__batDelUserInfo(soap);
    response.return_->ids = NewString(soap, ToClientAnsi(result.ids));
    response.return_->operateStatus = result.operateStatus;
    return SOAP_OK;
}

}  // namespace UserSoap

#include "PlatformServer/CasModule.h"

#include "NexusCasSoapCasLoginWebServiceImplServiceSoapBindingService.h"
#include "PlatformServer/Forwarded.h"
#include "PlatformServer/HeaderAccount.h"
#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"

namespace platform_server {

namespace {

const char* const kLoggedIn = "Log In Successful";
const char* const kFaultSignInAgain = "请重新登录.";
const char* const kFaultNotSupported = "Not supported";

struct CasLogic {
    Store& store;
    CasSignOns& signOns;
    SignInThrottle* throttle;
};

std::string FormDecode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') out += ' ';
        else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                 std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else out += text[i];
    }
    return out;
}

std::string FormField(const std::string& body, const std::string& name)
{
    for (const std::string& pair : SplitAt(body, '&')) {
        const auto eq = pair.find('=');
        if (eq != std::string::npos && FormDecode(pair.substr(0, eq)) == name) return FormDecode(pair.substr(eq + 1));
    }
    return {};
}

HttpReply LoginPage(CasLogic& logic, unsigned status)
{
    const std::string page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>CAS</title></head><body>\n"
        "<form id=\"fm1\" method=\"post\" action=\"login\">\n"
        "<input id=\"username\" name=\"username\" type=\"text\"/>\n"
        "<input id=\"password\" name=\"password\" type=\"password\"/>\n"
        "<input type=\"hidden\" name=\"lt\" value=\"" +
        logic.signOns.NewLoginTicket() +
        "\"/>\n"
        "<input type=\"hidden\" name=\"execution\" value=\"e1s1\"/>\n"
        "<input type=\"hidden\" name=\"_eventId\" value=\"submit\"/>\n"
        "</form></body></html>\n";
    return HttpReply::Text(status, page, "text/html; charset=utf-8");
}

HttpReply ServeLogin(CasLogic& logic, const HttpRequest& request)
{
    if (request.method == "GET") {
        const std::string granting = CookieValue(request.Header("Cookie"), kCasGrantingCookie);
        if (!granting.empty() && logic.signOns.LiveGranting(granting))
            return HttpReply::Text(200, kLoggedIn, "text/html; charset=utf-8");
        return LoginPage(logic, 200);
    }
    const std::string user = FormField(request.body, "username");
    const std::string digest = FormField(request.body, "password");
    const bool ticket = logic.signOns.TakeLoginTicket(FormField(request.body, "lt"));
    bool ok = false;
    std::chrono::milliseconds delay{0};
    if (logic.throttle && logic.throttle->Locked(user, request.peer)) {
        ok = false;
    } else {
        HeaderAccount account;
        ok = ticket && CheckHeaderAccount(logic.store, user, digest, nullptr, account);
        if (logic.throttle) delay = logic.throttle->Checked(user, request.peer, !ok);
    }
    HttpReply reply = ok ? HttpReply::Text(200, kLoggedIn, "text/html; charset=utf-8") : LoginPage(logic, 401);
    if (ok) {
        const auto cookies = logic.signOns.SignOn(user);
        reply.headers.emplace_back("Set-Cookie", std::string(kCasSessionCookie) + "=" + cookies.session + "; Path=/");
        reply.headers.emplace_back("Set-Cookie", std::string(kCasGrantingCookie) + "=" + cookies.granting + "; Path=/");
    }
    reply.delay = delay;
    return reply;
}

std::shared_ptr<void> Start(const ServiceContext& context)
{
    if (!context.casSignOns) return nullptr;
    auto logic = std::make_shared<CasLogic>(CasLogic{context.store, *context.casSignOns, context.throttle});
    CasLogic* raw = logic.get();
    for (const char* path : {"/login", "/kvx/login", "/cas/login"})
        for (const char* method : {"GET", "POST"})
            context.http.Route(method, path, [raw](const HttpRequest& request) { return ServeLogin(*raw, request); });
    RouteSoap<NexusCasSoap::CasLoginWebServiceImplServiceSoapBindingService>(context.http, raw, {kCasLoginServicePath});
    return logic;
}

}  // namespace

const ServiceModule& CasModule()
{
    static const ServiceModule module{"cas", {}, nullptr, Start};
    return module;
}

}  // namespace platform_server

// The operations of the generated skeleton: getServUrl for a live session of the login form, the
// others are not served.
namespace NexusCasSoap {

namespace {

using platform_server::NewString;

int NotSupported(struct soap* soap)
{
    return platform_server::AnswerFault(soap, {platform_server::kFaultNotSupported, true});
}

}  // namespace

int CasLoginWebServiceImplServiceSoapBindingService::casLogout(SASS__casLogout*, SASS__casLogoutResponse&)
{
    return NotSupported(soap);
}
int CasLoginWebServiceImplServiceSoapBindingService::changeEnterprise(SASS__changeEnterprise*,
                                                                      SASS__changeEnterpriseResponse&)
{
    return NotSupported(soap);
}
int CasLoginWebServiceImplServiceSoapBindingService::getCompanyList(SASS__getCompanyList*,
                                                                    SASS__getCompanyListResponse&)
{
    return NotSupported(soap);
}
int CasLoginWebServiceImplServiceSoapBindingService::casLogin(SASS__casLogin*, SASS__casLoginResponse&)
{
    return NotSupported(soap);
}
int CasLoginWebServiceImplServiceSoapBindingService::casHeartBeatOnline(SASS__casHeartBeatOnline*,
                                                                        SASS__casHeartBeatOnlineResponse&)
{
    return NotSupported(soap);
}

int CasLoginWebServiceImplServiceSoapBindingService::getServUrl(SASS__getServUrl*, SASS__getServUrlResponse& rs)
{
    soap->header = nullptr;
    auto& logic = platform_server::LogicOf<platform_server::CasLogic>(soap);
    const auto& request = *platform_server::CallOf(soap).request;
    const std::string session =
        platform_server::CookieValue(request.Header("Cookie"), platform_server::kCasSessionCookie);
    if (session.empty() || logic.signOns.SessionUser(session).empty())
        return platform_server::AnswerFault(soap, {platform_server::kFaultSignInAgain, false});
    const std::string url = PublicRoot(request);
    for (const char* name : {"KVXClient.exe", "SAS", "ClientUpdate"}) {
        auto* entry = soap_new_SASS__serverURL(soap);
        entry->serverName = NewString(soap, name);
        entry->serverURL = NewString(soap, url);
        rs.return_.push_back(entry);
    }
    return SOAP_OK;
}

}  // namespace NexusCasSoap

#include "CommonKit/SoapCall.h"

#include <stdsoap2.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "CommonKit/EndPoint.h"
#include "CommonKit/SoapFault.h"
#include "CommonKit/WebCookies.h"
#include "SoapEnv/ByteTexts.h"
#include "SoapEnv/CallCancel.h"
#include "SoapEnv/CallFaults.h"
#include "SoapEnv/HostGuard.h"
#include "SoapEnv/KeptConnections.h"
#include "SoapEnv/TlsRule.h"
#include "ToolboxPaths.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace TKVX_TOOLBOX {
namespace {

int TimeoutSetting(const os::ProfileSnapshot& urlSettings, const wchar_t* key, int defaultSeconds)
{
    const int seconds = urlSettings.GetInt(kUrlSection, key, defaultSeconds);
    return seconds > 0 ? seconds : defaultSeconds;
}

std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

constexpr std::size_t kBoundaryChars = 60;
constexpr char kBoundaryAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string DrawBoundary(std::mt19937_64& random)
{
    std::string boundary = "==";
    for (std::size_t i = 0; i < kBoundaryChars; ++i) boundary += kBoundaryAlphabet[random() & 63];
    boundary += "==";
    return boundary;
}

// The engine leaves the check of a boundary against the attachments to the caller when a
// streaming reader of attachments is set. That reader runs only for an attachment the opening
// callback (fmimereadopen) opens; with none set, every attachment goes from its bytes and this
// one never runs.
std::size_t NoStreamedAttachment(struct soap*, void*, char*, std::size_t) { return 0; }

// The engine's own header writer, taken from the first context AskPlainReplies is given.
int (*g_postHeader)(struct soap*, const char*, const char*) = nullptr;
int PostHeaderButAcceptEncoding(struct soap* soap, const char* key, const char* value)
{
    if (key && soap_tag_cmp(key, "Accept-Encoding") == 0) return SOAP_OK;
    return g_postHeader(soap, key, value);
}

}  // namespace

void InitSoapContext(struct soap* soap)
{
    soap_set_imode(soap, SOAP_C_UTFSTRING | SOAP_ENC_ZLIB);
    soap_set_omode(soap, SOAP_C_UTFSTRING);
    ReadTextsByteForByte(soap);
}

void AskPlainReplies(struct soap* soap)
{
    static const auto engine = [soap] { return g_postHeader = soap->fposthdr; }();
    (void)engine;
    soap->fposthdr = PostHeaderButAcceptEncoding;
}

os::ProfileSnapshot ReadUrlSettings() { return os::ProfileSnapshot(paths::UrlSettingFile()); }

CallTimeouts ReadCallTimeouts(const os::ProfileSnapshot& urlSettings)
{
    CallTimeouts timeouts;
    timeouts.connect = TimeoutSetting(urlSettings, kConnectTimeoutKey, kDefaultConnectTimeout);
    timeouts.send = TimeoutSetting(urlSettings, kSendTimeoutKey, kDefaultSendTimeout);
    timeouts.recv = TimeoutSetting(urlSettings, kRecvTimeoutKey, kDefaultRecvTimeout);
    return timeouts;
}

void SetCallTimeouts(struct soap* soap, const os::ProfileSnapshot& urlSettings)
{
    SetCallTimeouts(soap, ReadCallTimeouts(urlSettings));
}

void SetCallTimeouts(struct soap* soap, const CallTimeouts& timeouts)
{
    soap->connect_timeout = timeouts.connect;
    soap->send_timeout = timeouts.send;
    soap->recv_timeout = timeouts.recv;
}

void AttachWebCookie(struct soap* soap)
{
    // The cookies earlier replies set stay (a load balancer's affinity cookie goes back to it); the
    // session's cookie is set over the one of the same name, domain and path that a reply left.
    const std::vector<StWebCookie> cookies = GetWebCookies();
    if (cookies.empty()) return;
    const StWebCookie& first = cookies.front();
    const char* domain = first.strDomain.empty() ? nullptr : first.strDomain.c_str();
    const char* path = first.strPath.empty() ? nullptr : first.strPath.c_str();
    // Version 0 sends the plain "Cookie: name=value" form that every server reads.
    struct soap_cookie* cookie = soap_set_cookie(soap, first.strName.c_str(), first.strValue.c_str(), domain, path);
    if (!cookie) return;
    cookie->version = 0;
    // On top of the list, so it goes out first.
    for (struct soap_cookie** p = &soap->cookies; *p; p = &(*p)->next) {
        if (*p != cookie) continue;
        *p = cookie->next;
        cookie->next = soap->cookies;
        soap->cookies = cookie;
        break;
    }
}

std::string SessionCookieText()
{
    const std::vector<StWebCookie> cookies = GetWebCookies();
    return cookies.empty() ? std::string() : cookies.front().strName + "=" + cookies.front().strValue;
}

void AttachCookieText(struct soap* soap, const std::string& cookie, std::string& held)
{
    if (cookie.empty() || cookie.find_first_of("\r\n") != std::string::npos) return;
    held = "Cookie: " + cookie;
    // The engine sends the extra header with the next request and then forgets it.
    soap->http_extra_header = held.c_str();
}

void KeepWebCookies(struct soap* soap)
{
    std::vector<StWebCookie> cookies;
    for (const struct soap_cookie* p = soap->cookies; p; p = p->next) {
        if (!p->name) continue;
        cookies.push_back(StWebCookie{Text(p->name), Text(p->value), Text(p->domain), Text(p->path)});
    }
    SetWebCookies(cookies);
}

void PrepareSoapCall(struct soap* soap, bool bAttachCookie) { PrepareSoapCall(soap, bAttachCookie, ReadUrlSettings()); }

void PrepareSoapCall(struct soap* soap, bool bAttachCookie, const os::ProfileSnapshot& urlSettings)
{
    PrepareSoapCall(soap, bAttachCookie, ReadCallTimeouts(urlSettings));
}

void PrepareSoapCall(struct soap* soap, bool bAttachCookie, const CallTimeouts& timeouts)
{
    // The previous reply's data go, as with soap_end, but for the engine's temporary tables: the call's own
    // start (soap_begin) clears them, and clearing them here as well (soap_end) was a tenth of a file
    // block's instructions on the client.
    soap_destroy(soap);
    soap_dealloc(soap, nullptr);
    soap_closesock(soap);
    soap_env::RefuseCallsWithoutHost(soap);
    soap_env::CheckServersByTheRule(soap);
    soap_env::MakeCallsCancellable(soap);
    soap_env::KeepConnectionsAlive(soap);  // after the cancellable waits, which it calls through
    if (bAttachCookie) AttachWebCookie(soap);
    SetCallTimeouts(soap, timeouts);
}

void ChooseMimeBoundary(struct soap* soap, const void* attachment, std::size_t size)
{
    if (soap->fmimereadopen) return;  // streamed attachments: the engine's own choice
    thread_local std::mt19937_64 random{(static_cast<std::uint64_t>(std::random_device{}()) << 32) ^
                                        std::random_device{}()};
    thread_local std::string boundary = DrawBoundary(random);
    const char* bytes = static_cast<const char*>(attachment);
    while (bytes && size >= boundary.size() && ::memmem(bytes, size, boundary.data(), boundary.size()))
        boundary = DrawBoundary(random);
    soap->mime.boundary = soap_strdup(soap, boundary.c_str());
    soap->fmimeread = NoStreamedAttachment;
}

void ClearSoapCookies(struct soap* soap) { soap_free_cookies(soap); }

int RefuseSoapCall(struct soap* soap, const char* reason) { return soap_env::RefuseCall(soap, reason); }

void ReadSoapFault(struct soap* soap, CString& strCode, CString& strText)
{
    // A call its thread's stop request gave up is the client's own end of it, whatever the engine
    // made of the cut-off read or write.
    if (soap->error != SOAP_OK && soap_env::CallCancelled(soap)) RefuseSoapCall(soap, kCallCancelled);
    // The engine files a failed connection (connect, send or receive) as a receiver fault; it is
    // the client side's failure and goes to the fault rules as one.
    soap_env::FileFailedConnectionAsClientFault(soap);
    strCode.clear();
    strText.clear();
    // An HTTP status that came without a SOAP fault carries none: the rules get neither code nor text.
    if (soap_env::IsHttpStatus(soap->error)) return;
    // A fault the server sent is read as it came: the engine would fill in a code or a text it lacks,
    // and a fault without both reaches the rules with neither.
    const bool received = soap->error == SOAP_CLI_FAULT || soap->error == SOAP_SVR_FAULT || soap->error == SOAP_FAULT;
    if (!received) soap_set_fault(soap);
    const char** code = soap_faultcode(soap);
    const char** text = soap_faultstring(soap);
    if (code && *code && text && *text) {
        strCode = os::text::FromGbk(*code);
        strCode.MakeLower();
        // A server writes the text of a server fault in UTF-8 and that of a client fault in the ANSI
        // code page, and the context read it byte for byte; the engine's own client faults (a
        // failed connection, a refused call) are ANSI text as they stand.
        if (strCode == L"soap-env:server") strText = os::text::FromWireUtf8(*text);
        else if (strCode == L"soap-env:client")
            strText = soap->error == SOAP_CLI_FAULT ? os::text::FromWireAnsi(*text) : os::text::FromGbk(*text);
    }
}

Serv_Ret::eErrorType ReportSoapFault(struct soap* soap, const CString& strLabel, bool bShow, const char* pszEndPoint)
{
    const CString strEndPoint = os::text::FromGbk(pszEndPoint ? pszEndPoint : soap->endpoint);
    CString strCode;
    CString strText;
    ReadSoapFault(soap, strCode, strText);
    const int socketError = soap->error == SOAP_TCP_ERROR ? soap->errnum : 0;
    return DealSoapFault(strEndPoint, strLabel, strCode, strText, bShow, socketError);
}

}  // namespace TKVX_TOOLBOX

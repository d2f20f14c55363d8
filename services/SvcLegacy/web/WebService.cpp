#include "SvcLegacy/WebService.h"

#include "LegacySoapClientUpdateWebServiceImplServiceSoapBindingProxy.h"
#include "SoapEnv/AccountHeader.h"
#include "SoapEnv/ByteTexts.h"
#include "SoapEnv/CallFaults.h"
#include "SoapEnv/HostGuard.h"
#include "SoapEnv/ShellSoapLog.h"
#include "SoapEnv/TlsRule.h"
#include "TlsClient/TlsClient.h"
#include "os/TextCodec.h"

namespace legacy_soap {

namespace {

constexpr const wchar_t* kServicePath = L"/webservice/client/clientUpdateService";
// No settings are read: the time-outs are fixed, so a dead server never hangs the launcher.
constexpr int kConnectTimeout = 10;
constexpr int kSendTimeout = 30;
constexpr int kRecvTimeout = 60;

}  // namespace

struct CWebService::Context {
    LegacySoap::ClientUpdateWebServiceImplServiceSoapBindingProxy proxy;
};

CWebService::CWebService(const CString& serviceHost, const CString& logDir)
    : context_(std::make_unique<Context>()),
      // The endpoint is the call's own string, so any length of address works and calls never share it; a host
      // given with "https://" is reached by TLS.
      endpoint_(os::text::ToGbk(
          CString(tls_client::WithScheme(std::wstring_view(serviceHost.c_str(), serviceHost.GetLength())).c_str()) +
          kServicePath)),
      logDir_(logDir)
{
    struct soap* soap = context_->proxy.soap;
    soap_set_imode(soap, SOAP_C_UTFSTRING | SOAP_ENC_ZLIB);
    soap_set_omode(soap, SOAP_C_UTFSTRING);
    ReadTextsByteForByte(soap);
    // An empty server address must not send the account to standard output.
    soap_env::RefuseCallsWithoutHost(soap);
    soap_env::CheckServersByTheRule(soap);
    soap->connect_timeout = kConnectTimeout;
    soap->send_timeout = kSendTimeout;
    soap->recv_timeout = kRecvTimeout;
}

CWebService::~CWebService() = default;

bool CWebService::GetServVerInfo(const CString& user, const CString& password, int productId, CString& version)
{
    std::string userText = os::text::ToUtf8(user);
    std::string passwordText = os::text::ToUtf8(password);
    LegacySoap::ns1__getServVerInfo request;
    request.userName = &userText;
    request.password = &passwordText;
    if (productId >= 0) request.productId = &productId;
    LegacySoap::ns1__getServVerInfoResponse response;
    context_->proxy.soap->header = nullptr;
    if (context_->proxy.getServVerInfo(endpoint_.c_str(), "", &request, response) != SOAP_OK) {
        RecordFault(L"getServVerInfo");
        return false;
    }
    if (!response.return_) return false;
    if (response.return_->clientVersion) version = os::text::FromWireUtf8(*response.return_->clientVersion);
    return true;
}

bool CWebService::GetClientDLInfo(const CString& user, const CString& password, const CString& installed,
                                  const CString& version, const CString& bitness, ClientDLAnswer& answer)
{
    std::string userText = os::text::ToUtf8(user);
    std::string passwordText = os::text::ToUtf8(password);
    std::string versionText = os::text::ToUtf8(version);
    std::string installedText = os::text::ToUtf8(installed);
    LegacySoap::ns1__getClientDLInfo request;
    request.userName = &userText;
    request.password = &passwordText;
    request.clientVersion = &versionText;
    request.datumVersion = &installedText;
    LegacySoap::ns1__getClientDLInfoResponse response;
    soap_env::AttachPlatformHeader(context_->proxy.soap, os::text::ToUtf8(bitness));
    const int result = context_->proxy.getClientDLInfo(endpoint_.c_str(), "", &request, response);
    context_->proxy.soap->header = nullptr;
    if (result != SOAP_OK) {
        RecordFault(L"getClientDLInfo");
        return false;
    }
    const auto* info = response.return_;
    if (!info || !info->blockInfo || info->blockInfo->empty()) return false;
    // The block table goes to the download engine byte for byte, undecoded: bytes that do not read as UTF-8
    // (a GBK file name in it) stay as the server sent them.
    answer.blockInfo = os::text::WireBytes(*info->blockInfo);
    for (const std::string& url : info->urlList) answer.urls.push_back(os::text::FromWireUtf8(url));
    if (info->p2pServerURL) answer.p2pServer = os::text::FromWireUtf8(*info->p2pServerURL);
    answer.incremental = info->incremental;
    return true;
}

void CWebService::RecordFault(const wchar_t* operation)
{
    struct soap* soap = context_->proxy.soap;
    faultCode_.clear();
    faultText_.clear();
    // A failed connection is the client side's failure: it reads as the client fault it is.
    soap_env::FileFailedConnectionAsClientFault(soap);
    // A fault the server sent is read as it came (the engine would fill a missing text in); an
    // HTTP error status without an envelope leaves no fault at all; the engine's other failures
    // (an answer that is no SOAP message) carry the code and text it gives them.
    const bool received = soap->error == SOAP_CLI_FAULT || soap->error == SOAP_SVR_FAULT || soap->error == SOAP_FAULT;
    if (!soap_env::IsHttpStatus(soap->error)) {
        if (!received) soap_set_fault(soap);
        const char** code = soap_faultcode(soap);
        const char** text = soap_faultstring(soap);
        if (code && *code && text && *text) {
            faultCode_ = os::text::FromGbk(*code);
            faultCode_.MakeLower();
            // The server writes a server fault's text in UTF-8 and a client fault's in its ANSI
            // code page; the engine's own client faults are ANSI text as they stand.
            if (faultCode_ == L"soap-env:server") faultText_ = os::text::FromWireUtf8(*text);
            else if (faultCode_ == L"soap-env:client")
                faultText_ = soap->error == SOAP_CLI_FAULT ? os::text::FromWireAnsi(*text) : os::text::FromGbk(*text);
        }
    }
    // A folder that cannot take the file loses the record; the call's result stands.
    soap_env::AppendShellSoapLog(logDir_, os::text::FromGbk(endpoint_), operation, faultCode_, faultText_);
}

}  // namespace legacy_soap

#include "SvcLegacy/SvcLegacy.h"

#include <memory>
#include <mutex>
#include <string>

#include "LegacySoapClientUpdateWebServiceImplServiceSoapBindingProxy.h"
#include "SoapEnv/ByteTexts.h"
#include "SoapEnv/HostGuard.h"
#include "os/Files.h"
#include "os/TextCodec.h"
#include "os/Time.h"

namespace {

using Proxy = LegacySoap::ClientUpdateWebServiceImplServiceSoapBindingProxy;

constexpr const wchar_t* kServicePath = L"/webservice/client/clientUpdateService";
constexpr const wchar_t* kLogName = L"ShellSoap.log";
// This library reads no settings: the time-outs are fixed, so a dead server never hangs the
// launcher's update check.
constexpr int kConnectTimeout = 10;
constexpr int kSendTimeout = 30;
constexpr int kRecvTimeout = 60;

// One call of the service with a context of its own. The endpoint is the call's own string, so any
// length of address works and calls never share it.
class CWebService {
public:
    explicit CWebService(const StServVerParam& param) : param_(param), proxy_(std::make_unique<Proxy>())
    {
        soap_set_imode(proxy_->soap, SOAP_C_UTFSTRING | SOAP_ENC_ZLIB);
        soap_set_omode(proxy_->soap, SOAP_C_UTFSTRING);
        ReadTextsByteForByte(proxy_->soap);
        // An empty server address must not send the account to standard output.
        soap_env::RefuseCallsWithoutHost(proxy_->soap);
        proxy_->soap->connect_timeout = kConnectTimeout;
        proxy_->soap->send_timeout = kSendTimeout;
        proxy_->soap->recv_timeout = kRecvTimeout;
    }

    bool GetServVerInfo(CString& strVersion)
    {
        InitEndPoint();
        std::string user = os::text::ToUtf8(param_.strUserName);
        std::string password = os::text::ToUtf8(param_.strPassword);
        LegacySoap::ns1__getServVerInfo request;
        request.userName = &user;
        request.password = &password;
        LegacySoap::ns1__getServVerInfoResponse response;
        if (proxy_->getServVerInfo(endpoint_.c_str(), "", &request, response) != SOAP_OK) {
            SaveSoapFault(L"getServVerInfo");
            return false;
        }
        if (!response.return_) return false;
        if (response.return_->clientVersion) strVersion = os::text::FromWireUtf8(*response.return_->clientVersion);
        return true;
    }

    const CString& GetFaultCode() const { return faultCode_; }
    const CString& GetFaultStr() const { return faultText_; }

private:
    void InitEndPoint() { endpoint_ = os::text::ToGbk(L"http://" + param_.strServAddr + kServicePath); }

    void SaveSoapFault(const wchar_t* operation)
    {
        struct soap* soap = proxy_->soap;
        faultCode_.clear();
        faultText_.clear();
        // A failed connection is the client side's failure: it reads as the client fault it is.
        if (soap->error == SOAP_TCP_ERROR) {
            if (soap->version == 0) soap->version = 1;
            const char* const* text = soap_faultstring(soap);
            soap_set_sender_error(soap, soap_strdup(soap, text && *text ? *text : ""), nullptr, SOAP_TCP_ERROR);
        }
        // A fault the server sent is read as it came (the engine would fill a missing text in);
        // an HTTP error status without an envelope leaves no fault at all; the engine's other
        // failures (an answer that is no SOAP message) carry the code and text it gives them.
        const bool received = soap->error == SOAP_CLI_FAULT || soap->error == SOAP_SVR_FAULT || soap->error == SOAP_FAULT;
        if (soap->error >= 100 && soap->error < 600) {
            WriteSoapLog(os::text::FromGbk(endpoint_), operation);
            return;
        }
        if (!received) soap_set_fault(soap);
        const char** code = soap_faultcode(soap);
        const char** text = soap_faultstring(soap);
        if (code && *code && text && *text) {
            faultCode_ = os::text::FromGbk(*code);
            faultCode_.MakeLower();
            // The server writes a server fault's text in UTF-8 and a client fault's in its ANSI code
            // page; the engine's own client faults are ANSI text as they stand.
            if (faultCode_ == L"soap-env:server") faultText_ = os::text::FromWireUtf8(*text);
            else if (faultCode_ == L"soap-env:client")
                faultText_ = soap->error == SOAP_CLI_FAULT ? os::text::FromWireAnsi(*text) : os::text::FromGbk(*text);
        }
        WriteSoapLog(os::text::FromGbk(endpoint_), operation);
    }

    void WriteSoapLog(const CString& endpoint, const wchar_t* operation) const
    {
        CString entry = os::FormatLocalTime(L"[%Y-%m-%d %H:%M:%S]");
        entry += L"\r\nEndPoint:" + endpoint;
        entry += CString(L"\r\nFunction:") + operation;
        entry += L"\r\nFaultCode:" + faultCode_;
        entry += L"\r\nFaultStr:" + faultText_ + L"\r\n";
        // A folder that cannot take the file loses the entry; the call's result stands.
        os::AppendToFile(param_.strLogDir + kLogName, os::text::ToGbk(entry));
    }

    StServVerParam param_;
    std::unique_ptr<Proxy> proxy_;
    std::string endpoint_;
    CString faultCode_;
    CString faultText_;
};

class CSvcLegacyMng final : public ISvcLegacy {
public:
    bool GetServVerInfo(const StServVerParam& param, CString& strVersion, CString& strFaultCode,
                        CString& strFaultText) override
    {
        strVersion.clear();
        strFaultCode.clear();
        strFaultText.clear();
        CWebService service(param);
        const bool ok = service.GetServVerInfo(strVersion);
        if (!ok) {
            strVersion.clear();
            strFaultCode = service.GetFaultCode();
            strFaultText = service.GetFaultStr();
        }
        return ok;
    }
};

}  // namespace

ISvcLegacy* GetWSOldServ()
{
    // Made once even when several threads ask first at the same time.
    static std::once_flag once;
    static std::shared_ptr<CSvcLegacyMng> instance;
    std::call_once(once, [] { instance = std::make_shared<CSvcLegacyMng>(); });
    return instance.get();
}

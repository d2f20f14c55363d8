#include "SvcFileAddress/FileDownAddr.h"

#include <memory>
#include <mutex>

#include "CommonKit/EndPoint.h"
#include "CommonKit/SoapCall.h"
#include "CommonKit/SoapText.h"
#include "FileAddrSoapFileDownloadAddressWebserviceImplServiceSoapBindingProxy.h"
#include "os/TextCodec.h"

namespace {

using namespace FileAddrSoap;
using Proxy = FileDownloadAddressWebserviceImplServiceSoapBindingProxy;

constexpr const wchar_t* kServiceKey = L"SvcFileAddress";
// A call's answer without its result: false, and nothing to report.
constexpr int kNoAnswer = -1000;

// One call with a context of its own: the session cookie goes with it, a failure is reported under
// the operation's name and answers false.
template <class Call>
bool RunCall(const CString& base, const wchar_t* label, CString* faultText, Call&& call)
{
    if (base.IsEmpty()) return false;
    Proxy proxy(SOAP_ENC_MTOM);
    TKVX_TOOLBOX::InitSoapContext(proxy.soap);
    TKVX_TOOLBOX::PrepareSoapCall(proxy.soap, true);
    const std::string endpoint = TKVX_TOOLBOX::GetPubServFullUrl(base, kServiceKey);
    const int result = call(proxy, endpoint.c_str());
    if (result == SOAP_OK) return true;
    if (result == kNoAnswer) return false;
    if (faultText) {
        CString code, text;
        TKVX_TOOLBOX::ReadSoapFault(proxy.soap, code, text);
        if (code == L"soap-env:server" || code == L"soap-env:client") *faultText = text;
    }
    TKVX_TOOLBOX::ReportSoapFault(proxy.soap, label, false, endpoint.c_str());
    return false;
}

class CWS_FileDownAddr final : public IWS_FileDownAddr {
public:
    bool GetBlockAddress(CString strBaseUrl, CString strUuid, int nType, BlockAddrInfo* pOut) override
    {
        std::string uuid = os::text::ToUtf8(strUuid);
        ns1__getBlockFileAddress rq;
        rq.uuid = &uuid;
        rq.type = &nType;
        return RunCall(strBaseUrl, L"getBlockFileAddress", nullptr, [&](Proxy& proxy, const char* endpoint) {
            ns1__getBlockFileAddressResponse rs;
            int result = proxy.getBlockFileAddress(endpoint, "", &rq, rs);
            if (result != SOAP_OK) return result;
            if (!rs.return_) return kNoAnswer;
            if (pOut) {
                pOut->p2pServerURL.clear();
                if (rs.return_->p2pServerURL)
                    pOut->p2pServerURL = TKVX_TOOLBOX::FromReplyUtf8(rs.return_->p2pServerURL);
                pOut->blockInfo.clear();
                if (rs.return_->blockInfo) pOut->blockInfo = TKVX_TOOLBOX::FromReplyUtf8(rs.return_->blockInfo);
                for (const std::string& url : rs.return_->urlList)
                    pOut->urlList.push_back(TKVX_TOOLBOX::FromReplyUtf8(&url));
            }
            return SOAP_OK;
        });
    }

    bool GetDocAddress(CString strBaseUrl, CString strUuid, CString& strAddress) override
    {
        std::string uuid = os::text::ToUtf8(strUuid);
        ns1__getDocFileDownloadAddress rq;
        rq.uuid = &uuid;
        return RunCall(strBaseUrl, L"getDocFileDownloadAddress", nullptr, [&](Proxy& proxy, const char* endpoint) {
            ns1__getDocFileDownloadAddressResponse rs;
            int result = proxy.getDocFileDownloadAddress(endpoint, "", &rq, rs);
            if (result != SOAP_OK) return result;
            if (!rs.return_) return kNoAnswer;
            strAddress = TKVX_TOOLBOX::FromReplyUtf8(rs.return_);
            return SOAP_OK;
        });
    }

    bool GetDocRequestUrl(CString strBaseUrl, CString strUuid, CString strFileName, CString& strUrl,
                          CString& strFaultText) override
    {
        std::string uuid = os::text::ToUtf8(strUuid), fileName = os::text::ToUtf8(strFileName);
        ns1__viewInfo view;
        view.fileName = &fileName;
        view.uuid = &uuid;
        ns1__getDocRequestUrl rq;
        rq.viewInfo = &view;
        return RunCall(strBaseUrl, L"getDocRequestUrl", &strFaultText, [&](Proxy& proxy, const char* endpoint) {
            ns1__getDocRequestUrlResponse rs;
            int result = proxy.getDocRequestUrl(endpoint, "", &rq, rs);
            if (result != SOAP_OK) return result;
            if (!rs.return_) return kNoAnswer;
            strUrl = TKVX_TOOLBOX::FromReplyUtf8(rs.return_);
            return SOAP_OK;
        });
    }
};

}  // namespace

IWS_FileDownAddr* GetFileDownAddrServ()
{
    static std::once_flag once;
    static std::shared_ptr<CWS_FileDownAddr> instance;
    std::call_once(once, [] { instance = std::make_shared<CWS_FileDownAddr>(); });
    return instance.get();
}

#include <memory>
#include <string>
#include <vector>

#include "AddinKit/AddinMng.h"
#include "AddinKit/EndPointRules.h"
#include "AddinKit/ServT.h"
#include "KvxLogSoapKVXLogWebServiceImplServiceSoapBindingProxy.h"
#include "SvcActivityLog/ActivityLogServices.h"
#include "os/TextCodec.h"

namespace svcactivitylog {

using LogProxy = KvxLogSoap::KVXLogWebServiceImplServiceSoapBindingProxy;

class WSAddinMng : public AddinKit::CAddinMngT<WSAddinMng> {
public:
    WSAddinMng();
};

// The service, its input and its output in one. Each Run makes a SOAP context of its own and
// drops it at the end, so nothing of a batch outlives its call.
class CAddKVXOperLogsServ : public NORQ_WSNS::IWebServ,
                            public NORQ_WSNS::IInput,
                            public NORQ_WSNS::IOutput,
                            public NORQ_WSNS::IWSIn_addKVXOperLogs,
                            public NORQ_WSNS::IWSOut_addKVXOperLogs {
public:
    CString GetName() override { return NORQ_WSNS::kServAddKVXOperLogs; }
    NORQ_WSNS::IInput* GetInput() override { return this; }
    NORQ_WSNS::IOutput* GetOutput() override { return this; }

    void SetLogs(const std::list<StFunctionLog>& logs) override
    {
        if (&logs != &m_logs) m_logs = logs;
    }

    int Run() override
    {
        auto proxy = AddinKit::NewSoapProxy<LogProxy>(AddinKit::SoapPacking::Plain);
        TKVX_TOOLBOX::PrepareSoapCall(proxy->soap, true);
        const std::string endPoint = AddinKit::CachedEndPoint<WSAddinMng>::Make();

        // The request owns its parts here; the generated classes hold plain pointers to them.
        std::vector<std::unique_ptr<std::string>> texts;
        std::vector<std::unique_ptr<KvxLogSoap::ns1__logBean>> beans;
        std::vector<std::unique_ptr<KvxLogSoap::ns1__kvxOperLogInfo>> infos;
        auto text = [&texts](const CString& value) {
            texts.push_back(std::make_unique<std::string>(os::text::ToUtf8(value)));
            return texts.back().get();
        };
        KvxLogSoap::ns1__addKVXOperLogs request;
        request.soap_default(proxy->soap);
        for (const StFunctionLog& log : m_logs) {
            auto info = std::make_unique<KvxLogSoap::ns1__kvxOperLogInfo>();
            info->soap_default(proxy->soap);
            info->functionGroup = text(log.functionGroup);
            info->function = text(log.function);
            info->operdeptIds = log.operDeptIds;
            info->ppids = log.ppids;
            for (const auto& pair : log.extendInfos) {
                auto bean = std::make_unique<KvxLogSoap::ns1__logBean>();
                bean->soap_default(proxy->soap);
                bean->key = text(pair.first);
                bean->value = text(pair.second);
                info->extendInfos.push_back(bean.get());
                beans.push_back(std::move(bean));
            }
            request.infos.push_back(info.get());
            infos.push_back(std::move(info));
        }
        m_logs.clear();

        KvxLogSoap::ns1__addKVXOperLogsResponse response;
        const int result = endPoint.size() > AddinKit::kMaxEndPointBytes
                               ? TKVX_TOOLBOX::RefuseSoapCall(proxy->soap, "endpoint address too long")
                               : proxy->addKVXOperLogs(endPoint.c_str(), "", &request, response);
        if (result == SOAP_OK) return 1;
        TKVX_TOOLBOX::ReportSoapFault(proxy->soap, L"addKVXOperLogs", true, endPoint.c_str());
        return 0;
    }

private:
    std::list<StFunctionLog> m_logs;
};

WSAddinMng::WSAddinMng() { AddServ<CAddKVXOperLogsServ>(); }

}  // namespace svcactivitylog

// The manager lives until the library is unloaded (or the process ends).
KVX_EXTERN_C NORQ_WSNS::IWSAddin* GetWSAddin()
{
    static std::unique_ptr<svcactivitylog::WSAddinMng> s_pMng(new svcactivitylog::WSAddinMng);
    return s_pMng.get();
}

#include "NexusCasSoapCasLoginWebServiceImplServiceSoapBindingProxy.h"
#include "ServRunBase.h"
#include "ServiceIO.h"

namespace BASECORE {
namespace SASS {

using Proxy = NexusCasSoap::CasLoginWebServiceImplServiceSoapBindingProxy;

class CIn_getServUrl : public NexusCasSoap::SASS__getServUrl, public IWSIn_getServUrl, public WEB::IInput {
public:
    void SetRequest() override {}
};

class COut_getServUrl : public NexusCasSoap::SASS__getServUrlResponse, public IWSOut_getServUrl, public WEB::IOutput {
public:
    bool GetResult(std::vector<std::shared_ptr<WEBSERVICES::StServerURL>>& urls) override
    {
        urls.reserve(urls.size() + return_.size());
        for (const NexusCasSoap::SASS__serverURL* entry : return_) {
            auto url = std::make_shared<WEBSERVICES::StServerURL>();
            if (entry && entry->serverName) url->serverName = BASETOOLS::ConvertUtf8ToGBK(*entry->serverName);
            if (entry && entry->serverURL) url->serverURL = BASETOOLS::ConvertUtf8ToGBK(*entry->serverURL);
            urls.push_back(url);
        }
        return true;
    }
};

class CServ_getServUrl : public WEB::CServRunBase<CIn_getServUrl, COut_getServUrl, Proxy, CServ_getServUrl> {
public:
    std::wstring GetName() override { return L"QvwsSas_getServUrl"; }
    int Call() override { return Client()->getServUrl(Url(), "", Input(), *Output()); }
};

WEB::IWebRunner* NewServUrlRunner() { return new CServ_getServUrl; }

}  // namespace SASS
}  // namespace BASECORE

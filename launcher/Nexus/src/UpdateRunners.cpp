#include <list>

#include <boost/any.hpp>

#include "NexusUpdateSoapClientUpdateWebServiceImplServiceSoapBindingProxy.h"
#include "ServRunBase.h"
#include "ServiceIO.h"

namespace BASECORE {
namespace CUpdate {

using Proxy = NexusUpdateSoap::ClientUpdateWebServiceImplServiceSoapBindingProxy;
using BASETOOLS::ConvertGBKToUtf8;

namespace {

std::wstring Text(const std::string* text) { return text ? BASETOOLS::ConvertUtf8ToGBK(*text) : std::wstring(); }

// Every value a request points at lives here as long as the input object.
class ValueStore {
public:
    template <class T>
    T* Keep(T value)
    {
        m_values.emplace_back(std::move(value));
        return boost::any_cast<T>(&m_values.back());
    }

private:
    std::list<boost::any> m_values;
};

}  // namespace

class CIn_getClientUpgradeInfo : public NexusUpdateSoap::CUpdate__getClientUpgradeInfo,
                                 public IWSIn_getClientUpgradeInfo,
                                 public WEB::IInput {
public:
    void SetRequest(std::shared_ptr<WEBSERVICES::StClientUpgradeParam>& record) override
    {
        param = m_values.Keep(NexusUpdateSoap::CUpdate__clientUpgradeParam());
        if (!record) return;
        param->platform = m_values.Keep(ConvertGBKToUtf8(record->platform));
        param->productId = m_values.Keep(record->productId);
        param->startVersion = m_values.Keep(ConvertGBKToUtf8(record->startVersion));
        param->toVersion = m_values.Keep(ConvertGBKToUtf8(record->toVersion));
        param->username = m_values.Keep(ConvertGBKToUtf8(record->username));
    }

private:
    ValueStore m_values;
};

class COut_getClientUpgradeInfo : public NexusUpdateSoap::CUpdate__getClientUpgradeInfoResponse,
                                  public IWSOut_getClientUpgradeInfo,
                                  public WEB::IOutput {
public:
    bool GetResult(std::shared_ptr<WEBSERVICES::StClientUpgradeInfo>& info) override
    {
        info = std::make_shared<WEBSERVICES::StClientUpgradeInfo>();
        if (!return_) return true;
        info->description = Text(return_->description);
        info->explainURL = Text(return_->explainURL);
        info->title = Text(return_->title);
        info->publishTime = return_->publishTime ? static_cast<std::int64_t>(*return_->publishTime) : 0;
        info->downloadInfo = std::make_shared<WEBSERVICES::StUpgradeDownloadInfo>();
        if (const auto* d = return_->downloadInfo) {
            auto& out = *info->downloadInfo;
            out.blockInfo = Text(d->blockInfo);
            out.fileMd5 = Text(d->fileMd5);
            out.p2pServerURL = Text(d->p2pServerURL);
            out.fileSize = d->fileSize;
            out.incremental = d->incremental;
            for (const std::string& url : d->urlList) out.urlList.push_back(BASETOOLS::ConvertUtf8ToGBK(url));
        }
        return true;
    }
};

class CIn_getServerVersion : public NexusUpdateSoap::CUpdate__getServerVersion,
                             public IWSIn_getServerVersion,
                             public WEB::IInput {
public:
    void SetRequest(WEBSERVICES::StGetServerVersion& record) override
    {
        username = m_values.Keep(ConvertGBKToUtf8(record.username));
        productId = m_values.Keep(record.productId);
    }

private:
    ValueStore m_values;
};

class COut_getServerVersion : public NexusUpdateSoap::CUpdate__getServerVersionResponse,
                              public IWSOut_getServerVersion,
                              public WEB::IOutput {
public:
    bool GetResult(std::wstring& version) override
    {
        version = Text(return_);
        return true;
    }
};

class CServ_getClientUpgradeInfo
    : public WEB::CServRunBase<CIn_getClientUpgradeInfo, COut_getClientUpgradeInfo, Proxy, CServ_getClientUpgradeInfo> {
public:
    std::wstring GetName() override { return L"ClientUpdate_getClientUpgradeInfo"; }
    int Call() override { return Client()->getClientUpgradeInfo(Url(), "", Input(), *Output()); }
};

class CServ_getServerVersion
    : public WEB::CServRunBase<CIn_getServerVersion, COut_getServerVersion, Proxy, CServ_getServerVersion> {
public:
    std::wstring GetName() override { return L"ClientUpdate_getServerVersion"; }
    int Call() override { return Client()->getServerVersion(Url(), "", Input(), *Output()); }
};

WEB::IWebRunner* NewUpgradeInfoRunner() { return new CServ_getClientUpgradeInfo; }
WEB::IWebRunner* NewServerVersionRunner() { return new CServ_getServerVersion; }

}  // namespace CUpdate
}  // namespace BASECORE

#include "StoreDataLayer.h"

#include "Reservoir/IProjMng.h"
#include "Reservoir/Reservoir.h"

namespace LOCAL_STORE {

namespace {

class ReservoirAccount : public IHandOffAccount {
public:
    CString DownloadUserName() override { return Download() ? CString(Download()->GetUserName()) : CString(); }
    CString DownloadEnterpriseId() override { return Download() ? CString(Download()->GetEnterpriseId()) : CString(); }
    CString UserName() override { return User() ? User()->GetUserName() : CString(); }
    CString EnterpriseId() override { return User() ? User()->GetEnterpriseId() : CString(); }
    CString Password() override { return User() ? User()->GetPassword() : CString(); }
    CString ServiceEndpoint() override { return User() ? User()->GetServiceEndpoint() : CString(); }
    bool GetManagementUrl(CString& url) override
    {
        TavrelKVX_DATA::IServUrlData* urls = GetServUrlInterface();
        std::wstring text;
        if (!urls || !urls->GetManagementUrl(&text)) return false;
        url = text;
        return true;
    }

private:
    static TavrelKVX_DATA::IDownloadInfo* Download() { return GetDownloadInfoObj(); }
    static ICurUserInfoMng* User() { return GetCurUserInfoMngInterface(); }
};

class ReservoirLayer : public IStoreDataLayer {
public:
    TavrelKVX_DATA::ILocalStoreData* LocalStoreData() override { return GetLocalStoreDataObj(); }
    ProjectRecord* FindProcessedUnitProj(int proxyId) override
    {
        IProjMng* projects = GetProjMngObj();
        return projects ? projects->FindProcessedUnitProj(proxyId) : nullptr;
    }
    IHandOffAccount& Account() override { return account_; }

private:
    ReservoirAccount account_;
};

IStoreDataLayer* g_layer = nullptr;

}  // namespace

IStoreDataLayer& DataLayer()
{
    static ReservoirLayer reservoir;
    return g_layer ? *g_layer : reservoir;
}

void SetDataLayer(IStoreDataLayer* layer) { g_layer = layer; }

}  // namespace LOCAL_STORE

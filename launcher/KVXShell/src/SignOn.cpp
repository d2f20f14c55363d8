#include "KVXShell/SignOn.h"

#include <string>

#include "Nexus/VarConfig.h"

namespace kvxshell {

namespace {

SignOnOutcome Attempt(CGoBaseCoreData& registry, const CShellSettings& settings, LoginData& data)
{
    SignOnOutcome outcome;
    BASECORE::WEB::IWebMgr* web = registry.Web();
    KVXAPP::CAS::ICasMgr* cas = registry.Cas();
    if (!web || !cas) {
        outcome.code = -1;
        return outcome;
    }
    web->GetNetWorker()->SetServHost(data.serverAddress);
    outcome.ok = cas->Login(data.user, data.digest, data.serverAddress, std::to_wstring(settings.ProductId()));
    if (outcome.ok) {
        const CString key = settings.ProductServKey();
        web->ReSetServHost(key);
        data.serviceHost = web->GetServHost(key);
        CLoginDataMng::Get().SetData(data);
        return outcome;
    }
    outcome.code = cas->GetErrorCode();
    std::wstring info;
    cas->GetErrorInfo(info);
    outcome.info = info;
    return outcome;
}

}  // namespace

void CGoBaseCoreData::CreateMgrObjects(std::list<BASECORE::FRAME::IMgrObject*>& managers)
{
    auto* vars = new BASECORE::CONFIG::CVarConfigMgr;
    vars->SetAppDir(m_programDir);
    vars->Load(m_programDir + L"System/resources.cfg");
    managers.push_back(vars);
    managers.push_back(new BASECORE::WEB::CWebMgr);
    managers.push_back(dynamic_cast<BASECORE::FRAME::IMgrObject*>(KVXAPP::CAS::CreateCASMgr()));
    managers.push_back(new KVXAPP::SASS::CQvwsSasMgr);
    managers.push_back(new KVXAPP::CUpdate::CClientUpdateMgr);
}

BASECORE::WEB::IWebMgr* CGoBaseCoreData::Web()
{
    return dynamic_cast<BASECORE::WEB::IWebMgr*>(GetManager(L"AppWebServiceMgr"));
}

KVXAPP::CAS::ICasMgr* CGoBaseCoreData::Cas()
{
    return dynamic_cast<KVXAPP::CAS::ICasMgr*>(GetManager(L"CENTRALAUTHENTICATIONSERVICE_MGR "));
}

KVXAPP::CUpdate::IClientUpdateMgr* CGoBaseCoreData::Update()
{
    return dynamic_cast<KVXAPP::CUpdate::IClientUpdateMgr*>(GetManager(L"KVX_ClientUpdate_MGR"));
}

SignOnOutcome SignOn(CGoBaseCoreData& registry, const CShellSettings& settings, LoginData& data)
{
    CLoginDataMng::Get().SetData(data);
    SignOnOutcome outcome = Attempt(registry, settings, data);
    const CString address = data.serverAddress;
    if (outcome.ok || outcome.code != 404 || address.GetLength() < 5 || address.Right(5).CompareNoCase(L"/qvfq") != 0)
        return outcome;
    data.serverAddress = address.Left(address.GetLength() - 5) + L"/kvx";
    CLoginDataMng::Get().SetData(data);
    outcome = Attempt(registry, settings, data);
    if (!outcome.ok) {
        data.serverAddress = address;
        CLoginDataMng::Get().SetData(data);
    }
    return outcome;
}

}  // namespace kvxshell

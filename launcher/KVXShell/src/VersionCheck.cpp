#include "KVXShell/VersionCheck.h"

#include "KVXShell/ClientDL.h"

namespace kvxshell {

int VersionFaultCode(const CString& faultText)
{
    if (faultText == L"clienttype mismatch") return 26;
    if (faultText.Find(L"用户名或密码不正确") >= 0) return 17;
    return 4;
}

VersionAnswer QueryServerVersion(CGoBaseCoreData& registry, const CShellSettings& settings, const LoginData& data)
{
    VersionAnswer answer;
    KVXAPP::CUpdate::IClientUpdateMgr* update = registry.Update();
    if (!update) {
        answer.code = 4;
        return answer;
    }
    BASECORE::WEBSERVICES::StGetServerVersion param{data.user, settings.ProductId()};
    KVXAPP::CUpdate::VersionResult result;
    update->ServiceGetServerVersion(param, result);
    if (!result || result->IsError()) {
        answer.code = VersionFaultCode(result ? CString(result->GetErrorInfo()) : CString());
        return answer;
    }
    answer.version = result->GetData();
    if (!IsPlainVersionName(answer.version)) {
        answer.code = 24;
        return answer;
    }
    answer.ok = true;
    return answer;
}

}  // namespace kvxshell

#include "KVXShell/VersionCheck.h"

#include "KVXShell/ClientDL.h"
#include "KVXShell/ClientMng.h"
#include "SvcLegacy/SvcLegacy.h"
#include "SvcLegacy/WebService.h"

namespace kvxshell {

int VersionFaultCode(const CString& faultText)
{
    if (faultText == L"clienttype mismatch") return 26;
    if (faultText.Find(L"用户名或密码不正确") >= 0) return 17;
    return 4;
}

VersionAnswer QueryServerVersion(CGoBaseCoreData& registry, const CShellSettings& settings,
                                 const CShellWaypoints& paths, const LoginData& data)
{
    VersionAnswer answer;
    bool ok = false;
    CString faultText;
    // First the client-update manager, then the launcher's own client of the service, then the
    // older form of the service when the server did not understand the newer request.
    if (KVXAPP::CUpdate::IClientUpdateMgr* update = registry.Update()) {
        BASECORE::WEBSERVICES::StGetServerVersion param{data.user, settings.ProductId()};
        KVXAPP::CUpdate::VersionResult result;
        update->ServiceGetServerVersion(param, result);
        ok = result && !result->IsError();
        if (ok) answer.version = result->GetData();
    }
    if (!ok) {
        legacy_soap::CWebService own(data.serviceHost, paths.GetProgramDir());
        ok = own.GetServVerInfo(data.user, data.digest, settings.ProductId(), answer.version);
        faultText = own.GetFaultText();
        if (!ok && own.GetFaultCode() == L"soap-env:client" && own.GetFaultText().Find(L"Unmarshalling Error") >= 0) {
            const StServVerParam param{data.serviceHost, data.user, data.digest, paths.GetProgramDir()};
            CString faultCode;
            answer.version.Empty();
            ok = GetWSOldServ()->GetServVerInfo(param, answer.version, faultCode, faultText);
        }
    }
    if (!ok) {
        answer.code = VersionFaultCode(faultText);
        return answer;
    }
    if (!IsClientVersion(answer.version)) {
        answer.code = 24;
        return answer;
    }
    answer.ok = true;
    return answer;
}

}  // namespace kvxshell

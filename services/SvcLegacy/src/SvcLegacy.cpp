#include "SvcLegacy/SvcLegacy.h"

#include <memory>
#include <mutex>
#include <string>

#include "SvcLegacy/WebService.h"

namespace {

class CSvcLegacyMng final : public ISvcLegacy {
public:
    bool GetServVerInfo(const StServVerParam& param, CString& strVersion, CString& strFaultCode,
                        CString& strFaultText) override
    {
        strVersion.clear();
        strFaultCode.clear();
        strFaultText.clear();
        // The older form sends no product id.
        legacy_soap::CWebService service(param.strServAddr, param.strLogDir);
        const bool ok = service.GetServVerInfo(param.strUserName, param.strPassword, -1, strVersion);
        if (!ok) {
            strVersion.clear();
            strFaultCode = service.GetFaultCode();
            strFaultText = service.GetFaultText();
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

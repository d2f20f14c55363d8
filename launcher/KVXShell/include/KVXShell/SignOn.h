#pragma once

#include <list>

#include "KVXShell/Settings.h"
#include "KVXShell/Startup.h"
#include "Nexus/Cas.h"
#include "Nexus/ClientUpdate.h"
#include "Nexus/Frame.h"
#include "Nexus/WebMgr.h"
#include "os/CString.h"

namespace kvxshell {

// The launcher's manager registry: the variables (AppDir and System/resources.cfg of the launcher's
// folder), the web-service manager, the sign-on, the server-URL and the client-update managers.
class CGoBaseCoreData : public BASECORE::FRAME::CBaseCoreData {
public:
    explicit CGoBaseCoreData(const CString& programDir) : m_programDir(programDir) {}
    void CreateMgrObjects(std::list<BASECORE::FRAME::IMgrObject*>& managers) override;
    void PostInitInstance() override {}

    BASECORE::WEB::IWebMgr* Web();
    KVXAPP::CAS::ICasMgr* Cas();
    KVXAPP::CUpdate::IClientUpdateMgr* Update();

private:
    CString m_programDir;
};

struct SignOnOutcome {
    bool ok = false;
    int code = 0;  // the sign-on's last error code (404: the server has no sign-on service)
    CString info;  // its error text
    // A server without the sign-on service is taken as signed on.
    bool GoesOn() const { return ok || code == 404; }
};

// The central sign-on for the values of `data` (server address, user, digest); on success the
// service host of `productservkey` becomes data.serviceHost. A 404 at an address ending in "/qvfq"
// (any case) is tried once more with "/kvx" in its place; when that fails too the old address is put
// back. `data` is stored in CLoginDataMng after each change.
SignOnOutcome SignOn(CGoBaseCoreData& registry, const CShellSettings& settings, LoginData& data);

}  // namespace kvxshell

#pragma once

// A registry with the launcher's five managers, over a services file of the tests' own.

#include <fstream>
#include <list>
#include <string>

#include "Nexus/BaseTools.h"
#include "Nexus/Cas.h"
#include "Nexus/ClientUpdate.h"
#include "Nexus/Frame.h"
#include "Nexus/VarConfig.h"
#include "Nexus/WebMgr.h"

namespace nexus_test {

// The services file the launcher ships, pretty-printed.
inline const char* kServicesXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<services>
  <module name="QVWS">
    <server name="SAS" endPort="kvx/webservice/qvws/casLoginService">
      <service name="QvwsSas_getServUrl"/>
    </server>
  </module>
  <module name="Update">
    <server name="ClientUpdate" endPort="kvxcommon/webservice/common/clientUpdate">
      <service name="ClientUpdate_getClientUpgradeInfo"/>
      <service name="ClientUpdate_getServerVersion"/>
    </server>
  </module>
</services>
)";

inline void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class TestRegistry : public BASECORE::FRAME::CBaseCoreData {
public:
    explicit TestRegistry(const std::wstring& servicesFile) : m_servicesFile(servicesFile) {}
    void CreateMgrObjects(std::list<BASECORE::FRAME::IMgrObject*>& managers) override
    {
        auto* vars = new BASECORE::CONFIG::CVarConfigMgr;
        const std::wstring cfg = m_servicesFile + L".cfg";
        WriteFile(BASETOOLS::UnicodeToUTF8(cfg),
                  "<Config><AppWebServiceFile val=\"" + BASETOOLS::UnicodeToUTF8(m_servicesFile) + "\"/></Config>");
        vars->Load(cfg);
        managers.push_back(vars);
        managers.push_back(new BASECORE::WEB::CWebMgr);
        managers.push_back(dynamic_cast<BASECORE::FRAME::IMgrObject*>(KVXAPP::CAS::CreateCASMgr()));
        managers.push_back(new KVXAPP::SASS::CQvwsSasMgr);
        managers.push_back(new KVXAPP::CUpdate::CClientUpdateMgr);
    }
    void PostInitInstance() override {}

    BASECORE::WEB::IWebMgr* Web() { return dynamic_cast<BASECORE::WEB::IWebMgr*>(GetManager(L"AppWebServiceMgr")); }
    KVXAPP::CAS::ICasMgr* Cas()
    {
        return dynamic_cast<KVXAPP::CAS::ICasMgr*>(GetManager(L"CENTRALAUTHENTICATIONSERVICE_MGR "));
    }
    KVXAPP::CUpdate::IClientUpdateMgr* Update()
    {
        return dynamic_cast<KVXAPP::CUpdate::IClientUpdateMgr*>(GetManager(L"KVX_ClientUpdate_MGR"));
    }

private:
    std::wstring m_servicesFile;
};

inline std::wstring Digest(const std::wstring& password)
{
    std::wstring out;
    BASETOOLS::BuildMd5Code(password, out);
    return out;
}

}  // namespace nexus_test

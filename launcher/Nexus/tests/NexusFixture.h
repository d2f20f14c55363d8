#pragma once

// A registry with the launcher's five managers, over a services file of the tests' own.

#include <gtest/gtest.h>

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

// The administrator's two update calls at the server the registry signed on at, as the launcher makes them: the
// version the server offers (1.0.1 in the tests' update folders), then the package from 1.0.0 to it.
inline KVXAPP::CUpdate::UpgradeInfoResult OfferedUpgrade(TestRegistry& registry)
{
    BASECORE::WEBSERVICES::StGetServerVersion param{L"admin", 1};
    KVXAPP::CUpdate::VersionResult version;
    registry.Update()->ServiceGetServerVersion(param, version);
    EXPECT_TRUE(version && !version->IsError()) << (version ? BASETOOLS::UnicodeToUTF8(version->GetErrorInfo()) : "");
    if (version) {
        EXPECT_EQ(version->GetData(), L"1.0.1");
    }
    auto upgrade = std::make_shared<BASECORE::WEBSERVICES::StClientUpgradeParam>();
    upgrade->platform = L"linux";
    upgrade->productId = 1;
    upgrade->startVersion = L"1.0.0";
    upgrade->toVersion = L"1.0.1";
    upgrade->username = L"admin";
    KVXAPP::CUpdate::UpgradeInfoResult info;
    registry.Update()->ServiceGetClientUpgradeInfo(upgrade, info);
    return info;
}

}  // namespace nexus_test

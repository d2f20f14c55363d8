#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "ServiceCore/ServiceCore.h"
#include "os/Module.h"

// Loads once in its constructor; afterwards the index is only read, so look-ups from several
// threads need no lock.
class CServiceCore : public IServiceCore {
public:
    explicit CServiceCore(const CString& strConfigFile);
    ~CServiceCore() override;

    NORQ_WSNS::IWebServ* GetWebServ(const CString& strKey) override;
    NORQ_WSNS::IWebServGrp* GetWebServGrp(const CString& strKey) override;

private:
    // bReportTaken: say so when a key is already held by an earlier add-in.
    void LoadAddin(const CString& strLibrary, const CString& strSuffix, bool bReportTaken);

    std::vector<os::ModuleHandle> m_modules;
    std::unordered_map<std::wstring, NORQ_WSNS::IWebServ*> m_servs;
    std::unordered_map<std::wstring, NORQ_WSNS::IWebServGrp*> m_groups;
};

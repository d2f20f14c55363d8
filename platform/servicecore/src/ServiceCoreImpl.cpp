#include "ServiceCoreImpl.h"

#include <cstdio>
#include <exception>

#include "os/Profile.h"
#include "os/TextCodec.h"

namespace {

// The module of the core's own services and the address suffix of their platform service.
constexpr const wchar_t* kBuiltinLibrary = L"ServiceCoreSys.dll";
constexpr const wchar_t* kBuiltinSuffix = L"qx/webservice/sys/platformService";

void LogLoadError(const CString& strLibrary, const CString& strWhy)
{
    std::fprintf(stderr, "ServiceCore: %s: %s\n", os::text::ToUtf8(strLibrary).c_str(),
                 os::text::ToUtf8(strWhy).c_str());
}

// Add-ins come from the program folder and nowhere else: a name with a folder part is refused.
bool IsPlainLibraryName(const CString& strLibrary)
{
    return !strLibrary.IsEmpty() && strLibrary.FindOneOf(L"/\\") < 0 && strLibrary != L"." && strLibrary != L"..";
}

}  // namespace

CServiceCore::CServiceCore(const CString& strConfigFile)
{
    for (const CString& strLibrary : os::GetPrivateProfileKeys(kServiceCoreAddinSection, strConfigFile)) {
        const CString strSuffix =
            os::GetPrivateProfileString(kServiceCoreAddinSection, strLibrary, L"", strConfigFile, 4096);
        LoadAddin(strLibrary, strSuffix, true);
    }
    // The built-in services come last: an add-in that offers one of their keys keeps it.
    LoadAddin(kBuiltinLibrary, kBuiltinSuffix, false);
}

// The add-ins stay loaded: callers may hold their objects until the process ends.
CServiceCore::~CServiceCore() = default;

void CServiceCore::LoadAddin(const CString& strLibrary, const CString& strSuffix, bool bReportTaken)
{
    if (!IsPlainLibraryName(strLibrary)) {
        LogLoadError(strLibrary, L"not a library of the program folder");
        return;
    }
    os::ModuleHandle module = os::LoadModule(strLibrary);
    if (!module) {
        LogLoadError(strLibrary, os::LastModuleError());
        return;
    }
    auto entry = reinterpret_cast<GetWSAddinFunc>(os::FindSymbol(module, kGetWSAddinEntry));
    NORQ_WSNS::IWSAddin* addin = entry ? entry() : nullptr;
    if (!addin) {
        LogLoadError(strLibrary, L"no GetWSAddin");
        os::FreeModule(module);
        return;
    }
    m_modules.push_back(module);
    addin->SetURLSuffix(strSuffix);
    try {
        for (int i = 0; i < addin->GetServCount(); ++i) {
            NORQ_WSNS::IWebServ* serv = addin->GetServ(static_cast<unsigned>(i));
            if (serv && !m_servs.emplace(serv->GetName(), serv).second && bReportTaken)
                LogLoadError(strLibrary, L"key offered twice, the first add-in keeps it: " + serv->GetName());
        }
        for (int i = 0; i < addin->GetServGrpCount(); ++i) {
            NORQ_WSNS::IWebServGrp* grp = addin->GetServGrp(static_cast<unsigned>(i));
            if (grp && !m_groups.emplace(grp->GetName(), grp).second && bReportTaken)
                LogLoadError(strLibrary, L"group key offered twice, the first add-in keeps it: " + grp->GetName());
        }
    } catch (const std::exception& e) {
        LogLoadError(strLibrary, CString(os::text::FromUtf8(e.what())));
    }
}

NORQ_WSNS::IWebServ* CServiceCore::GetWebServ(const CString& strKey)
{
    auto it = m_servs.find(strKey);
    return it == m_servs.end() ? nullptr : it->second;
}

NORQ_WSNS::IWebServGrp* CServiceCore::GetWebServGrp(const CString& strKey)
{
    auto it = m_groups.find(strKey);
    return it == m_groups.end() ? nullptr : it->second;
}

IServiceCore* GetServiceCore()
{
    // Built once, thread-safe; never destroyed, as the add-ins it holds outlive every caller.
    static IServiceCore* s_core = new CServiceCore(os::GetProgramFolder() + kServiceCoreConfigFile);
    return s_core;
}

IServiceCore* CreateServiceCore(const CString& strConfigFile) { return new CServiceCore(strConfigFile); }

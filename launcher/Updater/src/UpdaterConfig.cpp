#include "UpdaterConfig.h"

#include "os/Module.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace updater {

namespace {
CString VersionFile(const CString& folder) { return folder + L"shconfig/shellversion.ini"; }
CString ShellFile(const CString& folder) { return folder + L"shconfig/shellcfg.ini"; }
}  // namespace

CUpdaterConfig& CUpdaterConfig::Get()
{
    static CUpdaterConfig config;
    return config;
}

CUpdaterConfig::CUpdaterConfig() : m_folder(os::GetProgramFolder()) {}

CString CUpdaterConfig::GetShellVersion()
{
    m_last = os::GetPrivateProfileString(L"shell option", L"version", kMissing, VersionFile(m_folder), 20);
    return m_last;
}

int CUpdaterConfig::GetProductId()
{
    return os::GetPrivateProfileInt(L"PRODUCT OPTION", L"PRODUCT ID", 0, GetLiveFilePath());
}

CString CUpdaterConfig::GetLiveFileName()
{
    return os::GetPrivateProfileString(L"shell", L"livefilename", L"live_qx.conf", ShellFile(m_folder), 20);
}

CString CUpdaterConfig::GetClientType()
{
    m_last = os::GetPrivateProfileString(L"shell", L"clienttype", kMissing, ShellFile(m_folder), 20);
    return m_last;
}

CString CUpdaterConfig::Address()
{
    return os::GetPrivateProfileString(L"service address", L"address", kMissing, VersionFile(m_folder), 50);
}

std::string CUpdaterConfig::GetModuleFileEndpoint()
{
    if (m_moduleFile.empty()) m_moduleFile = os::text::ToGbk(Address() + L"/webservice/upgrade/QVUpgradeModuleFile");
    return m_moduleFile;
}

std::string CUpdaterConfig::GetVersionCheckEndpoint()
{
    if (m_versionCheck.empty()) m_versionCheck = os::text::ToGbk(Address() + L"/webservice/upgrade/QVVersionCheck");
    return m_versionCheck;
}

}  // namespace updater

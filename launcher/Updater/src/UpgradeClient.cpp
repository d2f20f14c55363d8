#include "UpgradeClient.h"

#include <sys/stat.h>

#include "CommonKit/Digest.h"
#include "Nexus/HttpLogin.h"
#include "SoapEnv/CallFaults.h"
#include "SoapEnv/ClientContext.h"
#include "SoapEnv/ShellSoapLog.h"
#include "UpdaterConfig.h"
#include "UpgradeSoapQVUpgradeModuleFileWebServiceServiceSoapBindingProxy.h"
#include "os/FileVersion.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace updater {

namespace {

constexpr const wchar_t* kUpgrader = L"QVLiveUpgrade";

CString FromUtf8(const std::string* text) { return text ? CString(os::text::FromUtf8(*text)) : CString(); }

}  // namespace

struct CWebService::Proxy {
    UpgradeSoap::QVUpgradeModuleFileWebServiceServiceSoapBindingProxy proxy;
};

CWebService::CWebService() : m_proxy(new Proxy) { soap_env::PrepareUtf8Client(m_proxy->proxy.soap); }

CWebService::~CWebService() { delete m_proxy; }

bool CWebService::CheckQVVersion(int productId, const CString& version, int& fileSize, CString& newVersion,
                                 CString& fileName)
{
    UpgradeSoap::ns1__checkQVVersion request;
    std::string text = os::text::ToUtf8(version);
    request.productId = &productId;
    request.version = &text;
    UpgradeSoap::ns1__checkQVVersionResponse response;
    const std::string endpoint = CUpdaterConfig::Get().GetVersionCheckEndpoint();
    if (m_proxy->proxy.checkQVVersion(endpoint.c_str(), "", &request, response) != SOAP_OK) {
        HandleFault(endpoint, L"checkQVVersion");
        return false;
    }
    if (!response.return_ || response.return_->QVVersionInfoList.empty()) return false;
    const auto* first = response.return_->QVVersionInfoList.front();
    // The hand-off needs the size: an entry without one is no update.
    if (!first || !first->fileSize) return false;
    newVersion = FromUtf8(first->version);
    fileName = FromUtf8(first->fileName);
    fileSize = *first->fileSize;
    return true;
}

bool CWebService::CheckUpgradeModuleFileVersion(const CString& version, std::vector<CString>& addresses, CString& md5)
{
    addresses.clear();
    UpgradeSoap::ns1__checkUpgradeModuleFileVersion request;
    std::string text = os::text::ToUtf8(version);
    std::string name = "QVLiveUpgrade.exe";
    request.version = &text;
    request.fileName = &name;
    UpgradeSoap::ns1__checkUpgradeModuleFileVersionResponse response;
    const std::string endpoint = CUpdaterConfig::Get().GetModuleFileEndpoint();
    if (m_proxy->proxy.checkUpgradeModuleFileVersion(endpoint.c_str(), "", &request, response) != SOAP_OK) {
        HandleFault(endpoint, L"checkUpgradeModuleFileVersion");
        return false;
    }
    if (!response.return_ || response.return_->downLoadURLList.empty()) return false;
    for (const std::string& url : response.return_->downLoadURLList) addresses.push_back(os::text::FromUtf8(url));
    md5 = FromUtf8(response.return_->md5);
    return true;
}

void CWebService::HandleFault(const std::string& endpoint, const wchar_t* function)
{
    struct soap* soap = m_proxy->proxy.soap;
    m_faultCode.clear();
    m_faultText.clear();
    // A transport failure is the client side's: it reads as the client fault it is.
    soap_env::FileFailedConnectionAsClientFault(soap);
    const bool received = soap->error == SOAP_CLI_FAULT || soap->error == SOAP_SVR_FAULT || soap->error == SOAP_FAULT;
    if (!received) soap_set_fault(soap);
    const char** code = soap_faultcode(soap);
    const char** text = soap_faultstring(soap);
    if (code && *code && text && *text) {
        m_faultCode = os::text::FromGbk(*code);
        m_faultCode.MakeLower();
        if (m_faultCode == L"soap-env:server") m_faultText = os::text::FromUtf8(*text);
        else if (m_faultCode == L"soap-env:client") m_faultText = os::text::FromGbk(*text);
    }
    if (m_faultText.find(L"目前为最新版本") != std::wstring::npos) return;
    soap_env::AppendShellSoapLog(CUpdaterConfig::Get().GetProgramFolder(), os::text::FromGbk(endpoint), function,
                                 m_faultCode, m_faultText);
}

CUpdateState::CUpdateState() : m_folder(CUpdaterConfig::Get().GetProgramFolder()) {}

bool CUpdateState::CheckLauncherVersion()
{
    auto& config = CUpdaterConfig::Get();
    const int productId = config.GetProductId();
    if (productId == 0) return false;
    const CString version = config.GetShellVersion();
    if (version == kMissing) return false;
    CWebService service;
    return service.CheckQVVersion(productId, version, m_fileSize, m_newVersion, m_fileName);
}

bool CUpdateState::CheckUpgraderVersion()
{
    CString version = GetUpgraderFileVersion();
    if (version == kMissing) version = L"0.0.0";
    CWebService service;
    return service.CheckUpgradeModuleFileVersion(version, m_addresses, m_md5);
}

CString CUpdateState::GetUpgraderFileVersion() const
{
    const CString full = os::GetFileVersion(m_folder + kUpgrader);
    const auto last = full.rfind(L'.');
    return last == std::wstring::npos ? CString(kMissing) : CString(full.substr(0, last));
}

bool CUpdateState::DownloadUpgrader()
{
    if (m_addresses.empty()) return false;
    const CString target = m_folder + kUpgrader;
    // The download goes to a side file and replaces the upgrader only once it is whole, readable
    // and, when the answer gave one, of the answer's digest.
    const CString side = target + L".download";
    for (const CString& address : m_addresses) {
        std::string body;
        try {
            const auto answer = BASECORE::WEB::HttpGet(os::text::ToUtf8(address));
            if (answer.status != 200) continue;
            body = answer.body;
        } catch (const BASECORE::WEB::HttpClientError&) {
            continue;
        }
        if (!os::WriteFile(side, body)) continue;
        ::chmod(os::NativePath(side).c_str(), 0755);
        const bool digestOk = m_md5.IsEmpty() || TKVX_TOOLBOX::GetFileMD5Code(side).CompareNoCase(m_md5) == 0;
        const CString full = os::GetFileVersion(side);
        if (!digestOk || full.IsEmpty()) {
            os::DeleteFile(side);
            return false;
        }
        if (::rename(os::NativePath(side).c_str(), os::NativePath(target).c_str()) != 0) {
            os::DeleteFile(side);
            return false;
        }
        const CString version = GetUpgraderFileVersion();
        if (version == kMissing) return false;
        os::WritePrivateProfileString(L"TESTAPP OPTION", L"VERSION", version, CUpdaterConfig::Get().GetLiveFilePath());
        return true;
    }
    return false;
}

}  // namespace updater

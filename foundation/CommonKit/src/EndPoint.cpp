#include "CommonKit/EndPoint.h"

#include <mutex>
#include <utility>

#include "CommonKit/SoapCall.h"
#include "ToolboxPaths.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace TKVX_TOOLBOX {
namespace {

std::mutex g_endPointMutex;
CString g_endPointCache;

}  // namespace

std::string GetEndPoint(CString strSuffix) { return GetEndPoint(std::move(strSuffix), ReadUrlSettings()); }

std::string GetEndPoint(CString strSuffix, const os::ProfileSnapshot& urlSettings)
{
    const CString strBase = urlSettings.GetString(kUrlSection, kUrlEndpointKey, L"", os::kProfileBufferChars);
    CString strUrl;
    {
        std::lock_guard<std::mutex> lock(g_endPointMutex);
        if (!strBase.IsEmpty()) g_endPointCache = strBase;
        strUrl = g_endPointCache;
    }
    strUrl += strSuffix;
    return os::text::ToGbk(strUrl);
}

std::string GetPubServFullUrl(const CString& strBaseUrl, const CString& strServKey)
{
    CString strUrl = strBaseUrl;
    if (strUrl.IsEmpty() || strUrl[strUrl.GetLength() - 1] != L'/') strUrl += L'/';
    strUrl += os::GetPrivateProfileString(kPubAddinSection, strServKey, L"", paths::ConfigDir() + kPubAddinFile,
                                          os::kProfileBufferChars);
    return os::text::ToGbk(strUrl);
}

void GetValueFromConfigINI(CString strFile, CString strSection, CString strKey, CString& strValue)
{
    strValue = os::GetPrivateProfileString(strSection, strKey, L"", paths::ConfigDir() + strFile, kIniValueChars);
}

CString GetINIPath(CString strFile) { return paths::ConfigDir() + strFile; }

void WriteValueToINI(CString strFile, CString strKey, CString strValue)
{
    const CString strPath = paths::ShellConfigDir() + strFile;
    // A read-only file is made writable first, as the settings must be saved.
    if (os::PathExists(strPath)) os::SetFileAttributes(strPath, os::kAttrNormal);
    os::WritePrivateProfileString(kLogOptionSection, strKey, strValue, strPath);
}

void GetValueFromINI(CString strFile, CString strKey, CString& strValue)
{
    strValue =
        os::GetPrivateProfileString(kLogOptionSection, strKey, L"", paths::ShellConfigDir() + strFile, kIniValueChars);
}

CString InitXmlPath(const CString& strFile, const CString& strTemplate)
{
    const CString strUserPath = paths::UserDataDir() + strFile;
    if (os::PathExists(strUserPath)) return strUserPath;
    const CString strTemplatePath = paths::TemplateDir() + strTemplate;
    if (!os::PathExists(strTemplatePath)) return CString();
    return os::CopyFile(strTemplatePath, strUserPath, true) ? strUserPath : CString();
}

}  // namespace TKVX_TOOLBOX

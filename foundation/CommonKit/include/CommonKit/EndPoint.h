#pragma once

#include <string>

#include "os/CString.h"
#include "os/Export.h"

namespace os {
class ProfileSnapshot;
}

namespace TKVX_TOOLBOX {

// Service addresses: "urlsetting.ini" [wsurl] "endpoint" is the base address (written with its
// trailing "/"), "WSPubAddin.ini" [RelativeSerUrl] the paths of the published services.
constexpr const wchar_t* kUrlSection = L"wsurl";
constexpr const wchar_t* kUrlEndpointKey = L"endpoint";
constexpr const wchar_t* kPubAddinFile = L"WSPubAddin.ini";
constexpr const wchar_t* kPubAddinSection = L"RelativeSerUrl";
constexpr const wchar_t* kLogOptionSection = L"log_option";
// Values read by the settings readers below are cut to this many characters minus one.
constexpr int kIniValueChars = 40;

// Base address followed directly by the suffix, in the ANSI code page. The last non-empty base
// address read is kept, so a file that loses its value still gives the earlier address.
KVX_API std::string GetEndPoint(CString strSuffix);
// The same, with the base address taken from a read of "urlsetting.ini" the caller already holds.
KVX_API std::string GetEndPoint(CString strSuffix, const os::ProfileSnapshot& urlSettings);
// Base address with exactly one "/" behind it, then the service's relative path (ANSI).
KVX_API std::string GetPubServFullUrl(const CString& strBaseUrl, const CString& strServKey);

// Values of files in the config folder.
KVX_API void GetValueFromConfigINI(CString strFile, CString strSection, CString strKey, CString& strValue);
KVX_API CString GetINIPath(CString strFile);
// Values of section "log_option" of files in the shell config folder.
KVX_API void WriteValueToINI(CString strFile, CString strKey, CString strValue);
KVX_API void GetValueFromINI(CString strFile, CString strKey, CString& strValue);

// The user's copy of an XML file, copied from its template on first use; "" when neither exists.
KVX_API CString InitXmlPath(const CString& strFile, const CString& strTemplate);

}  // namespace TKVX_TOOLBOX

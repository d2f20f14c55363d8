#pragma once

#include <string>

#include "os/CString.h"
#include "os/Export.h"

// Input and output interfaces of the services the sign-in operator calls beyond the user service
// add-in. An add-in that offers one of these keys implements the matching interfaces; until one
// is loaded the calls fail as for any key the web-service core does not hold.
namespace NORQ_WSNS {

constexpr const wchar_t* kServCompareVersion = L"CompareVersion";
constexpr const wchar_t* kServDownLoad = L"DownLoad";

class KVX_API IWSIn_compareVersion {
public:
    virtual ~IWSIn_compareVersion() = default;
    virtual void SetVersion(const std::wstring& strVersion) = 0;
};

class KVX_API IWSOut_compareVersion {
public:
    virtual ~IWSOut_compareVersion() = default;
    // Nonzero when a newer client exists; the server's text in *pText.
    virtual int GetResult(CString* pText) = 0;
};

class KVX_API IWSInDownLoadNotify {
public:
    virtual ~IWSInDownLoadNotify() = default;
    virtual void SetText1(const std::wstring& strText) = 0;
    virtual void SetText2(const std::wstring& strText) = 0;
    virtual void SetText3(const std::wstring& strText) = 0;
    virtual void SetNumber(int nNumber) = 0;
};

}  // namespace NORQ_WSNS

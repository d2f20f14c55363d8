#pragma once

#include <string>

#include "os/Export.h"

// The sign-in values the local project store hands to the transfer manager. User, enterprise and
// server come from the path manager's sign-in context, the rest from the current user record.
namespace TavrelKVX_DATA {

class KVX_API IDownloadInfo {
public:
    virtual ~IDownloadInfo() = default;
    virtual int GetUserId() = 0;
    virtual std::wstring GetUserName() = 0;
    virtual std::wstring GetPassword() = 0;
    virtual std::wstring GetEnterpriseId() = 0;
    virtual std::wstring GetInnerNetIp() = 0;
    virtual std::wstring GetOuterIp() = 0;
    virtual std::wstring GetServerName() = 0;
};

}  // namespace TavrelKVX_DATA

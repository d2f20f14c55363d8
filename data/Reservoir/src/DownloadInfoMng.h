#pragma once

#include "Reservoir/IDownloadInfo.h"

// The sign-in values for the transfer manager: user, enterprise and server as the path manager
// holds them, password and addresses from the current user record.
class CDownloadInfoMng : public TavrelKVX_DATA::IDownloadInfo {
public:
    int GetUserId() override;
    std::wstring GetUserName() override;
    std::wstring GetPassword() override;
    std::wstring GetEnterpriseId() override;
    std::wstring GetInnerNetIp() override;
    std::wstring GetOuterIp() override;
    std::wstring GetServerName() override;
};

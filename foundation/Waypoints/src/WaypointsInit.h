#pragma once

#include <mutex>

#include "Waypoints/IWaypoints.h"
#include "Waypoints/SingletonTmpl.h"

// The process-wide sign-in context. It is written during sign-in and read from any thread
// afterwards, so its values are copied under a lock.
class CWaypointsInit : public KVXUtility::SingletonTmpl<CWaypointsInit>, public TavrelKVX_Waypoints::IWaypointsInit {
public:
    void SetServerName(const CString& strServer) override;
    void SetUserName(const CString& strUser) override;
    void SetUserId(int nUserId) override;
    void SetEnterpriseId(const CString& strEnterprise) override;

    CString GetServerName() const;
    CString GetEnterpriseId() const;
    CString GetUserName() const;
    int GetUserId() const;

private:
    mutable std::mutex mutex_;
    CString m_strServer;
    CString m_strEnterprise;
    CString m_strUser;
    int m_nUserId = 0;
};

#include "WaypointsInit.h"

namespace {

// Only the space character is trimmed, as the sign-in dialog hands the values over.
CString TrimBlanks(const CString& s)
{
    CString t = s;
    t.Trim(L' ');
    return t;
}

}  // namespace

void CWaypointsInit::SetServerName(const CString& strServer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    m_strServer = TrimBlanks(strServer);
}

void CWaypointsInit::SetUserName(const CString& strUser)
{
    std::lock_guard<std::mutex> lock(mutex_);
    m_strUser = TrimBlanks(strUser);
}

void CWaypointsInit::SetUserId(int nUserId)
{
    std::lock_guard<std::mutex> lock(mutex_);
    m_nUserId = nUserId;
}

void CWaypointsInit::SetEnterpriseId(const CString& strEnterprise)
{
    std::lock_guard<std::mutex> lock(mutex_);
    m_strEnterprise = TrimBlanks(strEnterprise);
}

CString CWaypointsInit::GetServerName() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return m_strServer;
}

CString CWaypointsInit::GetEnterpriseId() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return m_strEnterprise;
}

CString CWaypointsInit::GetUserName() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return m_strUser;
}

int CWaypointsInit::GetUserId() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return m_nUserId;
}

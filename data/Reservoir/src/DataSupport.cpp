#include "DataSupport.h"

#include <vector>

#include "Reservoir/Reservoir.h"
#include "Reservoir/ServCall.h"
#include "Waypoints/Waypoints.h"
#include "os/Profile.h"

bool CProjFileLockImpl::SetLock(int nProjId, int nValue)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_locks[nProjId] = nValue;
    return true;
}

bool CProjFileLockImpl::Unlock(int nProjId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_locks.erase(nProjId);
    return true;
}

bool CProjFileLockImpl::GetLock(int nProjId, int& nValue)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_locks.find(nProjId);
    if (it == m_locks.end()) return false;
    nValue = it->second;
    return true;
}

// A kind the server did not name is no address: false, and the next call loads again (callers
// treat false as "no address").
bool CServUrlData::Lookup(const wchar_t* szKind, std::wstring* pUrl)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_urls.find(szKind);
    if (it == m_urls.end()) {
        if (!Load()) return false;
        it = m_urls.find(szKind);
        if (it == m_urls.end()) return false;
    }
    if (pUrl) *pUrl = std::wstring(it->second);
    return true;
}

bool CServUrlData::Load()
{
    m_urls.clear();
    CServCall<NORQ_WSNS::IWSInGetServUrl, NORQ_WSNS::IWSOutGetServUrl> call(NORQ_WSNS::kServGetServUrl);
    if (!call.Input()) return false;
    call.Input()->SetServerNames({L"management", L"extract", L"mongodb"});
    if (call.Run() == 0) return false;
    NORQ_WSNS::IWSOutGetServUrl* out = call.Output();
    return out && out->GetResult(m_urls);
}

namespace {

bool Find(const std::map<CString, ErrInfoRecord>& table, const CString& strKey, ErrInfoRecord& record)
{
    auto it = table.find(strKey);
    if (it == table.end()) return false;
    record = it->second;
    return true;
}

}  // namespace

bool CSysErr::GetErrInfo(const CString& strKey, ErrInfoRecord& record)
{
    if (m_table.empty()) {
        CServCall<NORQ_WSNS::IWSInGetErrInfo, NORQ_WSNS::IWSOutGetErrInfo> call(NORQ_WSNS::kServGetErrInfo);
        if (!call.Input() || call.Run() == 0) return false;
        NORQ_WSNS::IWSOutGetErrInfo* out = call.Output();
        if (!out || !out->GetResult(m_table)) {
            m_table.clear();
            return false;
        }
    }
    return Find(m_table, strKey, record);
}

bool CDataProcessSupport::GetErrInfo(const CString& strKey, ErrInfoRecord& record)
{
    if (m_table.empty()) {
        IServiceCore* broker = GetServiceBroker();
        NORQ_WSNS::IWebServ* serv = broker ? broker->GetWebServ(NORQ_WSNS::kServGetErrInfo) : nullptr;
        if (!serv || serv->Run() == 0) return false;
        auto* out = dynamic_cast<NORQ_WSNS::IWSOutGetErrInfo*>(serv->GetOutput());
        if (!out) return false;
        m_table.clear();
        if (!out->GetResult(m_table)) {
            m_table.clear();
            return false;
        }
    }
    return Find(m_table, strKey, record);
}

int CDPRefreshObserver::RefreshAll() { return GetLoginOperatorObj()->LoadInitialData(); }

bool CServUrlData::GetMemberCentreUrl(CString& url)
{
    url = os::GetPrivateProfileString(L"membercentre", L"address", L"", GetWaypoints()->GetUrlSettingFile());
    url.Trim();
    return !url.IsEmpty();
}

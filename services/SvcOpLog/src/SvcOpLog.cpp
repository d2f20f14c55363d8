#include <memory>

#include "OpLogServs.h"
#include "os/TextCodec.h"

namespace svcoplog {

namespace {

std::wstring FromUtf8(const std::string* text) { return text ? os::text::FromWireUtf8(*text) : std::wstring(); }

}  // namespace

void CWSInGetOperLog::SetVDimFilter(const std::vector<StOperLogFilter>& filters)
{
    vDimFilter.clear();
    m_filters.clear();
    m_names.clear();
    for (const StOperLogFilter& f : filters) {
        auto filter = std::make_unique<LogSoap::ns1__dimFilter>();
        m_names.push_back(std::make_unique<std::string>(os::text::ToUtf8(f.strFilterName)));
        filter->filterName = m_names.back().get();
        filter->NFilterMode = f.nFilterMode;
        for (const std::wstring& fact : f.vecFact) filter->vctFact.push_back(os::text::ToUtf8(fact));
        vDimFilter.push_back(filter.get());
        m_filters.push_back(std::move(filter));
    }
}

int CWSOutGetOperLog::GetPageCount()
{
    if (!return_ || m_nPageSize == 0) return 0;
    const int total = return_->NTotalRow;
    return total / m_nPageSize + (total % m_nPageSize > 0 ? 1 : 0);
}

bool CWSOutGetOperLog::GetLogs(std::vector<StOperLogItem>& items)
{
    items.clear();
    if (!return_) return false;
    for (const LogSoap::ns1__stOperLog* log : return_->stOperLogList) {
        if (!log) continue;
        items.push_back(StOperLogItem{FromUtf8(log->SUserName), FromUtf8(log->SFuncDesc), FromUtf8(log->SOperDesc),
                                      FromUtf8(log->SDateTime)});
    }
    return true;
}

void CWSInAddOperLog::SetLogInfo(const StOperLogInParam& entry)
{
    logInfo = nullptr;
    m_depts.clear();
    m_strOperDesc = os::text::ToUtf8(entry.strOperDesc);
    m_strFuncName = os::text::ToUtf8(entry.strFuncName);
    m_logInfo = std::make_unique<LogSoap::ns1__stLogInput>();
    m_logInfo->NFuncFlag = &m_strFuncName;
    m_logInfo->NOperType = entry.nOperType;
    m_logInfo->SOperDesc = &m_strOperDesc;
    for (const auto& [dept, proj] : entry.vecDeptProj) {
        auto d = std::make_unique<LogSoap::ns1__stpsDept>();
        d->NDeptID = dept;
        d->proxyId = proj;
        m_logInfo->stPSDeptList.push_back(d.get());
        m_depts.push_back(std::move(d));
    }
    logInfo = m_logInfo.get();
}

CSvcOpLogMng::CSvcOpLogMng()
{
    AddServ<CGetOperLogServ>();
    AddServGrp<CAddLogServGrp>();
}

}  // namespace svcoplog

// The manager lives until the library is unloaded (or the process ends).
KVX_EXTERN_C NORQ_WSNS::IWSAddin* GetWSAddin()
{
    static std::unique_ptr<svcoplog::CSvcOpLogMng> s_pMng(new svcoplog::CSvcOpLogMng);
    return s_pMng.get();
}

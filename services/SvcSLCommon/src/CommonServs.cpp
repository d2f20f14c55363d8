#include "CommonServs.h"

#include <cstdio>

#include "AddinKit/ReplyLists.h"
#include "CommonKit/SoapText.h"
#include "os/TextCodec.h"

namespace svcslcommon {

// ---- GetSLProjAreaInfo ----

int CWSOutSLProjAreaInfo::GetResult(std::vector<StSLProjArea>& areas)
{
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__slProjAreaInfo& entry) {
        areas.push_back(StSLProjArea{entry.ppid, TKVX_TOOLBOX::ReplyDouble(entry.projArea)});
    });
    return 1;
}

// ---- getSLProjDataType ----

void CWSInSLProjDataType::SetPpid(int nPpid)
{
    m_nPpid = nPpid;
    ppid = &m_nPpid;
}

void CWSInSLProjDataType::SetProjAttr(const CString& s) { TKVX_TOOLBOX::KeepAnsi(s, m_strProjAttr, projAttr); }

void CWSOutSLProjDataType::GetResult(std::vector<CString>& types)
{
    for (const std::string& type : return_) types.push_back(TKVX_TOOLBOX::FromReplyUtf8(&type));
}

// ---- getSLProjInverseStatus ----

// An empty id list asks for nothing: no call, and an empty answer rather than the last one.
int CGetSLProjInverseStatusServ::Run()
{
    if (m_pInput->projxyIdList.empty()) {
        static_cast<ns::ns1__getSLProjInverseStatusResponse&>(*m_pOutput).soap_default(m_pProxy->soap);
        return 1;
    }
    return CCommonServT::Run();
}

void CWSOutGetSLProjInverseStatus::GetResult(std::vector<StProjInverseStatus>& statuses)
{
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__projInverseStatus& entry) {
        StProjInverseStatus status;
        status.nProjxyId = entry.projxyId ? *entry.projxyId : 0;
        status.nStatus = entry.status ? *entry.status : 0;
        status.strProjAttr = TKVX_TOOLBOX::FromReplyUtf8(entry.projAttr);
        statuses.push_back(status);
    });
}

// ---- setSLProjInverseStatus ----

CWSInSetSLProjInverseStatus::CWSInSetSLProjInverseStatus()
{
    m_record.soap_default(nullptr);
    m_record.dataType = &m_strDataType;
    m_record.projAttr = &m_strProjAttr;
    m_record.projxyId = &m_nProjxyId;
    m_record.status = &m_nStatus;
    m_record.username = &m_strUserName;
    inverseStatus = &m_record;
}

void CWSInSetSLProjInverseStatus::SetInverseStatus(const StProjInverseStatus& status)
{
    m_nProjxyId = status.nProjxyId;
    m_strProjAttr = os::text::ToUtf8(status.strProjAttr);
    m_nStatus = status.nStatus;
    m_strDataType = os::text::ToUtf8(status.strDataType);
    m_strUserName = os::text::ToUtf8(status.strUserName);
}

// ---- getProjInverseStatus ----

void CWSInGetProjInverseStatus::SetPpid(int nPpid)
{
    m_nPpid = nPpid;
    ppid = &m_nPpid;
}

void CWSInGetProjInverseStatus::SetAttr(const CString& s) { TKVX_TOOLBOX::KeepAnsi(s, m_strAttr, attr); }
void CWSInGetProjInverseStatus::SetDataType(const CString& s) { TKVX_TOOLBOX::KeepAnsi(s, m_strDataType, dataType); }

void CWSOutGetProjInverseStatus::GetResult(std::vector<StProjInverseStatus>& statuses)
{
    if (!return_ || !return_->ppid) return;
    StProjInverseStatus status;
    status.nProjxyId = *return_->ppid;
    status.nStatus = return_->status ? *return_->status : 0;
    status.strProjAttr = TKVX_TOOLBOX::FromReplyUtf8(return_->attr);
    status.strDataType = TKVX_TOOLBOX::FromReplyUtf8(return_->dataType);
    status.strUserName = TKVX_TOOLBOX::FromReplyUtf8(return_->username);
    statuses.push_back(status);
}

// ---- delProjectAttr ----

void CWSInDelProjectAttr::SetPpid(int nPpid)
{
    m_nPpid = nPpid;
    ppid = &m_nPpid;
}

void CWSInDelProjectAttr::SetProjType(const CString& s) { TKVX_TOOLBOX::KeepUtf8(s, m_strProjType, projType); }

void CWSInDelProjectAttr::SetAttrArrays(const std::vector<CString>& attrs)
{
    attrArrays.clear();
    for (const CString& attr : attrs) attrArrays.push_back(os::text::ToUtf8(attr));
}

bool CWSOutDelProjectAttr::GetSucceeded() { return return_ && return_->success && *return_->success; }

CString CWSOutDelProjectAttr::GetMessage()
{
    return return_ ? TKVX_TOOLBOX::FromReplyAnsi(return_->message) : CString();
}

// ---- GetSLProjAnalysisInfo ----

// An empty id list asks for nothing: no call, and an empty result rather than the last one.
int CGetSLProjAnalysisInfoServ::Run()
{
    if (m_ids.empty()) {
        m_records.clear();
        return 1;
    }
    m_pInput->ppidList = m_ids;
    if (Call() != SOAP_OK) {
        Report(true);
        return 0;
    }
    m_records.clear();
    AddinKit::ForEachEntry(m_pOutput->return_, [&](const ns::ns1__projAttr& entry) {
        StSLProjAnalysisInfo info;
        info.strProjxyId = std::to_wstring(entry.projxyId ? *entry.projxyId : 0);
        info.strProjAttr = TKVX_TOOLBOX::FromReplyAnsi(entry.projAttr);
        info.nDataType = NORQ_WSNS::DataTypeFromCode(TKVX_TOOLBOX::FromReplyUtf8(entry.dataType));
        m_records.push_back(info);
    });
    return 1;
}

bool CGetSLProjAnalysisInfoServ::GetResult(std::vector<StSLProjAnalysisInfo>& infos)
{
    infos = m_records;
    return true;
}

}  // namespace svcslcommon

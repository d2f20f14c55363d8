#include "UpdateProjStatusServ.h"

#include "CommonKit/SoapText.h"
#include "ProjInfoRules.h"
#include "ProjText.h"

namespace svcproject {

CWSInUpdateProjStatus::CWSInUpdateProjStatus()
{
    projSerialId = &m_nSerialId;
    projAttr = &m_strProjAttr;
    md5 = &m_strMd5;
}

void CWSInUpdateProjStatus::SetProjAttr(const std::wstring& s) { TKVX_TOOLBOX::KeepUtf8(s, m_strProjAttr, projAttr); }
void CWSInUpdateProjStatus::SetProjSerialId(int n) { m_nSerialId = n; }
void CWSInUpdateProjStatus::SetMd5(const std::wstring& s) { TKVX_TOOLBOX::KeepAnsi(s, m_strMd5, md5); }

int CWSOutUpdateProjStatus::GetResult(StProjInfo& info)
{
    if (!return_ || !return_->status || return_->proList.empty() || !return_->proList.front()) return 0;
    FillFromProInfo(*return_->proList.front(), info);
    return 1;
}

}  // namespace svcproject

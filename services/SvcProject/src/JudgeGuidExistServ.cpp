#include "JudgeGuidExistServ.h"

#include "CommonKit/SoapText.h"
#include "ProjText.h"

namespace svcproject {

CWSInJudgeGuidExist::CWSInJudgeGuidExist()
{
    guid = &m_strGuid;
    createdate = &m_strCreateDate;
}

void CWSInJudgeGuidExist::SetGuid(const std::wstring& s) { TKVX_TOOLBOX::KeepAnsi(s, m_strGuid, guid); }
void CWSInJudgeGuidExist::SetCreatedate(const std::wstring& s)
{
    TKVX_TOOLBOX::KeepAnsi(s, m_strCreateDate, createdate);
}

}  // namespace svcproject

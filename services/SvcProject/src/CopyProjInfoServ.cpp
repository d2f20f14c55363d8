#include "CopyProjInfoServ.h"

#include "ProjInfoRules.h"

namespace svcproject {

CWSInCopyProjInfo::CWSInCopyProjInfo()
{
    md5 = &m_strMd5;
    fileName = &m_strFileName;
    projAttr = &m_strProjAttr;
    projMemo = &m_strProjMemo;
}

bool CWSOutCopyProjInfo::GetResult(StProjInfo& info)
{
    if (!return_) return false;
    FillFromProInfo(*return_, info);
    return true;
}

}  // namespace svcproject

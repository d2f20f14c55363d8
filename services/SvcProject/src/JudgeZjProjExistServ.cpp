#include "JudgeZjProjExistServ.h"

namespace svcproject {

CWSInJudgeZjProjExist::CWSInJudgeZjProjExist()
{
    deptid = &m_strDeptId;
    projtype = &m_strProjType;
    md5 = &m_strMd5;
    guid = &m_strGuid;
}

}  // namespace svcproject

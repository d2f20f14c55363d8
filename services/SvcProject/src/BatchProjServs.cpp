#include "BatchProjServs.h"

namespace svcproject {

CWSInBatchDelProj::CWSInBatchDelProj()
{
    ids = &m_strIds;
    verMark = &m_strVerMark;
}

CWSInBatchRemoveProj::CWSInBatchRemoveProj()
{
    ids = &m_strIds;
    verMark = &m_strVerMark;
    proType = &m_strProType;
}

}  // namespace svcproject

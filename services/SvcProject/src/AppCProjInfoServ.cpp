#include "AppCProjInfoServ.h"

#include <stdexcept>

#include "ProjInfoRules.h"

namespace svcproject {

void CWSOutAppCProjInfo::GetProjInfo(StProjInfo& info, unsigned int nIndex)
{
    if (nIndex >= static_cast<unsigned int>(GetProjCount()))
        throw std::out_of_range("AppCProjInfo: project index out of range");
    const ProjectSoap::ns1__proInfoToClient* p = return_->proList[nIndex];
    if (p) FillFromProInfoToClient(*p, info);
}

}  // namespace svcproject

#include "GetHistoryProjListServ.h"

#include <memory>

#include "ProjInfoRules.h"

namespace svcproject {

bool CWSOutGetHistoryProjList::GetResult(std::vector<StProjInfo*>& projects)
{
    for (const ProjectSoap::ns1__proInfo* p : return_) {
        if (!p) continue;
        auto info = std::make_unique<StProjInfo>();
        FillFromHistoryProInfo(*p, *info);
        projects.push_back(info.release());
    }
    return true;
}

}  // namespace svcproject

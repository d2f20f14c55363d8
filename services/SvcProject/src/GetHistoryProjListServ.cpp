#include "GetHistoryProjListServ.h"

#include <memory>

#include "AddinKit/ReplyLists.h"
#include "ProjInfoRules.h"

namespace svcproject {

bool CWSOutGetHistoryProjList::GetResult(std::vector<StProjInfo*>& projects)
{
    AddinKit::ForEachEntry(return_, [&](const ProjectSoap::ns1__proInfo& p) {
        auto info = std::make_unique<StProjInfo>();
        FillFromHistoryProInfo(p, *info);
        projects.push_back(info.release());
    });
    return true;
}

}  // namespace svcproject

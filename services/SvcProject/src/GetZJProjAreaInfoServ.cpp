#include "GetZJProjAreaInfoServ.h"

#include "AddinKit/ReplyLists.h"
#include "CommonKit/SoapText.h"
#include "CommonKit/StringUtils.h"
#include "ProjText.h"

namespace svcproject {

int CWSOutZJProjAreaInfo::GetResult(std::vector<StZJProjArea>& areas)
{
    AddinKit::ForEachEntry(return_, [&](const ProjectSoap::ns1__zjProjAreaInfo& a) {
        StZJProjArea area;
        area.unitProjId = a.NUnitProjID;
        area.area = a.projArea ? TKVX_TOOLBOX::LeadingDecimal(Utf8ToWide(*a.projArea)) : 0.0;
        areas.push_back(area);
    });
    return 1;
}

}  // namespace svcproject

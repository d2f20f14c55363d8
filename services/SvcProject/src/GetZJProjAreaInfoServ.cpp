#include "GetZJProjAreaInfoServ.h"

#include "AddinKit/ReplyLists.h"
#include "CommonKit/SoapText.h"
#include "ProjText.h"

namespace svcproject {

void CWSInZJProjAreaInfo::SetVDimFilter(const std::vector<StDimFilter>& filters)
{
    vDimFilter.clear();
    m_items.clear();
    for (const StDimFilter& f : filters) {
        auto item = std::make_unique<Item>();
        item->filterName = WideToAnsi(f.name);
        item->record.filterName = &item->filterName;
        item->record.NFilterMode = TKVX_TOOLBOX::LeadingInt(WideToUtf8(f.mode));
        for (const CString& fact : f.values) item->record.vctFact.push_back(WideToUtf8(fact));
        vDimFilter.push_back(&item->record);
        m_items.push_back(std::move(item));
    }
}

int CWSOutZJProjAreaInfo::GetResult(std::vector<StZJProjArea>& areas)
{
    AddinKit::ForEachEntry(return_, [&](const ProjectSoap::ns1__zjProjAreaInfo& a) {
        StZJProjArea area;
        area.unitProjId = a.NUnitProjID;
        area.area = a.projArea ? LeadingDouble(*a.projArea) : 0.0;
        areas.push_back(area);
    });
    return 1;
}

}  // namespace svcproject

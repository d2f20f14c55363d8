#include "GetZJProjAreaInfoServ.h"

#include "CommonKit/SoapText.h"
#include "ProjText.h"

namespace svcproject {

void CWSInZJProjAreaInfo::SetVDimFilter(const std::vector<StDimFilter>& filters)
{
    vDimFilter.clear();
    m_items.clear();
    for (const StDimFilter& f : filters) {
        auto item = std::make_unique<Item>();
        item->filterName = WideToAnsi(f.filterName);
        item->record.filterName = &item->filterName;
        item->record.NFilterMode = TKVX_TOOLBOX::LeadingInt(WideToUtf8(f.filterMode));
        for (const CString& fact : f.facts) item->record.vctFact.push_back(WideToUtf8(fact));
        vDimFilter.push_back(&item->record);
        m_items.push_back(std::move(item));
    }
}

int CWSOutZJProjAreaInfo::GetResult(std::vector<StZJProjArea>& areas)
{
    for (const ProjectSoap::ns1__zjProjAreaInfo* a : return_) {
        if (!a) continue;
        StZJProjArea area;
        area.unitProjId = a->NUnitProjID;
        area.area = a->projArea ? LeadingDouble(*a->projArea) : 0.0;
        areas.push_back(area);
    }
    return 1;
}

}  // namespace svcproject

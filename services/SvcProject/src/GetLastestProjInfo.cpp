#include "GetLastestProjInfo.h"

#include "AddinKit/ReplyLists.h"
#include "ProjInfoRules.h"
#include "ProjText.h"

namespace NORQ_WSNS {

void CWSInGetLastestProjInfo::SetSerialProjInfos(const std::vector<StSerialProjInfo>& serials)
{
    serialProjInfos.clear();
    m_items.clear();
    for (const StSerialProjInfo& s : serials) {
        auto item = std::make_unique<Item>();
        item->projAttr = svcproject::WideToAnsi(s.projAttr);
        item->serialId = s.serialId;
        item->record.projAttr = &item->projAttr;
        item->record.projSerialId = &item->serialId;
        serialProjInfos.push_back(&item->record);
        m_items.push_back(std::move(item));
    }
}

bool CWSOutGetLastestProjInfo::GetResult(std::vector<StProjInfo*>& projects)
{
    AddinKit::ForEachEntry(return_, [&](const ProjectSoap::ns1__proInfo& p) {
        auto info = std::make_unique<StProjInfo>();
        svcproject::FillFromProInfo(p, *info);
        projects.push_back(info.release());
    });
    return true;
}

}  // namespace NORQ_WSNS

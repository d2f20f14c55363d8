#include "ProjStatusServs.h"

#include "AddinKit/ReplyLists.h"
#include "CommonKit/SoapText.h"
#include "ProjText.h"

namespace svcproject {

int COut_getCurOperateInfo::GetResult(std::vector<StCurOperateInfo>& operations)
{
    AddinKit::ForEachEntry(return_, [&](const ProjectSoap::ns1__curOperateInfo& o) {
        operations.push_back(StCurOperateInfo{o.projId, o.etlType, o.aggrType});
    });
    return 1;
}

int CWSOutGetProjStatus::GetResult(std::vector<StProjStateInfo>& states)
{
    AddinKit::ForEachEntry(return_, [&](const ProjectSoap::ns1__projStatusInfo& s) {
        StProjStateInfo state;
        state.projId = s.projId;
        AssignUtf8OrEmpty(s.fqStatus, state.firstText);
        AssignUtf8OrEmpty(s.qxStatus, state.secondText);
        states.push_back(state);
    });
    return 1;
}

void CWSInGetExtractStatus::SetProjList(const std::vector<StProjExtractKey>& projects)
{
    projList.clear();
    m_items.clear();
    for (const StProjExtractKey& p : projects) {
        auto item = std::make_unique<Item>();
        item->record.proxyProjId = p.proxyProjId;
        TKVX_TOOLBOX::KeepAnsi(p.projMd5, item->projMd5, item->record.projMd5);
        item->record.projRes = &item->projRes;
        projList.push_back(&item->record);
        m_items.push_back(std::move(item));
    }
}

void CWSOutGetExtractStatus::GetResult(std::vector<StProjStateInfo>& states)
{
    AddinKit::ForEachEntry(return_, [&](const ProjectSoap::ns1__projExtractStatus& s) {
        StProjStateInfo state;
        state.projId = s.proxyProjId;
        AssignUtf8OrEmpty(s.projMd5, state.firstText);
        AssignUtf8OrEmpty(s.projRes, state.secondText);
        states.push_back(state);
    });
}

}  // namespace svcproject

/*
 * Answers plan queries through the bound data source and turns the results into heap records,
 * handing callers raw pointers while the singleton keeps ownership. A department plan query
 * rebuilds the plan list, and adding or deleting a plan afterwards keeps that list in step. Time
 * dimensions are filtered, sorted and numbered on the first read of a model and then served from
 * memory. SetTimelineData must come before the forwarding calls, and Reset ends the life of the
 * records handed out.
 */
#include "plan/LocalData.h"

#include <algorithm>

#include "plan/PlanDates.h"
#include "plan/SortTools.h"

namespace Timeline {

namespace {

// The models below each node of a department's subtree, in the tree's order.
void CollectModels(TavrelQX_Tree::INodeComponent& node, std::vector<std::unique_ptr<StTPLModelRecord>>& out)
{
    // A node that is not a NodeInfo leaves info null: models directly below it give no record, but
    // the walk still goes down through its children.
    auto* info = dynamic_cast<TavrelQX_Tree::NodeInfo*>(node.GetNode());
    auto children = node.CreateIterator();
    while (children && children->HasNext()) {
        auto child = children->Next();
        if (!child) continue;
        TavrelQX_Tree::BaseNode* childNode = child->GetNode();
        if (info && childNode && childNode->nType == 8) {
            auto record = std::make_unique<StTPLModelRecord>();
            auto* childInfo = dynamic_cast<TavrelQX_Tree::NodeInfo*>(childNode);
            // wcstol reads leading decimal digits, so "12a" gives 12 and a text without a number
            // gives 0.
            record->modelId = childInfo ? static_cast<int>(std::wcstol(childInfo->strId.c_str(), nullptr, 10)) : 0;
            record->unitName = info->strName;
            record->discipline = info->strExtra;
            record->modelName = childNode->strName;
            out.push_back(std::move(record));
        }
        CollectModels(*child, out);
    }
}

}  // namespace

CTPLocalData& CTPLocalData::GetInstance()
{
    static CTPLocalData instance;
    return instance;
}

// The default sorter is set once here; Reset leaves m_sorter alone, so a replacement stays in
// force across resets.
CTPLocalData::CTPLocalData() : m_sorter(SortTimeDims) {}

CTPLocalData::~CTPLocalData() { Reset(); }

void CTPLocalData::Reset()
{
    m_data = nullptr;
    m_plans.clear();
    m_retired.clear();
    m_models.clear();
    m_dims.clear();
    m_segments.clear();
}

NodeHolder& CTPLocalData::GetProjTree(NodeHolder& holder) { return m_data->GetProjTree(holder); }

NodeHolder CTPLocalData::GetDeptTree(int deptId, std::vector<StTPLModelRecord*>& models)
{
    models.clear();
    // Only this department's earlier records are destroyed; pointers handed out for other
    // departments stay valid, as each has its own map entry.
    auto& kept = m_models[deptId];
    kept.clear();
    NodeHolder holder;
    m_data->GetTreeChildren(holder, deptId);
    if (holder) CollectModels(*holder, kept);
    for (const auto& record : kept) models.push_back(record.get());
    return holder;
}

bool CTPLocalData::GetDeptPlans(const std::vector<int>& deptIds, std::vector<StTPLPlanRecord*>& plans)
{
    plans.clear();
    // Destroys the records of the previous query and those made by AddPlan, so their pointers must
    // no longer be used. Retired records are not touched.
    m_plans.clear();
    if (!m_data) return false;
    for (int deptId : deptIds) {
        std::vector<TavrelKVX_TP::StTPLPlanInfo> infos;
        // A department whose query fails adds no plans, and the call as a whole still returns
        // true.
        if (!m_data->GetDeptPlans(deptId, infos)) continue;
        for (const auto& info : infos) {
            auto record = std::make_unique<StTPLPlanRecord>();
            record->deptId = deptId;
            record->planId = info.planId;
            record->stateText = GetStateText(info.state);
            record->planName = info.planName;
            record->modifier = info.modifier;
            record->modifyTime = info.modifyTime;
            m_plans.push_back(std::move(record));
        }
    }
    for (const auto& record : m_plans) plans.push_back(record.get());
    return true;
}

bool CTPLocalData::AddPlan(const StTPLNewPlan& plan, StTPLPlanRecord*& record, int& result, std::vector<int>& modelIds)
{
    TavrelKVX_TP::StTPLPlanInfo info;
    // On failure record keeps its old value; the caller must test the return value before using
    // it.
    if (!m_data->AddPlan(plan, info, result, modelIds)) return false;
    auto made = std::make_unique<StTPLPlanRecord>();
    made->deptId = plan.deptId;
    made->planId = info.planId;
    made->stateText = GetStateText(info.state);
    made->planName = info.planName;
    made->modifier = info.modifier;
    made->modifyTime = info.modifyTime;
    // The pointer is taken before the move. Moving a unique_ptr leaves the record at its address,
    // and so does later growth of m_plans.
    record = made.get();
    m_plans.push_back(std::move(made));
    return true;
}

bool CTPLocalData::DeletePlan(int planId)
{
    if (!m_data->DeletePlan(planId)) return false;
    // A plan that is not in the current list still counts as deleted once the data source has
    // accepted it.
    auto it = std::find_if(m_plans.begin(), m_plans.end(), [&](const auto& r) { return r->planId == planId; });
    if (it != m_plans.end()) {
        // Off the list, but alive until Reset: the caller may still read it.
        m_retired.push_back(std::move(*it));
        m_plans.erase(it);
    }
    return true;
}

bool CTPLocalData::UpdatePlan(const StTPLPlanUpdate& update, int& result, std::vector<int>& modelIds)
{
    return m_data->UpdatePlan(update, result, modelIds);
}

bool CTPLocalData::CheckOutPlan(int planId, bool& granted, CString& holder, CString& since)
{
    return m_data->CheckOutPlan(planId, granted, holder, since);
}

bool CTPLocalData::GetPlanModels(int deptId, std::vector<int>& others, int planId, std::vector<int>& own)
{
    std::vector<TavrelKVX_TP::StTPLPlanModel> links;
    if (!m_data->GetPlanModels(deptId, links)) return false;
    // Both lists are appended to, not cleared, so a caller that refreshes them has to empty them
    // first, as CTPLReservoir::UpdatePlan does.
    for (const auto& link : links) (link.planId == planId ? own : others).push_back(link.modelId);
    return true;
}

bool CTPLocalData::GetPlanTasks(int planId, std::vector<StTPLTask>& tasks)
{
    if (!m_data->GetPlanTaskDetail(planId, tasks)) return false;
    for (StTPLTask& task : tasks) {
        // The day counts are derived here from the dates: 1 March to 3 March gives 3, and a
        // missing date gives 0.
        task.planDays = GetDaySpan(task.planBeginDate, task.planEndDate);
        task.factDays = GetDaySpan(task.factBeginDate, task.factEndDate);
    }
    return true;
}

bool CTPLocalData::GetTimeDims(int modelId, const CString& discipline, std::vector<const StTPLTimeDim*>& dims,
                               std::map<CString, int>& segments)
{
    dims.clear();
    // A hit is found by model id alone and needs no data source. The pointers given out belong to
    // the cache and live until Reset.
    if (auto cached = m_dims.find(modelId); cached != m_dims.end()) {
        for (const auto& dim : cached->second) dims.push_back(dim.get());
        segments = m_segments[modelId];
        return true;
    }
    std::vector<StTPLTimeDim> read;
    if (!m_data->GetProxyProjTimeDim(modelId, discipline, read)) return false;
    std::vector<std::unique_ptr<StTPLTimeDim>> owned;
    std::vector<StTPLSegmentKey> keys;
    for (const StTPLTimeDim& dim : read) {
        // Dimensions without a calcPath are left out of the list and also get no segment number.
        if (dim.calcPath.IsEmpty()) continue;
        owned.push_back(std::make_unique<StTPLTimeDim>(dim));
        // Segment "A" with type "B" gives the text "A\B"; without a type the text is just "A".
        // This text is the key callers look up in segments.
        StTPLSegmentKey key{dim.segmentType.IsEmpty() ? dim.segment : dim.segment + L"\\" + dim.segmentType,
                            dim.segment, dim.segmentType};
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    for (const auto& dim : owned) dims.push_back(dim.get());
    if (m_sorter) m_sorter(discipline, dims);
    // Segments sort ascending, with kNoSegment entries after the rest. Keys sharing a segment but
    // not a type compare equal, so their relative order is not fixed.
    std::sort(keys.begin(), keys.end(), [](const StTPLSegmentKey& a, const StTPLSegmentKey& b) {
        bool aNone = a.segment == kNoSegment, bNone = b.segment == kNoSegment;
        if (aNone != bNone) return bNone;
        return !aNone && a.segment < b.segment;
    });
    int number = 0;
    // Numbers start at 1: segments "2", kNoSegment and "1" become 2, 3 and 1.
    for (const StTPLSegmentKey& key : keys) segments[key.text] = ++number;
    // The cache keeps the records in the order handed out.
    std::vector<std::unique_ptr<StTPLTimeDim>> ordered;
    for (const StTPLTimeDim* dim : dims) {
        // Records are matched to the sorted pointers by address. A sorter may therefore only
        // reorder the pointers it was given; a foreign or repeated one would find no owner here.
        auto it = std::find_if(owned.begin(), owned.end(), [&](const auto& o) { return o.get() == dim; });
        ordered.push_back(std::move(*it));
    }
    m_dims[modelId] = std::move(ordered);
    m_segments[modelId] = segments;
    return true;
}

bool CTPLocalData::GetTaskRelations(int planId, std::vector<StTPLTaskRelation>& relations)
{
    return m_data->GetTaskRelationInfo(planId, relations);
}

bool CTPLocalData::SavePlanTasks(int planId, const StTPLTaskChanges& changes, CString& modifier, CString& modifyTime)
{
    return m_data->SavePlanTasks(planId, changes, modifier, modifyTime);
}

bool CTPLocalData::StartTimeSyn(int planId) { return m_data->StartPlanTaskTimeSyn(planId); }

int CTPLocalData::AddOperLog(int deptId, const CString& detail, const CString& operation)
{
    return m_data->AddOperLog(deptId, detail, operation) ? 1 : 0;
}

int CTPLocalData::GetPlanIdByProxyId(const CString& id) { return m_data->GetPlanInfoByProxyId(id); }

CString CTPLocalData::GetStateText(int state)
{
    switch (state) {
    case 0: return L"处理成功";
    case 1: return L"处理中";
    case 2: return L"处理失败";
    default: return CString();
    }
}

}  // namespace Timeline

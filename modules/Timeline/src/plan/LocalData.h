#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Timeline/TimelineData.h"

namespace Timeline {

using TavrelKVX_TP::ITimelineData;
using TavrelKVX_TP::NodeHolder;
using TavrelKVX_TP::StTPLNewPlan;
using TavrelKVX_TP::StTPLPlanUpdate;
using TavrelKVX_TP::StTPLTask;
using TavrelKVX_TP::StTPLTaskChanges;
using TavrelKVX_TP::StTPLTaskRelation;
using TavrelKVX_TP::StTPLTimeDim;

// A plan as the windows show and pass it.
struct StTPLPlanRecord {
    int deptId = 0;
    int planId = 0;
    CString stateText;
    CString planName;
    CString modifier;
    CString modifyTime;
};

// A model of a department: the unit project above it and that project's discipline ("土建预算").
struct StTPLModelRecord {
    int modelId = 0;
    CString unitName;
    CString discipline;
    CString modelName;
};

// Time dimensions grouped by segment while numbering them: the segment, "\" and its type when it has
// one.
struct StTPLSegmentKey {
    CString text;
    CString segment;
    CString segmentType;
    bool operator==(const StTPLSegmentKey& o) const
    {
        return text + L"$" + segment + L"$" + segmentType == o.text + L"$" + o.segment + L"$" + o.segmentType;
    }
};

// The one plan-data store of the process: forwards to the caller's ITimelineData (bound only while the
// plan manager runs), keeps the plan and model records it hands out until the next query of the same
// kind, and caches each model's ordered time dimensions and segment numbering until Reset.
class CTPLocalData {
public:
    static CTPLocalData& GetInstance();
    virtual ~CTPLocalData();

    void SetTimelineData(ITimelineData* data) { m_data = data; }
    ITimelineData* GetTimelineData() const { return m_data; }
    void Reset();

    NodeHolder& GetProjTree(NodeHolder& holder);
    NodeHolder GetDeptTree(int deptId, std::vector<StTPLModelRecord*>& models);
    bool GetDeptPlans(const std::vector<int>& deptIds, std::vector<StTPLPlanRecord*>& plans);
    bool AddPlan(const StTPLNewPlan& plan, StTPLPlanRecord*& record, int& result, std::vector<int>& modelIds);
    bool DeletePlan(int planId);
    bool UpdatePlan(const StTPLPlanUpdate& update, int& result, std::vector<int>& modelIds);
    bool CheckOutPlan(int planId, bool& granted, CString& holder, CString& since);
    bool GetPlanModels(int deptId, std::vector<int>& others, int planId, std::vector<int>& own);
    bool GetPlanTasks(int planId, std::vector<StTPLTask>& tasks);
    bool GetTimeDims(int modelId, const CString& discipline, std::vector<const StTPLTimeDim*>& dims,
                     std::map<CString, int>& segments);
    bool GetTaskRelations(int planId, std::vector<StTPLTaskRelation>& relations);
    bool SavePlanTasks(int planId, const StTPLTaskChanges& changes, CString& modifier, CString& modifyTime);
    bool StartTimeSyn(int planId);
    int AddOperLog(int deptId, const CString& detail, const CString& operation);
    int GetPlanIdByProxyId(const CString& id);
    static CString GetStateText(int state);

    // The time-dimension order of a discipline; by default the sort tools'. Tests may set another.
    using DimSorter = std::function<void(const CString& discipline, std::vector<const StTPLTimeDim*>& dims)>;
    void SetDimSorter(DimSorter sorter) { m_sorter = std::move(sorter); }

private:
    CTPLocalData();
    ITimelineData* m_data = nullptr;
    std::vector<std::unique_ptr<StTPLPlanRecord>> m_plans;
    std::vector<std::unique_ptr<StTPLPlanRecord>> m_retired;  // deleted plans' records, alive until Reset
    std::map<int, std::vector<std::unique_ptr<StTPLModelRecord>>> m_models;
    std::map<int, std::vector<std::unique_ptr<StTPLTimeDim>>> m_dims;
    std::map<int, std::map<CString, int>> m_segments;
    DimSorter m_sorter;
};

}  // namespace Timeline

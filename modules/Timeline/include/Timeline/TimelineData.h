#pragma once

#include <vector>

#include "Reservoir/TreeNodes.h"
#include "os/CString.h"
#include "os/OleDateTime.h"

// The plan data the timing plan reads and writes, through the plan module's adapter: the records
// and the interface, whose virtual operations keep this order (the adapter is built apart from the
// library that calls it).
namespace TavrelKVX_TP {

using NodeHolder = std::shared_ptr<TavrelQX_Tree::INodeComponent>;

// One task of a plan; also the form of added and modified tasks in a save.
struct StTPLTask {
    CString detailId;   // task id
    CString parNodeId;  // parent task id; empty directly below the plan
    CString taskName;
    COleDateTime planBeginDate;
    COleDateTime planEndDate;
    int planDays = 0;
    COleDateTime factBeginDate;
    COleDateTime factEndDate;
    int factDays = 0;
    int itemOrder = 0;  // order among its siblings
    int nodeType = 0;   // 0 a task, 1 a summary task
};

// A task's relation to a time dimension of a model; also the form of added relations in a save.
struct StTPLTaskRelation {
    CString relationId;
    int modelId = 0;
    int planId = 0;
    CString timeDimKey;
    CString taskId;  // the task's detailId
};

// One save: only what changed.
struct StTPLTaskChanges {
    std::vector<StTPLTask> addDetails;
    std::vector<StTPLTask> modifyDetails;
    std::vector<CString> delDetailIds;
    std::vector<StTPLTaskRelation> addRelas;
    std::vector<CString> delRelaIds;
};

// One time dimension of a model: an item of a floor and construction segment a task can relate to.
struct StTPLTimeDim {
    CString timeDimKey;
    CString floor;
    CString segment;      // "未分区" outside every segment
    CString segmentType;  // may be empty
    CString calcPath;     // names separated by "\"
};

// A plan as the department's plan list gives it.
struct StTPLPlanInfo {
    int planId = 0;
    int state = 0;  // 0 processed, 1 processing, 2 failed
    CString planName;
    CString text1;     // not read by the timing plan
    CString text2;     // not read by the timing plan
    CString modifier;  // who last changed the plan
    CString modifyTime;
};

struct StTPLPlanModel {
    int planId = 0;
    int modelId = 0;
};

struct StTPLNewPlan {
    int deptId = 0;
    CString planName;
    std::vector<int> modelIds;
};

struct StTPLPlanUpdate {
    int planId = 0;
    CString planName;
    std::vector<int> addModelIds;  // to link
    std::vector<int> delModelIds;  // to unlink
};

// Valid only during the ShowPlanMng call it is handed to. Every operation that reports success answers
// false when the service call behind it fails.
class ITimelineData {
public:
    virtual ~ITimelineData() = default;
    // The organisation tree down to project departments (node kinds 1 to 3); the holder stays empty
    // without one. Returns the holder.
    virtual NodeHolder& GetProjTree(NodeHolder& holder) = 0;
    // The department's structure subtree (kinds 5, 6; unit projects 7 with their discipline text in
    // strExtra; models 8 with the model id as decimal text); empty without such a department.
    virtual NodeHolder& GetTreeChildren(NodeHolder& holder, int deptId) = 0;
    // result 0 created, 1 the name is used in the department, 2 models used by another plan (their ids).
    virtual bool AddPlan(const StTPLNewPlan& plan, StTPLPlanInfo& created, int& result, std::vector<int>& modelIds) = 0;
    virtual bool DeletePlan(int planId) = 0;
    virtual bool UpdatePlan(const StTPLPlanUpdate& update, int& result, std::vector<int>& modelIds) = 0;
    // Not granted: who holds the plan and since when.
    virtual bool CheckOutPlan(int planId, bool& granted, CString& holder, CString& since) = 0;
    virtual bool GetDeptPlans(int deptId, std::vector<StTPLPlanInfo>& plans) = 0;
    virtual bool GetPlanTaskDetail(int planId, std::vector<StTPLTask>& tasks) = 0;
    virtual bool GetPlanModels(int deptId, std::vector<StTPLPlanModel>& links) = 0;
    virtual bool GetProxyProjTimeDim(int modelId, const CString& discipline, std::vector<StTPLTimeDim>& dims) = 0;
    virtual bool GetTaskRelationInfo(int planId, std::vector<StTPLTaskRelation>& relations) = 0;
    // On success the texts receive the signed-in user's name and the time of the save.
    virtual bool SavePlanTasks(int planId, const StTPLTaskChanges& changes, CString& modifier, CString& modifyTime) = 0;
    virtual bool StartPlanTaskTimeSyn(int planId) = 0;
    virtual bool AddOperLog(int deptId, const CString& detail, const CString& operation) = 0;
    // The plan id found for the id text; -1 for none.
    virtual int GetPlanInfoByProxyId(const CString& id) = 0;
};

}  // namespace TavrelKVX_TP

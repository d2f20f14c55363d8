#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "PlatformServer/Authorize.h"
#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/ServiceHalf.h"
#include "PlatformServer/SessionTable.h"
#include "PlatformServer/Store.h"

namespace platform_server {

constexpr const char* kPlanServicePath = "/qx/webservice/plan/scheduledPlanService";

// The logic of the plan service. Every call needs the right 进度计划 and sees only the caller's
// enterprise. A plan is changed (renamed, its series or tasks) only by the user it is checked out
// to, while the session that checked it out is live: the wire names no holder, so the server
// checks it on every change. Texts are UTF-8; times seconds since 1970, 0 for no date.
class PlanService : public ServiceHalf {
public:
    static constexpr const char* kRightPlan = "01008001";  // 进度计划
    static constexpr const char* kFaultNotCheckedOut = "计划未由当前用户签出";
    static constexpr const char* kFaultNoSuchPlan = "计划不存在";
    static constexpr const char* kFaultNoSuchDept = "部门不存在";

    enum Status { kDone = 0, kNameTaken = 1, kSeriesTaken = 2 };

    struct Plan {
        std::int64_t id = 0, enterpriseId = 0;
        std::string name, createUser, updateUser;
        int status = 0;
        std::time_t createTime = 0, updateTime = 0;
    };
    struct Result {  // addPlan and updatePlan
        int status = kDone;
        std::int64_t planId = 0;
        std::time_t createTime = 0;
        std::vector<int> failed;
    };
    struct CheckOut {
        bool granted = false;
        std::string holder;
        std::time_t time = 0;
    };
    struct Pair {
        int planId = 0, proxyId = 0;
    };
    struct Model {
        int proxyId = 0, unitId = 0;
        std::string unitName, code;
    };
    struct TimeDim {
        int proxyId = 0;
        std::string key, compKey, floor, region, regionType, itemName;
    };
    struct AttrTime {
        std::string attr;
        int timeType = 0;
    };
    struct Task {
        std::string detailId, parentId, name;
        int order = 0, nodeType = 0, deptId = 0;
        std::time_t planBegin = 0, planEnd = 0, factBegin = 0, factEnd = 0;
    };
    struct Link {
        std::string id, detailId, timeDimKey;
        int proxyId = 0, planId = 0;
    };
    struct Changes {
        int planId = 0;
        std::vector<Task> added, modified;
        std::vector<Link> links;
        std::vector<std::string> deletedTasks, deletedLinks;
    };

    using ServiceHalf::ServiceHalf;

    // Status 1: the name is used in the department; 2: series already in another plan (listed).
    // Nothing is made then. A new plan is checked out to its creator.
    OrFault<Result> AddPlan(const std::string& sid, int deptId, const std::string& name,
                            const std::vector<int>& series);
    // The same statuses; removed series lose their links.
    OrFault<Result> UpdatePlan(const std::string& sid, int planId, const std::string& name, const std::vector<int>& add,
                               const std::vector<int>& remove);
    // False, deleting nothing, while another live session holds any of the plans.
    OrFault<bool> DeletePlans(const std::string& sid, const std::vector<int>& ids);
    OrFault<CheckOut> CheckOutPlan(const std::string& sid, int planId);
    // False, changing nothing, when a change names what is not there or would break the tree.
    OrFault<bool> SaveTasks(const std::string& sid, const Changes& changes);

    OrFault<std::vector<Plan>> PlansOf(const std::string& sid, int deptId);
    OrFault<std::vector<Task>> TasksOf(const std::string& sid, int planId);
    OrFault<std::vector<Link>> LinksOf(const std::string& sid, int planId);
    OrFault<std::vector<Pair>> PairsOfDept(const std::string& sid, int deptId);
    OrFault<std::vector<Pair>> PairsOfSeries(const std::string& sid, const std::vector<int>& series);
    OrFault<std::vector<Model>> ModelsOf(const std::string& sid, int deptId);
    OrFault<std::vector<TimeDim>> TimeDimsOf(const std::string& sid, const std::vector<int>& series);
    OrFault<std::vector<AttrTime>> AttrTimes(const std::string& sid);

private:
    std::optional<std::int64_t> DeptOf(const Caller& caller, std::int64_t planId);
    bool HoldsCheckOut(const Caller& caller, std::int64_t planId);
    bool HeldByOther(const Caller& caller, std::int64_t planId, CheckOut* holder);
    std::vector<int> SeriesTaken(const Caller& caller, std::int64_t deptId, std::int64_t planId,
                                 const std::vector<int>& series);
    bool NameTaken(std::int64_t deptId, std::int64_t planId, const std::string& name);
    bool AddModels(std::int64_t planId, const std::vector<int>& series);
    bool MarkPlans(std::int64_t deptId);
};

}  // namespace platform_server

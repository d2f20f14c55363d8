// The add-in as the web-service core loads it: twelve services in their fixed order, their keys,
// and inputs and outputs that answer the interfaces callers cast them to.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "AddinTestKit/AddinRegistry.h"
#include "ServiceCore/ServiceCore.h"
#include "SvcPlan/PlanServices.h"

namespace {

using namespace NORQ_WSNS;
using namespace PLAN_TASK_SERV;
using AddinTestKit::Casts;

const std::vector<AddinTestKit::RegisteredService> kOrder = {
    {kServAddPlan, Casts<IWSInAddPlan, IWSOutAddPlan>},
    {kServCheckOutDeptPlan, Casts<IWSInCheckOutDeptPlan, IWSOutCheckOutDeptPlan>},
    {kServDelPlan, Casts<IWSInDelPlan, IWSOutDelPlan>},
    {kServGetDeptAllProxyProj, Casts<IWSInGetDeptAllProxyProj, IWSOutGetDeptAllProxyProj>},
    {kServGetDeptPlans, Casts<IWSInGetDeptPlans, IWSOutGetDeptPlans>},
    {kServGetDeptPlanTaskDetail, Casts<IWSInGetDeptPlanTaskDetail, IWSOutGetDeptPlanTaskDetail>},
    {kServGetPlanModelsByDeptId, Casts<IWSInGetPlanModelsByDeptId, IWSOutGetPlanModelsByDeptId>},
    {kServGetTaskRelationInfo, Casts<IWSInGetTaskRelationInfo, IWSOutGetTaskRelationInfo>},
    {kServGetProxyProjTimeDim, Casts<IWSInGetProxyProjTimeDim, IWSOutGetProxyProjTimeDim>},
    {kServSavePlanTasks, Casts<IWSInSavePlanTasks, IWSOutSavePlanTasks>},
    {kServUpdatePlan, Casts<IWSInUpdatePlan, IWSOutUpdatePlan>},
    {kServGetPlanIDByModel, Casts<IWSInGetPlanIDByModel, IWSOutGetPlanIDByModel>},
};

TEST(SvcPlanAddin, OffersItsServicesInTheFixedOrderWithTheirKeysAndNoGroups)
{
    IWSAddin* addin = AddinTestKit::ExpectOffersInOrder(L"SvcPlan.dll", kOrder);
    ASSERT_NE(addin, nullptr);
    EXPECT_EQ(addin->GetServGrpCount(), 0);
    EXPECT_THROW(addin->GetServGrp(0), std::out_of_range);
    // The time synchronisation is the web-service core's own service, none of the plan add-in's.
    IWebServ* sync = GetServiceCore()->GetWebServ(L"StartPlanTaskTimeSynServ");
    ASSERT_NE(sync, nullptr);
    for (unsigned i = 0; i < 12; ++i) EXPECT_NE(addin->GetServ(i), sync);
}

}  // namespace

// The add-in as the web-service core loads it: twelve services in their fixed order, their keys,
// and inputs and outputs that answer the interfaces callers cast them to.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ServiceCore/ServiceCore.h"
#include "SvcPlan/PlanServices.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

using namespace NORQ_WSNS;
using namespace PLAN_TASK_SERV;

template <class In, class Out>
bool Casts(IWebServ* serv)
{
    return dynamic_cast<In*>(serv->GetInput()) && dynamic_cast<Out*>(serv->GetOutput());
}

struct Registered {
    const wchar_t* key;
    std::function<bool(IWebServ*)> casts;
};

const Registered kOrder[] = {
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

IWSAddin* Addin()
{
    os::ModuleHandle module = os::LoadModule(L"SvcPlan.dll");
    if (!module) return nullptr;
    auto entry = reinterpret_cast<GetWSAddinFunc>(os::FindSymbol(module, kGetWSAddinEntry));
    return entry ? entry() : nullptr;
}

TEST(SvcPlanAddin, OffersItsServicesInTheFixedOrderWithTheirKeysAndNoGroups)
{
    IWSAddin* addin = Addin();
    ASSERT_NE(addin, nullptr);
    EXPECT_EQ(addin, Addin());
    ASSERT_EQ(addin->GetServCount(), 12);
    for (unsigned i = 0; i < 12; ++i) {
        SCOPED_TRACE(os::text::ToUtf8(kOrder[i].key));
        IWebServ* serv = addin->GetServ(i);
        EXPECT_EQ(serv->GetName(), kOrder[i].key);
        EXPECT_EQ(serv->GetInput()->GetName(), kOrder[i].key);
        EXPECT_EQ(serv->GetOutput()->GetName(), kOrder[i].key);
        EXPECT_TRUE(kOrder[i].casts(serv));
        EXPECT_EQ(serv, GetServiceCore()->GetWebServ(kOrder[i].key));
    }
    EXPECT_THROW(addin->GetServ(12), std::out_of_range);
    EXPECT_EQ(addin->GetServGrpCount(), 0);
    EXPECT_THROW(addin->GetServGrp(0), std::out_of_range);
    // The time synchronisation is the web-service core's own service, none of the plan add-in's.
    IWebServ* sync = GetServiceCore()->GetWebServ(L"StartPlanTaskTimeSynServ");
    ASSERT_NE(sync, nullptr);
    for (unsigned i = 0; i < 12; ++i) EXPECT_NE(addin->GetServ(i), sync);
}

}  // namespace

// The add-in as the web-service core loads it, beside the other add-ins of ServiceCore.ini: sixteen
// services in their fixed order, their keys, and inputs and outputs that answer their interfaces.
#include <gtest/gtest.h>

#include <vector>

#include "AddinTestKit/AddinRegistry.h"
#include "ServiceCore/ServiceCore.h"
#include "SvcDispatch/DispatchServices.h"

namespace {

using namespace NORQ_WSNS;
using AddinTestKit::Casts;

const std::vector<AddinTestKit::RegisteredService> kOrder = {
    {kServGetDispatchTreeInfo, Casts<IWSIn_GetDispatchTreeInfo, IWSOut_GetDispatchTreeInfo>},
    {kServLockDispatch, Casts<IWSIn_LockDispatch, IWSOut_LockDispatch>},
    {kServUnlockDispatch, Casts<IWSIn_UnlockDispatch, IWSOut_UnlockDispatch>},
    {kServSendLiveMsg, Casts<IWSIn_SendLiveMsg, IWSOut_SendLiveMsg>},
    {kServAddWorkOrders, Casts<IWSIn_AddWorkOrders, IWSOut_AddWorkOrders>},
    {kServAddDispbTeam, Casts<IWSIn_AddTeam, IWSOut_AddTeam>},
    {kServGetWorkOrdersItems, Casts<IWSIn_GetWorkOrdersItems, IWSOut_GetWorkOrdersItems>},
    {kServGetTeamDispItems, Casts<IWSIn_GetTeamDispItems, IWSOut_GetTeamDispItems>},
    {kServGetProjDispItems, Casts<IWSIn_GetProjDispItems, IWSOut_GetProjDispItems>},
    {kServAdjustDispBill, Casts<IWSIn_AdjustDispBill, IWSOut_AdjustDispBill>},
    {kServDelDispBill, Casts<IWSIn_DelDispBill, IWSOut_DelDispBill>},
    {kServDelDispTeam, Casts<IWSIn_DelTeam, IWSOut_DelTeam>},
    {kServSetDispProjRptInfo, Casts<IWSIn_SetProjRptInfo, IWSOut_SetProjRptInfo>},
    {kServSetDispTeamRptInfo, Casts<IWSIn_SetTeamRptInfo, IWSOut_SetTeamRptInfo>},
    {kServSetDispBillRptInfo, Casts<IWSIn_SetBillRptInfo, IWSOut_SetBillRptInfo>},
    {kServGetDispatchedQDInfo, Casts<IWSIn_GetDispatchedQDInfo, IWSOut_GetDispatchedQDInfo>},
};

TEST(SvcDispatchAddin, OffersSixteenServicesInTheFixedOrderAndNoGroups)
{
    // The core loads every add-in of its list into this process first.
    ASSERT_NE(GetServiceCore()->GetWebServ(L"ValidInfo"), nullptr);
    IWSAddin* addin = AddinTestKit::ExpectOffersInOrder(L"SvcDispatch.dll", kOrder);
    ASSERT_NE(addin, nullptr);
    EXPECT_EQ(addin->GetServGrpCount(), 0);
    EXPECT_EQ(addin->GetServGrp(0), nullptr);
}

}  // namespace

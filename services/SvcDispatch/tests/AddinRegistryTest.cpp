// The add-in as the web-service core loads it, beside the other add-ins of ServiceCore.ini: sixteen
// services in their fixed order, their keys, and inputs and outputs that answer their interfaces.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ServiceCore/ServiceCore.h"
#include "SvcDispatch/DispatchServices.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

using namespace NORQ_WSNS;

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

IWSAddin* Addin()
{
    os::ModuleHandle module = os::LoadModule(L"SvcDispatch.dll");
    if (!module) return nullptr;
    auto entry = reinterpret_cast<GetWSAddinFunc>(os::FindSymbol(module, kGetWSAddinEntry));
    return entry ? entry() : nullptr;
}

TEST(SvcDispatchAddin, OffersSixteenServicesInTheFixedOrderAndNoGroups)
{
    // The core loads every add-in of its list into this process first.
    ASSERT_NE(GetServiceCore()->GetWebServ(L"ValidInfo"), nullptr);
    IWSAddin* addin = Addin();
    ASSERT_NE(addin, nullptr);
    EXPECT_EQ(addin, Addin());
    ASSERT_EQ(addin->GetServCount(), 16);
    for (unsigned i = 0; i < 16; ++i) {
        SCOPED_TRACE(os::text::ToUtf8(kOrder[i].key));
        IWebServ* serv = addin->GetServ(i);
        EXPECT_EQ(serv->GetName(), kOrder[i].key);
        EXPECT_EQ(serv->GetInput()->GetName(), kOrder[i].key);
        EXPECT_EQ(serv->GetOutput()->GetName(), kOrder[i].key);
        EXPECT_TRUE(kOrder[i].casts(serv));
        EXPECT_EQ(serv, GetServiceCore()->GetWebServ(kOrder[i].key));
    }
    EXPECT_THROW(addin->GetServ(16), std::out_of_range);
    EXPECT_EQ(addin->GetServGrpCount(), 0);
    EXPECT_EQ(addin->GetServGrp(0), nullptr);
}

}  // namespace

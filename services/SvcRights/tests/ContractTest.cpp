// The add-in as the web-service core loads it: 15 services in their fixed order, the names their
// inputs and outputs answer, and no groups.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ServiceCore/ServiceCore.h"
#include "SvcRights/RightsServices.h"
#include "os/Module.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

struct Registered {
    const wchar_t* key;
    const wchar_t* ioName;
    bool (*inCasts)(IInput*);
    bool (*outCasts)(IOutput*);
};

template <class I>
bool InIs(IInput* in) { return dynamic_cast<I*>(in) != nullptr; }
template <class I>
bool OutIs(IOutput* out) { return dynamic_cast<I*>(out) != nullptr; }
bool AnyIn(IInput* in) { return in != nullptr; }

const Registered kOrder[] = {
    {L"GetRole", L"GetRole", AnyIn, OutIs<IWSOutBatchGetRoleMsg>},
    {L"RoleConfig", L"RoleConfig", InIs<IWSInRoleConfig>, OutIs<IWSOutRoleConfig>},
    {L"DelRole", L"DelRole", InIs<IWSInBatchDelRole>, OutIs<IWSOutBatchDelRole>},
    {L"AddRole", L"AddRole", InIs<IWSInAddRole>, OutIs<IWSOutAddRole>},
    {L"ModfRole", L"ModfRole", InIs<IWSInModfRole>, OutIs<IWSOutModfRole>},
    {L"setVProjAuthUsr", L"setVProjAuthUsr", InIs<IWSIn_setVProjAuthUsr>, OutIs<IWSOut_setVProjAuthUsr>},
    {L"getDeptUsrInfo", L"getDeptUsrInfo", InIs<IWSIn_getDeptUsrInfo>, OutIs<IWSOut_getDeptUsrInfo>},
    {L"getVProjAuthUsr", L"getVProjAuthUsr", InIs<IWSIn_getVProjAuthUsr>, OutIs<IWSOut_getVProjAuthUsr>},
    {L"getVProjUploader", L"getVProjUploader", InIs<IWSInGetVProjUploader>, OutIs<IWSOutGetVProjUploader>},
    {L"getVProjInfo", L"getVProjInfo", InIs<IWSInGetVProjInfo>, OutIs<IWSOutGetVProjInfo>},
    {L"GetUsableSpace", L"GetUsableSpace", InIs<IWSInGetUsableSpace>, OutIs<IWSOutGetUsableSpace>},
    {L"GetSLUpdateModel", L"", InIs<IWSInGetSLUpdateModel>, OutIs<IWSOutGetSLUpdateModel>},
    {L"AddProjProxyKey", L"AddProjProxyKey", InIs<IWSInAddProjProxyKey>, OutIs<IWSOutAddProjProxyKey>},
    {L"GetZJUpdateInfo", L"", InIs<IWSInGetZJUpdateInfo>, OutIs<IWSOutGetZJUpdateInfo>},
    {L"GetAllProjUsrsServ", L"GetAllProjUsrsServ", AnyIn, OutIs<IWSOutGetAllProjUsrs>},
};

NORQ_WSNS::IWSAddin* Addin()
{
    os::ModuleHandle module = os::LoadModule(L"SvcRights.dll");
    if (!module) return nullptr;
    auto entry = reinterpret_cast<GetWSAddinFunc>(os::FindSymbol(module, kGetWSAddinEntry));
    return entry ? entry() : nullptr;
}

TEST(SvcRightsAddin, OffersItsServicesInTheFixedOrderWithTheirInterfacesAndNoGroups)
{
    NORQ_WSNS::IWSAddin* addin = Addin();
    ASSERT_NE(addin, nullptr);
    EXPECT_EQ(addin, Addin());
    ASSERT_EQ(addin->GetServCount(), 15);
    for (unsigned i = 0; i < 15; ++i) {
        SCOPED_TRACE(os::text::ToUtf8(kOrder[i].key));
        IWebServ* serv = addin->GetServ(i);
        EXPECT_EQ(serv->GetName(), CString(kOrder[i].key));
        EXPECT_TRUE(kOrder[i].inCasts(serv->GetInput()));
        EXPECT_TRUE(kOrder[i].outCasts(serv->GetOutput()));
        EXPECT_EQ(serv->GetInput()->GetName(), CString(kOrder[i].ioName));
        EXPECT_EQ(serv->GetOutput()->GetName(), CString(kOrder[i].ioName));
        EXPECT_EQ(serv->GetInput(), serv->GetInput());
    }
    // The project-users service is its own input and output.
    IWebServ* all = addin->GetServ(14);
    EXPECT_EQ(dynamic_cast<IWebServ*>(all->GetInput()), all);
    EXPECT_EQ(dynamic_cast<IWebServ*>(all->GetOutput()), all);
    EXPECT_THROW(addin->GetServ(15), std::out_of_range);
    EXPECT_EQ(addin->GetServGrpCount(), 0);
    EXPECT_THROW(addin->GetServGrp(0), std::out_of_range);
}

}  // namespace

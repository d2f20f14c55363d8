// The add-in as the web-service core loads it: eleven services in their fixed order, their keys,
// and inputs and outputs that answer the interfaces callers cast them to.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ServiceCore/ServiceCore.h"
#include "SvcVedivov/VedivovServices.h"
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
    {kServGetDEDetail, Casts<IWSIn_getDEDetail, IWSOut_getDEDetail>},
    {kServIsDEInfoExist, Casts<IWSIn_isDEInfoExist, IWSOut_isDEInfoExist>},
    {kServGetDESummary, Casts<IWSIn_getDESummary, IWSOut_getDESummary>},
    {kServGetQDDetail, Casts<IWSIn_getQDDetail, IWSOut_getQDDetail>},
    {kServIsQDInfoExist, Casts<IWSIn_isQDInfoExist, IWSOut_isQDInfoExist>},
    {kServGetQDSummary, Casts<IWSIn_getQDSummary, IWSOut_getQDSummary>},
    {kServGetProj3DFileRecSL, Casts<IWSIn_getProj3DFileRec_SL, IWSOut_getProj3DFileRec_SL>},
    {kServGetEntityInfo, Casts<IWSIn_getEntityInfo, IWSOut_getEntityInfo>},
    {kServGetDECostInfo, Casts<IWSIn_getDECostInfo, IWSOut_getDECostInfo>},
    {kServGetEntirePeriod, Casts<IWSIn_getEntirePeriod, IWSOut_getEntirePeriod>},
    {kServGetQDCostInfo, Casts<IWSIn_getQDCostInfo, IWSOut_getQDCostInfo>},
};

IWSAddin* Addin()
{
    os::ModuleHandle module = os::LoadModule(L"SvcVedivov.dll");
    if (!module) return nullptr;
    auto entry = reinterpret_cast<GetWSAddinFunc>(os::FindSymbol(module, kGetWSAddinEntry));
    return entry ? entry() : nullptr;
}

TEST(SvcVedivovAddin, OffersItsServicesInTheFixedOrderWithTheirKeysAndNoGroups)
{
    IWSAddin* addin = Addin();
    ASSERT_NE(addin, nullptr);
    EXPECT_EQ(addin, Addin());
    ASSERT_EQ(addin->GetServCount(), 11);
    for (unsigned i = 0; i < 11; ++i) {
        const CString key = kOrder[i].key;
        SCOPED_TRACE(os::text::ToUtf8(key));
        IWebServ* serv = addin->GetServ(i);
        EXPECT_EQ(serv->GetName(), key);
        // The existence checks' input and output have no name.
        const CString partName = key.rfind(L"is", 0) == 0 ? CString() : key;
        EXPECT_EQ(serv->GetInput()->GetName(), partName);
        EXPECT_EQ(serv->GetOutput()->GetName(), partName);
        EXPECT_TRUE(kOrder[i].casts(serv));
        EXPECT_EQ(serv, GetServiceCore()->GetWebServ(key));
    }
    EXPECT_THROW(addin->GetServ(11), std::out_of_range);
    EXPECT_EQ(addin->GetServGrpCount(), 0);
    EXPECT_THROW(addin->GetServGrp(0), std::out_of_range);
}

}  // namespace

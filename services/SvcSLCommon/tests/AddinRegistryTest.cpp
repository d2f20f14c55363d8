// The add-in as the web-service core loads it: seven services in their fixed order, their keys, and
// inputs and outputs that answer the interfaces callers cast them to.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ServiceCore/ServiceCore.h"
#include "SvcSLCommon/CommonServices.h"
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
    {kServGetSLProjAnalysisInfo, Casts<QX_8_0::IWSInGetSLProjAnalysisInfo, QX_8_0::IWSOutGetSLProjAnalysisInfo>},
    {kServGetSLProjDataType, Casts<IWSInSLProjDataType, IWSOutSLProjDataType>},
    {kServGetSLProjInverseStatus, Casts<IWSInGetSLProjInverseStatus, IWSOutGetSLProjInverseStatus>},
    {kServSetSLProjInverseStatus, Casts<IWSInSetSLProjInverseStatus, IWSOutSetSLProjInverseStatus>},
    {kServGetSLProjAreaInfo, Casts<IWSInSLProjAreaInfo, IWSOutSLProjAreaInfo>},
    {kServGetProjInverseStatus, Casts<IWSInGetProjInverseStatus, IWSOutGetProjInverseStatus>},
    {kServDelProjectAttr, Casts<IWSInDelProjectAttr, IWSOutDelProjectAttr>},
};

IWSAddin* Addin()
{
    os::ModuleHandle module = os::LoadModule(L"SvcSLCommon.dll");
    if (!module) return nullptr;
    auto entry = reinterpret_cast<GetWSAddinFunc>(os::FindSymbol(module, kGetWSAddinEntry));
    return entry ? entry() : nullptr;
}

TEST(SvcSLCommonAddin, OffersItsServicesInTheFixedOrderWithTheirKeysAndNoGroups)
{
    IWSAddin* addin = Addin();
    ASSERT_NE(addin, nullptr);
    EXPECT_EQ(addin, Addin());
    ASSERT_EQ(addin->GetServCount(), 7);
    for (unsigned i = 0; i < 7; ++i) {
        SCOPED_TRACE(os::text::ToUtf8(kOrder[i].key));
        IWebServ* serv = addin->GetServ(i);
        EXPECT_EQ(serv->GetName(), kOrder[i].key);
        EXPECT_EQ(serv->GetInput()->GetName(), kOrder[i].key);
        EXPECT_EQ(serv->GetOutput()->GetName(), kOrder[i].key);
        EXPECT_TRUE(kOrder[i].casts(serv));
        EXPECT_EQ(serv->GetInput(), serv->GetInput());
        EXPECT_EQ(serv, GetServiceCore()->GetWebServ(kOrder[i].key));
    }
    // The analysis service is its own input and output.
    IWebServ* analysis = addin->GetServ(0);
    EXPECT_EQ(dynamic_cast<IWebServ*>(analysis->GetInput()), analysis);
    EXPECT_EQ(dynamic_cast<IWebServ*>(analysis->GetOutput()), analysis);
    EXPECT_THROW(addin->GetServ(7), std::out_of_range);
    EXPECT_EQ(addin->GetServGrpCount(), 0);
    EXPECT_THROW(addin->GetServGrp(0), std::out_of_range);
}

}  // namespace

// The add-in as the web-service core loads it: sixteen services in their fixed order, their keys,
// and inputs and outputs that answer the interfaces callers cast them to.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ServiceCore/ServiceCore.h"
#include "SvcZJ/ZJServices.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

using namespace NORQ_WSNS;
using namespace NORQ_WSNS::zj;

template <class In, class Out>
bool Casts(IWebServ* serv)
{
    return dynamic_cast<In*>(serv->GetInput()) && dynamic_cast<Out*>(serv->GetOutput());
}

struct Registered {
    const wchar_t* key;
    bool namelessIo;  // GetName of its input and output is empty
    std::function<bool(IWebServ*)> casts;
};

const Registered kOrder[] = {
    {kServGetZJStruct, false, Casts<IWSInGetZjProjStructInfo, IWSOutGetZjProjStructInfo>},
    {kServGetZJDELibDetailInfo, false, Casts<IWSInGetZJDELibDetailInfo, IWSOutGetZJDELibDetailInfo>},
    {kServGetXHLItemList, false, Casts<IWSInGetXHLItemList, IWSOutGetXHLItemList>},
    {kServGetZJQDLibDetailInfo, false, Casts<IWSInGetZJQDLibDetailInfo, IWSOutGetZJQDLibDetailInfo>},
    {kServGetZjLib, false, Casts<IWSInGetZjProjLibInfo, IWSOutGetZjProjLibInfo>},
    {kServStartZJQDDEAnalysis, true, Casts<IWSInZJQDDEAnalysis, IWSOutZJQDDEAnalysis>},
    {kServGetUnitProjModelType, false, Casts<IWSIn_getUnitProjModelType, IWSOut_getUnitProjModelType>},
    {kServModelTreeGJ, false, Casts<IWSIn_getUnitProjModelTreeInfo_GJ, IWSOut_getUnitProjModelTreeInfo_GJ>},
    {kServModelTreeTJ, false, Casts<IWSIn_getUnitProjModelTreeInfo_TJ, IWSOut_getUnitProjModelTreeInfo_TJ>},
    {kServModelTreeAZFloor, false,
     Casts<IWSIn_getUnitProjModelTreeInfo_AZ_Floor, IWSOut_getUnitProjModelTreeInfo_AZ_Floor>},
    {kServModelTreeAZProf, false,
     Casts<IWSIn_getUnitProjModelTreeInfo_AZ_Prof, IWSOut_getUnitProjModelTreeInfo_AZ_Prof>},
    {kServModelTreeAZSys, false, Casts<IWSIn_getUnitProjModelTreeInfo_AZ_Sys, IWSOut_getUnitProjModelTreeInfo_AZ_Sys>},
    {kServGetUnitProjStdQDItems, false, Casts<IWSIn_getUnitProjStdQDItems, IWSOut_getUnitProjStdQDItems>},
    {kServGetUnitProjStdDEItems, false, Casts<IWSIn_getUnitProjStdDEItems, IWSOut_getUnitProjStdDEItems>},
    {kServStartZJXHLAnalysis, false, Casts<IWSInZJXHLAnalysis, IWSOutZJXHLAnalysis>},
    {kServGetZJDataType, true, Casts<IWSInGetZJDataType, IWSOutGetZJDataType>},
};

IWSAddin* Addin(const wchar_t* library)
{
    os::ModuleHandle module = os::LoadModule(library);
    if (!module) return nullptr;
    auto entry = reinterpret_cast<GetWSAddinFunc>(os::FindSymbol(module, kGetWSAddinEntry));
    return entry ? entry() : nullptr;
}

TEST(SvcZJAddin, OffersSixteenServicesInTheFixedOrderWithTheirKeysAndNoGroups)
{
    IWSAddin* addin = Addin(L"SvcZJ.dll");
    ASSERT_NE(addin, nullptr);
    EXPECT_EQ(addin, Addin(L"SvcZJ.dll"));
    ASSERT_EQ(addin->GetServCount(), 16);
    for (unsigned i = 0; i < 16; ++i) {
        SCOPED_TRACE(os::text::ToUtf8(kOrder[i].key));
        IWebServ* serv = addin->GetServ(i);
        EXPECT_EQ(serv->GetName(), kOrder[i].key);
        const CString ioName = kOrder[i].namelessIo ? L"" : kOrder[i].key;
        EXPECT_EQ(serv->GetInput()->GetName(), ioName);
        EXPECT_EQ(serv->GetOutput()->GetName(), ioName);
        EXPECT_TRUE(kOrder[i].casts(serv));
        EXPECT_EQ(serv, GetServiceCore()->GetWebServ(kOrder[i].key));
    }
    EXPECT_THROW(addin->GetServ(16), std::out_of_range);
    EXPECT_EQ(addin->GetServGrpCount(), 0);
    EXPECT_THROW(addin->GetServGrp(0), std::out_of_range);
}

// The add-in shares a process with the sign-in and project add-ins: each keeps its own SOAP code.
TEST(SvcZJAddin, LoadsBesideTheUserAndProjectAddins)
{
    for (const wchar_t* library : {L"SvcUser.dll", L"SvcProject.dll", L"SvcZJ.dll"}) {
        SCOPED_TRACE(os::text::ToUtf8(library));
        IWSAddin* addin = Addin(library);
        ASSERT_NE(addin, nullptr);
        EXPECT_GT(addin->GetServCount(), 0);
    }
    EXPECT_NE(GetServiceCore()->GetWebServ(kServGetZJStruct), nullptr);
    EXPECT_NE(GetServiceCore()->GetWebServ(L"GetZjInfo"), nullptr);
    EXPECT_NE(GetServiceCore()->GetWebServ(L"Login"), nullptr);
}

}  // namespace

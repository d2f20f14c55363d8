// The add-in as the web-service core loads it: sixteen services in their fixed order, their keys,
// and inputs and outputs that answer the interfaces callers cast them to.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "AddinTestKit/AddinRegistry.h"
#include "ServiceCore/ServiceCore.h"
#include "SvcZJ/ZJServices.h"
#include "os/TextCodec.h"

namespace {

using namespace NORQ_WSNS;
using namespace NORQ_WSNS::zj;
using AddinTestKit::Casts;

// The bill and norm analysis and the data type answer their input and output with no name.
const std::vector<AddinTestKit::RegisteredService> kOrder = {
    {kServGetZJStruct, Casts<IWSInGetZjProjStructInfo, IWSOutGetZjProjStructInfo>},
    {kServGetZJDELibDetailInfo, Casts<IWSInGetZJDELibDetailInfo, IWSOutGetZJDELibDetailInfo>},
    {kServGetXHLItemList, Casts<IWSInGetXHLItemList, IWSOutGetXHLItemList>},
    {kServGetZJQDLibDetailInfo, Casts<IWSInGetZJQDLibDetailInfo, IWSOutGetZJQDLibDetailInfo>},
    {kServGetZjLib, Casts<IWSInGetZjProjLibInfo, IWSOutGetZjProjLibInfo>},
    {kServStartZJQDDEAnalysis, Casts<IWSInZJQDDEAnalysis, IWSOutZJQDDEAnalysis>, L""},
    {kServGetUnitProjModelType, Casts<IWSIn_getUnitProjModelType, IWSOut_getUnitProjModelType>},
    {kServModelTreeGJ, Casts<IWSIn_getUnitProjModelTreeInfo_GJ, IWSOut_getUnitProjModelTreeInfo_GJ>},
    {kServModelTreeTJ, Casts<IWSIn_getUnitProjModelTreeInfo_TJ, IWSOut_getUnitProjModelTreeInfo_TJ>},
    {kServModelTreeAZFloor, Casts<IWSIn_getUnitProjModelTreeInfo_AZ_Floor, IWSOut_getUnitProjModelTreeInfo_AZ_Floor>},
    {kServModelTreeAZProf, Casts<IWSIn_getUnitProjModelTreeInfo_AZ_Prof, IWSOut_getUnitProjModelTreeInfo_AZ_Prof>},
    {kServModelTreeAZSys, Casts<IWSIn_getUnitProjModelTreeInfo_AZ_Sys, IWSOut_getUnitProjModelTreeInfo_AZ_Sys>},
    {kServGetUnitProjStdQDItems, Casts<IWSIn_getUnitProjStdQDItems, IWSOut_getUnitProjStdQDItems>},
    {kServGetUnitProjStdDEItems, Casts<IWSIn_getUnitProjStdDEItems, IWSOut_getUnitProjStdDEItems>},
    {kServStartZJXHLAnalysis, Casts<IWSInZJXHLAnalysis, IWSOutZJXHLAnalysis>},
    {kServGetZJDataType, Casts<IWSInGetZJDataType, IWSOutGetZJDataType>, L""},
};

TEST(SvcZJAddin, OffersSixteenServicesInTheFixedOrderWithTheirKeysAndNoGroups)
{
    IWSAddin* addin = AddinTestKit::ExpectOffersInOrder(L"SvcZJ.dll", kOrder);
    ASSERT_NE(addin, nullptr);
    EXPECT_EQ(addin->GetServGrpCount(), 0);
    EXPECT_THROW(addin->GetServGrp(0), std::out_of_range);
}

// The add-in shares a process with the sign-in and project add-ins: each keeps its own SOAP code.
TEST(SvcZJAddin, LoadsBesideTheUserAndProjectAddins)
{
    for (const wchar_t* library : {L"SvcUser.dll", L"SvcProject.dll", L"SvcZJ.dll"}) {
        SCOPED_TRACE(os::text::ToUtf8(library));
        IWSAddin* addin = AddinTestKit::LoadAddin(library);
        ASSERT_NE(addin, nullptr);
        EXPECT_GT(addin->GetServCount(), 0);
    }
    EXPECT_NE(GetServiceCore()->GetWebServ(kServGetZJStruct), nullptr);
    EXPECT_NE(GetServiceCore()->GetWebServ(L"GetZjInfo"), nullptr);
    EXPECT_NE(GetServiceCore()->GetWebServ(L"Login"), nullptr);
}

}  // namespace

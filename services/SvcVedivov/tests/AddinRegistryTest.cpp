// The add-in as the web-service core loads it: eleven services in their fixed order, their keys,
// and inputs and outputs that answer the interfaces callers cast them to.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "AddinTestKit/AddinRegistry.h"
#include "ServiceCore/ServiceCore.h"
#include "SvcVedivov/VedivovServices.h"

namespace {

using namespace NORQ_WSNS;
using AddinTestKit::Casts;

// The existence checks' input and output have no name.
const std::vector<AddinTestKit::RegisteredService> kOrder = {
    {kServGetDEDetail, Casts<IWSIn_getDEDetail, IWSOut_getDEDetail>},
    {kServIsDEInfoExist, Casts<IWSIn_isDEInfoExist, IWSOut_isDEInfoExist>, L""},
    {kServGetDESummary, Casts<IWSIn_getDESummary, IWSOut_getDESummary>},
    {kServGetQDDetail, Casts<IWSIn_getQDDetail, IWSOut_getQDDetail>},
    {kServIsQDInfoExist, Casts<IWSIn_isQDInfoExist, IWSOut_isQDInfoExist>, L""},
    {kServGetQDSummary, Casts<IWSIn_getQDSummary, IWSOut_getQDSummary>},
    {kServGetProj3DFileRecSL, Casts<IWSIn_getProj3DFileRec_SL, IWSOut_getProj3DFileRec_SL>},
    {kServGetEntityInfo, Casts<IWSIn_getEntityInfo, IWSOut_getEntityInfo>},
    {kServGetDECostInfo, Casts<IWSIn_getDECostInfo, IWSOut_getDECostInfo>},
    {kServGetEntirePeriod, Casts<IWSIn_getEntirePeriod, IWSOut_getEntirePeriod>},
    {kServGetQDCostInfo, Casts<IWSIn_getQDCostInfo, IWSOut_getQDCostInfo>},
};

TEST(SvcVedivovAddin, OffersItsServicesInTheFixedOrderWithTheirKeysAndNoGroups)
{
    IWSAddin* addin = AddinTestKit::ExpectOffersInOrder(L"SvcVedivov.dll", kOrder);
    ASSERT_NE(addin, nullptr);
    EXPECT_EQ(addin->GetServGrpCount(), 0);
    EXPECT_THROW(addin->GetServGrp(0), std::out_of_range);
}

}  // namespace

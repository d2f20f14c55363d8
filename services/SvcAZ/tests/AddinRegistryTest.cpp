// The add-in as the web-service core loads it: twelve services in their fixed order, their keys,
// inputs and outputs that answer the interfaces callers cast them to, and no groups.
#include <gtest/gtest.h>

#include <vector>

#include "AddinTestKit/AddinRegistry.h"
#include "ServiceCore/ServiceCore.h"
#include "SvcAZ/AZServices.h"

namespace {

using namespace NORQ_WSNS;
using AddinTestKit::Casts;

const std::vector<AddinTestKit::RegisteredService> kOrder = {
    {L"GetAZQDLib", Casts<IWSInAZQDLib, IWSOutAZQDLib>},
    {L"GetAZDELib", Casts<IWSInAZDELib, IWSOutAZDELib>},
    {L"GetAZQDDEItem", Casts<IWSInAZQDDEItem, IWSOutAZQDDEItem>},
    {L"GetConsumItemList", Casts<IWSInConsum, IWSOutConsumItem>},
    {L"GetAttachItemList", Casts<IWSInAttach, IWSOutAttachItem>},
    {L"AZQDDEAnalysis", Casts<IWSInAZQDDEAnalysis, IWSOutAZQDDEAnalysis>},
    {L"ConsumAnalysis", Casts<IWSInAZAnalysis, IWSOutAZConsumAnalysis>},
    {L"AttachAnalysis", Casts<IWSInAZAnalysis, IWSOutAZAttachAnalysis>},
    {L"ShighAnalysis", Casts<IWSInAZAnalysis, IWSOutAZSHighAnalysis>},
    {L"getAZComponentList", Casts<IWSIn_getAZComponentList, IWSOut_getAZComponentList>},
    {L"getAZStructList", Casts<IWSIn_getAZStructList, IWSOut_getAZStructList>},
    {L"getAZSystemList", Casts<IWSIn_getAZSystemList, IWSOut_getAZSystemList>},
};

TEST(SvcAZAddin, OffersItsServicesInTheFixedOrderWithTheirKeysAndNoGroups)
{
    IWSAddin* addin = AddinTestKit::ExpectOffersInOrder(L"SvcAZ.dll", kOrder);
    ASSERT_NE(addin, nullptr);
    // The bill and norm analysis' input is also the input of the other analyses.
    EXPECT_NE(dynamic_cast<IWSInAZAnalysis*>(addin->GetServ(5)->GetInput()), nullptr);
    EXPECT_EQ(addin->GetServGrpCount(), 0);
    EXPECT_EQ(addin->GetServGrp(0), nullptr);
    EXPECT_EQ(addin->GetServGrp(7), nullptr);
}

}  // namespace

// The add-in as the web-service core loads it: eight services in their fixed order, their keys,
// and inputs and outputs that answer the interfaces callers cast them to.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "AddinTestKit/AddinRegistry.h"
#include "ServiceCore/ServiceCore.h"
#include "SvcTJ/TJServices.h"

namespace {

using namespace NORQ_WSNS;
using AddinTestKit::Casts;

// The last two answer their input and output with no name.
const std::vector<AddinTestKit::RegisteredService> kOrder = {
    {kServGetQDDEItemList, Casts<IWSInGetQDDEItemList, IWSOutGetQDDEItemList>},
    {kServGetTJLib, Casts<IWSInGetTJProjLibInfo, IWSOutGetTJProjLibInfo>},
    {kServGetTJStruct, Casts<IWSInGetTJProjStructInfo, IWSOutGetTJProjStructInfo>},
    {kServGetGCLItemList, Casts<IWSInGetGCLItemList, IWSOutGetGCLItemList>},
    {kServStartTJQDDEAnalysis, Casts<IWSInTJQDDEAnalysis, IWSOutTJQDDEAnalysis>},
    {kServStartTJGCLAnalysis, Casts<IWSInTJGCLAnalysis, IWSOutTJGCLAnalysis>},
    {kServGetTJCompList, Casts<IWSInGetTJCompList, IWSOutGetTJCompList>, L""},
    {kServGetTJStructList, Casts<IWSInGetTJStructList, IWSOutGetTJStructList>, L""},
};

TEST(SvcTJAddin, OffersItsServicesInTheFixedOrderWithTheirKeysAndNoGroups)
{
    IWSAddin* addin = AddinTestKit::ExpectOffersInOrder(L"SvcTJ.dll", kOrder);
    ASSERT_NE(addin, nullptr);
    // The same objects on every call.
    for (unsigned i = 0; i < kOrder.size(); ++i)
        EXPECT_EQ(addin->GetServ(i)->GetInput(), addin->GetServ(i)->GetInput());
    // An input answers its own operation's interface only.
    EXPECT_EQ(dynamic_cast<IWSInTJGCLAnalysis*>(addin->GetServ(4)->GetInput()), nullptr);
    EXPECT_EQ(addin->GetServGrpCount(), 0);
    EXPECT_THROW(addin->GetServGrp(0), std::out_of_range);
}

}  // namespace

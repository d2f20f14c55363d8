// The add-in as the web-service core loads it: 24 services in their fixed order, keys and names.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "AddinTestKit/AddinRegistry.h"
#include "ServiceCore/ServiceCore.h"
#include "SvcProject/ProjectServices.h"

namespace {

// The last three answer their input and output with no name.
const std::vector<AddinTestKit::RegisteredService> kOrder = {
    {L"UpdateProjStatus"},
    {L"JudgeGuidExist"},
    {L"EditProj"},
    {L"JudgeSLProjExist"},
    {L"DelProj"},
    {L"RemoveProj"},
    {L"JudgeZjProjExist"},
    {L"RestoreProj"},
    {L"AppCProjInfo"},
    {L"Get3DFileName"},
    {L"GetHistoryProject"},
    {L"UpdateProjSerial"},
    {L"CopyProjInfo"},
    {L"getLastestProjInfo"},
    {L"GetZjInfo"},
    {L"getProjAttrNickNames"},
    {L"GetZJProjAreaInfo"},
    {L"UpdateProjQDPrice"},
    {L"UpdateProjDEPrice"},
    {L"getCurOperateInfo"},
    {L"GetProjStatus"},
    {L"isULProjectExist", {}, L""},
    {L"refreshULProject", {}, L""},
    {L"GetExtractStatus", {}, L""},
};

TEST(SvcProjectAddin, OffersItsServicesInTheFixedOrderWithTheirKeysAndNoGroups)
{
    NORQ_WSNS::IWSAddin* addin = AddinTestKit::ExpectOffersInOrder(L"SvcProject.dll", kOrder);
    ASSERT_NE(addin, nullptr);
    // The same objects on every call.
    for (unsigned i = 0; i < kOrder.size(); ++i)
        EXPECT_EQ(addin->GetServ(i)->GetInput(), addin->GetServ(i)->GetInput());
    EXPECT_EQ(addin->GetServGrpCount(), 0);
    EXPECT_THROW(addin->GetServGrp(0), std::out_of_range);
}

}  // namespace

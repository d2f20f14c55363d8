// The add-in as the web-service core loads it: fourteen services in their fixed order, their exact
// keys, and inputs and outputs that answer the interfaces callers cast them to.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "AddinTestKit/AddinRegistry.h"
#include "ServiceCore/ServiceCore.h"
#include "SvcAudit/AuditServices.h"

namespace {

using namespace NORQ_WSNS;
using AddinTestKit::Casts;

#define AUDIT_CASE(name)                                \
    {                                                   \
        kServ##name, Casts<IWS_In##name, IWS_Out##name> \
    }
const std::vector<AddinTestKit::RegisteredService> kOrder = {
    AUDIT_CASE(GetEVChartData),
    AUDIT_CASE(GetGJMasterReportData),
    AUDIT_CASE(GetUnitProjTargetReportData),
    AUDIT_CASE(GetTJSWLReportData),
    AUDIT_CASE(GetAzMaterialTargetReportData),
    AUDIT_CASE(GetAzAnnexReportData),
    AUDIT_CASE(GetGjComponentReportData),
    AUDIT_CASE(GetGjGradeAndDiameterReportData),
    AUDIT_CASE(GetLapTargetReportData),
    AUDIT_CASE(GetGjQtyReportData),
    AUDIT_CASE(GetLevelTargetReportData),
    AUDIT_CASE(GetDeptQDDEQtyAndPrice),
    AUDIT_CASE(GetDeptQDDEQtyAndPriceByTime),
    AUDIT_CASE(GetDepartArea),
};
#undef AUDIT_CASE

TEST(SvcAuditAddin, OffersFourteenServicesInTheFixedOrderWithTheirExactKeys)
{
    IWSAddin* addin = AddinTestKit::ExpectOffersInOrder(L"SvcAudit.dll", kOrder);
    ASSERT_NE(addin, nullptr);
    EXPECT_EQ(std::wstring(kServGetDeptQDDEQtyAndPriceByTime), L"GetDeptQDDEQtyAndPriceByTimeServ");
    EXPECT_EQ(std::wstring(kServGetDepartArea), L"GetDepartArea");
    EXPECT_EQ(GetServiceCore()->GetWebServ(L"GetDeptQDDEQtyAndPriceByTime"), nullptr);
    // A typed interface of another service does not fit.
    EXPECT_EQ(dynamic_cast<IWS_InGetEVChartData*>(addin->GetServ(1)->GetInput()), nullptr);
    EXPECT_EQ(addin->GetServGrpCount(), 0);
    EXPECT_THROW(addin->GetServGrp(0), std::out_of_range);
    // The user and project add-ins serve from the same process, each with its own SOAP code.
    EXPECT_NE(GetServiceCore()->GetWebServ(L"ValidInfo"), nullptr);
    EXPECT_NE(GetServiceCore()->GetWebServ(L"getProjAttrNickNames"), nullptr);
}

}  // namespace

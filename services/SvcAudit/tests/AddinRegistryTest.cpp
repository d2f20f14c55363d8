// The add-in as the web-service core loads it: fourteen services in their fixed order, their exact
// keys, and inputs and outputs that answer the interfaces callers cast them to.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ServiceCore/ServiceCore.h"
#include "SvcAudit/AuditServices.h"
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

#define AUDIT_CASE(name)                                \
    {                                                   \
        kServ##name, Casts<IWS_In##name, IWS_Out##name> \
    }
const Registered kOrder[] = {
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

IWSAddin* Addin()
{
    os::ModuleHandle module = os::LoadModule(L"SvcAudit.dll");
    if (!module) return nullptr;
    auto entry = reinterpret_cast<GetWSAddinFunc>(os::FindSymbol(module, kGetWSAddinEntry));
    return entry ? entry() : nullptr;
}

TEST(SvcAuditAddin, OffersFourteenServicesInTheFixedOrderWithTheirExactKeys)
{
    IWSAddin* addin = Addin();
    ASSERT_NE(addin, nullptr);
    EXPECT_EQ(addin, Addin());
    ASSERT_EQ(addin->GetServCount(), 14);
    for (unsigned i = 0; i < 14; ++i) {
        SCOPED_TRACE(os::text::ToUtf8(kOrder[i].key));
        IWebServ* serv = addin->GetServ(i);
        EXPECT_EQ(serv->GetName(), kOrder[i].key);
        EXPECT_EQ(serv->GetInput()->GetName(), kOrder[i].key);
        EXPECT_EQ(serv->GetOutput()->GetName(), kOrder[i].key);
        EXPECT_TRUE(kOrder[i].casts(serv));
        EXPECT_EQ(serv, GetServiceCore()->GetWebServ(kOrder[i].key));
    }
    EXPECT_EQ(std::wstring(kServGetDeptQDDEQtyAndPriceByTime), L"GetDeptQDDEQtyAndPriceByTimeServ");
    EXPECT_EQ(std::wstring(kServGetDepartArea), L"GetDepartArea");
    EXPECT_EQ(GetServiceCore()->GetWebServ(L"GetDeptQDDEQtyAndPriceByTime"), nullptr);
    // A typed interface of another service does not fit.
    EXPECT_EQ(dynamic_cast<IWS_InGetEVChartData*>(addin->GetServ(1)->GetInput()), nullptr);
    EXPECT_THROW(addin->GetServ(14), std::out_of_range);
    EXPECT_EQ(addin->GetServGrpCount(), 0);
    EXPECT_THROW(addin->GetServGrp(0), std::out_of_range);
    // The user and project add-ins serve from the same process, each with its own SOAP code.
    EXPECT_NE(GetServiceCore()->GetWebServ(L"ValidInfo"), nullptr);
    EXPECT_NE(GetServiceCore()->GetWebServ(L"getProjAttrNickNames"), nullptr);
}

}  // namespace

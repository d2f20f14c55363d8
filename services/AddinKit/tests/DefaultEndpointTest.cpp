// The address a binding's proxy posts to while no endpoint is set: its scheme, port and path are the
// service's own. The connection is refused by the test's open hook, so nothing leaves the process.
#include <gtest/gtest.h>

#include <string>

#include "AuditSoapAuditManagementWebServiceServiceSoapBindingProxy.h"
#include "OrgSoapOrgWebServiceServiceSoapBindingProxy.h"
#include "PlanSoapScheduledPlanWebServiceServiceSoapBindingProxy.h"
#include "RightsSoapAuthWebServiceServiceSoapBindingProxy.h"
#include "SLCommonSoapSLCommonWebServiceServiceSoapBindingProxy.h"
#include "ZJSoapZJWebServiceServiceSoapBindingProxy.h"

namespace {

std::string g_opened;

SOAP_SOCKET RefuseAndRemember(struct soap* soap, const char* endpoint, const char*, int)
{
    g_opened = endpoint;
    soap->error = SOAP_TCP_ERROR;
    return SOAP_INVALID_SOCKET;
}

// The endpoint `call` opened on a fresh proxy.
template <class Proxy, class Call>
std::string OpenedBy(Call call)
{
    Proxy proxy;
    proxy.soap->fopen = RefuseAndRemember;
    g_opened.clear();
    EXPECT_NE(call(proxy), SOAP_OK);
    return g_opened;
}

TEST(DefaultEndpoint, EachBindingPostsToItsServicesPortAndPath)
{
    EXPECT_EQ(OpenedBy<RightsSoap::AuthWebServiceServiceSoapBindingProxy>([](auto& proxy) {
                  RightsSoap::ns1__getRoleInfo request;
                  RightsSoap::ns1__getRoleInfoResponse response;
                  return proxy.getRoleInfo(nullptr, nullptr, &request, response);
              }),
              "http://127.0.0.1:22480/qx/webservice/sys/authService");
    EXPECT_EQ(OpenedBy<OrgSoap::OrgWebServiceServiceSoapBindingProxy>([](auto& proxy) {
                  OrgSoap::ns1__getOrganInfo request;
                  OrgSoap::ns1__getOrganInfoResponse response;
                  return proxy.getOrganInfo(nullptr, nullptr, &request, response);
              }),
              "http://127.0.0.1:8765/qx/webservice/sys/orgService");
    EXPECT_EQ(OpenedBy<SLCommonSoap::SLCommonWebServiceServiceSoapBindingProxy>([](auto& proxy) {
                  SLCommonSoap::ns1__getSLProjAnalysisInfo request;
                  SLCommonSoap::ns1__getSLProjAnalysisInfoResponse response;
                  return proxy.getSLProjAnalysisInfo(nullptr, nullptr, &request, response);
              }),
              "http://127.0.0.1:8765/qx/webservice/common/slService");
    EXPECT_EQ(OpenedBy<AuditSoap::AuditManagementWebServiceServiceSoapBindingProxy>([](auto& proxy) {
                  AuditSoap::ns1__getEVChartData request;
                  AuditSoap::ns1__getEVChartDataResponse response;
                  return proxy.getEVChartData(nullptr, nullptr, &request, response);
              }),
              "http://127.0.0.1:8080/qx/webservice/am/auditService");
    EXPECT_EQ(OpenedBy<PlanSoap::ScheduledPlanWebServiceServiceSoapBindingProxy>([](auto& proxy) {
                  PlanSoap::ns1__getDeptPlans request;
                  PlanSoap::ns1__getDeptPlansResponse response;
                  return proxy.getDeptPlans(nullptr, nullptr, &request, response);
              }),
              "http://127.0.0.1:8765/qx/webservice/plan/scheduledPlanService");
    EXPECT_EQ(OpenedBy<ZJSoap::ZJWebServiceServiceSoapBindingProxy>([](auto& proxy) {
                  ZJSoap::ns1__getZjProjInfo request;
                  ZJSoap::ns1__getZjProjInfoResponse response;
                  return proxy.getZjProjInfo(nullptr, nullptr, &request, response);
              }),
              "http://127.0.0.1:8080/qx/webservice/qx/zjService");
}

}  // namespace

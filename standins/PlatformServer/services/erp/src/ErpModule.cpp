#include "PlatformServer/ErpModule.h"

#include "ErpSoapERPWebServiceServiceSoapBindingService.h"
#include "PlatformServer/ErpService.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"

namespace platform_server {

namespace {

std::shared_ptr<void> Start(const ServiceContext& context)
{
    return StartSoapService<ErpSoap::ERPWebServiceServiceSoapBindingService, ErpService>(context, kErpServicePath);
}

}  // namespace

const ServiceModule& ErpModule()
{
    static const ServiceModule module{"erp", {{kErpSchemaVersion, kErpSchemaStep}}, nullptr, Start};
    return module;
}

}  // namespace platform_server

// The operations of the generated skeleton, on ErpService.
namespace ErpSoap {

namespace {

platform_server::ErpService& ServiceOf(struct soap* soap) { return platform_server::LogicOf<platform_server::ErpService>(soap); }
const std::string& Sid(struct soap* soap) { return platform_server::CallOf(soap).sessionId; }

}  // namespace

int ERPWebServiceServiceSoapBindingService::notifyOutputERP(ns1__notifyOutputERP* rq, ns1__notifyOutputERPResponse& rs)
{
    if (!rq) return soap_sender_fault(soap, "Missing request", nullptr);
    platform_server::ErpService::Fault fault;
    const std::string answer = ServiceOf(soap).NotifyOutput(Sid(soap), rq->nProjId, fault);
    if (fault) return platform_server::AnswerFault(soap, *fault);
    rs.return_ = soap_new_std__string(soap);
    *rs.return_ = platform_server::ToClientAnsi(answer);
    return SOAP_OK;
}

int ERPWebServiceServiceSoapBindingService::getOutputProgress(ns1__getOutputProgress* rq, ns1__getOutputProgressResponse& rs)
{
    if (!rq) return soap_sender_fault(soap, "Missing request", nullptr);
    platform_server::ErpService::Fault fault;
    rs.return_ = ServiceOf(soap).OutputProgress(Sid(soap), rq->nProjId, fault);
    if (fault) return platform_server::AnswerFault(soap, *fault);
    return SOAP_OK;
}

}  // namespace ErpSoap

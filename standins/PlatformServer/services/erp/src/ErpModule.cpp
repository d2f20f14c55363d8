#include "PlatformServer/ErpModule.h"

#include "ErpSoapERPWebServiceServiceSoapBindingService.h"
#include "PlatformServer/ErpService.h"
#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"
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

using platform_server::Answer;
using platform_server::ErpService;
using platform_server::NewAnsi;

}  // namespace

int ERPWebServiceServiceSoapBindingService::notifyOutputERP(ns1__notifyOutputERP* rq, ns1__notifyOutputERPResponse& rs)
{
    return Answer<ErpService>(
        soap, rq, [&](ErpService& half, const std::string& sid) { return half.NotifyOutput(sid, rq->nProjId); },
        [&](const std::string& answer) { rs.return_ = NewAnsi(soap, answer); });
}

int ERPWebServiceServiceSoapBindingService::getOutputProgress(ns1__getOutputProgress* rq,
                                                              ns1__getOutputProgressResponse& rs)
{
    return Answer<ErpService>(
        soap, rq, [&](ErpService& half, const std::string& sid) { return half.OutputProgress(sid, rq->nProjId); },
        rs.return_);
}

}  // namespace ErpSoap

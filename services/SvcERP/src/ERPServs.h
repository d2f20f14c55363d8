#pragma once

#include "AddinKit/AddinMng.h"
#include "AddinKit/EndPointRules.h"
#include "AddinKit/ServT.h"
#include "CommonKit/SoapText.h"
#include "ErpSoapERPWebServiceServiceSoapBindingProxy.h"
#include "SvcERP/ERPServices.h"

namespace svcerp {

using ErpProxy = ErpSoap::ERPWebServiceServiceSoapBindingProxy;

// The add-in's manager: "Output", then "GetProgress"; no groups.
class CSvcERPMng : public AddinKit::CAddinMngT<CSvcERPMng> {
public:
    CSvcERPMng();
};

// Every call reads the base address afresh from the settings file.
template <class In, class Out, class Req, class Resp>
class CErpServT : public AddinKit::CServT<ErpProxy, AddinKit::FreshEndPoint<CSvcERPMng>, In, Out, Req, Resp> {
public:
    using AddinKit::CServT<ErpProxy, AddinKit::FreshEndPoint<CSvcERPMng>, In, Out, Req, Resp>::CServT;
};

class CWSInNotifyOutputERP : public NORQ_WSNS::IInput,
                             public NORQ_WSNS::IWSInNotifyOutputERP,
                             public ErpSoap::ns1__notifyOutputERP {
public:
    CString GetName() override { return NORQ_WSNS::kServOutput; }
    void SetProjId(int nProjId) override { this->nProjId = nProjId; }
    // No caller has a tag to send: the request keeps 0.
    void SetOperTag(int) override {}
};

class CWSOutNotifyOutputERP : public NORQ_WSNS::IOutput,
                              public NORQ_WSNS::IWSOutNotifyOutputERP,
                              public ErpSoap::ns1__notifyOutputERPResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServOutput; }
    bool GetResult(CString& strResult) override
    {
        strResult = NORQ_WSNS::kOutputNetErr;
        if (!return_) return false;
        strResult = TKVX_TOOLBOX::FromReplyAnsi(return_);
        return strResult == NORQ_WSNS::kOutputSucceeded;
    }
};

class CNotifyOutputERPServ : public CErpServT<CWSInNotifyOutputERP, CWSOutNotifyOutputERP,
                                              ErpSoap::ns1__notifyOutputERP, ErpSoap::ns1__notifyOutputERPResponse> {
public:
    CNotifyOutputERPServ()
        : CErpServT(NORQ_WSNS::kServOutput, L"notifyOutputERP", AddinKit::SoapPacking::Plain,
                    &ErpProxy::notifyOutputERP)
    {}
};

class CWSInGetDataExportProgress : public NORQ_WSNS::IInput,
                                   public NORQ_WSNS::IWSInGetDataExportProgress,
                                   public ErpSoap::ns1__getOutputProgress {
public:
    CString GetName() override { return NORQ_WSNS::kServGetProgress; }
    void SetNProjId(int nProjId) override { this->nProjId = nProjId; }
};

class CWSOutGetDataExportProgress : public NORQ_WSNS::IOutput,
                                    public NORQ_WSNS::IWSOutGetDataExportProgress,
                                    public ErpSoap::ns1__getOutputProgressResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServGetProgress; }
    void GetResult(int& nProgress) override { nProgress = return_; }
};

class CGetDataExportProgressServ
    : public CErpServT<CWSInGetDataExportProgress, CWSOutGetDataExportProgress, ErpSoap::ns1__getOutputProgress,
                       ErpSoap::ns1__getOutputProgressResponse> {
public:
    CGetDataExportProgressServ()
        : CErpServT(NORQ_WSNS::kServGetProgress, L"getOutputProgress", AddinKit::SoapPacking::Plain,
                    &ErpProxy::getOutputProgress)
    {}
};

}  // namespace svcerp

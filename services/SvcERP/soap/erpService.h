// gSOAP interface of the ERP partner web service (path "/webservice/partner/erpService").
// soapcpp2 turns it into the client proxy of SvcERP; see cmake/Gsoap.cmake. Members are written in
// declaration order, child elements are unqualified, only the operation and response elements
// carry ns1. Required numbers are plain members (always written), the optional reply text a pointer.

//gsoap ns1 service name:      ERPWebServiceServiceSoapBinding
//gsoap ns1 service type:      ERPWebService
//gsoap ns1 service port:      http://127.0.0.1:8088/webservice/partner/erpService
//gsoap ns1 service namespace: http://erpService.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://erpService.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

class ns1__notifyOutputERP
{ public:
    int                               nProjId                        1;
    int                               nOperTag                       1;
    struct soap*                      soap;
};

class ns1__notifyOutputERPResponse
{ public:
    std::string*                      return_                        0;
    struct soap*                      soap;
};

class ns1__getOutputProgress
{ public:
    int                               nProjId                        1;
    struct soap*                      soap;
};

class ns1__getOutputProgressResponse
{ public:
    int                               return_                        1;
    struct soap*                      soap;
};

//gsoap ns1 service method-protocol: notifyOutputERP SOAP
//gsoap ns1 service method-style:    notifyOutputERP document
//gsoap ns1 service method-encoding: notifyOutputERP literal
//gsoap ns1 service method-action:   notifyOutputERP ""
int __ns1__notifyOutputERP(ns1__notifyOutputERP* ns1__notifyOutputERP_, ns1__notifyOutputERPResponse& ns1__notifyOutputERPResponse_);

//gsoap ns1 service method-protocol: getOutputProgress SOAP
//gsoap ns1 service method-style:    getOutputProgress document
//gsoap ns1 service method-encoding: getOutputProgress literal
//gsoap ns1 service method-action:   getOutputProgress ""
int __ns1__getOutputProgress(ns1__getOutputProgress* ns1__getOutputProgress_, ns1__getOutputProgressResponse& ns1__getOutputProgressResponse_);

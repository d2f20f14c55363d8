// gSOAP interface of the client-update service (path "/webservice/client/clientUpdateService").
// soapcpp2 turns it into the proxy of SvcLegacy and the skeleton of PlatformServer's client-update
// service; see cmake/Gsoap.cmake. Members are written in declaration order, child elements are
// unqualified, only the operation and response elements carry ns1. Optional members are pointers
// (absent when null), required values plain members (always written), repeated elements vectors.
// productId and kvxProjectId are sent by the launcher's newer client only; SvcLegacy leaves them out.

//gsoap ns1 service name:      ClientUpdateWebServiceImplServiceSoapBinding
//gsoap ns1 service type:      ClientUpdateWebService
//gsoap ns1 service port:      http://127.0.0.1:8080/QVFQ/webservice/client/clientUpdateService
//gsoap ns1 service namespace: http://clientupdate.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://clientupdate.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

#import "stlvector.h"

class ns1__versionInfo
{ public:
    std::string*                      clientVersion                  0;
    struct soap*                      soap;
};

class ns1__downLoadInfo
{ public:
    std::string*                      blockInfo                      0;
    bool                              incremental                    1;
    std::string*                      p2pServerURL                   0;
    std::vector<std::string>          urlList                        0;
    struct soap*                      soap;
};

class ns1__getServVerInfo
{ public:
    std::string*                      userName                       0;
    std::string*                      password                       0;
    int*                              productId                      0;
    struct soap*                      soap;
};

class ns1__getServVerInfoResponse
{ public:
    ns1__versionInfo*                 return_                        0;
    struct soap*                      soap;
};

class ns1__getClientDLInfo
{ public:
    std::string*                      userName                       0;
    std::string*                      password                       0;
    std::string*                      clientVersion                  0;
    std::string*                      datumVersion                   0;
    int*                              kvxProjectId                   0;
    struct soap*                      soap;
};

class ns1__getClientDLInfoResponse
{ public:
    ns1__downLoadInfo*                return_                        0;
    struct soap*                      soap;
};

//gsoap ns1 service method-protocol: getServVerInfo SOAP
//gsoap ns1 service method-style:    getServVerInfo document
//gsoap ns1 service method-encoding: getServVerInfo literal
//gsoap ns1 service method-action:   getServVerInfo ""
int __ns1__getServVerInfo(ns1__getServVerInfo* ns1__getServVerInfo_, ns1__getServVerInfoResponse& ns1__getServVerInfoResponse_);

//gsoap ns1 service method-protocol: getClientDLInfo SOAP
//gsoap ns1 service method-style:    getClientDLInfo document
//gsoap ns1 service method-encoding: getClientDLInfo literal
//gsoap ns1 service method-action:   getClientDLInfo ""
int __ns1__getClientDLInfo(ns1__getClientDLInfo* ns1__getClientDLInfo_, ns1__getClientDLInfoResponse& ns1__getClientDLInfoResponse_);

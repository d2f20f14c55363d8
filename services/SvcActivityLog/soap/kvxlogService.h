// gSOAP interface of the activity-log web service (path "/qx/webservice/qvws/kvxlog").
// soapcpp2 turns it into the client proxy of SvcActivityLog and the skeleton of PlatformServer's
// activity-log service; see cmake/Gsoap.cmake. Members are written in declaration order, child
// elements are unqualified, only the operation and response elements carry ns1. Repeated elements
// are vectors (one element per item, no wrapper).

//gsoap ns1 service name:      KVXLogWebServiceImplServiceSoapBinding
//gsoap ns1 service type:      KVXLogWebService
//gsoap ns1 service port:      http://127.0.0.1:8080/qx/webservice/qvws/kvxlog
//gsoap ns1 service namespace: http://kvxlog.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://kvxlog.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

#import "stlvector.h"

class ns1__logBean
{ public:
    std::string*                      key                            0;
    std::string*                      value                          0;
    struct soap*                      soap;
};

class ns1__kvxOperLogInfo
{ public:
    std::vector<ns1__logBean*>        extendInfos                    0;
    std::string*                      function                       0;
    std::string*                      functionGroup                  0;
    std::vector<int>                  operdeptIds                    0;
    std::vector<int>                  ppids                          0;
    struct soap*                      soap;
};

class ns1__addKVXOperLogs
{ public:
    std::vector<ns1__kvxOperLogInfo*> infos                          0;
    struct soap*                      soap;
};

class ns1__addKVXOperLogsResponse
{ public:
    struct soap*                      soap;
};

//gsoap ns1 service method-protocol: addKVXOperLogs SOAP
//gsoap ns1 service method-style:    addKVXOperLogs document
//gsoap ns1 service method-encoding: addKVXOperLogs literal
//gsoap ns1 service method-action:   addKVXOperLogs ""
int __ns1__addKVXOperLogs(ns1__addKVXOperLogs* ns1__addKVXOperLogs_, ns1__addKVXOperLogsResponse& ns1__addKVXOperLogsResponse_);

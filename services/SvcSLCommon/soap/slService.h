// gSOAP interface of the common project web service (path "/qx/webservice/common/slService").
// soapcpp2 turns it into the client proxy of SvcSLCommon and the skeleton of PlatformServer's
// common service; see cmake/Gsoap.cmake. Element names, order and spelling below are the wire
// ("contraintList" included): members are written in declaration order, child elements are
// unqualified, only the operation and response elements carry ns1. Optional members are pointers
// (absent when null), required values are plain members (always written), repeated elements are
// vectors (one element per item, no wrapper). time_t is xsd:dateTime (seconds since 1970 UTC).

//gsoap ns1 service name:      SLCommonWebServiceServiceSoapBinding
//gsoap ns1 service type:      SLCommonWebService
//gsoap ns1 service port:      http://127.0.0.1:8765/qx/webservice/common/slService
//gsoap ns1 service namespace: http://common.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://common.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

#import "stlvector.h"

// ---- records ----

class ns1__projInverseStatus
{ public:
    std::string*                      dataType                       0;
    std::string*                      projAttr                       0;
    int*                              projxyId                       0;
    int*                              status                         0;
    std::string*                      username                       0;
    struct soap*                      soap;
};

class ns1__dimFilter
{ public:
    std::vector<std::string>          contraintList                  0;
    std::string*                      SDimName                       0;
    std::string*                      SFilterMode                    0;
    struct soap*                      soap;
};

class ns1__slProjAreaInfo
{ public:
    int                               ppid                           1;
    std::string*                      projArea                       0;
    struct soap*                      soap;
};

class ns1__projAttr
{ public:
    std::string*                      dataType                       0;
    std::string*                      projAttr                       0;
    int*                              projxyId                       0;
    struct soap*                      soap;
};

class ns1__importIcstatus
{ public:
    std::string*                      attr                           0;
    std::string*                      dataType                       0;
    int*                              id                             0;
    int*                              ppid                           0;
    time_t*                           rectime                        0;
    int*                              status                         0;
    std::string*                      username                       0;
    struct soap*                      soap;
};

class ns1__attrDeleteResult
{ public:
    std::string*                      message                        0;
    bool*                             success                        0;
    struct soap*                      soap;
};

// ---- messages ----

class ns1__setSLProjInverseStatus
{ public:
    ns1__projInverseStatus*           inverseStatus                  0;
    struct soap*                      soap;
};

class ns1__setSLProjInverseStatusResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

class ns1__getSLProjAreaInfo
{ public:
    std::vector<ns1__dimFilter*>      vDimFilter                     0;
    struct soap*                      soap;
};

class ns1__getSLProjAreaInfoResponse
{ public:
    std::vector<ns1__slProjAreaInfo*> return_                        0;
    struct soap*                      soap;
};

class ns1__getSLProjDataType
{ public:
    int*                              ppid                           0;
    std::string*                      projAttr                       0;
    struct soap*                      soap;
};

class ns1__getSLProjDataTypeResponse
{ public:
    std::vector<std::string>          return_                        0;
    struct soap*                      soap;
};

class ns1__getSLProjAnalysisInfo
{ public:
    std::vector<int>                  ppidList                       0;
    struct soap*                      soap;
};

class ns1__getSLProjAnalysisInfoResponse
{ public:
    std::vector<ns1__projAttr*>       return_                        0;
    struct soap*                      soap;
};

class ns1__getProjInverseStatus
{ public:
    int*                              ppid                           0;
    std::string*                      attr                           0;
    std::string*                      dataType                       0;
    struct soap*                      soap;
};

class ns1__getProjInverseStatusResponse
{ public:
    ns1__importIcstatus*              return_                        0;
    struct soap*                      soap;
};

class ns1__getSLProjInverseStatus
{ public:
    std::vector<int>                  projxyIdList                   0;
    struct soap*                      soap;
};

class ns1__getSLProjInverseStatusResponse
{ public:
    std::vector<ns1__projInverseStatus*> return_                        0;
    struct soap*                      soap;
};

class ns1__delProjectAttr
{ public:
    int*                              ppid                           0;
    std::vector<std::string>          attrArrays                     0;
    std::string*                      projType                       0;
    struct soap*                      soap;
};

class ns1__delProjectAttrResponse
{ public:
    ns1__attrDeleteResult*            return_                        0;
    struct soap*                      soap;
};

// ---- operations ----

//gsoap ns1 service method-protocol: setSLProjInverseStatus SOAP
//gsoap ns1 service method-style:    setSLProjInverseStatus document
//gsoap ns1 service method-encoding: setSLProjInverseStatus literal
//gsoap ns1 service method-action:   setSLProjInverseStatus ""
int __ns1__setSLProjInverseStatus(ns1__setSLProjInverseStatus* ns1__setSLProjInverseStatus_, ns1__setSLProjInverseStatusResponse& ns1__setSLProjInverseStatusResponse_);

//gsoap ns1 service method-protocol: getSLProjAreaInfo SOAP
//gsoap ns1 service method-style:    getSLProjAreaInfo document
//gsoap ns1 service method-encoding: getSLProjAreaInfo literal
//gsoap ns1 service method-action:   getSLProjAreaInfo ""
int __ns1__getSLProjAreaInfo(ns1__getSLProjAreaInfo* ns1__getSLProjAreaInfo_, ns1__getSLProjAreaInfoResponse& ns1__getSLProjAreaInfoResponse_);

//gsoap ns1 service method-protocol: getSLProjDataType SOAP
//gsoap ns1 service method-style:    getSLProjDataType document
//gsoap ns1 service method-encoding: getSLProjDataType literal
//gsoap ns1 service method-action:   getSLProjDataType ""
int __ns1__getSLProjDataType(ns1__getSLProjDataType* ns1__getSLProjDataType_, ns1__getSLProjDataTypeResponse& ns1__getSLProjDataTypeResponse_);

//gsoap ns1 service method-protocol: getSLProjAnalysisInfo SOAP
//gsoap ns1 service method-style:    getSLProjAnalysisInfo document
//gsoap ns1 service method-encoding: getSLProjAnalysisInfo literal
//gsoap ns1 service method-action:   getSLProjAnalysisInfo ""
int __ns1__getSLProjAnalysisInfo(ns1__getSLProjAnalysisInfo* ns1__getSLProjAnalysisInfo_, ns1__getSLProjAnalysisInfoResponse& ns1__getSLProjAnalysisInfoResponse_);

//gsoap ns1 service method-protocol: getProjInverseStatus SOAP
//gsoap ns1 service method-style:    getProjInverseStatus document
//gsoap ns1 service method-encoding: getProjInverseStatus literal
//gsoap ns1 service method-action:   getProjInverseStatus ""
int __ns1__getProjInverseStatus(ns1__getProjInverseStatus* ns1__getProjInverseStatus_, ns1__getProjInverseStatusResponse& ns1__getProjInverseStatusResponse_);

//gsoap ns1 service method-protocol: getSLProjInverseStatus SOAP
//gsoap ns1 service method-style:    getSLProjInverseStatus document
//gsoap ns1 service method-encoding: getSLProjInverseStatus literal
//gsoap ns1 service method-action:   getSLProjInverseStatus ""
int __ns1__getSLProjInverseStatus(ns1__getSLProjInverseStatus* ns1__getSLProjInverseStatus_, ns1__getSLProjInverseStatusResponse& ns1__getSLProjInverseStatusResponse_);

//gsoap ns1 service method-protocol: delProjectAttr SOAP
//gsoap ns1 service method-style:    delProjectAttr document
//gsoap ns1 service method-encoding: delProjectAttr literal
//gsoap ns1 service method-action:   delProjectAttr ""
int __ns1__delProjectAttr(ns1__delProjectAttr* ns1__delProjectAttr_, ns1__delProjectAttrResponse& ns1__delProjectAttrResponse_);

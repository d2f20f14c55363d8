// gSOAP interface of the operation-log web service (path "/qx/webservice/sys/logService").
// soapcpp2 turns it into the client proxy of SvcOpLog and the skeleton of PlatformServer's
// operation-log service; see cmake/Gsoap.cmake. Members are written in declaration order, child
// elements are unqualified, only the operation and response elements carry ns1. Optional members
// are pointers (absent when null), required values plain members (always written), repeated
// elements vectors (one element per item, no wrapper).

//gsoap ns1 service name:      LogWebServiceServiceSoapBinding
//gsoap ns1 service type:      LogWebService
//gsoap ns1 service port:      http://127.0.0.1:8080/qx/webservice/sys/logService
//gsoap ns1 service namespace: http://logService.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://logService.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

#import "stlvector.h"

class ns1__stpsDept
{ public:
    int                               NDeptID                        1;
    int                               proxyId                        1;
    struct soap*                      soap;
};

class ns1__stLogInput
{ public:
    std::string*                      NFuncFlag                      0;
    int                               NOperType                      1;
    std::string*                      SOperDesc                      0;
    std::vector<ns1__stpsDept*>       stPSDeptList                   0;
    struct soap*                      soap;
};

class ns1__stOperLog
{ public:
    std::string*                      SDateTime                      0;
    std::string*                      SFuncDesc                      0;
    std::string*                      SOperDesc                      0;
    std::string*                      SUserName                      0;
    struct soap*                      soap;
};

class ns1__stOperResult
{ public:
    int                               NTotalRow                      1;
    std::vector<ns1__stOperLog*>      stOperLogList                  0;
    struct soap*                      soap;
};

class ns1__dimFilter
{ public:
    std::string*                      filterName                     0;
    int                               NFilterMode                    1;
    std::vector<std::string>          vctFact                        0;
    struct soap*                      soap;
};

class ns1__logInfo
{ public:
    std::string*                      exnetIPAddr                    0;
    std::string*                      innetIPAddr                    0;
    int*                              logId                          0;
    std::string*                      remarks                        0;
    std::string*                      userOperate                    0;
    std::string*                      username                       0;
    struct soap*                      soap;
};

class ns1__logInfoAndPage
{ public:
    int                               count                          1;
    std::vector<ns1__logInfo*>        logList                        0;
    int                               pageCount                      1;
    struct soap*                      soap;
};

class ns1__addOperLogInfo
{ public:
    ns1__stLogInput*                  logInfo                        0;
    struct soap*                      soap;
};

class ns1__addOperLogInfoResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

class ns1__getOperLogByPSID
{ public:
    std::vector<ns1__dimFilter*>      vDimFilter                     0;
    int                               nCurPage                       1;
    int                               nCountPerPage                  1;
    struct soap*                      soap;
};

class ns1__getOperLogByPSIDResponse
{ public:
    ns1__stOperResult*                return_                        0;
    struct soap*                      soap;
};

class ns1__getLogInfo
{ public:
    int                               page                           1;
    std::string*                      dateArea                       0;
    int                               pageSize                       1;
    struct soap*                      soap;
};

class ns1__getLogInfoResponse
{ public:
    ns1__logInfoAndPage*              return_                        0;
    struct soap*                      soap;
};

//gsoap ns1 service method-protocol: getLogInfo SOAP
//gsoap ns1 service method-style:    getLogInfo document
//gsoap ns1 service method-encoding: getLogInfo literal
//gsoap ns1 service method-action:   getLogInfo ""
int __ns1__getLogInfo(ns1__getLogInfo* ns1__getLogInfo_, ns1__getLogInfoResponse& ns1__getLogInfoResponse_);

//gsoap ns1 service method-protocol: getOperLogByPSID SOAP
//gsoap ns1 service method-style:    getOperLogByPSID document
//gsoap ns1 service method-encoding: getOperLogByPSID literal
//gsoap ns1 service method-action:   getOperLogByPSID ""
int __ns1__getOperLogByPSID(ns1__getOperLogByPSID* ns1__getOperLogByPSID_, ns1__getOperLogByPSIDResponse& ns1__getOperLogByPSIDResponse_);

//gsoap ns1 service method-protocol: addOperLogInfo SOAP
//gsoap ns1 service method-style:    addOperLogInfo document
//gsoap ns1 service method-encoding: addOperLogInfo literal
//gsoap ns1 service method-action:   addOperLogInfo ""
int __ns1__addOperLogInfo(ns1__addOperLogInfo* ns1__addOperLogInfo_, ns1__addOperLogInfoResponse& ns1__addOperLogInfoResponse_);

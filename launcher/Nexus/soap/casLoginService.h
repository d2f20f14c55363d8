// gSOAP interface of the sign-on service (path "/kvx/webservice/qvws/casLoginService"). soapcpp2
// turns it into Nexus's client and PlatformServer's skeleton; see cmake/Gsoap.cmake. Members are
// written in declaration order, child elements are unqualified, only the operation and response
// elements carry SASS. Optional members are pointers (absent when null), repeated elements vectors.
// The envelope and its fault records are SoapEnv's, shared by every service of the process: a
// fault's "SASS:Exception" detail is kept as the detail's literal content.

//gsoap SASS service name:      CasLoginWebServiceImplServiceSoapBinding
//gsoap SASS service type:      CasLoginWebService
//gsoap SASS service port:      http://127.0.0.1:8080/kvx/webservice/qvws/casLoginService
//gsoap SASS service namespace: http://casLoginService.webservice.platform/
//gsoap SASS service transport: http://schemas.xmlsoap.org/soap/http
//gsoap SASS schema namespace:  http://casLoginService.webservice.platform/
//gsoap SASS schema form:       unqualified
//gsoap SASS service style:     document
//gsoap SASS service encoding:  literal

#import "stlvector.h"

class SASS__companyInfo
{ public:
    int*                              enterpriseId                   0;
    std::string*                      enterpriseName                 0;
    struct soap*                      soap;
};

class SASS__kvxLoginResult
{ public:
    std::string*                      authCodes                      0;
    std::string*                      roleName                       0;
    int*                              userId                         0;
    struct soap*                      soap;
};

class SASS__kvxLoginParam
{ public:
    int*                              epid                           0;
    std::string*                      hardwareCodes                  0;
    std::string*                      innetIp                        0;
    std::string*                      platform                       0;
    std::string*                      version                        0;
    struct soap*                      soap;
};

class SASS__serverURL
{ public:
    std::string*                      serverName                     0;
    std::string*                      serverURL                      0;
    struct soap*                      soap;
};

class SASS__Exception
{ public:
    std::string*                      message                        0;
    struct soap*                      soap;
};

class SASS__casLogout
{ public:
    struct soap*                      soap;
};

class SASS__casLogoutResponse
{ public:
    struct soap*                      soap;
};

class SASS__changeEnterprise
{ public:
    int*                              epid                           0;
    struct soap*                      soap;
};

class SASS__changeEnterpriseResponse
{ public:
    SASS__kvxLoginResult*             return_                        0;
    struct soap*                      soap;
};

class SASS__getCompanyList
{ public:
    struct soap*                      soap;
};

class SASS__getCompanyListResponse
{ public:
    std::vector<SASS__companyInfo*>   return_                        0;
    struct soap*                      soap;
};

class SASS__casLogin
{ public:
    SASS__kvxLoginParam*              param                          0;
    struct soap*                      soap;
};

class SASS__casLoginResponse
{ public:
    SASS__kvxLoginResult*             return_                        0;
    struct soap*                      soap;
};

class SASS__casHeartBeatOnline
{ public:
    struct soap*                      soap;
};

class SASS__casHeartBeatOnlineResponse
{ public:
    struct soap*                      soap;
};

class SASS__getServUrl
{ public:
    struct soap*                      soap;
};

class SASS__getServUrlResponse
{ public:
    std::vector<SASS__serverURL*>     return_                        0;
    struct soap*                      soap;
};

//gsoap SASS service method-protocol: casLogout SOAP
//gsoap SASS service method-style:    casLogout document
//gsoap SASS service method-encoding: casLogout literal
//gsoap SASS service method-action:   casLogout ""
int __SASS__casLogout(SASS__casLogout* SASS__casLogout_, SASS__casLogoutResponse& SASS__casLogoutResponse_);

//gsoap SASS service method-protocol: changeEnterprise SOAP
//gsoap SASS service method-style:    changeEnterprise document
//gsoap SASS service method-encoding: changeEnterprise literal
//gsoap SASS service method-action:   changeEnterprise ""
int __SASS__changeEnterprise(SASS__changeEnterprise* SASS__changeEnterprise_, SASS__changeEnterpriseResponse& SASS__changeEnterpriseResponse_);

//gsoap SASS service method-protocol: getCompanyList SOAP
//gsoap SASS service method-style:    getCompanyList document
//gsoap SASS service method-encoding: getCompanyList literal
//gsoap SASS service method-action:   getCompanyList ""
int __SASS__getCompanyList(SASS__getCompanyList* SASS__getCompanyList_, SASS__getCompanyListResponse& SASS__getCompanyListResponse_);

//gsoap SASS service method-protocol: casLogin SOAP
//gsoap SASS service method-style:    casLogin document
//gsoap SASS service method-encoding: casLogin literal
//gsoap SASS service method-action:   casLogin ""
int __SASS__casLogin(SASS__casLogin* SASS__casLogin_, SASS__casLoginResponse& SASS__casLoginResponse_);

//gsoap SASS service method-protocol: casHeartBeatOnline SOAP
//gsoap SASS service method-style:    casHeartBeatOnline document
//gsoap SASS service method-encoding: casHeartBeatOnline literal
//gsoap SASS service method-action:   casHeartBeatOnline ""
int __SASS__casHeartBeatOnline(SASS__casHeartBeatOnline* SASS__casHeartBeatOnline_, SASS__casHeartBeatOnlineResponse& SASS__casHeartBeatOnlineResponse_);

//gsoap SASS service method-protocol: getServUrl SOAP
//gsoap SASS service method-style:    getServUrl document
//gsoap SASS service method-encoding: getServUrl literal
//gsoap SASS service method-action:   getServUrl ""
int __SASS__getServUrl(SASS__getServUrl* SASS__getServUrl_, SASS__getServUrlResponse& SASS__getServUrlResponse_);

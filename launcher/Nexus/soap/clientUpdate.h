// gSOAP interface of the newer client-update service (path
// "/kvxcommon/webservice/common/clientUpdate"). soapcpp2 turns it into Nexus's client and
// PlatformServer's skeleton; see cmake/Gsoap.cmake. Members are written in declaration order, child
// elements are unqualified, only the operation and response elements carry CUpdate. Optional members
// are pointers (absent when null), required values plain members (always written), repeated elements
// vectors. A fault's "CUpdate:Exception" detail is kept as SoapEnv's detail's literal content.

//gsoap CUpdate service name:      ClientUpdateWebServiceImplServiceSoapBinding
//gsoap CUpdate service type:      ClientUpdateWebService
//gsoap CUpdate service port:      http://127.0.0.1:8080/kvxcommon/webservice/common/clientUpdate
//gsoap CUpdate service namespace: http://clientUpdate.webservice.platform/
//gsoap CUpdate service transport: http://schemas.xmlsoap.org/soap/http
//gsoap CUpdate schema namespace:  http://clientUpdate.webservice.platform/
//gsoap CUpdate schema form:       unqualified
//gsoap CUpdate service style:     document
//gsoap CUpdate service encoding:  literal

#import "stlvector.h"

typedef long long xsd__long;
typedef bool xsd__boolean;

class CUpdate__clientUpgradeParam
{ public:
    std::string*                      platform                       0;
    int*                              productId                      0;
    std::string*                      startVersion                   0;
    std::string*                      toVersion                      0;
    std::string*                      username                       0;
    struct soap*                      soap;
};

class CUpdate__upgradeDownloadInfo
{ public:
    std::string*                      blockInfo                      0;
    std::string*                      fileMd5                        0;
    xsd__long                         fileSize                       1;
    xsd__boolean                      incremental                    1;
    std::string*                      p2pServerURL                   0;
    std::vector<std::string>          urlList                        0;
    struct soap*                      soap;
};

class CUpdate__clientUpgradeInfo
{ public:
    std::string*                      description                    0;
    CUpdate__upgradeDownloadInfo*     downloadInfo                   0;
    std::string*                      explainURL                     0;
    time_t*                           publishTime                    0;
    std::string*                      title                          0;
    struct soap*                      soap;
};

class CUpdate__Exception
{ public:
    std::string*                      message                        0;
    struct soap*                      soap;
};

class CUpdate__getServerVersion
{ public:
    std::string*                      username                       0;
    int*                              productId                      0;
    struct soap*                      soap;
};

class CUpdate__getServerVersionResponse
{ public:
    std::string*                      return_                        0;
    struct soap*                      soap;
};

class CUpdate__getClientUpgradeInfo
{ public:
    CUpdate__clientUpgradeParam*      param                          0;
    struct soap*                      soap;
};

class CUpdate__getClientUpgradeInfoResponse
{ public:
    CUpdate__clientUpgradeInfo*       return_                        0;
    struct soap*                      soap;
};

//gsoap CUpdate service method-protocol: getServerVersion SOAP
//gsoap CUpdate service method-style:    getServerVersion document
//gsoap CUpdate service method-encoding: getServerVersion literal
//gsoap CUpdate service method-action:   getServerVersion ""
int __CUpdate__getServerVersion(CUpdate__getServerVersion* CUpdate__getServerVersion_, CUpdate__getServerVersionResponse& CUpdate__getServerVersionResponse_);

//gsoap CUpdate service method-protocol: getClientUpgradeInfo SOAP
//gsoap CUpdate service method-style:    getClientUpgradeInfo document
//gsoap CUpdate service method-encoding: getClientUpgradeInfo literal
//gsoap CUpdate service method-action:   getClientUpgradeInfo ""
int __CUpdate__getClientUpgradeInfo(CUpdate__getClientUpgradeInfo* CUpdate__getClientUpgradeInfo_, CUpdate__getClientUpgradeInfoResponse& CUpdate__getClientUpgradeInfoResponse_);

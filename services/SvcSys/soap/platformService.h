// gSOAP interface of the platform service that the web-service core's built-in module calls
// (path "/qx/webservice/sys/platformService"). soapcpp2 turns it into the module's client proxy and
// the skeleton of PlatformServer's half; see cmake/Gsoap.cmake. Members are written in declaration
// order, child elements unqualified, only the operation and response elements carry ns1. The
// getServUrl messages are those of the extraction service.

//gsoap ns1 service name:      PlatformServiceSoapBinding
//gsoap ns1 service type:      PlatformService
//gsoap ns1 service port:      http://127.0.0.1:8080/qx/webservice/sys/platformService
//gsoap ns1 service namespace: http://platformService.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://platformService.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

#import "stlvector.h"

// ---- records ----

class ns1__serverURL
{ public:
    std::string*                      serverName                     0;
    std::string*                      serverURL                      0;
    struct soap*                      soap;
};

class ns1__errInfo
{ public:
    std::string*                      key                            0;
    std::string*                      title                          0;
    std::string*                      description                    0;
    std::string*                      advice                         0;
    struct soap*                      soap;
};

class ns1__consumItem
{ public:
    std::string*                      prof                           0;
    std::string*                      comClass                       0;
    std::string*                      metaClass                      0;
    std::string*                      name                           0;
    std::string*                      unit                           0;
    struct soap*                      soap;
};

class ns1__attachItem
{ public:
    std::string*                      prof                           0;
    std::string*                      type                           0;
    std::string*                      name                           0;
    std::string*                      unit                           0;
    struct soap*                      soap;
};

// ---- messages ----

class ns1__compareVersion
{ public:
    std::string*                      version                        0;
    struct soap*                      soap;
};
class ns1__compareVersionResponse
{ public:
    int                               result                         1;
    std::string*                      clientVersion                  0;
    struct soap*                      soap;
};

class ns1__downLoad
{ public:
    std::string*                      text1                          0;
    std::string*                      text2                          0;
    std::string*                      text3                          0;
    int                               number                         1;
    struct soap*                      soap;
};
class ns1__downLoadResponse
{ public:
    struct soap*                      soap;
};

class ns1__getServUrl
{ public:
    std::vector<std::string>          serverNames                    0;
    struct soap*                      soap;
};
class ns1__getServUrlResponse
{ public:
    std::vector<ns1__serverURL*>      return_                        0;
    struct soap*                      soap;
};

class ns1__getErrInfo
{ public:
    struct soap*                      soap;
};
class ns1__getErrInfoResponse
{ public:
    std::vector<ns1__errInfo*>        return_                        0;
    struct soap*                      soap;
};

class ns1__startPlanTaskTimeSyn
{ public:
    int                               planId                         1;
    std::string*                      extractUrl                     0;
    struct soap*                      soap;
};
class ns1__startPlanTaskTimeSynResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

class ns1__getConsumItemCount
{ public:
    std::vector<int>                  ppids                          0;
    int*                              type                           0;
    struct soap*                      soap;
};
class ns1__getConsumItemCountResponse
{ public:
    int                               return_                        1;
    struct soap*                      soap;
};

class ns1__getAttachItemCount
{ public:
    std::vector<int>                  ppids                          0;
    struct soap*                      soap;
};
class ns1__getAttachItemCountResponse
{ public:
    int                               return_                        1;
    struct soap*                      soap;
};

class ns1__getConsumProfList
{ public:
    std::vector<int>                  ppids                          0;
    int*                              type                           0;
    struct soap*                      soap;
};
class ns1__getConsumProfListResponse
{ public:
    std::vector<std::string>          return_                        0;
    struct soap*                      soap;
};

class ns1__getAttachProfList
{ public:
    std::vector<int>                  ppids                          0;
    struct soap*                      soap;
};
class ns1__getAttachProfListResponse
{ public:
    std::vector<std::string>          return_                        0;
    struct soap*                      soap;
};

class ns1__getConsumSubItem
{ public:
    int                               userId                         1;
    std::string*                      item                           0;
    int                               type                           1;
    struct soap*                      soap;
};
class ns1__getConsumSubItemResponse
{ public:
    std::vector<ns1__consumItem*>     return_                        0;
    struct soap*                      soap;
};

class ns1__getAttachSubItem
{ public:
    int                               userId                         1;
    std::string*                      item                           0;
    int                               third                          1;
    struct soap*                      soap;
};
class ns1__getAttachSubItemResponse
{ public:
    std::vector<ns1__attachItem*>     return_                        0;
    struct soap*                      soap;
};

// ---- operations ----

//gsoap ns1 service method-protocol: compareVersion SOAP
//gsoap ns1 service method-style:    compareVersion document
//gsoap ns1 service method-encoding: compareVersion literal
//gsoap ns1 service method-action:   compareVersion ""
int __ns1__compareVersion(ns1__compareVersion* ns1__compareVersion_, ns1__compareVersionResponse& ns1__compareVersionResponse_);

//gsoap ns1 service method-protocol: downLoad SOAP
//gsoap ns1 service method-style:    downLoad document
//gsoap ns1 service method-encoding: downLoad literal
//gsoap ns1 service method-action:   downLoad ""
int __ns1__downLoad(ns1__downLoad* ns1__downLoad_, ns1__downLoadResponse& ns1__downLoadResponse_);

//gsoap ns1 service method-protocol: getServUrl SOAP
//gsoap ns1 service method-style:    getServUrl document
//gsoap ns1 service method-encoding: getServUrl literal
//gsoap ns1 service method-action:   getServUrl ""
int __ns1__getServUrl(ns1__getServUrl* ns1__getServUrl_, ns1__getServUrlResponse& ns1__getServUrlResponse_);

//gsoap ns1 service method-protocol: getErrInfo SOAP
//gsoap ns1 service method-style:    getErrInfo document
//gsoap ns1 service method-encoding: getErrInfo literal
//gsoap ns1 service method-action:   getErrInfo ""
int __ns1__getErrInfo(ns1__getErrInfo* ns1__getErrInfo_, ns1__getErrInfoResponse& ns1__getErrInfoResponse_);

//gsoap ns1 service method-protocol: startPlanTaskTimeSyn SOAP
//gsoap ns1 service method-style:    startPlanTaskTimeSyn document
//gsoap ns1 service method-encoding: startPlanTaskTimeSyn literal
//gsoap ns1 service method-action:   startPlanTaskTimeSyn ""
int __ns1__startPlanTaskTimeSyn(ns1__startPlanTaskTimeSyn* ns1__startPlanTaskTimeSyn_, ns1__startPlanTaskTimeSynResponse& ns1__startPlanTaskTimeSynResponse_);

//gsoap ns1 service method-protocol: getConsumItemCount SOAP
//gsoap ns1 service method-style:    getConsumItemCount document
//gsoap ns1 service method-encoding: getConsumItemCount literal
//gsoap ns1 service method-action:   getConsumItemCount ""
int __ns1__getConsumItemCount(ns1__getConsumItemCount* ns1__getConsumItemCount_, ns1__getConsumItemCountResponse& ns1__getConsumItemCountResponse_);

//gsoap ns1 service method-protocol: getAttachItemCount SOAP
//gsoap ns1 service method-style:    getAttachItemCount document
//gsoap ns1 service method-encoding: getAttachItemCount literal
//gsoap ns1 service method-action:   getAttachItemCount ""
int __ns1__getAttachItemCount(ns1__getAttachItemCount* ns1__getAttachItemCount_, ns1__getAttachItemCountResponse& ns1__getAttachItemCountResponse_);

//gsoap ns1 service method-protocol: getConsumProfList SOAP
//gsoap ns1 service method-style:    getConsumProfList document
//gsoap ns1 service method-encoding: getConsumProfList literal
//gsoap ns1 service method-action:   getConsumProfList ""
int __ns1__getConsumProfList(ns1__getConsumProfList* ns1__getConsumProfList_, ns1__getConsumProfListResponse& ns1__getConsumProfListResponse_);

//gsoap ns1 service method-protocol: getAttachProfList SOAP
//gsoap ns1 service method-style:    getAttachProfList document
//gsoap ns1 service method-encoding: getAttachProfList literal
//gsoap ns1 service method-action:   getAttachProfList ""
int __ns1__getAttachProfList(ns1__getAttachProfList* ns1__getAttachProfList_, ns1__getAttachProfListResponse& ns1__getAttachProfListResponse_);

//gsoap ns1 service method-protocol: getConsumSubItem SOAP
//gsoap ns1 service method-style:    getConsumSubItem document
//gsoap ns1 service method-encoding: getConsumSubItem literal
//gsoap ns1 service method-action:   getConsumSubItem ""
int __ns1__getConsumSubItem(ns1__getConsumSubItem* ns1__getConsumSubItem_, ns1__getConsumSubItemResponse& ns1__getConsumSubItemResponse_);

//gsoap ns1 service method-protocol: getAttachSubItem SOAP
//gsoap ns1 service method-style:    getAttachSubItem document
//gsoap ns1 service method-encoding: getAttachSubItem literal
//gsoap ns1 service method-action:   getAttachSubItem ""
int __ns1__getAttachSubItem(ns1__getAttachSubItem* ns1__getAttachSubItem_, ns1__getAttachSubItemResponse& ns1__getAttachSubItemResponse_);


// gSOAP interface of the extract-import service (path "/data/webservice/extract/extractDataService").
// soapcpp2 turns it into the proxy of SvcExtractFeed and the skeleton of PlatformServer's
// extract-import half; see cmake/Gsoap.cmake. Element names, order and spelling below are the wire:
// members are written in declaration order, child elements are unqualified, only the operation and
// response elements carry ns1. Optional members are pointers (absent when null), required values
// plain members (always written), repeated elements vectors (one element per item, no wrapper). The
// caller's account travels in the SOAP header of the shared envelope (platform/soapenv/env.h).

//gsoap ns1 service name:      ExtractMutualWebServiceImplServiceSoapBinding
//gsoap ns1 service type:      ExtractDataService
//gsoap ns1 service port:      http://127.0.0.1:8080/data/webservice/extract/extractDataService
//gsoap ns1 service namespace: http://extractdata.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://extractdata.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

#import "stlvector.h"

class ns1__blockCheckCode
{ public:
    std::string*                      checkSum                       0;
    std::string*                      comIndex                       0;
    std::string*                      floor                          0;
    struct soap*                      soap;
};

class ns1__dimCheckCode
{ public:
    std::string*                      checkSum                       0;
    std::string*                      dimType                        0;
    struct soap*                      soap;
};

// Both lists are repeated elements; every "bkCodeList" comes before every "dkCodeList".
class ns1__checkCodeInfo
{ public:
    std::vector<ns1__blockCheckCode*> bkCodeList                     0;
    std::vector<ns1__dimCheckCode*>   dkCodeList                     0;
    struct soap*                      soap;
};

class ns1__paramBean
{ public:
    std::string*                      paramName                      0;
    std::string*                      paramVal                       0;
    struct soap*                      soap;
};

class ns1__importParam
{ public:
    ns1__checkCodeInfo*               ckInfo                         0;
    int                               clientType                     1;
    int                               dataVer                        1;
    std::string*                      extractVer                     0;
    std::string*                      importFile                     0;
    std::string*                      md5                            0;
    std::vector<ns1__paramBean*>      params                         0;
    std::string*                      projType                       0;
    int                               proxyID                        1;
    struct soap*                      soap;
};

class ns1__importExtractData
{ public:
    ns1__importParam*                 importParam                    0;
    struct soap*                      soap;
};

class ns1__importExtractDataResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

class ns1__startInverseCompute
{ public:
    std::string*                      dataType                       0;
    std::string*                      fileUuid                       0;
    std::vector<ns1__paramBean*>      params                         0;
    struct soap*                      soap;
};

class ns1__startInverseComputeResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

class ns1__projUpgradeInfo
{ public:
    std::string*                      fileuuid                       0;
    int                               ppid                           1;
    std::string*                      projType                       0;
    struct soap*                      soap;
};

class ns1__loadBVCompnameUpgrade
{ public:
    ns1__projUpgradeInfo*             param                          0;
    struct soap*                      soap;
};

class ns1__loadBVCompnameUpgradeResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

//gsoap ns1 service method-protocol: importExtractData SOAP
//gsoap ns1 service method-style:    importExtractData document
//gsoap ns1 service method-encoding: importExtractData literal
//gsoap ns1 service method-action:   importExtractData ""
int __ns1__importExtractData(ns1__importExtractData* ns1__importExtractData_, ns1__importExtractDataResponse& ns1__importExtractDataResponse_);

//gsoap ns1 service method-protocol: startInverseCompute SOAP
//gsoap ns1 service method-style:    startInverseCompute document
//gsoap ns1 service method-encoding: startInverseCompute literal
//gsoap ns1 service method-action:   startInverseCompute ""
int __ns1__startInverseCompute(ns1__startInverseCompute* ns1__startInverseCompute_, ns1__startInverseComputeResponse& ns1__startInverseComputeResponse_);

//gsoap ns1 service method-protocol: loadBVCompnameUpgrade SOAP
//gsoap ns1 service method-style:    loadBVCompnameUpgrade document
//gsoap ns1 service method-encoding: loadBVCompnameUpgrade literal
//gsoap ns1 service method-action:   loadBVCompnameUpgrade ""
int __ns1__loadBVCompnameUpgrade(ns1__loadBVCompnameUpgrade* ns1__loadBVCompnameUpgrade_, ns1__loadBVCompnameUpgradeResponse& ns1__loadBVCompnameUpgradeResponse_);

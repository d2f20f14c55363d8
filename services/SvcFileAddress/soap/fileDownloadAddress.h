// gSOAP interface of the download-address service (path "/QVFQ/webservice/address/fileDownloadAddress").
// soapcpp2 turns it into the proxy of SvcFileAddress and the skeleton of PlatformServer's
// download-address half; see cmake/Gsoap.cmake. Members are written in declaration order, child
// elements are unqualified, only the operation and response elements carry ns1; optional members
// are pointers (absent when null), repeated elements vectors.

//gsoap ns1 service name:      FileDownloadAddressWebserviceImplServiceSoapBinding
//gsoap ns1 service type:      FileDownloadAddressWebservice
//gsoap ns1 service port:      http://127.0.0.1:8080/QVFQ/webservice/address/fileDownloadAddress
//gsoap ns1 service namespace: http://fileaddress.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://fileaddress.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

#import "stlvector.h"

class ns1__downloadAddrInfo
{ public:
    std::string*                      blockInfo                      0;
    std::string*                      p2pServerURL                   0;
    std::vector<std::string>          urlList                        0;
    struct soap*                      soap;
};

class ns1__viewInfo
{ public:
    std::string*                      fileName                       0;
    std::string*                      uuid                           0;
    struct soap*                      soap;
};

class ns1__getBlockFileAddress
{ public:
    std::string*                      uuid                           0;
    int*                              type                           0;
    struct soap*                      soap;
};

class ns1__getBlockFileAddressResponse
{ public:
    ns1__downloadAddrInfo*            return_                        0;
    struct soap*                      soap;
};

class ns1__getDocFileDownloadAddress
{ public:
    std::string*                      uuid                           0;
    struct soap*                      soap;
};

class ns1__getDocFileDownloadAddressResponse
{ public:
    std::string*                      return_                        0;
    struct soap*                      soap;
};

class ns1__getDocRequestUrl
{ public:
    ns1__viewInfo*                    viewInfo                       0;
    struct soap*                      soap;
};

class ns1__getDocRequestUrlResponse
{ public:
    std::string*                      return_                        0;
    struct soap*                      soap;
};

//gsoap ns1 service method-protocol: getBlockFileAddress SOAP
//gsoap ns1 service method-style:    getBlockFileAddress document
//gsoap ns1 service method-encoding: getBlockFileAddress literal
//gsoap ns1 service method-action:   getBlockFileAddress ""
int __ns1__getBlockFileAddress(ns1__getBlockFileAddress* ns1__getBlockFileAddress_, ns1__getBlockFileAddressResponse& ns1__getBlockFileAddressResponse_);

//gsoap ns1 service method-protocol: getDocFileDownloadAddress SOAP
//gsoap ns1 service method-style:    getDocFileDownloadAddress document
//gsoap ns1 service method-encoding: getDocFileDownloadAddress literal
//gsoap ns1 service method-action:   getDocFileDownloadAddress ""
int __ns1__getDocFileDownloadAddress(ns1__getDocFileDownloadAddress* ns1__getDocFileDownloadAddress_, ns1__getDocFileDownloadAddressResponse& ns1__getDocFileDownloadAddressResponse_);

//gsoap ns1 service method-protocol: getDocRequestUrl SOAP
//gsoap ns1 service method-style:    getDocRequestUrl document
//gsoap ns1 service method-encoding: getDocRequestUrl literal
//gsoap ns1 service method-action:   getDocRequestUrl ""
int __ns1__getDocRequestUrl(ns1__getDocRequestUrl* ns1__getDocRequestUrl_, ns1__getDocRequestUrlResponse& ns1__getDocRequestUrlResponse_);

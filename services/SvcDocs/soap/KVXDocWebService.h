// gSOAP interface of the block upload service at "/kvxdoc/webservice/KVXDocWebService" (one operation, uploadFile).
// soapcpp2 turns it into the proxy of the client library and the skeleton of PlatformServer's
// upload half; see cmake/Gsoap.cmake. Members are written in declaration order, child elements are
// unqualified, only the operation and response elements carry ns1; optional members are pointers.
// The block travels as an MTOM attachment: a base64Binary with a MIME type goes out as an XOP
// Include of a binary part when the context runs with MTOM. LONG64 is xsd:long.

//gsoap ns1 service name:      KVXDocWebServiceImplServiceSoapBinding
//gsoap ns1 service type:      KVXUploadWebService
//gsoap ns1 service port:      http://127.0.0.1:8080/kvxdoc/webservice/KVXDocWebService
//gsoap ns1 service namespace: http://kvxdoc.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://kvxdoc.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

#import "stlvector.h"

class xsd__base64Binary
{ public:
    unsigned char*                    __ptr;
    int                               __size;
    char*                             id;
    char*                             type;
    char*                             options;
    struct soap*                      soap;
};

class ns1__fieldInfo
{ public:
    std::string*                      name                           0;
    std::string*                      value                          0;
    struct soap*                      soap;
};

class ns1__fsULInfo
{ public:
    std::string*                      epid                           0;
    std::vector<ns1__fieldInfo*>      extInfo                        0;
    std::string*                      extension                      0;
    std::string*                      md5                            0;
    std::string*                      uuid                           0;
    struct soap*                      soap;
};

class ns1__fileULRtn
{ public:
    LONG64                            offset                         1;
    std::string*                      uuid                           0;
    struct soap*                      soap;
};

class ns1__uploadFile
{ public:
    xsd__base64Binary*                dataHandler                    0;
    ns1__fsULInfo*                   fileInfo                       0;
    std::string*                      offset                         0;
    bool*                             bIsOver                        0;
    struct soap*                      soap;
};

class ns1__uploadFileResponse
{ public:
    ns1__fileULRtn*                   return_                        0;
    struct soap*                      soap;
};

//gsoap ns1 service method-protocol: uploadFile SOAP
//gsoap ns1 service method-style:    uploadFile document
//gsoap ns1 service method-encoding: uploadFile literal
//gsoap ns1 service method-action:   uploadFile ""
int __ns1__uploadFile(ns1__uploadFile* ns1__uploadFile_, ns1__uploadFileResponse& ns1__uploadFileResponse_);

// gSOAP interface of the data file upload service (path "/doc/webservice/FileWebService").
// soapcpp2 turns it into the proxy of SvcDataUpload and the skeleton of PlatformServer's upload
// half; see cmake/Gsoap.cmake. Members are written in declaration order, child elements are
// unqualified, only the operation and response elements carry ns1. The block travels as an MTOM
// attachment; the caller's account travels in the SOAP header of the shared envelope.

//gsoap ns1 service name:      FileWebServiceImplServiceSoapBinding
//gsoap ns1 service type:      FileWebService
//gsoap ns1 service port:      http://127.0.0.1:8080/doc/webservice/FileWebService
//gsoap ns1 service namespace: http://docfile.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://docfile.webservice.platform/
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

class ns1__uploadFile
{ public:
    xsd__base64Binary*                dataHandler                    0;
    std::string*                      uuid                           0;
    std::string*                      offset                         0;
    bool*                             isOver                         0;
    int                               fileType                       1;
    struct soap*                      soap;
};

class ns1__uploadFileResponse
{ public:
    LONG64                            return_                        1;
    struct soap*                      soap;
};

class ns1__deleteFile
{ public:
    std::vector<std::string>          uuids                          0;
    struct soap*                      soap;
};

class ns1__deleteFileResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

//gsoap ns1 service method-protocol: uploadFile SOAP
//gsoap ns1 service method-style:    uploadFile document
//gsoap ns1 service method-encoding: uploadFile literal
//gsoap ns1 service method-action:   uploadFile ""
int __ns1__uploadFile(ns1__uploadFile* ns1__uploadFile_, ns1__uploadFileResponse& ns1__uploadFileResponse_);

//gsoap ns1 service method-protocol: deleteFile SOAP
//gsoap ns1 service method-style:    deleteFile document
//gsoap ns1 service method-encoding: deleteFile literal
//gsoap ns1 service method-action:   deleteFile ""
int __ns1__deleteFile(ns1__deleteFile* ns1__deleteFile_, ns1__deleteFileResponse& ns1__deleteFileResponse_);

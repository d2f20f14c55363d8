// gSOAP interface of the file service (path "/enterprise/webservice/qvsca/fileService").
// soapcpp2 turns it into the proxy of SvcFiles and the skeleton of PlatformServer's file half;
// see cmake/Gsoap.cmake. Members are written in declaration order, child elements are
// unqualified, only the operation and response elements carry ns1; optional members are pointers
// (absent when null), repeated elements vectors. libDownloadInfo and zjLibDownloadInfo derive
// from downLoadInfo: written with their xsi:type, and read by it where a downLoadInfo is declared.

//gsoap ns1 service name:      FileSCAServiceImplServiceSoapBinding
//gsoap ns1 service type:      FileSCAService
//gsoap ns1 service port:      http://127.0.0.1:8080/enterprise/webservice/qvsca/fileService
//gsoap ns1 service namespace: http://fileservice.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://fileservice.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

#import "stlvector.h"

class ns1__uploadUserInfo
{ public:
    int                               enterpriseId                   1;
    std::string*                      password                       0;
    std::string*                      username                       0;
    struct soap*                      soap;
};

// projVersion sorts before projmemo (capitals first); uploadusrname is spelt so.
class ns1__uploadProInfo
{ public:
    time_t*                           createdate                     0;
    int*                              deptId                         0;
    std::string*                      description                    0;
    int                               fileSize                       1;
    std::string*                      guid                           0;
    std::string*                      md5                            0;
    std::string*                      orifilename                    0;
    std::string*                      projVersion                    0;
    std::string*                      projmemo                       0;
    std::string*                      projname                       0;
    std::string*                      projtype                       0;
    int*                              proxyId                        0;
    int*                              status                         0;
    std::string*                      uploadusrname                  0;
    std::string*                      uuid                           0;
    struct soap*                      soap;
};

class ns1__proInfo
{ public:
    time_t*                           createdate                     0;
    std::string*                      createdateStr                  0;
    int*                              deptId                         0;
    std::string*                      guid                           0;
    std::string*                      md5                            0;
    std::string*                      processStatus                  0;
    int*                              progress                       0;
    int*                              projClassify                   0;
    int*                              projId                         0;
    std::string*                      projmemo                       0;
    std::string*                      projname                       0;
    int*                              projsize                       0;
    std::string*                      projtype                       0;
    int*                              proxyId                        0;
    int*                              status                         0;
    time_t*                           uploaddate                     0;
    std::string*                      uploaddateStr                  0;
    std::string*                      uploadusrname                  0;
    int*                              zjCount                        0;
    struct soap*                      soap;
};

class ns1__downLoadInfo
{ public:
    std::string*                      blockInfo                      0;
    bool                              incremental                    1;
    std::string*                      p2pServerURL                   0;
    std::vector<std::string>          urlList                        0;
    struct soap*                      soap;
};

class ns1__libDownloadInfo : public ns1__downLoadInfo
{ public:
    bool                              same                           1;
};

class ns1__zjLibDownloadInfo : public ns1__downLoadInfo
{ public:
    bool                              canFindLib                     1;
    bool                              compress                       1;
    bool                              same                           1;
    std::string*                      smallVersion                   0;
};

class ns1__uploadComplete
{ public:
    ns1__uploadProInfo*               uploadProInfo                  0;
    ns1__uploadUserInfo*              userInfo                       0;
    struct soap*                      soap;
};

class ns1__uploadCompleteResponse
{ public:
    ns1__proInfo*                     return_                        0;
    struct soap*                      soap;
};

class ns1__getFileServerUrl
{ public:
    struct soap*                      soap;
};

class ns1__getFileServerUrlResponse
{ public:
    std::string*                      return_                        0;
    struct soap*                      soap;
};

class ns1__getProjDLInfo
{ public:
    int                               projId                         1;
    struct soap*                      soap;
};

class ns1__getProjDLInfoResponse
{ public:
    ns1__downLoadInfo*                return_                        0;
    struct soap*                      soap;
};

class ns1__getProj3DDLInfo
{ public:
    int*                              ppid                           0;
    struct soap*                      soap;
};

class ns1__getProj3DDLInfoResponse
{ public:
    ns1__downLoadInfo*                return_                        0;
    struct soap*                      soap;
};

class ns1__getUnitProj3DDLInfo
{ public:
    std::string*                      unitProjKey                    0;
    struct soap*                      soap;
};

class ns1__getUnitProj3DDLInfoResponse
{ public:
    ns1__downLoadInfo*                return_                        0;
    struct soap*                      soap;
};

class ns1__getToZjFileInfo
{ public:
    std::string*                      fileUuid                       0;
    struct soap*                      soap;
};

class ns1__getToZjFileInfoResponse
{ public:
    ns1__downLoadInfo*                return_                        0;
    struct soap*                      soap;
};

class ns1__downloadlist
{ public:
    std::string*                      projId                         0;
    std::string*                      username                       0;
    std::string*                      status                         0;
    std::string*                      enterpriseId                   0;
    struct soap*                      soap;
};

class ns1__downloadlistResponse
{ public:
    struct soap*                      soap;
};

class ns1__deleteProxyProject
{ public:
    ns1__uploadUserInfo*              userInfo                       0;
    int                               proxyId                        1;
    struct soap*                      soap;
};

class ns1__deleteProxyProjectResponse
{ public:
    struct soap*                      soap;
};

class ns1__getStdLibDLInfo
{ public:
    std::string*                      libName                        0;
    std::string*                      libType                        0;
    std::string*                      profession                     0;
    std::string*                      md5                            0;
    struct soap*                      soap;
};

class ns1__getStdLibDLInfoResponse
{ public:
    ns1__libDownloadInfo*             return_                        0;
    struct soap*                      soap;
};

class ns1__getZJStdLibDLInfo
{ public:
    std::string*                      libGuid                        0;
    int                               bigVersion                     1;
    std::string*                      smallVersion                   0;
    std::string*                      libType                        0;
    struct soap*                      soap;
};

class ns1__getZJStdLibDLInfoResponse
{ public:
    ns1__zjLibDownloadInfo*           return_                        0;
    struct soap*                      soap;
};

//gsoap ns1 service method-protocol: uploadComplete SOAP
//gsoap ns1 service method-style:    uploadComplete document
//gsoap ns1 service method-encoding: uploadComplete literal
//gsoap ns1 service method-action:   uploadComplete ""
int __ns1__uploadComplete(ns1__uploadComplete* ns1__uploadComplete_, ns1__uploadCompleteResponse& ns1__uploadCompleteResponse_);

//gsoap ns1 service method-protocol: getFileServerUrl SOAP
//gsoap ns1 service method-style:    getFileServerUrl document
//gsoap ns1 service method-encoding: getFileServerUrl literal
//gsoap ns1 service method-action:   getFileServerUrl ""
int __ns1__getFileServerUrl(ns1__getFileServerUrl* ns1__getFileServerUrl_, ns1__getFileServerUrlResponse& ns1__getFileServerUrlResponse_);

//gsoap ns1 service method-protocol: getProjDLInfo SOAP
//gsoap ns1 service method-style:    getProjDLInfo document
//gsoap ns1 service method-encoding: getProjDLInfo literal
//gsoap ns1 service method-action:   getProjDLInfo ""
int __ns1__getProjDLInfo(ns1__getProjDLInfo* ns1__getProjDLInfo_, ns1__getProjDLInfoResponse& ns1__getProjDLInfoResponse_);

//gsoap ns1 service method-protocol: getProj3DDLInfo SOAP
//gsoap ns1 service method-style:    getProj3DDLInfo document
//gsoap ns1 service method-encoding: getProj3DDLInfo literal
//gsoap ns1 service method-action:   getProj3DDLInfo ""
int __ns1__getProj3DDLInfo(ns1__getProj3DDLInfo* ns1__getProj3DDLInfo_, ns1__getProj3DDLInfoResponse& ns1__getProj3DDLInfoResponse_);

//gsoap ns1 service method-protocol: getUnitProj3DDLInfo SOAP
//gsoap ns1 service method-style:    getUnitProj3DDLInfo document
//gsoap ns1 service method-encoding: getUnitProj3DDLInfo literal
//gsoap ns1 service method-action:   getUnitProj3DDLInfo ""
int __ns1__getUnitProj3DDLInfo(ns1__getUnitProj3DDLInfo* ns1__getUnitProj3DDLInfo_, ns1__getUnitProj3DDLInfoResponse& ns1__getUnitProj3DDLInfoResponse_);

//gsoap ns1 service method-protocol: getToZjFileInfo SOAP
//gsoap ns1 service method-style:    getToZjFileInfo document
//gsoap ns1 service method-encoding: getToZjFileInfo literal
//gsoap ns1 service method-action:   getToZjFileInfo ""
int __ns1__getToZjFileInfo(ns1__getToZjFileInfo* ns1__getToZjFileInfo_, ns1__getToZjFileInfoResponse& ns1__getToZjFileInfoResponse_);

//gsoap ns1 service method-protocol: downloadlist SOAP
//gsoap ns1 service method-style:    downloadlist document
//gsoap ns1 service method-encoding: downloadlist literal
//gsoap ns1 service method-action:   downloadlist ""
int __ns1__downloadlist(ns1__downloadlist* ns1__downloadlist_, ns1__downloadlistResponse& ns1__downloadlistResponse_);

//gsoap ns1 service method-protocol: deleteProxyProject SOAP
//gsoap ns1 service method-style:    deleteProxyProject document
//gsoap ns1 service method-encoding: deleteProxyProject literal
//gsoap ns1 service method-action:   deleteProxyProject ""
int __ns1__deleteProxyProject(ns1__deleteProxyProject* ns1__deleteProxyProject_, ns1__deleteProxyProjectResponse& ns1__deleteProxyProjectResponse_);

//gsoap ns1 service method-protocol: getStdLibDLInfo SOAP
//gsoap ns1 service method-style:    getStdLibDLInfo document
//gsoap ns1 service method-encoding: getStdLibDLInfo literal
//gsoap ns1 service method-action:   getStdLibDLInfo ""
int __ns1__getStdLibDLInfo(ns1__getStdLibDLInfo* ns1__getStdLibDLInfo_, ns1__getStdLibDLInfoResponse& ns1__getStdLibDLInfoResponse_);

//gsoap ns1 service method-protocol: getZJStdLibDLInfo SOAP
//gsoap ns1 service method-style:    getZJStdLibDLInfo document
//gsoap ns1 service method-encoding: getZJStdLibDLInfo literal
//gsoap ns1 service method-action:   getZJStdLibDLInfo ""
int __ns1__getZJStdLibDLInfo(ns1__getZJStdLibDLInfo* ns1__getZJStdLibDLInfo_, ns1__getZJStdLibDLInfoResponse& ns1__getZJStdLibDLInfoResponse_);

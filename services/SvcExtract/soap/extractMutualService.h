// gSOAP interface of the extraction service (paths "/qx/webservice/extract/extractMutualService" and
// "/data/webservice/extract/extractMutualService"). soapcpp2 turns it into the proxy of SvcExtract and
// the skeleton of PlatformServer's extraction service; see cmake/Gsoap.cmake. Element names, order,
// kinds and spelling below are the wire: members are written in declaration order, child elements
// are unqualified, only the operation and response elements carry ns1. Optional members are
// pointers (absent when null), required values plain members (always written), repeated elements
// vectors (one element per item, no wrapper). LONG64 is xsd:long. The identity of a call travels in
// the SOAP header of the shared envelope (platform/soapenv/env.h).

//gsoap ns1 service name:      ExtractMutualSCAServiceImplServiceSoapBinding
//gsoap ns1 service type:      ExtractMutualService
//gsoap ns1 service port:      http://127.0.0.1:8080/data/webservice/extract/extractMutualService
//gsoap ns1 service namespace: http://extractMutualService.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://extractMutualService.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

#import "stlvector.h"

// ---- records (children in the alphabetical order of the schema) ----

class ns1__stCalItemInfo
{ public:
    int                               id                             1;
    int                               NItemCode                      1;
    std::string*                      strItemName                    0;
    struct soap*                      soap;
};

class ns1__projSerialFileInfo
{ public:
    std::string*                      comIndex                       0;
    std::string*                      floor                          0;
    std::string*                      md5                            0;
    std::string*                      type                           0;
    std::string*                      uuid                           0;
    struct soap*                      soap;
};

class ns1__pdfExtractInfo
{ public:
    std::string*                      pdfChecksum                    0;
    std::string*                      pdfFilename                    0;
    int*                              pdfId                          0;
    struct soap*                      soap;
};

class ns1__serverURL
{ public:
    std::string*                      serverName                     0;
    std::string*                      serverURL                      0;
    struct soap*                      soap;
};

class ns1__stCompCalInfo
{ public:
    int                               calItemID                      1;
    std::string*                      compKey                        0;
    int                               QType                          1;
    struct soap*                      soap;
};

class ns1__pdfClassifyInfo
{ public:
    int*                              classifyId                     0;
    std::string*                      classifyName                   0;
    int*                              parentId                       0;
    struct soap*                      soap;
};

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

class ns1__checkCodeInfo
{ public:
    std::vector<ns1__blockCheckCode*> bkCodeList                     0;
    std::vector<ns1__dimCheckCode*>   dkCodeList                     0;
    struct soap*                      soap;
};

class ns1__tjComponent
{ public:
    std::string*                      SBigComp                       0;
    std::string*                      SChildComp                     0;
    std::string*                      SCompKey                       0;
    std::string*                      SSubComp                       0;
    struct soap*                      soap;
};

class ns1__pdfAddParam
{ public:
    int*                              classifyId                     0;
    std::string*                      fileMd5                        0;
    std::string*                      pdfChecksum                    0;
    std::string*                      pdfFilename                    0;
    double*                           pdfHeight                      0;
    LONG64*                           pdfSize                        0;
    double*                           pdfWidth                       0;
    int*                              ppid                           0;
    std::string*                      uuid                           0;
    struct soap*                      soap;
};

class ns1__pdfReplaceParam
{ public:
    std::string*                      fileMd5                        0;
    std::string*                      pdfChecksum                    0;
    double*                           pdfHeight                      0;
    int*                              pdfId                          0;
    LONG64*                           pdfSize                        0;
    double*                           pdfWidth                       0;
    std::string*                      uuid                           0;
    struct soap*                      soap;
};

class ns1__pdfUploadParam
{ public:
    std::vector<ns1__pdfAddParam*>    addPdfs                        0;
    int*                              enterpriseId                   0;
    std::vector<ns1__pdfReplaceParam*> replacePdfs                    0;
    struct soap*                      soap;
};

// ---- messages ----

class ns1__getSLCalItemInfo
{ public:
    int                               projType                       1;
    struct soap*                      soap;
};

class ns1__getSLCalItemInfoResponse
{ public:
    std::vector<ns1__stCalItemInfo*>  return_                        0;
    struct soap*                      soap;
};

class ns1__saveOrUpdateExtractPdf
{ public:
    ns1__pdfUploadParam*              param                          0;
    struct soap*                      soap;
};

class ns1__saveOrUpdateExtractPdfResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

class ns1__getSerialFileInfoList
{ public:
    int*                              ppid                           0;
    struct soap*                      soap;
};

class ns1__getSerialFileInfoListResponse
{ public:
    std::vector<ns1__projSerialFileInfo*> return_                        0;
    struct soap*                      soap;
};

class ns1__getExtractPDFInfo
{ public:
    int*                              ppid                           0;
    struct soap*                      soap;
};

class ns1__getExtractPDFInfoResponse
{ public:
    std::vector<ns1__pdfExtractInfo*> return_                        0;
    struct soap*                      soap;
};

class ns1__isSLModelUpload
{ public:
    int                               nProxyId                       1;
    std::string*                      sMD5                           0;
    std::string*                      filetype                       0;
    struct soap*                      soap;
};

class ns1__isSLModelUploadResponse
{ public:
    bool                              return_                        1;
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

class ns1__getTJCompCalMap
{ public:
    struct soap*                      soap;
};

class ns1__getTJCompCalMapResponse
{ public:
    std::vector<ns1__stCompCalInfo*>  return_                        0;
    struct soap*                      soap;
};

class ns1__getPDFClassifyList
{ public:
    int*                              enterpriseId                   0;
    struct soap*                      soap;
};

class ns1__getPDFClassifyListResponse
{ public:
    std::vector<ns1__pdfClassifyInfo*> return_                        0;
    struct soap*                      soap;
};

class ns1__uploadSL3DComplete
{ public:
    int                               nProxyId                       1;
    std::string*                      sMD5                           0;
    std::string*                      sFileName                      0;
    std::string*                      fileMd5                        0;
    std::string*                      filetype                       0;
    int                               filesize                       1;
    struct soap*                      soap;
};

class ns1__uploadSL3DCompleteResponse
{ public:
    struct soap*                      soap;
};

class ns1__getCheckCodeInfo
{ public:
    int                               nProxyId                       1;
    struct soap*                      soap;
};

class ns1__getCheckCodeInfoResponse
{ public:
    ns1__checkCodeInfo*               return_                        0;
    struct soap*                      soap;
};

class ns1__isProjFileUpload
{ public:
    int                               nProxyId                       1;
    std::string*                      sMD5                           0;
    struct soap*                      soap;
};

class ns1__isProjFileUploadResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

class ns1__setErrInfo
{ public:
    std::string*                      errorCode                      0;
    std::string*                      errorName                      0;
    std::string*                      errorInfo                      0;
    struct soap*                      soap;
};

class ns1__setErrInfoResponse
{ public:
    struct soap*                      soap;
};

class ns1__deleteKvxFiles
{ public:
    int*                              epid                           0;
    int*                              ppid                           0;
    struct soap*                      soap;
};

class ns1__deleteKvxFilesResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

class ns1__getExtractStatus
{ public:
    int                               nProxyId                       1;
    struct soap*                      soap;
};

class ns1__getExtractStatusResponse
{ public:
    int                               return_                        1;
    struct soap*                      soap;
};

class ns1__getTJComponentList
{ public:
    struct soap*                      soap;
};

class ns1__getTJComponentListResponse
{ public:
    std::vector<ns1__tjComponent*>    return_                        0;
    struct soap*                      soap;
};

class ns1__getVerifyFileName
{ public:
    LONG64                            nFileSize                      1;
    struct soap*                      soap;
};

class ns1__getVerifyFileNameResponse
{ public:
    std::string*                      return_                        0;
    struct soap*                      soap;
};

class ns1__setExtractStatus
{ public:
    int                               nProxyId                       1;
    int                               nStatus                        1;
    std::string*                      strErrorCode                   0;
    struct soap*                      soap;
};

class ns1__setExtractStatusResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

class ns1__getExtractDataVersion
{ public:
    int                               nProxyId                       1;
    struct soap*                      soap;
};

class ns1__getExtractDataVersionResponse
{ public:
    int                               return_                        1;
    struct soap*                      soap;
};

// ---- operations ----

//gsoap ns1 service method-protocol: getSLCalItemInfo SOAP
//gsoap ns1 service method-style:    getSLCalItemInfo document
//gsoap ns1 service method-encoding: getSLCalItemInfo literal
//gsoap ns1 service method-action:   getSLCalItemInfo ""
int __ns1__getSLCalItemInfo(ns1__getSLCalItemInfo* ns1__getSLCalItemInfo_, ns1__getSLCalItemInfoResponse& ns1__getSLCalItemInfoResponse_);

//gsoap ns1 service method-protocol: saveOrUpdateExtractPdf SOAP
//gsoap ns1 service method-style:    saveOrUpdateExtractPdf document
//gsoap ns1 service method-encoding: saveOrUpdateExtractPdf literal
//gsoap ns1 service method-action:   saveOrUpdateExtractPdf ""
int __ns1__saveOrUpdateExtractPdf(ns1__saveOrUpdateExtractPdf* ns1__saveOrUpdateExtractPdf_, ns1__saveOrUpdateExtractPdfResponse& ns1__saveOrUpdateExtractPdfResponse_);

//gsoap ns1 service method-protocol: getSerialFileInfoList SOAP
//gsoap ns1 service method-style:    getSerialFileInfoList document
//gsoap ns1 service method-encoding: getSerialFileInfoList literal
//gsoap ns1 service method-action:   getSerialFileInfoList ""
int __ns1__getSerialFileInfoList(ns1__getSerialFileInfoList* ns1__getSerialFileInfoList_, ns1__getSerialFileInfoListResponse& ns1__getSerialFileInfoListResponse_);

//gsoap ns1 service method-protocol: getExtractPDFInfo SOAP
//gsoap ns1 service method-style:    getExtractPDFInfo document
//gsoap ns1 service method-encoding: getExtractPDFInfo literal
//gsoap ns1 service method-action:   getExtractPDFInfo ""
int __ns1__getExtractPDFInfo(ns1__getExtractPDFInfo* ns1__getExtractPDFInfo_, ns1__getExtractPDFInfoResponse& ns1__getExtractPDFInfoResponse_);

//gsoap ns1 service method-protocol: isSLModelUpload SOAP
//gsoap ns1 service method-style:    isSLModelUpload document
//gsoap ns1 service method-encoding: isSLModelUpload literal
//gsoap ns1 service method-action:   isSLModelUpload ""
int __ns1__isSLModelUpload(ns1__isSLModelUpload* ns1__isSLModelUpload_, ns1__isSLModelUploadResponse& ns1__isSLModelUploadResponse_);

//gsoap ns1 service method-protocol: getServUrl SOAP
//gsoap ns1 service method-style:    getServUrl document
//gsoap ns1 service method-encoding: getServUrl literal
//gsoap ns1 service method-action:   getServUrl ""
int __ns1__getServUrl(ns1__getServUrl* ns1__getServUrl_, ns1__getServUrlResponse& ns1__getServUrlResponse_);

//gsoap ns1 service method-protocol: getTJCompCalMap SOAP
//gsoap ns1 service method-style:    getTJCompCalMap document
//gsoap ns1 service method-encoding: getTJCompCalMap literal
//gsoap ns1 service method-action:   getTJCompCalMap ""
int __ns1__getTJCompCalMap(ns1__getTJCompCalMap* ns1__getTJCompCalMap_, ns1__getTJCompCalMapResponse& ns1__getTJCompCalMapResponse_);

//gsoap ns1 service method-protocol: getPDFClassifyList SOAP
//gsoap ns1 service method-style:    getPDFClassifyList document
//gsoap ns1 service method-encoding: getPDFClassifyList literal
//gsoap ns1 service method-action:   getPDFClassifyList ""
int __ns1__getPDFClassifyList(ns1__getPDFClassifyList* ns1__getPDFClassifyList_, ns1__getPDFClassifyListResponse& ns1__getPDFClassifyListResponse_);

//gsoap ns1 service method-protocol: uploadSL3DComplete SOAP
//gsoap ns1 service method-style:    uploadSL3DComplete document
//gsoap ns1 service method-encoding: uploadSL3DComplete literal
//gsoap ns1 service method-action:   uploadSL3DComplete ""
int __ns1__uploadSL3DComplete(ns1__uploadSL3DComplete* ns1__uploadSL3DComplete_, ns1__uploadSL3DCompleteResponse& ns1__uploadSL3DCompleteResponse_);

//gsoap ns1 service method-protocol: getCheckCodeInfo SOAP
//gsoap ns1 service method-style:    getCheckCodeInfo document
//gsoap ns1 service method-encoding: getCheckCodeInfo literal
//gsoap ns1 service method-action:   getCheckCodeInfo ""
int __ns1__getCheckCodeInfo(ns1__getCheckCodeInfo* ns1__getCheckCodeInfo_, ns1__getCheckCodeInfoResponse& ns1__getCheckCodeInfoResponse_);

//gsoap ns1 service method-protocol: isProjFileUpload SOAP
//gsoap ns1 service method-style:    isProjFileUpload document
//gsoap ns1 service method-encoding: isProjFileUpload literal
//gsoap ns1 service method-action:   isProjFileUpload ""
int __ns1__isProjFileUpload(ns1__isProjFileUpload* ns1__isProjFileUpload_, ns1__isProjFileUploadResponse& ns1__isProjFileUploadResponse_);

//gsoap ns1 service method-protocol: setErrInfo SOAP
//gsoap ns1 service method-style:    setErrInfo document
//gsoap ns1 service method-encoding: setErrInfo literal
//gsoap ns1 service method-action:   setErrInfo ""
int __ns1__setErrInfo(ns1__setErrInfo* ns1__setErrInfo_, ns1__setErrInfoResponse& ns1__setErrInfoResponse_);

//gsoap ns1 service method-protocol: deleteKvxFiles SOAP
//gsoap ns1 service method-style:    deleteKvxFiles document
//gsoap ns1 service method-encoding: deleteKvxFiles literal
//gsoap ns1 service method-action:   deleteKvxFiles ""
int __ns1__deleteKvxFiles(ns1__deleteKvxFiles* ns1__deleteKvxFiles_, ns1__deleteKvxFilesResponse& ns1__deleteKvxFilesResponse_);

//gsoap ns1 service method-protocol: getExtractStatus SOAP
//gsoap ns1 service method-style:    getExtractStatus document
//gsoap ns1 service method-encoding: getExtractStatus literal
//gsoap ns1 service method-action:   getExtractStatus ""
int __ns1__getExtractStatus(ns1__getExtractStatus* ns1__getExtractStatus_, ns1__getExtractStatusResponse& ns1__getExtractStatusResponse_);

//gsoap ns1 service method-protocol: getTJComponentList SOAP
//gsoap ns1 service method-style:    getTJComponentList document
//gsoap ns1 service method-encoding: getTJComponentList literal
//gsoap ns1 service method-action:   getTJComponentList ""
int __ns1__getTJComponentList(ns1__getTJComponentList* ns1__getTJComponentList_, ns1__getTJComponentListResponse& ns1__getTJComponentListResponse_);

//gsoap ns1 service method-protocol: getVerifyFileName SOAP
//gsoap ns1 service method-style:    getVerifyFileName document
//gsoap ns1 service method-encoding: getVerifyFileName literal
//gsoap ns1 service method-action:   getVerifyFileName ""
int __ns1__getVerifyFileName(ns1__getVerifyFileName* ns1__getVerifyFileName_, ns1__getVerifyFileNameResponse& ns1__getVerifyFileNameResponse_);

//gsoap ns1 service method-protocol: setExtractStatus SOAP
//gsoap ns1 service method-style:    setExtractStatus document
//gsoap ns1 service method-encoding: setExtractStatus literal
//gsoap ns1 service method-action:   setExtractStatus ""
int __ns1__setExtractStatus(ns1__setExtractStatus* ns1__setExtractStatus_, ns1__setExtractStatusResponse& ns1__setExtractStatusResponse_);

//gsoap ns1 service method-protocol: getExtractDataVersion SOAP
//gsoap ns1 service method-style:    getExtractDataVersion document
//gsoap ns1 service method-encoding: getExtractDataVersion literal
//gsoap ns1 service method-action:   getExtractDataVersion ""
int __ns1__getExtractDataVersion(ns1__getExtractDataVersion* ns1__getExtractDataVersion_, ns1__getExtractDataVersionResponse& ns1__getExtractDataVersionResponse_);


// gSOAP interface of the project web service (path "/qx/webservice/sys/projectService").
// soapcpp2 turns it into the client proxy of SvcProject and the skeleton of PlatformServer's
// project service; see cmake/Gsoap.cmake. Element names, order, kinds and spelling below are the
// wire (including the differences of case between records): members are written in declaration
// order, child elements are unqualified, only the operation and response elements carry ns1.
// Optional members are pointers (absent when null), required values are plain members (always
// written), repeated elements are vectors (one element per item, no wrapper). time_t is
// xsd:dateTime (seconds since 1970 UTC), LONG64 is xsd:long.

//gsoap ns1 service name:      ProjectWebServiceServiceSoapBinding
//gsoap ns1 service type:      ProjectWebService
//gsoap ns1 service port:      http://127.0.0.1:8080/qx/webservice/sys/projectService
//gsoap ns1 service namespace: http://projectService.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://projectService.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

#import "stlvector.h"

// ---- records ----

class ns1__proInfo
{ public:
    time_t*                           createdate                     0;
    std::string*                      createdateStr                  0;
    int*                              deptId                         0;
    std::string*                      guid                           0;
    std::string*                      md5                            0;
    std::string*                      processStatus                  0;
    int*                              progress                       0;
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

class ns1__proInfoToClient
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
    std::string*                      projattr                       0;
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

class ns1__proInfoAndPage
{ public:
    int                               pageCount                      1;
    std::vector<ns1__proInfoToClient*> proList                       0;
    struct soap*                      soap;
};

class ns1__proInfoAndStatus
{ public:
    std::vector<ns1__proInfo*>        proList                        0;
    bool                              status                         1;
    struct soap*                      soap;
};

class ns1__zjInfo
{ public:
    time_t*                           createdate                     0;
    std::string*                      description                    0;
    int*                              id                             0;
    std::string*                      orifilename                    0;
    std::string*                      projguid                       0;
    std::string*                      projmd5                        0;
    time_t*                           uploaddate                     0;
    std::string*                      uploadusername                 0;
    struct soap*                      soap;
};

class ns1__zjInfoAndPage
{ public:
    int                               pageCount                      1;
    std::vector<ns1__zjInfo*>         zjList                         0;
    struct soap*                      soap;
};

class ns1__projStatusInfo
{ public:
    std::string*                      fqStatus                       0;
    std::string*                      qxStatus                       0;
    int                               projId                         1;
    struct soap*                      soap;
};

class ns1__projPriceItem
{ public:
    int                               IProjID                        1;
    std::string*                      strCharacterist                0;
    std::string*                      strLabel                       0;
    std::string*                      strName                        0;
    std::string*                      strPrice                       0;
    std::string*                      strUnit                        0;
    struct soap*                      soap;
};

class ns1__zjProjAreaInfo
{ public:
    LONG64                            NUnitProjID                    1;
    std::string*                      projArea                       0;
    struct soap*                      soap;
};

class ns1__slProjAreaInfo
{ public:
    int                               ppid                           1;
    std::string*                      projArea                       0;
    struct soap*                      soap;
};

class ns1__dimFilter
{ public:
    std::string*                      filterName                     0;
    int                               NFilterMode                    1;
    std::vector<std::string>          vctFact                        0;
    struct soap*                      soap;
};

class ns1__batReturnProInfo
{ public:
    std::string*                      ids                            0;
    bool                              operateStatus                  1;
    struct soap*                      soap;
};

class ns1__batMoveProInfo
{ public:
    std::string*                      ids                            0;
    bool                              operateStatus                  1;
    struct soap*                      soap;
};

class ns1__batDelProInfo
{ public:
    std::string*                      ids                            0;
    bool                              operateStatus                  1;
    struct soap*                      soap;
};

class ns1__projExtractStatus
{ public:
    std::string*                      projMd5                        0;
    std::string*                      projRes                        0;
    int                               proxyProjId                    1;
    struct soap*                      soap;
};

class ns1__projAttrNickName
{ public:
    int                               IID                            1;
    int                               strAttrConfig                  1;
    std::string*                      strNickName                    0;
    std::string*                      strProjAttr                    0;
    std::string*                      strProjAttrName                0;
    struct soap*                      soap;
};

class ns1__curOperateInfo
{ public:
    int                               aggrType                       1;
    int                               etlType                        1;
    int                               projId                         1;
    struct soap*                      soap;
};

class ns1__serialProjInfo
{ public:
    std::string*                      projAttr                       0;
    int*                              projSerialId                   0;
    struct soap*                      soap;
};

class ns1__proUploadInfo
{ public:
    bool*                             isUpload                       0;
    std::string*                      notUploadWords                 0;
    struct soap*                      soap;
};

// ---- request and response elements ----

class ns1__isGuidExist
{ public:
    std::string*                      guid                           0;
    std::string*                      createdate                     0;
    struct soap*                      soap;
};

class ns1__isGuidExistResponse
{ public:
    std::string*                      return_                        0;
    struct soap*                      soap;
};

class ns1__updateProjStatus
{ public:
    int*                              projSerialId                   0;
    std::string*                      projAttr                       0;
    std::string*                      md5                            0;
    struct soap*                      soap;
};

class ns1__updateProjStatusResponse
{ public:
    ns1__proInfoAndStatus*            return_                        0;
    struct soap*                      soap;
};

class ns1__editProject
{ public:
    int                               projId                         1;
    int                               deptId                         1;
    int                               status                         1;
    struct soap*                      soap;
};

class ns1__editProjectResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

class ns1__isProUpload
{ public:
    int                               deptId                         1;
    std::string*                      md5                            0;
    int*                              projSerialId                   0;
    std::string*                      projAttr                       0;
    struct soap*                      soap;
};

class ns1__isProUploadResponse
{ public:
    ns1__proUploadInfo*               return_                        0;
    struct soap*                      soap;
};

class ns1__batDelPro
{ public:
    std::string*                      ids                            0;
    std::string*                      verMark                        0;
    struct soap*                      soap;
};

class ns1__batDelProResponse
{ public:
    ns1__batDelProInfo*               return_                        0;
    struct soap*                      soap;
};

class ns1__getProInfoOfGuid
{ public:
    std::string*                      guid                           0;
    struct soap*                      soap;
};

class ns1__getProInfoOfGuidResponse
{ public:
    std::vector<ns1__proInfo*>        return_                        0;
    struct soap*                      soap;
};

class ns1__getSLProjAreaInfo
{ public:
    std::vector<ns1__dimFilter*>      vDimFilter                     0;
    struct soap*                      soap;
};

class ns1__getSLProjAreaInfoResponse
{ public:
    std::vector<ns1__slProjAreaInfo*> return_                        0;
    struct soap*                      soap;
};

class ns1__batMovePro
{ public:
    std::string*                      ids                            0;
    std::string*                      verMark                        0;
    std::string*                      proType                        0;
    struct soap*                      soap;
};

class ns1__batMoveProResponse
{ public:
    ns1__batMoveProInfo*              return_                        0;
    struct soap*                      soap;
};

class ns1__isULProjectExist
{ public:
    int                               proxyId                        1;
    std::string*                      md5                            0;
    struct soap*                      soap;
};

class ns1__isULProjectExistResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

class ns1__getLastestProjInfo
{ public:
    std::vector<ns1__serialProjInfo*> serialProjInfos                0;
    struct soap*                      soap;
};

class ns1__getLastestProjInfoResponse
{ public:
    std::vector<ns1__proInfo*>        return_                        0;
    struct soap*                      soap;
};

class ns1__refreshULProject
{ public:
    int                               proxyId                        1;
    std::string*                      md5                            0;
    struct soap*                      soap;
};

class ns1__refreshULProjectResponse
{ public:
    struct soap*                      soap;
};

class ns1__getCurOperateInfo
{ public:
    struct soap*                      soap;
};

class ns1__getCurOperateInfoResponse
{ public:
    std::vector<ns1__curOperateInfo*> return_                        0;
    struct soap*                      soap;
};

class ns1__isZjOfDept
{ public:
    std::string*                      deptid                         0;
    std::string*                      projtype                       0;
    std::string*                      md5                            0;
    std::string*                      guid                           0;
    struct soap*                      soap;
};

class ns1__isZjOfDeptResponse
{ public:
    std::string*                      return_                        0;
    struct soap*                      soap;
};

class ns1__copyProjInfo
{ public:
    std::string*                      md5                            0;
    std::string*                      fileName                       0;
    std::string*                      projAttr                       0;
    std::string*                      projMemo                       0;
    struct soap*                      soap;
};

class ns1__copyProjInfoResponse
{ public:
    ns1__proInfo*                     return_                        0;
    struct soap*                      soap;
};

class ns1__getProjAttrNickNames
{ public:
    struct soap*                      soap;
};

class ns1__getProjAttrNickNamesResponse
{ public:
    std::vector<ns1__projAttrNickName*> return_                      0;
    struct soap*                      soap;
};

class ns1__getProjectExtractStatus
{ public:
    std::vector<ns1__projExtractStatus*> projList                    0;
    struct soap*                      soap;
};

class ns1__getProjectExtractStatusResponse
{ public:
    std::vector<ns1__projExtractStatus*> return_                     0;
    struct soap*                      soap;
};

class ns1__batReturnPro
{ public:
    std::string*                      ids                            0;
    struct soap*                      soap;
};

class ns1__batReturnProResponse
{ public:
    ns1__batReturnProInfo*            return_                        0;
    struct soap*                      soap;
};

class ns1__getZJProjAreaInfo
{ public:
    std::vector<ns1__dimFilter*>      vDimFilter                     0;
    struct soap*                      soap;
};

class ns1__getZJProjAreaInfoResponse
{ public:
    std::vector<ns1__zjProjAreaInfo*> return_                        0;
    struct soap*                      soap;
};

class ns1__updateProjDEPrice
{ public:
    std::vector<ns1__projPriceItem*>  projPriceItems                 0;
    struct soap*                      soap;
};

class ns1__updateProjDEPriceResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

class ns1__updateProjQDPrice
{ public:
    std::vector<ns1__projPriceItem*>  projPriceItems                 0;
    struct soap*                      soap;
};

class ns1__updateProjQDPriceResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

class ns1__updateProjectSerialName
{ public:
    int*                              projSerialId                   0;
    std::string*                      name                           0;
    struct soap*                      soap;
};

class ns1__updateProjectSerialNameResponse
{ public:
    bool*                             return_                        0;
    struct soap*                      soap;
};

class ns1__getFilename
{ public:
    std::string*                      unitprojkey                    0;
    struct soap*                      soap;
};

class ns1__getFilenameResponse
{ public:
    std::string*                      return_                        0;
    struct soap*                      soap;
};

class ns1__getProInfoOfUserDept
{ public:
    int                               page                           1;
    int                               pageSize                       1;
    std::string*                      userId                         0;
    struct soap*                      soap;
};

class ns1__getProInfoOfUserDeptResponse
{ public:
    ns1__proInfoAndPage*              return_                        0;
    struct soap*                      soap;
};

class ns1__getZjInfo
{ public:
    int                               page                           1;
    int                               pageSize                       1;
    std::string*                      userId                         0;
    struct soap*                      soap;
};

class ns1__getZjInfoResponse
{ public:
    ns1__zjInfoAndPage*               return_                        0;
    struct soap*                      soap;
};

class ns1__getHistoryProject
{ public:
    int*                              proxyId                        0;
    struct soap*                      soap;
};

class ns1__getHistoryProjectResponse
{ public:
    std::vector<ns1__proInfo*>        return_                        0;
    struct soap*                      soap;
};

class ns1__getProjectStatus
{ public:
    std::vector<int>                  projIdList                     0;
    struct soap*                      soap;
};

class ns1__getProjectStatusResponse
{ public:
    std::vector<ns1__projStatusInfo*> return_                        0;
    struct soap*                      soap;
};

// ---- operations: document/literal, empty SOAPAction ----

//gsoap ns1 service method-protocol: isGuidExist SOAP
//gsoap ns1 service method-style:    isGuidExist document
//gsoap ns1 service method-encoding: isGuidExist literal
//gsoap ns1 service method-action:   isGuidExist ""
int __ns1__isGuidExist(ns1__isGuidExist* ns1__isGuidExist_, ns1__isGuidExistResponse& ns1__isGuidExistResponse_);

//gsoap ns1 service method-protocol: updateProjStatus SOAP
//gsoap ns1 service method-style:    updateProjStatus document
//gsoap ns1 service method-encoding: updateProjStatus literal
//gsoap ns1 service method-action:   updateProjStatus ""
int __ns1__updateProjStatus(ns1__updateProjStatus* ns1__updateProjStatus_, ns1__updateProjStatusResponse& ns1__updateProjStatusResponse_);

//gsoap ns1 service method-protocol: editProject SOAP
//gsoap ns1 service method-style:    editProject document
//gsoap ns1 service method-encoding: editProject literal
//gsoap ns1 service method-action:   editProject ""
int __ns1__editProject(ns1__editProject* ns1__editProject_, ns1__editProjectResponse& ns1__editProjectResponse_);

//gsoap ns1 service method-protocol: isProUpload SOAP
//gsoap ns1 service method-style:    isProUpload document
//gsoap ns1 service method-encoding: isProUpload literal
//gsoap ns1 service method-action:   isProUpload ""
int __ns1__isProUpload(ns1__isProUpload* ns1__isProUpload_, ns1__isProUploadResponse& ns1__isProUploadResponse_);

//gsoap ns1 service method-protocol: batDelPro SOAP
//gsoap ns1 service method-style:    batDelPro document
//gsoap ns1 service method-encoding: batDelPro literal
//gsoap ns1 service method-action:   batDelPro ""
int __ns1__batDelPro(ns1__batDelPro* ns1__batDelPro_, ns1__batDelProResponse& ns1__batDelProResponse_);

//gsoap ns1 service method-protocol: getProInfoOfGuid SOAP
//gsoap ns1 service method-style:    getProInfoOfGuid document
//gsoap ns1 service method-encoding: getProInfoOfGuid literal
//gsoap ns1 service method-action:   getProInfoOfGuid ""
int __ns1__getProInfoOfGuid(ns1__getProInfoOfGuid* ns1__getProInfoOfGuid_, ns1__getProInfoOfGuidResponse& ns1__getProInfoOfGuidResponse_);

//gsoap ns1 service method-protocol: getSLProjAreaInfo SOAP
//gsoap ns1 service method-style:    getSLProjAreaInfo document
//gsoap ns1 service method-encoding: getSLProjAreaInfo literal
//gsoap ns1 service method-action:   getSLProjAreaInfo ""
int __ns1__getSLProjAreaInfo(ns1__getSLProjAreaInfo* ns1__getSLProjAreaInfo_, ns1__getSLProjAreaInfoResponse& ns1__getSLProjAreaInfoResponse_);

//gsoap ns1 service method-protocol: batMovePro SOAP
//gsoap ns1 service method-style:    batMovePro document
//gsoap ns1 service method-encoding: batMovePro literal
//gsoap ns1 service method-action:   batMovePro ""
int __ns1__batMovePro(ns1__batMovePro* ns1__batMovePro_, ns1__batMoveProResponse& ns1__batMoveProResponse_);

//gsoap ns1 service method-protocol: isULProjectExist SOAP
//gsoap ns1 service method-style:    isULProjectExist document
//gsoap ns1 service method-encoding: isULProjectExist literal
//gsoap ns1 service method-action:   isULProjectExist ""
int __ns1__isULProjectExist(ns1__isULProjectExist* ns1__isULProjectExist_, ns1__isULProjectExistResponse& ns1__isULProjectExistResponse_);

//gsoap ns1 service method-protocol: getLastestProjInfo SOAP
//gsoap ns1 service method-style:    getLastestProjInfo document
//gsoap ns1 service method-encoding: getLastestProjInfo literal
//gsoap ns1 service method-action:   getLastestProjInfo ""
int __ns1__getLastestProjInfo(ns1__getLastestProjInfo* ns1__getLastestProjInfo_, ns1__getLastestProjInfoResponse& ns1__getLastestProjInfoResponse_);

//gsoap ns1 service method-protocol: refreshULProject SOAP
//gsoap ns1 service method-style:    refreshULProject document
//gsoap ns1 service method-encoding: refreshULProject literal
//gsoap ns1 service method-action:   refreshULProject ""
int __ns1__refreshULProject(ns1__refreshULProject* ns1__refreshULProject_, ns1__refreshULProjectResponse& ns1__refreshULProjectResponse_);

//gsoap ns1 service method-protocol: getCurOperateInfo SOAP
//gsoap ns1 service method-style:    getCurOperateInfo document
//gsoap ns1 service method-encoding: getCurOperateInfo literal
//gsoap ns1 service method-action:   getCurOperateInfo ""
int __ns1__getCurOperateInfo(ns1__getCurOperateInfo* ns1__getCurOperateInfo_, ns1__getCurOperateInfoResponse& ns1__getCurOperateInfoResponse_);

//gsoap ns1 service method-protocol: isZjOfDept SOAP
//gsoap ns1 service method-style:    isZjOfDept document
//gsoap ns1 service method-encoding: isZjOfDept literal
//gsoap ns1 service method-action:   isZjOfDept ""
int __ns1__isZjOfDept(ns1__isZjOfDept* ns1__isZjOfDept_, ns1__isZjOfDeptResponse& ns1__isZjOfDeptResponse_);

//gsoap ns1 service method-protocol: copyProjInfo SOAP
//gsoap ns1 service method-style:    copyProjInfo document
//gsoap ns1 service method-encoding: copyProjInfo literal
//gsoap ns1 service method-action:   copyProjInfo ""
int __ns1__copyProjInfo(ns1__copyProjInfo* ns1__copyProjInfo_, ns1__copyProjInfoResponse& ns1__copyProjInfoResponse_);

//gsoap ns1 service method-protocol: getProjAttrNickNames SOAP
//gsoap ns1 service method-style:    getProjAttrNickNames document
//gsoap ns1 service method-encoding: getProjAttrNickNames literal
//gsoap ns1 service method-action:   getProjAttrNickNames ""
int __ns1__getProjAttrNickNames(ns1__getProjAttrNickNames* ns1__getProjAttrNickNames_, ns1__getProjAttrNickNamesResponse& ns1__getProjAttrNickNamesResponse_);

//gsoap ns1 service method-protocol: getProjectExtractStatus SOAP
//gsoap ns1 service method-style:    getProjectExtractStatus document
//gsoap ns1 service method-encoding: getProjectExtractStatus literal
//gsoap ns1 service method-action:   getProjectExtractStatus ""
int __ns1__getProjectExtractStatus(ns1__getProjectExtractStatus* ns1__getProjectExtractStatus_, ns1__getProjectExtractStatusResponse& ns1__getProjectExtractStatusResponse_);

//gsoap ns1 service method-protocol: batReturnPro SOAP
//gsoap ns1 service method-style:    batReturnPro document
//gsoap ns1 service method-encoding: batReturnPro literal
//gsoap ns1 service method-action:   batReturnPro ""
int __ns1__batReturnPro(ns1__batReturnPro* ns1__batReturnPro_, ns1__batReturnProResponse& ns1__batReturnProResponse_);

//gsoap ns1 service method-protocol: getZJProjAreaInfo SOAP
//gsoap ns1 service method-style:    getZJProjAreaInfo document
//gsoap ns1 service method-encoding: getZJProjAreaInfo literal
//gsoap ns1 service method-action:   getZJProjAreaInfo ""
int __ns1__getZJProjAreaInfo(ns1__getZJProjAreaInfo* ns1__getZJProjAreaInfo_, ns1__getZJProjAreaInfoResponse& ns1__getZJProjAreaInfoResponse_);

//gsoap ns1 service method-protocol: updateProjDEPrice SOAP
//gsoap ns1 service method-style:    updateProjDEPrice document
//gsoap ns1 service method-encoding: updateProjDEPrice literal
//gsoap ns1 service method-action:   updateProjDEPrice ""
int __ns1__updateProjDEPrice(ns1__updateProjDEPrice* ns1__updateProjDEPrice_, ns1__updateProjDEPriceResponse& ns1__updateProjDEPriceResponse_);

//gsoap ns1 service method-protocol: updateProjQDPrice SOAP
//gsoap ns1 service method-style:    updateProjQDPrice document
//gsoap ns1 service method-encoding: updateProjQDPrice literal
//gsoap ns1 service method-action:   updateProjQDPrice ""
int __ns1__updateProjQDPrice(ns1__updateProjQDPrice* ns1__updateProjQDPrice_, ns1__updateProjQDPriceResponse& ns1__updateProjQDPriceResponse_);

//gsoap ns1 service method-protocol: updateProjectSerialName SOAP
//gsoap ns1 service method-style:    updateProjectSerialName document
//gsoap ns1 service method-encoding: updateProjectSerialName literal
//gsoap ns1 service method-action:   updateProjectSerialName ""
int __ns1__updateProjectSerialName(ns1__updateProjectSerialName* ns1__updateProjectSerialName_, ns1__updateProjectSerialNameResponse& ns1__updateProjectSerialNameResponse_);

//gsoap ns1 service method-protocol: getFilename SOAP
//gsoap ns1 service method-style:    getFilename document
//gsoap ns1 service method-encoding: getFilename literal
//gsoap ns1 service method-action:   getFilename ""
int __ns1__getFilename(ns1__getFilename* ns1__getFilename_, ns1__getFilenameResponse& ns1__getFilenameResponse_);

//gsoap ns1 service method-protocol: getProInfoOfUserDept SOAP
//gsoap ns1 service method-style:    getProInfoOfUserDept document
//gsoap ns1 service method-encoding: getProInfoOfUserDept literal
//gsoap ns1 service method-action:   getProInfoOfUserDept ""
int __ns1__getProInfoOfUserDept(ns1__getProInfoOfUserDept* ns1__getProInfoOfUserDept_, ns1__getProInfoOfUserDeptResponse& ns1__getProInfoOfUserDeptResponse_);

//gsoap ns1 service method-protocol: getZjInfo SOAP
//gsoap ns1 service method-style:    getZjInfo document
//gsoap ns1 service method-encoding: getZjInfo literal
//gsoap ns1 service method-action:   getZjInfo ""
int __ns1__getZjInfo(ns1__getZjInfo* ns1__getZjInfo_, ns1__getZjInfoResponse& ns1__getZjInfoResponse_);

//gsoap ns1 service method-protocol: getHistoryProject SOAP
//gsoap ns1 service method-style:    getHistoryProject document
//gsoap ns1 service method-encoding: getHistoryProject literal
//gsoap ns1 service method-action:   getHistoryProject ""
int __ns1__getHistoryProject(ns1__getHistoryProject* ns1__getHistoryProject_, ns1__getHistoryProjectResponse& ns1__getHistoryProjectResponse_);

//gsoap ns1 service method-protocol: getProjectStatus SOAP
//gsoap ns1 service method-style:    getProjectStatus document
//gsoap ns1 service method-encoding: getProjectStatus literal
//gsoap ns1 service method-action:   getProjectStatus ""
int __ns1__getProjectStatus(ns1__getProjectStatus* ns1__getProjectStatus_, ns1__getProjectStatusResponse& ns1__getProjectStatusResponse_);

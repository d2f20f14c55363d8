// gSOAP interface of the rights web service (path "/qx/webservice/sys/authService").
// soapcpp2 turns it into the client proxy of SvcRights and the skeleton of PlatformServer's
// rights service; see cmake/Gsoap.cmake. Element names, order, kinds and spelling below are the
// wire (note the capitals of slUpdateRes and projProxyInfo): members are written in declaration
// order, child elements are unqualified, only the operation and response elements carry ns1.
// Optional members are pointers (absent when null), required values are plain members (always
// written), repeated elements are vectors (one element per item, no wrapper). LONG64 is xsd:long.

//gsoap ns1 service name:      AuthWebServiceServiceSoapBinding
//gsoap ns1 service type:      AuthWebService
//gsoap ns1 service port:      http://127.0.0.1:22480/qx/webservice/sys/authService
//gsoap ns1 service namespace: http://authService.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://authService.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

#import "stlvector.h"

// ---- records ----

class ns1__roleInfo
{ public:
    int*                              permissions                    0;
    std::string*                      remarks                        0;
    int*                              roleid                         0;
    std::string*                      rolename                       0;
    std::string*                      upconfig                       0;
    struct soap*                      soap;
};

class ns1__batDelRoleInfo
{ public:
    std::string*                      ids                            0;
    bool                              operateStatus                  1;
    struct soap*                      soap;
};

class ns1__vProjAuthInfo
{ public:
    int                               proxyId                        1;
    std::vector<int>                  userIdList                     0;
    struct soap*                      soap;
};

class ns1__userSimpleInfo
{ public:
    int                               userId                         1;
    std::string*                      userName                       0;
    struct soap*                      soap;
};

class ns1__enterpriseSpaceInfo
{ public:
    LONG64                            surplusSize                    1;
    std::string*                      uuid                           0;
    struct soap*                      soap;
};

class ns1__zjUpdateRes
{ public:
    int                               deptId                         1;
    std::string*                      modelAttr                      0;
    int                               proxyId                        1;
    bool                              update                         1;
    struct soap*                      soap;
};

class ns1__projProxyInfo
{ public:
    int                               NProxyId                       1;
    std::string*                      SModelCode                     0;
    struct soap*                      soap;
};

class ns1__slUpdateRes
{ public:
    bool                              BIsUpdate                      1;
    int                               NDeptId                        1;
    int                               NUnitId                        1;
    std::vector<ns1__projProxyInfo*>  projProxyList                  0;
    std::string*                      SUnitName                      0;
    struct soap*                      soap;
};

// ---- messages ----

class ns1__getRoleInfo
{ public:
    struct soap*                      soap;
};

class ns1__getRoleInfoResponse
{ public:
    std::vector<ns1__roleInfo*>       return_                        0;
    struct soap*                      soap;
};

class ns1__editAuthOfRole
{ public:
    int                               roleid                         1;
    std::string*                      upconfig                       0;
    struct soap*                      soap;
};

class ns1__editAuthOfRoleResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

class ns1__batDelRole
{ public:
    std::string*                      ids                            0;
    struct soap*                      soap;
};

class ns1__batDelRoleResponse
{ public:
    ns1__batDelRoleInfo*              return_                        0;
    struct soap*                      soap;
};

class ns1__setVProjAuthUsr
{ public:
    ns1__vProjAuthInfo*               vprojAuth                      0;
    struct soap*                      soap;
};

class ns1__setVProjAuthUsrResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

class ns1__addRole
{ public:
    std::string*                      rolename                       0;
    int                               permissions                    1;
    std::string*                      upconfig                       0;
    std::string*                      remarks                        0;
    struct soap*                      soap;
};

class ns1__addRoleResponse
{ public:
    std::string*                      return_                        0;
    struct soap*                      soap;
};

class ns1__getVProjAuthUsr
{ public:
    int                               nProxyId                       1;
    struct soap*                      soap;
};

class ns1__getVProjAuthUsrResponse
{ public:
    std::vector<ns1__userSimpleInfo*> return_                        0;
    struct soap*                      soap;
};

class ns1__editRole
{ public:
    int                               roleid                         1;
    std::string*                      rolename                       0;
    std::string*                      remarks                        0;
    struct soap*                      soap;
};

class ns1__editRoleResponse
{ public:
    std::string*                      return_                        0;
    struct soap*                      soap;
};

class ns1__getEnterpriseLiveAvailableSpace
{ public:
    LONG64                            fileSize                       1;
    struct soap*                      soap;
};

class ns1__getEnterpriseLiveAvailableSpaceResponse
{ public:
    ns1__enterpriseSpaceInfo*         return_                        0;
    struct soap*                      soap;
};

class ns1__getZJUpdateInfo
{ public:
    std::string*                      projGuid                       0;
    std::string*                      projName                       0;
    std::string*                      projattr                       0;
    struct soap*                      soap;
};

class ns1__getZJUpdateInfoResponse
{ public:
    ns1__zjUpdateRes*                 return_                        0;
    struct soap*                      soap;
};

class ns1__addProjProxyKey
{ public:
    int                               nParId                         1;
    int                               nParType                       1;
    std::string*                      sProjGuid                      0;
    std::string*                      sProjName                      0;
    std::string*                      sModelCode                     0;
    std::string*                      projattr                       0;
    struct soap*                      soap;
};

class ns1__addProjProxyKeyResponse
{ public:
    int                               return_                        1;
    struct soap*                      soap;
};

class ns1__getVProjUploader
{ public:
    int                               nProxyId                       1;
    struct soap*                      soap;
};

class ns1__getVProjUploaderResponse
{ public:
    std::vector<ns1__userSimpleInfo*> return_                        0;
    struct soap*                      soap;
};

class ns1__getSLUpdateModelList
{ public:
    std::string*                      sProjGuid                      0;
    std::string*                      sProjName                      0;
    std::string*                      projType                       0;
    struct soap*                      soap;
};

class ns1__getSLUpdateModelListResponse
{ public:
    ns1__slUpdateRes*                 return_                        0;
    struct soap*                      soap;
};

class ns1__getAllProjUsrs
{ public:
    struct soap*                      soap;
};

class ns1__getAllProjUsrsResponse
{ public:
    std::vector<int>                  return_                        0;
    struct soap*                      soap;
};

class ns1__getDeptUsrInfo
{ public:
    int                               deptId                         1;
    struct soap*                      soap;
};

class ns1__getDeptUsrInfoResponse
{ public:
    std::vector<ns1__userSimpleInfo*> return_                        0;
    struct soap*                      soap;
};

class ns1__getVProjInfo
{ public:
    struct soap*                      soap;
};

class ns1__getVProjInfoResponse
{ public:
    std::vector<int>                  return_                        0;
    struct soap*                      soap;
};

// ---- operations ----

//gsoap ns1 service method-protocol:  getRoleInfo SOAP
//gsoap ns1 service method-style:     getRoleInfo document
//gsoap ns1 service method-encoding:  getRoleInfo literal
//gsoap ns1 service method-action:    getRoleInfo ""
int __ns1__getRoleInfo(ns1__getRoleInfo* ns1__getRoleInfo_, ns1__getRoleInfoResponse& ns1__getRoleInfoResponse_);

//gsoap ns1 service method-protocol:  editAuthOfRole SOAP
//gsoap ns1 service method-style:     editAuthOfRole document
//gsoap ns1 service method-encoding:  editAuthOfRole literal
//gsoap ns1 service method-action:    editAuthOfRole ""
int __ns1__editAuthOfRole(ns1__editAuthOfRole* ns1__editAuthOfRole_, ns1__editAuthOfRoleResponse& ns1__editAuthOfRoleResponse_);

//gsoap ns1 service method-protocol:  batDelRole SOAP
//gsoap ns1 service method-style:     batDelRole document
//gsoap ns1 service method-encoding:  batDelRole literal
//gsoap ns1 service method-action:    batDelRole ""
int __ns1__batDelRole(ns1__batDelRole* ns1__batDelRole_, ns1__batDelRoleResponse& ns1__batDelRoleResponse_);

//gsoap ns1 service method-protocol:  setVProjAuthUsr SOAP
//gsoap ns1 service method-style:     setVProjAuthUsr document
//gsoap ns1 service method-encoding:  setVProjAuthUsr literal
//gsoap ns1 service method-action:    setVProjAuthUsr ""
int __ns1__setVProjAuthUsr(ns1__setVProjAuthUsr* ns1__setVProjAuthUsr_, ns1__setVProjAuthUsrResponse& ns1__setVProjAuthUsrResponse_);

//gsoap ns1 service method-protocol:  addRole SOAP
//gsoap ns1 service method-style:     addRole document
//gsoap ns1 service method-encoding:  addRole literal
//gsoap ns1 service method-action:    addRole ""
int __ns1__addRole(ns1__addRole* ns1__addRole_, ns1__addRoleResponse& ns1__addRoleResponse_);

//gsoap ns1 service method-protocol:  getVProjAuthUsr SOAP
//gsoap ns1 service method-style:     getVProjAuthUsr document
//gsoap ns1 service method-encoding:  getVProjAuthUsr literal
//gsoap ns1 service method-action:    getVProjAuthUsr ""
int __ns1__getVProjAuthUsr(ns1__getVProjAuthUsr* ns1__getVProjAuthUsr_, ns1__getVProjAuthUsrResponse& ns1__getVProjAuthUsrResponse_);

//gsoap ns1 service method-protocol:  editRole SOAP
//gsoap ns1 service method-style:     editRole document
//gsoap ns1 service method-encoding:  editRole literal
//gsoap ns1 service method-action:    editRole ""
int __ns1__editRole(ns1__editRole* ns1__editRole_, ns1__editRoleResponse& ns1__editRoleResponse_);

//gsoap ns1 service method-protocol:  getEnterpriseLiveAvailableSpace SOAP
//gsoap ns1 service method-style:     getEnterpriseLiveAvailableSpace document
//gsoap ns1 service method-encoding:  getEnterpriseLiveAvailableSpace literal
//gsoap ns1 service method-action:    getEnterpriseLiveAvailableSpace ""
int __ns1__getEnterpriseLiveAvailableSpace(ns1__getEnterpriseLiveAvailableSpace* ns1__getEnterpriseLiveAvailableSpace_, ns1__getEnterpriseLiveAvailableSpaceResponse& ns1__getEnterpriseLiveAvailableSpaceResponse_);

//gsoap ns1 service method-protocol:  getZJUpdateInfo SOAP
//gsoap ns1 service method-style:     getZJUpdateInfo document
//gsoap ns1 service method-encoding:  getZJUpdateInfo literal
//gsoap ns1 service method-action:    getZJUpdateInfo ""
int __ns1__getZJUpdateInfo(ns1__getZJUpdateInfo* ns1__getZJUpdateInfo_, ns1__getZJUpdateInfoResponse& ns1__getZJUpdateInfoResponse_);

//gsoap ns1 service method-protocol:  addProjProxyKey SOAP
//gsoap ns1 service method-style:     addProjProxyKey document
//gsoap ns1 service method-encoding:  addProjProxyKey literal
//gsoap ns1 service method-action:    addProjProxyKey ""
int __ns1__addProjProxyKey(ns1__addProjProxyKey* ns1__addProjProxyKey_, ns1__addProjProxyKeyResponse& ns1__addProjProxyKeyResponse_);

//gsoap ns1 service method-protocol:  getVProjUploader SOAP
//gsoap ns1 service method-style:     getVProjUploader document
//gsoap ns1 service method-encoding:  getVProjUploader literal
//gsoap ns1 service method-action:    getVProjUploader ""
int __ns1__getVProjUploader(ns1__getVProjUploader* ns1__getVProjUploader_, ns1__getVProjUploaderResponse& ns1__getVProjUploaderResponse_);

//gsoap ns1 service method-protocol:  getSLUpdateModelList SOAP
//gsoap ns1 service method-style:     getSLUpdateModelList document
//gsoap ns1 service method-encoding:  getSLUpdateModelList literal
//gsoap ns1 service method-action:    getSLUpdateModelList ""
int __ns1__getSLUpdateModelList(ns1__getSLUpdateModelList* ns1__getSLUpdateModelList_, ns1__getSLUpdateModelListResponse& ns1__getSLUpdateModelListResponse_);

//gsoap ns1 service method-protocol:  getAllProjUsrs SOAP
//gsoap ns1 service method-style:     getAllProjUsrs document
//gsoap ns1 service method-encoding:  getAllProjUsrs literal
//gsoap ns1 service method-action:    getAllProjUsrs ""
int __ns1__getAllProjUsrs(ns1__getAllProjUsrs* ns1__getAllProjUsrs_, ns1__getAllProjUsrsResponse& ns1__getAllProjUsrsResponse_);

//gsoap ns1 service method-protocol:  getDeptUsrInfo SOAP
//gsoap ns1 service method-style:     getDeptUsrInfo document
//gsoap ns1 service method-encoding:  getDeptUsrInfo literal
//gsoap ns1 service method-action:    getDeptUsrInfo ""
int __ns1__getDeptUsrInfo(ns1__getDeptUsrInfo* ns1__getDeptUsrInfo_, ns1__getDeptUsrInfoResponse& ns1__getDeptUsrInfoResponse_);

//gsoap ns1 service method-protocol:  getVProjInfo SOAP
//gsoap ns1 service method-style:     getVProjInfo document
//gsoap ns1 service method-encoding:  getVProjInfo literal
//gsoap ns1 service method-action:    getVProjInfo ""
int __ns1__getVProjInfo(ns1__getVProjInfo* ns1__getVProjInfo_, ns1__getVProjInfoResponse& ns1__getVProjInfoResponse_);


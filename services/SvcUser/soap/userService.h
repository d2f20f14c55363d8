// gSOAP interface of the user web service (path "/qx/webservice/sys/userService").
// soapcpp2 turns it into the client proxy of SvcUser and the skeleton of PlatformServer's user
// service; see cmake/Gsoap.cmake. Element names, order and kinds below are the wire: members are
// written in declaration order, child elements are unqualified, only the operation and response
// elements carry ns1. Optional members are pointers (absent when null), required numbers and flags
// are plain values (always written), lists are vectors of pointers.

//gsoap ns1 service name:      UserWebServiceServiceSoapBinding
//gsoap ns1 service type:      UserWebService
//gsoap ns1 service port:      http://127.0.0.1:8080/qx/webservice/sys/userService
//gsoap ns1 service namespace: http://userService.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://userService.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

#import "stlvector.h"

// ---- sign-in messages ----

class ns1__loginParam
{ public:
    bool                              admin                          1;
    std::string*                      enterpriseId                   0;
    std::string*                      hardwareCodes                  0;
    std::string*                      innetIp                        0;
    std::string*                      password                       0;
    std::string*                      username                       0;
    std::string*                      version                        0;
    struct soap*                      soap;
};

class ns1__login
{ public:
    ns1__loginParam*                  loginParm                      0;
    struct soap*                      soap;
};

class ns1__loginInfo
{ public:
    std::string*                      rolename                       0;
    int*                              sessionTimeout                 0;
    std::string*                      status                         0;
    std::string*                      upconfig                       0;
    std::string*                      userId                         0;
    std::string*                      userProperty                   0;
    struct soap*                      soap;
};

class ns1__loginResponse
{ public:
    ns1__loginInfo*                   return_                        0;
    struct soap*                      soap;
};

class ns1__ValidInfo
{ public:
    std::string*                      userName                       0;
    std::string*                      password                       0;
    struct soap*                      soap;
};

class ns1__companyInfo
{ public:
    std::string*                      enterpriseId                   0;
    std::string*                      enterpriseName                 0;
    struct soap*                      soap;
};

class ns1__validInfo
{ public:
    std::vector<ns1__companyInfo*>    companyList                    0;
    std::string*                      status                         0;
    struct soap*                      soap;
};

class ns1__ValidInfoResponse
{ public:
    ns1__validInfo*                   return_                        0;
    struct soap*                      soap;
};

class ns1__exitOrOnline
{ public:
    std::string*                      status                         0;
    struct soap*                      soap;
};

class ns1__exitOrOnlineResponse
{ public:
    struct soap*                      soap;
};

class ns1__exitByUserName
{ public:
    std::string*                      arg0                           0;
    struct soap*                      soap;
};

class ns1__exitByUserNameResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

// ---- user administration messages ----

class ns1__addUser
{ public:
    std::string*                      name                           0;
    int                               roleId                         1;
    std::string*                      password                       0;
    int                               userProperty                   1;
    std::string*                      deptId                         0;
    std::string*                      remarks                        0;
    struct soap*                      soap;
};

class ns1__addUserResponse
{ public:
    std::string*                      return_                        0;
    struct soap*                      soap;
};

class ns1__editUser
{ public:
    int                               userId                         1;
    std::string*                      name                           0;
    int                               roleId                         1;
    std::string*                      password                       0;
    int                               userProperty                   1;
    std::string*                      deptId                         0;
    std::string*                      remarks                        0;
    struct soap*                      soap;
};

class ns1__editUserResponse
{ public:
    std::string*                      return_                        0;
    struct soap*                      soap;
};

class ns1__editPassword
{ public:
    int                               userId                         1;
    std::string*                      oldPassword                    0;
    std::string*                      newPassword                    0;
    struct soap*                      soap;
};

class ns1__editPasswordResponse
{ public:
    std::string*                      return_                        0;
    struct soap*                      soap;
};

class ns1__getUserInfo
{ public:
    int                               page                           1;
    int                               pageSize                       1;
    struct soap*                      soap;
};

class ns1__dept
{ public:
    int*                              deptid                         0;
    int*                              usrid                          0;
    struct soap*                      soap;
};

class ns1__userInfo
{ public:
    std::string*                      name                           0;
    std::string*                      password                       0;
    std::string*                      remarks                        0;
    int*                              roleId                         0;
    int*                              userId                         0;
    int*                              userProperty                   0;
    struct soap*                      soap;
};

class ns1__userInfoAndPage
{ public:
    std::vector<ns1__dept*>           deptList                       0;
    int                               pageCount                      1;
    std::vector<ns1__userInfo*>       user2list                      0;
    struct soap*                      soap;
};

class ns1__getUserInfoResponse
{ public:
    ns1__userInfoAndPage*             return_                        0;
    struct soap*                      soap;
};

class ns1__batDelUser
{ public:
    std::string*                      ids                            0;
    struct soap*                      soap;
};

class ns1__batDelUserInfo
{ public:
    std::string*                      ids                            0;
    bool                              operateStatus                  1;
    struct soap*                      soap;
};

class ns1__batDelUserResponse
{ public:
    ns1__batDelUserInfo*              return_                        0;
    struct soap*                      soap;
};

// ---- operations: document/literal, empty SOAPAction ----

//gsoap ns1 service method-protocol: addUser SOAP
//gsoap ns1 service method-style:    addUser document
//gsoap ns1 service method-encoding: addUser literal
//gsoap ns1 service method-action:   addUser ""
int __ns1__addUser(ns1__addUser* ns1__addUser_, ns1__addUserResponse& ns1__addUserResponse_);

//gsoap ns1 service method-protocol: ValidInfo SOAP
//gsoap ns1 service method-style:    ValidInfo document
//gsoap ns1 service method-encoding: ValidInfo literal
//gsoap ns1 service method-action:   ValidInfo ""
int __ns1__ValidInfo(ns1__ValidInfo* ns1__ValidInfo_, ns1__ValidInfoResponse& ns1__ValidInfoResponse_);

//gsoap ns1 service method-protocol: editUser SOAP
//gsoap ns1 service method-style:    editUser document
//gsoap ns1 service method-encoding: editUser literal
//gsoap ns1 service method-action:   editUser ""
int __ns1__editUser(ns1__editUser* ns1__editUser_, ns1__editUserResponse& ns1__editUserResponse_);

//gsoap ns1 service method-protocol: editPassword SOAP
//gsoap ns1 service method-style:    editPassword document
//gsoap ns1 service method-encoding: editPassword literal
//gsoap ns1 service method-action:   editPassword ""
int __ns1__editPassword(ns1__editPassword* ns1__editPassword_, ns1__editPasswordResponse& ns1__editPasswordResponse_);

//gsoap ns1 service method-protocol: getUserInfo SOAP
//gsoap ns1 service method-style:    getUserInfo document
//gsoap ns1 service method-encoding: getUserInfo literal
//gsoap ns1 service method-action:   getUserInfo ""
int __ns1__getUserInfo(ns1__getUserInfo* ns1__getUserInfo_, ns1__getUserInfoResponse& ns1__getUserInfoResponse_);

//gsoap ns1 service method-protocol: exitOrOnline SOAP
//gsoap ns1 service method-style:    exitOrOnline document
//gsoap ns1 service method-encoding: exitOrOnline literal
//gsoap ns1 service method-action:   exitOrOnline ""
int __ns1__exitOrOnline(ns1__exitOrOnline* ns1__exitOrOnline_, ns1__exitOrOnlineResponse& ns1__exitOrOnlineResponse_);

//gsoap ns1 service method-protocol: exitByUserName SOAP
//gsoap ns1 service method-style:    exitByUserName document
//gsoap ns1 service method-encoding: exitByUserName literal
//gsoap ns1 service method-action:   exitByUserName ""
int __ns1__exitByUserName(ns1__exitByUserName* ns1__exitByUserName_, ns1__exitByUserNameResponse& ns1__exitByUserNameResponse_);

//gsoap ns1 service method-protocol: batDelUser SOAP
//gsoap ns1 service method-style:    batDelUser document
//gsoap ns1 service method-encoding: batDelUser literal
//gsoap ns1 service method-action:   batDelUser ""
int __ns1__batDelUser(ns1__batDelUser* ns1__batDelUser_, ns1__batDelUserResponse& ns1__batDelUserResponse_);

//gsoap ns1 service method-protocol: login SOAP
//gsoap ns1 service method-style:    login document
//gsoap ns1 service method-encoding: login literal
//gsoap ns1 service method-action:   login ""
int __ns1__login(ns1__login* ns1__login_, ns1__loginResponse& ns1__loginResponse_);

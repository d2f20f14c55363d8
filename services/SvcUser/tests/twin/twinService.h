// A second service whose generated types carry the same names as the user service's (ns1__login,
// ns1__loginResponse, ...), for the test that loads both add-ins into one process.

//gsoap ns1 service name:      TwinServiceSoapBinding
//gsoap ns1 service namespace: http://twinService.webservice.platform/
//gsoap ns1 schema namespace:  http://twinService.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

class ns1__loginParam {
public:
    std::string* username 0;
    struct soap* soap;
};

class ns1__login {
public:
    ns1__loginParam* loginParm 0;
    struct soap* soap;
};

class ns1__loginInfo {
public:
    std::string* status 0;
    std::string* userId 0;
    struct soap* soap;
};

class ns1__loginResponse {
public:
    ns1__loginInfo* return_ 0;
    struct soap* soap;
};

//gsoap ns1 service method-action: login ""
int __ns1__login(ns1__login* ns1__login_, ns1__loginResponse& ns1__loginResponse_);

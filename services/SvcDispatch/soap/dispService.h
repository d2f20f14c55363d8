// gSOAP interface of the dispatch web service (path "/qx/webservice/pm/dispService"). soapcpp2
// turns it into the client proxy of SvcDispatch and the skeleton of PlatformServer's dispatch
// service; see cmake/Gsoap.cmake. Element names, order and spelling below are the wire: the records
// write their children in alphabetical order and spell "reporthead", "reportdesc", "teamid" in lower
// case, the requests "reportHead", "reportDesc" and "teamId". Child elements are unqualified, only the
// operation and response elements carry ns1. Optional members are pointers (absent when null); the
// one required value is the lock answer's BIsSuccess. Repeated elements are vectors (one element per
// item, no wrapper). time_t is xsd:dateTime (seconds since 1970 UTC). The operations stand in the
// order of the proxy's methods.

//gsoap ns1 service name:      DispatchWebServiceServiceSoapBinding
//gsoap ns1 service type:      DispatchWebService
//gsoap ns1 service port:      http://127.0.0.1:8080/qx/webservice/pm/dispService
//gsoap ns1 service namespace: http://dispService.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://dispService.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

#import "stlvector.h"

// ---- records ----

class ns1__workOrdersInfo
{ public:
    std::string*                             desc                   0;
    int*                                     proxyId                0;
    int*                                     teamId                 0;
    struct soap*                             soap;
};

class ns1__dispatchItemInfo
{ public:
    double*                                  adjustq                0;
    double*                                  planq                  0;
    std::string*                             projqddimkey           0;
    struct soap*                             soap;
};

class ns1__dispatchQDDispInfo
{ public:
    double*                                  adjustq                0;
    int*                                     dispBillId             0;
    int*                                     dispTeamId             0;
    double*                                  planq                  0;
    struct soap*                             soap;
};

class ns1__addDispatchResult
{ public:
    bool*                                    BIsSuccess             0;
    int*                                     nodeId                 0;
    std::string*                             nodeName               0;
    struct soap*                             soap;
};

class ns1__projLockInfo
{ public:
    bool                                     BIsSuccess             1;
    time_t*                                  dateLockTime           0;
    std::string*                             strUserName            0;
    struct soap*                             soap;
};

class ns1__dispbProjectInfo
{ public:
    int*                                     id                     0;
    std::string*                             name                   0;
    int*                                     ppid                   0;
    std::string*                             reportdesc             0;
    std::string*                             reporthead             0;
    struct soap*                             soap;
};

class ns1__dispbTeamInfo
{ public:
    int*                                     dispatchlistorder      0;
    int*                                     id                     0;
    std::string*                             name                   0;
    int*                                     ppid                   0;
    std::string*                             reportdesc             0;
    std::string*                             reporthead             0;
    struct soap*                             soap;
};

class ns1__dispbWorkOrdersInfo
{ public:
    time_t*                                  dispatchtime           0;
    int*                                     id                     0;
    std::string*                             name                   0;
    int*                                     ppid                   0;
    std::string*                             reportdesc             0;
    std::string*                             reporthead             0;
    int*                                     teamid                 0;
    std::string*                             usrname                0;
    struct soap*                             soap;
};

class ns1__dispatchTreeInfo
{ public:
    std::vector<ns1__dispbWorkOrdersInfo*>   dispBillList           0;
    ns1__dispbProjectInfo*                   project                0;
    std::vector<ns1__dispbTeamInfo*>         teamList               0;
    struct soap*                             soap;
};

// ---- messages ----

class ns1__setTeamReportInfo
{ public:
    int*                                     dispTeamId             0;
    std::string*                             reportHead             0;
    std::string*                             reportDesc             0;
    struct soap*                             soap;
};

class ns1__setTeamReportInfoResponse
{ public:
    bool*                                    return_                0;
    struct soap*                             soap;
};

class ns1__lockDispatch
{ public:
    int*                                     proxyId                0;
    struct soap*                             soap;
};

class ns1__lockDispatchResponse
{ public:
    ns1__projLockInfo*                       return_                0;
    struct soap*                             soap;
};

class ns1__adjustWorkOrders
{ public:
    int*                                     dispBillId             0;
    std::vector<ns1__dispatchItemInfo*>      dispItemInfoList       0;
    struct soap*                             soap;
};

class ns1__adjustWorkOrdersResponse
{ public:
    bool*                                    return_                0;
    struct soap*                             soap;
};

class ns1__delWorkOrders
{ public:
    int*                                     dispBillId             0;
    struct soap*                             soap;
};

class ns1__delWorkOrdersResponse
{ public:
    bool*                                    return_                0;
    struct soap*                             soap;
};

class ns1__sendLiveMsg
{ public:
    struct soap*                             soap;
};

class ns1__sendLiveMsgResponse
{ public:
    bool*                                    return_                0;
    struct soap*                             soap;
};

class ns1__getDispatchedQDInfo
{ public:
    std::string*                             projqddimkey           0;
    struct soap*                             soap;
};

class ns1__getDispatchedQDInfoResponse
{ public:
    std::vector<ns1__dispatchQDDispInfo*>    return_                0;
    struct soap*                             soap;
};

class ns1__setWorkOrdersReportInfo
{ public:
    int*                                     dispBillId             0;
    std::string*                             reportHead             0;
    std::string*                             reportDesc             0;
    struct soap*                             soap;
};

class ns1__setWorkOrdersReportInfoResponse
{ public:
    bool*                                    return_                0;
    struct soap*                             soap;
};

class ns1__getWorkOrdersItems
{ public:
    int*                                     dispBillId             0;
    struct soap*                             soap;
};

class ns1__getWorkOrdersItemsResponse
{ public:
    std::vector<ns1__dispatchItemInfo*>      return_                0;
    struct soap*                             soap;
};

class ns1__setProjReportInfo
{ public:
    int*                                     dispProjId             0;
    std::string*                             reportHead             0;
    std::string*                             reportDesc             0;
    struct soap*                             soap;
};

class ns1__setProjReportInfoResponse
{ public:
    bool*                                    return_                0;
    struct soap*                             soap;
};

class ns1__unlockDispatch
{ public:
    struct soap*                             soap;
};

class ns1__unlockDispatchResponse
{ public:
    bool*                                    return_                0;
    struct soap*                             soap;
};

class ns1__getDispatchTreeInfo
{ public:
    int*                                     proxyId                0;
    struct soap*                             soap;
};

class ns1__getDispatchTreeInfoResponse
{ public:
    ns1__dispatchTreeInfo*                   return_                0;
    struct soap*                             soap;
};

class ns1__getProjDispatchItems
{ public:
    int*                                     proxyId                0;
    struct soap*                             soap;
};

class ns1__getProjDispatchItemsResponse
{ public:
    std::vector<ns1__dispatchItemInfo*>      return_                0;
    struct soap*                             soap;
};

class ns1__delTeam
{ public:
    int*                                     dispTeamId             0;
    struct soap*                             soap;
};

class ns1__delTeamResponse
{ public:
    bool*                                    return_                0;
    struct soap*                             soap;
};

class ns1__addWorkOrders
{ public:
    ns1__workOrdersInfo*                     dispBillInfo           0;
    std::vector<ns1__dispatchItemInfo*>      dispItemInfoList       0;
    struct soap*                             soap;
};

class ns1__addWorkOrdersResponse
{ public:
    ns1__addDispatchResult*                  return_                0;
    struct soap*                             soap;
};

class ns1__addTeams
{ public:
    std::string*                             name                   0;
    int*                                     proxyId                0;
    struct soap*                             soap;
};

class ns1__addTeamsResponse
{ public:
    ns1__addDispatchResult*                  return_                0;
    struct soap*                             soap;
};

class ns1__getTeamDispatchItems
{ public:
    int*                                     dispTeamId             0;
    struct soap*                             soap;
};

class ns1__getTeamDispatchItemsResponse
{ public:
    std::vector<ns1__dispatchItemInfo*>      return_                0;
    struct soap*                             soap;
};

// ---- operations ----

//gsoap ns1 service method-protocol: setTeamReportInfo SOAP
//gsoap ns1 service method-style:    setTeamReportInfo document
//gsoap ns1 service method-encoding: setTeamReportInfo literal
//gsoap ns1 service method-action:   setTeamReportInfo ""
int __ns1__setTeamReportInfo(ns1__setTeamReportInfo* ns1__setTeamReportInfo_, ns1__setTeamReportInfoResponse& ns1__setTeamReportInfoResponse_);

//gsoap ns1 service method-protocol: lockDispatch SOAP
//gsoap ns1 service method-style:    lockDispatch document
//gsoap ns1 service method-encoding: lockDispatch literal
//gsoap ns1 service method-action:   lockDispatch ""
int __ns1__lockDispatch(ns1__lockDispatch* ns1__lockDispatch_, ns1__lockDispatchResponse& ns1__lockDispatchResponse_);

//gsoap ns1 service method-protocol: adjustWorkOrders SOAP
//gsoap ns1 service method-style:    adjustWorkOrders document
//gsoap ns1 service method-encoding: adjustWorkOrders literal
//gsoap ns1 service method-action:   adjustWorkOrders ""
int __ns1__adjustWorkOrders(ns1__adjustWorkOrders* ns1__adjustWorkOrders_, ns1__adjustWorkOrdersResponse& ns1__adjustWorkOrdersResponse_);

//gsoap ns1 service method-protocol: delWorkOrders SOAP
//gsoap ns1 service method-style:    delWorkOrders document
//gsoap ns1 service method-encoding: delWorkOrders literal
//gsoap ns1 service method-action:   delWorkOrders ""
int __ns1__delWorkOrders(ns1__delWorkOrders* ns1__delWorkOrders_, ns1__delWorkOrdersResponse& ns1__delWorkOrdersResponse_);

//gsoap ns1 service method-protocol: sendLiveMsg SOAP
//gsoap ns1 service method-style:    sendLiveMsg document
//gsoap ns1 service method-encoding: sendLiveMsg literal
//gsoap ns1 service method-action:   sendLiveMsg ""
int __ns1__sendLiveMsg(ns1__sendLiveMsg* ns1__sendLiveMsg_, ns1__sendLiveMsgResponse& ns1__sendLiveMsgResponse_);

//gsoap ns1 service method-protocol: getDispatchedQDInfo SOAP
//gsoap ns1 service method-style:    getDispatchedQDInfo document
//gsoap ns1 service method-encoding: getDispatchedQDInfo literal
//gsoap ns1 service method-action:   getDispatchedQDInfo ""
int __ns1__getDispatchedQDInfo(ns1__getDispatchedQDInfo* ns1__getDispatchedQDInfo_, ns1__getDispatchedQDInfoResponse& ns1__getDispatchedQDInfoResponse_);

//gsoap ns1 service method-protocol: setWorkOrdersReportInfo SOAP
//gsoap ns1 service method-style:    setWorkOrdersReportInfo document
//gsoap ns1 service method-encoding: setWorkOrdersReportInfo literal
//gsoap ns1 service method-action:   setWorkOrdersReportInfo ""
int __ns1__setWorkOrdersReportInfo(ns1__setWorkOrdersReportInfo* ns1__setWorkOrdersReportInfo_, ns1__setWorkOrdersReportInfoResponse& ns1__setWorkOrdersReportInfoResponse_);

//gsoap ns1 service method-protocol: getWorkOrdersItems SOAP
//gsoap ns1 service method-style:    getWorkOrdersItems document
//gsoap ns1 service method-encoding: getWorkOrdersItems literal
//gsoap ns1 service method-action:   getWorkOrdersItems ""
int __ns1__getWorkOrdersItems(ns1__getWorkOrdersItems* ns1__getWorkOrdersItems_, ns1__getWorkOrdersItemsResponse& ns1__getWorkOrdersItemsResponse_);

//gsoap ns1 service method-protocol: setProjReportInfo SOAP
//gsoap ns1 service method-style:    setProjReportInfo document
//gsoap ns1 service method-encoding: setProjReportInfo literal
//gsoap ns1 service method-action:   setProjReportInfo ""
int __ns1__setProjReportInfo(ns1__setProjReportInfo* ns1__setProjReportInfo_, ns1__setProjReportInfoResponse& ns1__setProjReportInfoResponse_);

//gsoap ns1 service method-protocol: unlockDispatch SOAP
//gsoap ns1 service method-style:    unlockDispatch document
//gsoap ns1 service method-encoding: unlockDispatch literal
//gsoap ns1 service method-action:   unlockDispatch ""
int __ns1__unlockDispatch(ns1__unlockDispatch* ns1__unlockDispatch_, ns1__unlockDispatchResponse& ns1__unlockDispatchResponse_);

//gsoap ns1 service method-protocol: getDispatchTreeInfo SOAP
//gsoap ns1 service method-style:    getDispatchTreeInfo document
//gsoap ns1 service method-encoding: getDispatchTreeInfo literal
//gsoap ns1 service method-action:   getDispatchTreeInfo ""
int __ns1__getDispatchTreeInfo(ns1__getDispatchTreeInfo* ns1__getDispatchTreeInfo_, ns1__getDispatchTreeInfoResponse& ns1__getDispatchTreeInfoResponse_);

//gsoap ns1 service method-protocol: getProjDispatchItems SOAP
//gsoap ns1 service method-style:    getProjDispatchItems document
//gsoap ns1 service method-encoding: getProjDispatchItems literal
//gsoap ns1 service method-action:   getProjDispatchItems ""
int __ns1__getProjDispatchItems(ns1__getProjDispatchItems* ns1__getProjDispatchItems_, ns1__getProjDispatchItemsResponse& ns1__getProjDispatchItemsResponse_);

//gsoap ns1 service method-protocol: delTeam SOAP
//gsoap ns1 service method-style:    delTeam document
//gsoap ns1 service method-encoding: delTeam literal
//gsoap ns1 service method-action:   delTeam ""
int __ns1__delTeam(ns1__delTeam* ns1__delTeam_, ns1__delTeamResponse& ns1__delTeamResponse_);

//gsoap ns1 service method-protocol: addWorkOrders SOAP
//gsoap ns1 service method-style:    addWorkOrders document
//gsoap ns1 service method-encoding: addWorkOrders literal
//gsoap ns1 service method-action:   addWorkOrders ""
int __ns1__addWorkOrders(ns1__addWorkOrders* ns1__addWorkOrders_, ns1__addWorkOrdersResponse& ns1__addWorkOrdersResponse_);

//gsoap ns1 service method-protocol: addTeams SOAP
//gsoap ns1 service method-style:    addTeams document
//gsoap ns1 service method-encoding: addTeams literal
//gsoap ns1 service method-action:   addTeams ""
int __ns1__addTeams(ns1__addTeams* ns1__addTeams_, ns1__addTeamsResponse& ns1__addTeamsResponse_);

//gsoap ns1 service method-protocol: getTeamDispatchItems SOAP
//gsoap ns1 service method-style:    getTeamDispatchItems document
//gsoap ns1 service method-encoding: getTeamDispatchItems literal
//gsoap ns1 service method-action:   getTeamDispatchItems ""
int __ns1__getTeamDispatchItems(ns1__getTeamDispatchItems* ns1__getTeamDispatchItems_, ns1__getTeamDispatchItemsResponse& ns1__getTeamDispatchItemsResponse_);


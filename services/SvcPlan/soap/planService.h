// gSOAP interface of the plan web service (path "/qx/webservice/plan/scheduledPlanService").
// soapcpp2 turns it into the client proxy of SvcPlan and the skeleton of PlatformServer's plan
// service; see cmake/Gsoap.cmake. Members are written in declaration order, child elements are
// unqualified, only the operation and response elements carry ns1. Optional members are pointers
// (absent when null), required values plain members (always written), repeated elements vectors
// (one element per item, no wrapper). time_t is xsd:dateTime.

//gsoap ns1 service name:      ScheduledPlanWebServiceServiceSoapBinding
//gsoap ns1 service type:      ScheduledPlanWebService
//gsoap ns1 service port:      http://127.0.0.1:8765/qx/webservice/plan/scheduledPlanService
//gsoap ns1 service namespace: http://plan.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://plan.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

#import "stlvector.h"

class ns1__userSessionInfo
{ public:
    std::string*                      authCodes                      0;
    int                               clientType                     1;
    std::string*                      date                           0;
    int*                              enterpriseId                   0;
    std::string*                      exnetip                        0;
    std::string*                      innetip                        0;
    int                               userId                         1;
    std::string*                      userName                       0;
    struct soap*                      soap;
};

class ns1__addPlanParam
{ public:
    int*                              deptId                         0;
    std::string*                      planName                       0;
    std::vector<int>                  proxyProjIds                   0;
    struct soap*                      soap;
};

class ns1__updatePlanParam
{ public:
    std::vector<int>                  addProxyProjIds                0;
    std::vector<int>                  delModelIds                    0;
    int*                              planId                         0;
    std::string*                      planName                       0;
    struct soap*                      soap;
};

class ns1__planShortInfo
{ public:
    time_t*                           createTime                     0;
    std::vector<int>                  failProxyProjIds               0;
    int*                              planId                         0;
    int                               status                         1;
    struct soap*                      soap;
};

class ns1__planCheckOutResult
{ public:
    time_t*                           checkOutTime                   0;
    std::string*                      checkOutUsr                    0;
    bool                              status                         1;
    struct soap*                      soap;
};

class ns1__modelPlanInfo
{ public:
    int                               planId                         1;
    int                               proxyProjId                    1;
    struct soap*                      soap;
};

class ns1__planModelInfo
{ public:
    int                               planId                         1;
    int                               proxyProjId                    1;
    struct soap*                      soap;
};

class ns1__proxyProjInfo
{ public:
    std::string*                      projType                       0;
    int*                              proxyProjId                    0;
    struct soap*                      soap;
};

class ns1__tjTimeDimInfo
{ public:
    std::string*                      calItemName                    0;
    std::string*                      compDimkey                     0;
    std::string*                      floor                          0;
    int*                              proxyProjId                    0;
    std::string*                      region                         0;
    std::string*                      regionType                     0;
    std::string*                      timeDimkey                     0;
    struct soap*                      soap;
};

class ns1__planProxyProjInfo
{ public:
    std::string*                      modelCode                      0;
    int                               proxyProjId                    1;
    int                               unitProjId                     1;
    std::string*                      unitProjName                   0;
    struct soap*                      soap;
};

class ns1__projAttrTime
{ public:
    std::string*                      attr                           0;
    int*                              timeType                       0;
    struct soap*                      soap;
};

class ns1__planTaskDetailRelationInfo
{ public:
    std::string*                      detailId                       0;
    std::string*                      id                             0;
    int                               planId                         1;
    int                               proxyProjId                    1;
    std::string*                      timeDimKey                     0;
    struct soap*                      soap;
};

class ns1__taskDetailInfo
{ public:
    std::string*                      detailId                       0;
    time_t*                           factBeginDate                  0;
    time_t*                           factEndDate                    0;
    int*                              itemOrder                      0;
    int*                              nodeType                       0;
    std::string*                      parNodeId                      0;
    time_t*                           planBeginDate                  0;
    time_t*                           planEndDate                    0;
    std::string*                      taskName                       0;
    struct soap*                      soap;
};

class ns1__taskDetailRelaInfo
{ public:
    std::string*                      detailId                       0;
    std::string*                      id                             0;
    int                               proxyId                        1;
    std::string*                      timeDimKey                     0;
    struct soap*                      soap;
};

class ns1__planModifyInfo
{ public:
    std::vector<ns1__taskDetailInfo*>     addDetails                 0;
    std::vector<ns1__taskDetailRelaInfo*> addRelats                  0;
    std::vector<std::string>          delDetailIds                   0;
    std::vector<std::string>          delRelatIds                    0;
    std::vector<ns1__taskDetailInfo*>     modifyDetails              0;
    int*                              planId                         0;
    struct soap*                      soap;
};

class ns1__planInfo
{ public:
    time_t*                           createTime                     0;
    std::string*                      createUsr                      0;
    int                               enterpriseId                   1;
    int                               planId                         1;
    std::string*                      planName                       0;
    int*                              planStatus                     0;
    time_t*                           updateTime                     0;
    std::string*                      updateUsr                      0;
    struct soap*                      soap;
};

class ns1__planTaskDetailInfo
{ public:
    int                               deptId                         1;
    std::string*                      detailId                       0;
    time_t*                           factBeginDate                  0;
    time_t*                           factEndDate                    0;
    int                               itemOrder                      1;
    int                               nodeType                       1;
    std::string*                      parNodeId                      0;
    time_t*                           planBeginDate                  0;
    time_t*                           planEndDate                    0;
    std::string*                      taskName                       0;
    struct soap*                      soap;
};

// ---- operations ----

class ns1__getDeptPlanTasksDetail
{ public:
    int*                              planId                         0;
    struct soap*                      soap;
};
class ns1__getDeptPlanTasksDetailResponse
{ public:
    std::vector<ns1__planTaskDetailInfo*> return_                    0;
    struct soap*                      soap;
};

class ns1__getDeptPlans
{ public:
    int*                              deptId                         0;
    struct soap*                      soap;
};
class ns1__getDeptPlansResponse
{ public:
    std::vector<ns1__planInfo*>       return_                        0;
    struct soap*                      soap;
};

class ns1__savePlanTasks
{ public:
    ns1__planModifyInfo*              planModifyInfo                 0;
    struct soap*                      soap;
};
class ns1__savePlanTasksResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

class ns1__getTaskRelationInfo
{ public:
    int*                              planId                         0;
    struct soap*                      soap;
};
class ns1__getTaskRelationInfoResponse
{ public:
    std::vector<ns1__planTaskDetailRelationInfo*> return_            0;
    struct soap*                      soap;
};

class ns1__getAttrTimeType
{ public:
    struct soap*                      soap;
};
class ns1__getAttrTimeTypeResponse
{ public:
    std::vector<ns1__projAttrTime*>   return_                        0;
    struct soap*                      soap;
};

class ns1__getDeptAllProxyProj
{ public:
    int*                              deptId                         0;
    struct soap*                      soap;
};
class ns1__getDeptAllProxyProjResponse
{ public:
    std::vector<ns1__planProxyProjInfo*> return_                     0;
    struct soap*                      soap;
};

class ns1__delPlan
{ public:
    std::vector<int>                  planIds                        0;
    struct soap*                      soap;
};
class ns1__delPlanResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

class ns1__addPlan
{ public:
    ns1__addPlanParam*                addParam                       0;
    struct soap*                      soap;
};
class ns1__addPlanResponse
{ public:
    ns1__planShortInfo*               return_                        0;
    struct soap*                      soap;
};

class ns1__getProxyProjTimeDim
{ public:
    std::vector<ns1__proxyProjInfo*>  proxyProjInfos                 0;
    struct soap*                      soap;
};
class ns1__getProxyProjTimeDimResponse
{ public:
    std::vector<ns1__tjTimeDimInfo*>  return_                        0;
    struct soap*                      soap;
};

class ns1__checkOutDeptPlan
{ public:
    int*                              planId                         0;
    struct soap*                      soap;
};
class ns1__checkOutDeptPlanResponse
{ public:
    ns1__planCheckOutResult*          return_                        0;
    struct soap*                      soap;
};

class ns1__getPlanModelsByDeptId
{ public:
    int*                              deptId                         0;
    struct soap*                      soap;
};
class ns1__getPlanModelsByDeptIdResponse
{ public:
    std::vector<ns1__planModelInfo*>  return_                        0;
    struct soap*                      soap;
};

class ns1__getPlanInfoByProxyId
{ public:
    ns1__userSessionInfo*             userSessionInfo                0;
    std::vector<int>                  proxyIds                       0;
    struct soap*                      soap;
};
class ns1__getPlanInfoByProxyIdResponse
{ public:
    std::vector<ns1__modelPlanInfo*>  return_                        0;
    struct soap*                      soap;
};

class ns1__updatePlan
{ public:
    ns1__updatePlanParam*             planId                         0;
    struct soap*                      soap;
};
class ns1__updatePlanResponse
{ public:
    ns1__planShortInfo*               return_                        0;
    struct soap*                      soap;
};

//gsoap ns1 service method-protocol: getDeptPlanTasksDetail SOAP
//gsoap ns1 service method-style:    getDeptPlanTasksDetail document
//gsoap ns1 service method-encoding: getDeptPlanTasksDetail literal
//gsoap ns1 service method-action:   getDeptPlanTasksDetail ""
int __ns1__getDeptPlanTasksDetail(ns1__getDeptPlanTasksDetail* ns1__getDeptPlanTasksDetail_, ns1__getDeptPlanTasksDetailResponse& ns1__getDeptPlanTasksDetailResponse_);

//gsoap ns1 service method-protocol: getDeptPlans SOAP
//gsoap ns1 service method-style:    getDeptPlans document
//gsoap ns1 service method-encoding: getDeptPlans literal
//gsoap ns1 service method-action:   getDeptPlans ""
int __ns1__getDeptPlans(ns1__getDeptPlans* ns1__getDeptPlans_, ns1__getDeptPlansResponse& ns1__getDeptPlansResponse_);

//gsoap ns1 service method-protocol: savePlanTasks SOAP
//gsoap ns1 service method-style:    savePlanTasks document
//gsoap ns1 service method-encoding: savePlanTasks literal
//gsoap ns1 service method-action:   savePlanTasks ""
int __ns1__savePlanTasks(ns1__savePlanTasks* ns1__savePlanTasks_, ns1__savePlanTasksResponse& ns1__savePlanTasksResponse_);

//gsoap ns1 service method-protocol: getTaskRelationInfo SOAP
//gsoap ns1 service method-style:    getTaskRelationInfo document
//gsoap ns1 service method-encoding: getTaskRelationInfo literal
//gsoap ns1 service method-action:   getTaskRelationInfo ""
int __ns1__getTaskRelationInfo(ns1__getTaskRelationInfo* ns1__getTaskRelationInfo_, ns1__getTaskRelationInfoResponse& ns1__getTaskRelationInfoResponse_);

//gsoap ns1 service method-protocol: getAttrTimeType SOAP
//gsoap ns1 service method-style:    getAttrTimeType document
//gsoap ns1 service method-encoding: getAttrTimeType literal
//gsoap ns1 service method-action:   getAttrTimeType ""
int __ns1__getAttrTimeType(ns1__getAttrTimeType* ns1__getAttrTimeType_, ns1__getAttrTimeTypeResponse& ns1__getAttrTimeTypeResponse_);

//gsoap ns1 service method-protocol: getDeptAllProxyProj SOAP
//gsoap ns1 service method-style:    getDeptAllProxyProj document
//gsoap ns1 service method-encoding: getDeptAllProxyProj literal
//gsoap ns1 service method-action:   getDeptAllProxyProj ""
int __ns1__getDeptAllProxyProj(ns1__getDeptAllProxyProj* ns1__getDeptAllProxyProj_, ns1__getDeptAllProxyProjResponse& ns1__getDeptAllProxyProjResponse_);

//gsoap ns1 service method-protocol: delPlan SOAP
//gsoap ns1 service method-style:    delPlan document
//gsoap ns1 service method-encoding: delPlan literal
//gsoap ns1 service method-action:   delPlan ""
int __ns1__delPlan(ns1__delPlan* ns1__delPlan_, ns1__delPlanResponse& ns1__delPlanResponse_);

//gsoap ns1 service method-protocol: addPlan SOAP
//gsoap ns1 service method-style:    addPlan document
//gsoap ns1 service method-encoding: addPlan literal
//gsoap ns1 service method-action:   addPlan ""
int __ns1__addPlan(ns1__addPlan* ns1__addPlan_, ns1__addPlanResponse& ns1__addPlanResponse_);

//gsoap ns1 service method-protocol: getProxyProjTimeDim SOAP
//gsoap ns1 service method-style:    getProxyProjTimeDim document
//gsoap ns1 service method-encoding: getProxyProjTimeDim literal
//gsoap ns1 service method-action:   getProxyProjTimeDim ""
int __ns1__getProxyProjTimeDim(ns1__getProxyProjTimeDim* ns1__getProxyProjTimeDim_, ns1__getProxyProjTimeDimResponse& ns1__getProxyProjTimeDimResponse_);

//gsoap ns1 service method-protocol: checkOutDeptPlan SOAP
//gsoap ns1 service method-style:    checkOutDeptPlan document
//gsoap ns1 service method-encoding: checkOutDeptPlan literal
//gsoap ns1 service method-action:   checkOutDeptPlan ""
int __ns1__checkOutDeptPlan(ns1__checkOutDeptPlan* ns1__checkOutDeptPlan_, ns1__checkOutDeptPlanResponse& ns1__checkOutDeptPlanResponse_);

//gsoap ns1 service method-protocol: getPlanModelsByDeptId SOAP
//gsoap ns1 service method-style:    getPlanModelsByDeptId document
//gsoap ns1 service method-encoding: getPlanModelsByDeptId literal
//gsoap ns1 service method-action:   getPlanModelsByDeptId ""
int __ns1__getPlanModelsByDeptId(ns1__getPlanModelsByDeptId* ns1__getPlanModelsByDeptId_, ns1__getPlanModelsByDeptIdResponse& ns1__getPlanModelsByDeptIdResponse_);

//gsoap ns1 service method-protocol: getPlanInfoByProxyId SOAP
//gsoap ns1 service method-style:    getPlanInfoByProxyId document
//gsoap ns1 service method-encoding: getPlanInfoByProxyId literal
//gsoap ns1 service method-action:   getPlanInfoByProxyId ""
int __ns1__getPlanInfoByProxyId(ns1__getPlanInfoByProxyId* ns1__getPlanInfoByProxyId_, ns1__getPlanInfoByProxyIdResponse& ns1__getPlanInfoByProxyIdResponse_);

//gsoap ns1 service method-protocol: updatePlan SOAP
//gsoap ns1 service method-style:    updatePlan document
//gsoap ns1 service method-encoding: updatePlan literal
//gsoap ns1 service method-action:   updatePlan ""
int __ns1__updatePlan(ns1__updatePlan* ns1__updatePlan_, ns1__updatePlanResponse& ns1__updatePlanResponse_);


// gSOAP interface of the organisation web service (path "/qx/webservice/sys/orgService").
// soapcpp2 turns it into the client proxy of SvcOrgan and the skeleton of PlatformServer's
// organisation service; see cmake/Gsoap.cmake. Element names, order, kinds and spelling below are
// the wire (note "sProjType" in the add request against "SProjType" in the item record): members
// are written in declaration order, child elements are unqualified, only the operation and
// response elements carry ns1. Optional members are pointers, required values plain members,
// repeated elements vectors (one element per item, no wrapper). time_t is xsd:dateTime.

//gsoap ns1 service name:      OrgWebServiceServiceSoapBinding
//gsoap ns1 service type:      OrgWebService
//gsoap ns1 service port:      http://127.0.0.1:8765/qx/webservice/sys/orgService
//gsoap ns1 service namespace: http://orgService.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://orgService.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

#import "stlvector.h"

// ---- records ----

class ns1__deptInfo
{ public:
    int*                              deptId                         0;
    std::string*                      deptname                       0;
    int*                              deptparId                      0;
    time_t*                           enddate                        0;
    std::string*                      enddateStr                     0;
    bool*                             hasPlan                        0;
    int*                              local                          0;
    std::string*                      manager                        0;
    std::string*                      remarks                        0;
    time_t*                           startdate                      0;
    std::string*                      startdateStr                   0;
    struct soap*                      soap;
};

class ns1__unitNode
{ public:
    bool*                             hasVedivov                     0;
    bool*                             hasPlan                        0;
    int                               NDeptID                        1;
    int                               NProxyID                       1;
    int                               NUnitID                        1;
    std::string*                      SModelCode                     0;
    struct soap*                      soap;
};

class ns1__addSLItemRes
{ public:
    int                               NNodeID                        1;
    std::string*                      STipInfo                       0;
    struct soap*                      soap;
};

class ns1__nodeSort
{ public:
    int                               NNodeID                        1;
    int                               NNodeSort                      1;
    struct soap*                      soap;
};

class ns1__isSLItemRes
{ public:
    bool                              BLock                          1;
    std::string*                      SLockUser                      0;
    struct soap*                      soap;
};

class ns1__bddxNode
{ public:
    int                               NDeptID                        1;
    int                               NNodeID                        1;
    int                               NNodeSort                      1;
    int                               NNodeType                      1;
    int                               NParID                         1;
    std::string*                      SNodeCode                      0;
    std::string*                      SNodeName                      0;
    std::string*                      SProjType                      0;
    struct soap*                      soap;
};

class ns1__organInfo
{ public:
    int*                              orgid                          0;
    std::string*                      orgname                        0;
    int*                              parentid                       0;
    struct soap*                      soap;
};

// ---- messages ----

class ns1__getDeptInfo
{ public:
    struct soap*                      soap;
};
class ns1__getDeptInfoResponse
{ public:
    std::vector<ns1__deptInfo*>       return_                        0;
    struct soap*                      soap;
};

class ns1__unLockSLItem
{ public:
    int                               deptId                         1;
    struct soap*                      soap;
};
class ns1__unLockSLItemResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

class ns1__getOrganizationByUserid
{ public:
    std::string*                      userId                         0;
    struct soap*                      soap;
};
class ns1__getOrganizationByUseridResponse
{ public:
    std::vector<ns1__deptInfo*>       return_                        0;
    struct soap*                      soap;
};

class ns1__getSLUnitModelList
{ public:
    std::vector<int>                  deptIdList                     0;
    struct soap*                      soap;
};
class ns1__getSLUnitModelListResponse
{ public:
    std::vector<ns1__unitNode*>       return_                        0;
    struct soap*                      soap;
};

class ns1__addSLItemNode
{ public:
    int                               parId                          1;
    int                               deptId                         1;
    int                               addNodeType                    1;
    std::string*                      addNodeCode                    0;
    std::string*                      addNodeName                    0;
    std::string*                      sProjType                      0;
    struct soap*                      soap;
};
class ns1__addSLItemNodeResponse
{ public:
    ns1__addSLItemRes*                return_                        0;
    struct soap*                      soap;
};

class ns1__isSLNodeHasUnitProj
{ public:
    int                               nodeId                         1;
    struct soap*                      soap;
};
class ns1__isSLNodeHasUnitProjResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

class ns1__lockSLItem
{ public:
    int                               deptId                         1;
    struct soap*                      soap;
};
class ns1__lockSLItemResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

class ns1__updateSLItemInfo
{ public:
    int                               nodeId                         1;
    std::string*                      nodeCode                       0;
    std::string*                      nodeName                       0;
    struct soap*                      soap;
};
class ns1__updateSLItemInfoResponse
{ public:
    std::string*                      return_                        0;
    struct soap*                      soap;
};

class ns1__updateSLItemSort
{ public:
    std::vector<ns1__nodeSort*>       nodeSortList                   0;
    struct soap*                      soap;
};
class ns1__updateSLItemSortResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

class ns1__deleteSLItem
{ public:
    int                               nodeId                         1;
    struct soap*                      soap;
};
class ns1__deleteSLItemResponse
{ public:
    std::string*                      return_                        0;
    struct soap*                      soap;
};

class ns1__getSLBDDXInfo
{ public:
    std::vector<int>                  deptIdList                     0;
    struct soap*                      soap;
};
class ns1__getSLBDDXInfoResponse
{ public:
    std::vector<ns1__bddxNode*>       return_                        0;
    struct soap*                      soap;
};

class ns1__isSLItemLock
{ public:
    int                               deptId                         1;
    struct soap*                      soap;
};
class ns1__isSLItemLockResponse
{ public:
    ns1__isSLItemRes*                 return_                        0;
    struct soap*                      soap;
};

class ns1__getOrganInfo
{ public:
    struct soap*                      soap;
};
class ns1__getOrganInfoResponse
{ public:
    std::vector<ns1__organInfo*>      return_                        0;
    struct soap*                      soap;
};

// ---- operations, in the proxy's order ----

//gsoap ns1 service method-action: getDeptInfo ""
int __ns1__getDeptInfo(ns1__getDeptInfo* ns1__getDeptInfo_, ns1__getDeptInfoResponse& ns1__getDeptInfoResponse_);

//gsoap ns1 service method-action: unLockSLItem ""
int __ns1__unLockSLItem(ns1__unLockSLItem* ns1__unLockSLItem_, ns1__unLockSLItemResponse& ns1__unLockSLItemResponse_);

//gsoap ns1 service method-action: getOrganizationByUserid ""
int __ns1__getOrganizationByUserid(ns1__getOrganizationByUserid* ns1__getOrganizationByUserid_, ns1__getOrganizationByUseridResponse& ns1__getOrganizationByUseridResponse_);

//gsoap ns1 service method-action: getSLUnitModelList ""
int __ns1__getSLUnitModelList(ns1__getSLUnitModelList* ns1__getSLUnitModelList_, ns1__getSLUnitModelListResponse& ns1__getSLUnitModelListResponse_);

//gsoap ns1 service method-action: addSLItemNode ""
int __ns1__addSLItemNode(ns1__addSLItemNode* ns1__addSLItemNode_, ns1__addSLItemNodeResponse& ns1__addSLItemNodeResponse_);

//gsoap ns1 service method-action: isSLNodeHasUnitProj ""
int __ns1__isSLNodeHasUnitProj(ns1__isSLNodeHasUnitProj* ns1__isSLNodeHasUnitProj_, ns1__isSLNodeHasUnitProjResponse& ns1__isSLNodeHasUnitProjResponse_);

//gsoap ns1 service method-action: lockSLItem ""
int __ns1__lockSLItem(ns1__lockSLItem* ns1__lockSLItem_, ns1__lockSLItemResponse& ns1__lockSLItemResponse_);

//gsoap ns1 service method-action: updateSLItemInfo ""
int __ns1__updateSLItemInfo(ns1__updateSLItemInfo* ns1__updateSLItemInfo_, ns1__updateSLItemInfoResponse& ns1__updateSLItemInfoResponse_);

//gsoap ns1 service method-action: updateSLItemSort ""
int __ns1__updateSLItemSort(ns1__updateSLItemSort* ns1__updateSLItemSort_, ns1__updateSLItemSortResponse& ns1__updateSLItemSortResponse_);

//gsoap ns1 service method-action: deleteSLItem ""
int __ns1__deleteSLItem(ns1__deleteSLItem* ns1__deleteSLItem_, ns1__deleteSLItemResponse& ns1__deleteSLItemResponse_);

//gsoap ns1 service method-action: getSLBDDXInfo ""
int __ns1__getSLBDDXInfo(ns1__getSLBDDXInfo* ns1__getSLBDDXInfo_, ns1__getSLBDDXInfoResponse& ns1__getSLBDDXInfoResponse_);

//gsoap ns1 service method-action: isSLItemLock ""
int __ns1__isSLItemLock(ns1__isSLItemLock* ns1__isSLItemLock_, ns1__isSLItemLockResponse& ns1__isSLItemLockResponse_);

//gsoap ns1 service method-action: getOrganInfo ""
int __ns1__getOrganInfo(ns1__getOrganInfo* ns1__getOrganInfo_, ns1__getOrganInfoResponse& ns1__getOrganInfoResponse_);


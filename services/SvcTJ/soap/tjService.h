// gSOAP interface of the civil-works web service (path "/qx/webservice/tj/tjService").
// soapcpp2 turns it into the client proxy of SvcTJ and the skeleton of PlatformServer's civil-works
// service; see cmake/Gsoap.cmake. Element names, order and spelling below are the wire
// ("contraintList", "quantitesDifference" included): members are written in declaration order,
// child elements are unqualified, only the operation and response elements carry ns1. Optional
// members are pointers (absent when null), required values are plain members (always written),
// repeated elements are vectors (one element per item, no wrapper). A "timeType" map is a count
// and an array of entries, each entry an element "entry" with an optional "key" and "value".

//gsoap ns1 service name:      TJWebServiceServiceSoapBinding
//gsoap ns1 service type:      TJWebService
//gsoap ns1 service port:      http://127.0.0.1:8080/qx/webservice/tj/tjService
//gsoap ns1 service namespace: http://tjService.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://tjService.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

#import "stlvector.h"

// ---- records ----

class ns1__gclItem
{ public:
    std::string*                      name                           0;
    std::string*                      spec                           0;
    std::string*                      unit                           0;
    struct soap*                      soap;
};

class ns1__qddeItemInfo
{ public:
    std::string*                      chapterCode                    0;
    std::string*                      chapterName                    0;
    std::string*                      characterist                   0;
    std::string*                      dimensionKey                   0;
    std::string*                      projCode                       0;
    std::string*                      projName                       0;
    std::string*                      projUnit                       0;
    std::string*                      standardCode                   0;
    std::string*                      standardName                   0;
    std::string*                      standardUnit                   0;
    struct soap*                      soap;
};

class ns1__slProjStructInfo
{ public:
    int                               comId                          1;
    std::string*                      comName                        0;
    std::string*                      floor                          0;
    int                               metaComId                      1;
    std::string*                      metaComName                    0;
    struct soap*                      soap;
};

class ns1__dimFilter
{ public:
    std::vector<std::string>          contraintList                  0;
    std::string*                      SDimName                       0;
    std::string*                      SFilterMode                    0;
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

class ns1__stTJStruct
{ public:
    std::string*                      regionType                     0;
    std::string*                      SCompKey                       0;
    std::string*                      SFloor                         0;
    std::string*                      SZone                          0;
    struct soap*                      soap;
};

class ns1__attrPrice
{ public:
    std::string*                      attr                           0;
    double                            price                          1;
    struct soap*                      soap;
};

class ns1__quantitesDifference
{ public:
    std::string*                      difference                     0;
    std::string*                      projAttr                       0;
    struct soap*                      soap;
};

class ns1__tjqddeInfo
{ public:
    std::vector<ns1__attrPrice*>      attrPriceList                  0;
    std::vector<ns1__quantitesDifference*> attrQuanList              0;
    double                            dbQuantitiesFact               1;
    double                            dbQuantitiesPlan               1;
    double                            dbUnitPrice                    1;
    std::string*                      dimKey                         0;
    bool                              newAdd                         1;
    int*                              ppid                           0;
    struct soap*                      soap;
};

class _ns1__tjqddeInfoWrap_timeType_entry
{ public:
    std::string*                      key                            0;
    int*                              value                          0;
};

class _ns1__tjqddeInfoWrap_timeType
{ public:
    int                               __sizeentry                    0;
    _ns1__tjqddeInfoWrap_timeType_entry* entry                       0;
};

class ns1__tjqddeInfoWrap
{ public:
    std::vector<ns1__tjqddeInfo*>     infoList                       0;
    _ns1__tjqddeInfoWrap_timeType     timeType                       1;
    struct soap*                      soap;
};

class ns1__tjConsumptionInfo
{ public:
    double                            dbQuantitiesFact               1;
    double                            dbQuantitiesPlan               1;
    std::vector<ns1__quantitesDifference*> diffList                  0;
    bool                              new_                           1;
    std::string*                      strCharacterist                0;
    std::string*                      strName                        0;
    std::string*                      strUnit                        0;
    int*                              nProjID                        0;
    struct soap*                      soap;
};

class _ns1__tjConsumptionInfoWrap_timeType_entry
{ public:
    std::string*                      key                            0;
    int*                              value                          0;
};

class _ns1__tjConsumptionInfoWrap_timeType
{ public:
    int                               __sizeentry                    0;
    _ns1__tjConsumptionInfoWrap_timeType_entry* entry                0;
};

class ns1__tjConsumptionInfoWrap
{ public:
    std::vector<ns1__tjConsumptionInfo*> infoList                    0;
    _ns1__tjConsumptionInfoWrap_timeType timeType                    1;
    struct soap*                      soap;
};

// ---- messages ----

class ns1__getTJProjLibInfo
{ public:
    std::vector<int>                  ppids                          0;
    std::string*                      libType                        0;
    struct soap*                      soap;
};

class ns1__getTJProjLibInfoResponse
{ public:
    std::vector<std::string>          return_                        0;
    struct soap*                      soap;
};

class ns1__getGCLItemList
{ public:
    std::vector<int>                  ppids                          0;
    std::vector<std::string>          projAttrs                      0;
    std::string*                      typeName                       0;
    struct soap*                      soap;
};

class ns1__getGCLItemListResponse
{ public:
    std::vector<ns1__gclItem*>        return_                        0;
    struct soap*                      soap;
};

class ns1__getTJProjInfo
{ public:
    int                               projid                         1;
    struct soap*                      soap;
};

class ns1__getTJProjInfoResponse
{ public:
    std::vector<ns1__slProjStructInfo*> return_                      0;
    struct soap*                      soap;
};

class ns1__StartTJConsumptionAnalysis
{ public:
    std::vector<std::string>          projAttrs                      0;
    std::vector<ns1__dimFilter*>      vDimFilter                     0;
    std::string*                      strType                        0;
    struct soap*                      soap;
};

class ns1__StartTJConsumptionAnalysisResponse
{ public:
    ns1__tjConsumptionInfoWrap*       return_                        0;
    struct soap*                      soap;
};

class ns1__StartTJQDDEAnalysis
{ public:
    std::vector<ns1__dimFilter*>      vDimFilter                     0;
    std::string*                      strType                        0;
    std::vector<std::string>          projAttr                       0;
    struct soap*                      soap;
};

class ns1__StartTJQDDEAnalysisResponse
{ public:
    ns1__tjqddeInfoWrap*              return_                        0;
    struct soap*                      soap;
};

class ns1__getQDDEItemList
{ public:
    std::vector<int>                  ppids                          0;
    std::string*                      type                           0;
    std::string*                      LibName                        0;
    std::vector<std::string>          projAttrs                      0;
    struct soap*                      soap;
};

class ns1__getQDDEItemListResponse
{ public:
    std::vector<ns1__qddeItemInfo*>   return_                        0;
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

class ns1__getTJStructList
{ public:
    int                               nProxyId                       1;
    struct soap*                      soap;
};

class ns1__getTJStructListResponse
{ public:
    std::vector<ns1__stTJStruct*>     return_                        0;
    struct soap*                      soap;
};

// ---- operations ----

//gsoap ns1 service method-protocol: getTJProjLibInfo SOAP
//gsoap ns1 service method-style:    getTJProjLibInfo document
//gsoap ns1 service method-encoding: getTJProjLibInfo literal
//gsoap ns1 service method-action:   getTJProjLibInfo ""
int __ns1__getTJProjLibInfo(ns1__getTJProjLibInfo* ns1__getTJProjLibInfo_, ns1__getTJProjLibInfoResponse& ns1__getTJProjLibInfoResponse_);

//gsoap ns1 service method-protocol: getGCLItemList SOAP
//gsoap ns1 service method-style:    getGCLItemList document
//gsoap ns1 service method-encoding: getGCLItemList literal
//gsoap ns1 service method-action:   getGCLItemList ""
int __ns1__getGCLItemList(ns1__getGCLItemList* ns1__getGCLItemList_, ns1__getGCLItemListResponse& ns1__getGCLItemListResponse_);

//gsoap ns1 service method-protocol: getTJProjInfo SOAP
//gsoap ns1 service method-style:    getTJProjInfo document
//gsoap ns1 service method-encoding: getTJProjInfo literal
//gsoap ns1 service method-action:   getTJProjInfo ""
int __ns1__getTJProjInfo(ns1__getTJProjInfo* ns1__getTJProjInfo_, ns1__getTJProjInfoResponse& ns1__getTJProjInfoResponse_);

//gsoap ns1 service method-protocol: StartTJConsumptionAnalysis SOAP
//gsoap ns1 service method-style:    StartTJConsumptionAnalysis document
//gsoap ns1 service method-encoding: StartTJConsumptionAnalysis literal
//gsoap ns1 service method-action:   StartTJConsumptionAnalysis ""
int __ns1__StartTJConsumptionAnalysis(ns1__StartTJConsumptionAnalysis* ns1__StartTJConsumptionAnalysis_, ns1__StartTJConsumptionAnalysisResponse& ns1__StartTJConsumptionAnalysisResponse_);

//gsoap ns1 service method-protocol: StartTJQDDEAnalysis SOAP
//gsoap ns1 service method-style:    StartTJQDDEAnalysis document
//gsoap ns1 service method-encoding: StartTJQDDEAnalysis literal
//gsoap ns1 service method-action:   StartTJQDDEAnalysis ""
int __ns1__StartTJQDDEAnalysis(ns1__StartTJQDDEAnalysis* ns1__StartTJQDDEAnalysis_, ns1__StartTJQDDEAnalysisResponse& ns1__StartTJQDDEAnalysisResponse_);

//gsoap ns1 service method-protocol: getQDDEItemList SOAP
//gsoap ns1 service method-style:    getQDDEItemList document
//gsoap ns1 service method-encoding: getQDDEItemList literal
//gsoap ns1 service method-action:   getQDDEItemList ""
int __ns1__getQDDEItemList(ns1__getQDDEItemList* ns1__getQDDEItemList_, ns1__getQDDEItemListResponse& ns1__getQDDEItemListResponse_);

//gsoap ns1 service method-protocol: getTJComponentList SOAP
//gsoap ns1 service method-style:    getTJComponentList document
//gsoap ns1 service method-encoding: getTJComponentList literal
//gsoap ns1 service method-action:   getTJComponentList ""
int __ns1__getTJComponentList(ns1__getTJComponentList* ns1__getTJComponentList_, ns1__getTJComponentListResponse& ns1__getTJComponentListResponse_);

//gsoap ns1 service method-protocol: getTJStructList SOAP
//gsoap ns1 service method-style:    getTJStructList document
//gsoap ns1 service method-encoding: getTJStructList literal
//gsoap ns1 service method-action:   getTJStructList ""
int __ns1__getTJStructList(ns1__getTJStructList* ns1__getTJStructList_, ns1__getTJStructListResponse& ns1__getTJStructListResponse_);

// gSOAP interface of the rebar web service (path "/qx/webservice/qx/gjService").
// soapcpp2 turns it into the client proxy of SvcXKB and the skeleton of PlatformServer's rebar
// service; see cmake/Gsoap.cmake. Element names, order and spelling below are the wire
// ("contraintList", "quantitesDifference" and "threeLevel" included): members are written in
// declaration order, child elements are unqualified, only the operation and response elements carry
// ns1. Optional members are pointers (absent when null), required values plain members (always
// written), repeated elements vectors (one element per item, no wrapper). A "timeType" map is a run
// of <entry> elements, each with an optional key and value, held by value in its wrapper.

//gsoap ns1 service name:      GJWebServiceServiceSoapBinding
//gsoap ns1 service type:      GJWebService
//gsoap ns1 service port:      http://127.0.0.1:8080/qx/webservice/qx/gjService
//gsoap ns1 service namespace: http://gjService.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://gjService.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

#import "stlvector.h"

// ---- records ----

class ns1__dimFilter
{ public:
    std::vector<std::string>          contraintList                  0;
    std::string*                      SDimName                       0;
    std::string*                      SFilterMode                    0;
    struct soap*                      soap;
};

class ns1__quantitesDifference
{ public:
    std::string*                      difference                     0;
    std::string*                      projAttr                       0;
    struct soap*                      soap;
};

class ns1__attrPrice
{ public:
    std::string*                      attr                           0;
    double                            price                          1;
    struct soap*                      soap;
};

class _ns1__gjConsumReportInfoWrap_timeType_entry
{ public:
    std::string*                      key                            0;
    int*                              value                          0;
    struct soap*                      soap;
};

class _ns1__gjConsumReportInfoWrap_timeType
{ public:
    int                               __sizeentry;
    _ns1__gjConsumReportInfoWrap_timeType_entry* entry;
    struct soap*                      soap;
};

class _ns1__gjLapReportInfoWrap_timeType_entry
{ public:
    std::string*                      key                            0;
    int*                              value                          0;
    struct soap*                      soap;
};

class _ns1__gjLapReportInfoWrap_timeType
{ public:
    int                               __sizeentry;
    _ns1__gjLapReportInfoWrap_timeType_entry* entry;
    struct soap*                      soap;
};

class _ns1__gjqddeInfoWrap_timeType_entry
{ public:
    std::string*                      key                            0;
    int*                              value                          0;
    struct soap*                      soap;
};

class _ns1__gjqddeInfoWrap_timeType
{ public:
    int                               __sizeentry;
    _ns1__gjqddeInfoWrap_timeType_entry* entry;
    struct soap*                      soap;
};

class ns1__gjConsumReportInfo
{ public:
    std::vector<ns1__quantitesDifference*> attrHoopingList           0;
    std::vector<ns1__quantitesDifference*> attrQuanList              0;
    double                            dbQuantitiesFact               1;
    double                            dbQuantitiesPlan               1;
    double*                           diameter                       0;
    std::string*                      firstLevel                     0;
    int*                              grade                          0;
    double                            hoopingFact                    1;
    double                            hoopingPlan                    1;
    int*                              ppid                           0;
    std::string*                      secondLevel                    0;
    struct soap*                      soap;
};

class ns1__gjConsumReportInfoWrap
{ public:
    std::vector<ns1__gjConsumReportInfo*> infoList                   0;
    _ns1__gjConsumReportInfoWrap_timeType timeType                   1;
    struct soap*                      soap;
};

class ns1__gjLapReportInfo
{ public:
    std::vector<ns1__quantitesDifference*> attrLapList               0;
    double*                           diameter                       0;
    std::string*                      firstLevel                     0;
    int*                              grade                          0;
    std::string*                      lapType                        0;
    double                            lapcntFact                     1;
    double                            lapcntPlan                     1;
    int*                              ppid                           0;
    struct soap*                      soap;
};

class ns1__gjLapReportInfoWrap
{ public:
    std::vector<ns1__gjLapReportInfo*> infoList                      0;
    _ns1__gjLapReportInfoWrap_timeType timeType                      1;
    struct soap*                      soap;
};

class ns1__qddeInfo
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

class ns1__gjqddeInfoWrap
{ public:
    std::vector<ns1__qddeInfo*>       infoList                       0;
    _ns1__gjqddeInfoWrap_timeType     timeType                       1;
    struct soap*                      soap;
};

class ns1__gjswlInfo
{ public:
    double*                           diameter                       0;
    int*                              grade                          0;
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

class ns1__stGJStruct
{ public:
    std::string*                      comptreeKey                    0;
    std::string*                      firstLevel                     0;
    std::string*                      secondLevel                    0;
    std::string*                      threeLevel                     0;
    struct soap*                      soap;
};

class ns1__stGJRegion
{ public:
    std::string*                      regionKey                      0;
    std::string*                      regionName                     0;
    std::string*                      regionType                     0;
    struct soap*                      soap;
};

class ns1__stGjComponent
{ public:
    std::string*                      comnComName                    0;
    std::string*                      comnCompAbbr                   0;
    std::string*                      comnMetaComAbbr                0;
    std::string*                      comnMetaComName                0;
    std::string*                      compKey                        0;
    std::string*                      compName                       0;
    std::string*                      compSysCode                    0;
    std::string*                      metaComName                    0;
    struct soap*                      soap;
};

// ---- messages ----

class ns1__getGJRegionList
{ public:
    int*                              ppid                           0;
    struct soap*                      soap;
};

class ns1__getGJRegionListResponse
{ public:
    std::vector<ns1__stGJRegion*>     return_                        0;
    struct soap*                      soap;
};

class ns1__getXKBCollList
{ public:
    std::vector<int>                  ppids                          0;
    struct soap*                      soap;
};

class ns1__getXKBCollListResponse
{ public:
    std::vector<ns1__gjswlInfo*>      return_                        0;
    struct soap*                      soap;
};

class ns1__getXKBTieList
{ public:
    std::vector<int>                  ppids                          0;
    struct soap*                      soap;
};

class ns1__getXKBTieListResponse
{ public:
    std::vector<std::string>          return_                        0;
    struct soap*                      soap;
};

class ns1__getXKBQDDEList
{ public:
    std::vector<int>                  ppidList                       0;
    std::string*                      type                           0;
    std::string*                      LibName                        0;
    std::vector<std::string>          projAttrs                      0;
    struct soap*                      soap;
};

class ns1__getXKBQDDEListResponse
{ public:
    std::vector<ns1__qddeItemInfo*>   return_                        0;
    struct soap*                      soap;
};

class ns1__startXKBQDDEAnalysis
{ public:
    std::vector<ns1__dimFilter*>      vDimFilter                     0;
    std::string*                      strType                        0;
    std::vector<std::string>          attrList                       0;
    struct soap*                      soap;
};

class ns1__startXKBQDDEAnalysisResponse
{ public:
    ns1__gjqddeInfoWrap*              return_                        0;
    struct soap*                      soap;
};

class ns1__getXKBLibList
{ public:
    std::vector<int>                  ppids                          0;
    std::string*                      libType                        0;
    struct soap*                      soap;
};

class ns1__getXKBLibListResponse
{ public:
    std::vector<std::string>          return_                        0;
    struct soap*                      soap;
};

class ns1__startXKBJoinAnalysis
{ public:
    std::vector<ns1__dimFilter*>      vDimFilter                     0;
    std::vector<std::string>          attrList                       0;
    struct soap*                      soap;
};

class ns1__startXKBJoinAnalysisResponse
{ public:
    ns1__gjLapReportInfoWrap*         return_                        0;
    struct soap*                      soap;
};

class ns1__getGJComponentList
{ public:
    struct soap*                      soap;
};

class ns1__getGJComponentListResponse
{ public:
    std::vector<ns1__stGjComponent*>  return_                        0;
    struct soap*                      soap;
};

class ns1__getGJStructList
{ public:
    int*                              ppid                           0;
    struct soap*                      soap;
};

class ns1__getGJStructListResponse
{ public:
    std::vector<ns1__stGJStruct*>     return_                        0;
    struct soap*                      soap;
};

class ns1__startXKBCollAnalysis
{ public:
    std::vector<ns1__dimFilter*>      vDimFilter                     0;
    std::vector<std::string>          attrList                       0;
    struct soap*                      soap;
};

class ns1__startXKBCollAnalysisResponse
{ public:
    ns1__gjConsumReportInfoWrap*      return_                        0;
    struct soap*                      soap;
};

// ---- operations, in the binding's order ----

//gsoap ns1 service method-protocol: getGJRegionList SOAP
//gsoap ns1 service method-style:    getGJRegionList document
//gsoap ns1 service method-encoding: getGJRegionList literal
//gsoap ns1 service method-action:   getGJRegionList ""
int __ns1__getGJRegionList(ns1__getGJRegionList* ns1__getGJRegionList_, ns1__getGJRegionListResponse& ns1__getGJRegionListResponse_);

//gsoap ns1 service method-protocol: getXKBCollList SOAP
//gsoap ns1 service method-style:    getXKBCollList document
//gsoap ns1 service method-encoding: getXKBCollList literal
//gsoap ns1 service method-action:   getXKBCollList ""
int __ns1__getXKBCollList(ns1__getXKBCollList* ns1__getXKBCollList_, ns1__getXKBCollListResponse& ns1__getXKBCollListResponse_);

//gsoap ns1 service method-protocol: getXKBTieList SOAP
//gsoap ns1 service method-style:    getXKBTieList document
//gsoap ns1 service method-encoding: getXKBTieList literal
//gsoap ns1 service method-action:   getXKBTieList ""
int __ns1__getXKBTieList(ns1__getXKBTieList* ns1__getXKBTieList_, ns1__getXKBTieListResponse& ns1__getXKBTieListResponse_);

//gsoap ns1 service method-protocol: getXKBQDDEList SOAP
//gsoap ns1 service method-style:    getXKBQDDEList document
//gsoap ns1 service method-encoding: getXKBQDDEList literal
//gsoap ns1 service method-action:   getXKBQDDEList ""
int __ns1__getXKBQDDEList(ns1__getXKBQDDEList* ns1__getXKBQDDEList_, ns1__getXKBQDDEListResponse& ns1__getXKBQDDEListResponse_);

//gsoap ns1 service method-protocol: startXKBQDDEAnalysis SOAP
//gsoap ns1 service method-style:    startXKBQDDEAnalysis document
//gsoap ns1 service method-encoding: startXKBQDDEAnalysis literal
//gsoap ns1 service method-action:   startXKBQDDEAnalysis ""
int __ns1__startXKBQDDEAnalysis(ns1__startXKBQDDEAnalysis* ns1__startXKBQDDEAnalysis_, ns1__startXKBQDDEAnalysisResponse& ns1__startXKBQDDEAnalysisResponse_);

//gsoap ns1 service method-protocol: getXKBLibList SOAP
//gsoap ns1 service method-style:    getXKBLibList document
//gsoap ns1 service method-encoding: getXKBLibList literal
//gsoap ns1 service method-action:   getXKBLibList ""
int __ns1__getXKBLibList(ns1__getXKBLibList* ns1__getXKBLibList_, ns1__getXKBLibListResponse& ns1__getXKBLibListResponse_);

//gsoap ns1 service method-protocol: startXKBJoinAnalysis SOAP
//gsoap ns1 service method-style:    startXKBJoinAnalysis document
//gsoap ns1 service method-encoding: startXKBJoinAnalysis literal
//gsoap ns1 service method-action:   startXKBJoinAnalysis ""
int __ns1__startXKBJoinAnalysis(ns1__startXKBJoinAnalysis* ns1__startXKBJoinAnalysis_, ns1__startXKBJoinAnalysisResponse& ns1__startXKBJoinAnalysisResponse_);

//gsoap ns1 service method-protocol: getGJComponentList SOAP
//gsoap ns1 service method-style:    getGJComponentList document
//gsoap ns1 service method-encoding: getGJComponentList literal
//gsoap ns1 service method-action:   getGJComponentList ""
int __ns1__getGJComponentList(ns1__getGJComponentList* ns1__getGJComponentList_, ns1__getGJComponentListResponse& ns1__getGJComponentListResponse_);

//gsoap ns1 service method-protocol: getGJStructList SOAP
//gsoap ns1 service method-style:    getGJStructList document
//gsoap ns1 service method-encoding: getGJStructList literal
//gsoap ns1 service method-action:   getGJStructList ""
int __ns1__getGJStructList(ns1__getGJStructList* ns1__getGJStructList_, ns1__getGJStructListResponse& ns1__getGJStructListResponse_);

//gsoap ns1 service method-protocol: startXKBCollAnalysis SOAP
//gsoap ns1 service method-style:    startXKBCollAnalysis document
//gsoap ns1 service method-encoding: startXKBCollAnalysis literal
//gsoap ns1 service method-action:   startXKBCollAnalysis ""
int __ns1__startXKBCollAnalysis(ns1__startXKBCollAnalysis* ns1__startXKBCollAnalysis_, ns1__startXKBCollAnalysisResponse& ns1__startXKBCollAnalysisResponse_);


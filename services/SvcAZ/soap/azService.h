// gSOAP interface of the installation web service (path "/qx/webservice/qx/azService").
// soapcpp2 turns it into the client proxy of SvcAZ and the skeleton of PlatformServer's az service;
// see cmake/Gsoap.cmake. Element names, order and spelling below are the wire ("contraintList",
// "quantitesDifference" included): members are written in declaration order, child elements are
// unqualified, only the operation and response elements carry ns1. Optional members are pointers
// (absent when null), required values are plain members, repeated elements are vectors (one
// element per item, no wrapper). A "timeType" map is a sequence of "entry" elements held by value
// in its wrapper; `return` is spelt `return_`.

//gsoap ns1 service name:      AZWebServiceServiceSoapBinding
//gsoap ns1 service type:      AZWebService
//gsoap ns1 service port:      http://127.0.0.1:8080/qx/webservice/qx/azService
//gsoap ns1 service namespace: http://azService.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://azService.webservice.platform/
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

class ns1__shighReportInfo
{ public:
    std::vector<ns1__quantitesDifference*> attrQuanList                   0;
    std::string*                      compdimkey                     0;
    double                            dbQuantitiesFact               1;
    double                            dbQuantitiesPlan               1;
    bool                              newAdd                         1;
    int*                              ppid                           0;
    std::string*                      strCalItem                     0;
    std::string*                      strCharacterist                0;
    std::string*                      strComClass                    0;
    std::string*                      strComNo                       0;
    std::string*                      strMetaClass                   0;
    std::string*                      strProf                        0;
    std::string*                      strUnit                        0;
    struct soap*                      soap;
};

class ns1__consumReportInfo
{ public:
    std::vector<ns1__quantitesDifference*> attrQuanList                   0;
    std::string*                      compdimkey                     0;
    double                            dbQuantitiesFact               1;
    double                            dbQuantitiesPlan               1;
    bool                              newAdd                         1;
    int*                              ppid                           0;
    std::string*                      strCalItem                     0;
    std::string*                      strCharacterist                0;
    std::string*                      strComClass                    0;
    std::string*                      strComNo                       0;
    std::string*                      strMetaClass                   0;
    std::string*                      strProf                        0;
    std::string*                      strUnit                        0;
    struct soap*                      soap;
};

class ns1__qddeInfo
{ public:
    std::vector<ns1__attrPrice*>      attrPriceList                  0;
    std::vector<ns1__quantitesDifference*> attrQuanList                   0;
    double                            dbQuantitiesFact               1;
    double                            dbQuantitiesPlan               1;
    double                            dbUnitPrice                    1;
    std::string*                      dimKey                         0;
    bool                              newAdd                         1;
    int*                              ppid                           0;
    struct soap*                      soap;
};

class ns1__attachReportInfo
{ public:
    std::vector<ns1__quantitesDifference*> attrQuanList                   0;
    double                            dbQuantities                   1;
    bool                              newAdd                         1;
    int*                              ppid                           0;
    std::string*                      strCharacterist                0;
    std::string*                      strComNo                       0;
    std::string*                      strProf                        0;
    std::string*                      strType                        0;
    std::string*                      strUnit                        0;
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

class ns1__attachItemInfo
{ public:
    std::string*                      strName                        0;
    std::string*                      strProf                        0;
    std::string*                      strType                        0;
    std::string*                      strUnit                        0;
    struct soap*                      soap;
};

class ns1__consumItemInfo
{ public:
    std::string*                      strComClass                    0;
    std::string*                      strMetaClass                   0;
    std::string*                      strName                        0;
    std::string*                      strProf                        0;
    std::string*                      strUnit                        0;
    struct soap*                      soap;
};

class ns1__azSysInfo
{ public:
    std::string*                      sFirstSys                      0;
    std::string*                      sSecSys                        0;
    std::string*                      sSysKey                        0;
    std::string*                      sThirdSys                      0;
    struct soap*                      soap;
};

class ns1__stAZStruct
{ public:
    std::string*                      sCompKey                       0;
    std::string*                      sFloor                         0;
    std::string*                      sSysKey                        0;
    std::string*                      sZone                          0;
    std::string*                      sZoneType                      0;
    struct soap*                      soap;
};

class ns1__azComponent
{ public:
    std::string*                      sBigComp                       0;
    std::string*                      sCompKey                       0;
    std::string*                      sProfName                      0;
    std::string*                      sSubComp                       0;
    struct soap*                      soap;
};

// ---- report wrappers with their time-keyed maps ----

class _ns1__shighReportInfoWrap_timeType_entry
{ public:
    std::string*                      key                            0;
    int*                              value                          0;
};

class _ns1__shighReportInfoWrap_timeType
{ public:
    int                               __sizeentry;
    _ns1__shighReportInfoWrap_timeType_entry* entry                          0;
};

class ns1__shighReportInfoWrap
{ public:
    std::vector<ns1__shighReportInfo*> analysis                       0;
    _ns1__shighReportInfoWrap_timeType timeType                       1;
    struct soap*                      soap;
};

class _ns1__consumReportInfoWrap_timeType_entry
{ public:
    std::string*                      key                            0;
    int*                              value                          0;
};

class _ns1__consumReportInfoWrap_timeType
{ public:
    int                               __sizeentry;
    _ns1__consumReportInfoWrap_timeType_entry* entry                          0;
};

class ns1__consumReportInfoWrap
{ public:
    std::vector<ns1__consumReportInfo*> analysis                       0;
    _ns1__consumReportInfoWrap_timeType timeType                       1;
    struct soap*                      soap;
};

class _ns1__qddeInfoWrap_timeType_entry
{ public:
    std::string*                      key                            0;
    int*                              value                          0;
};

class _ns1__qddeInfoWrap_timeType
{ public:
    int                               __sizeentry;
    _ns1__qddeInfoWrap_timeType_entry* entry                          0;
};

class ns1__qddeInfoWrap
{ public:
    std::vector<ns1__qddeInfo*>       analysis                       0;
    _ns1__qddeInfoWrap_timeType       timeType                       1;
    struct soap*                      soap;
};

// ---- messages ----

class ns1__getConsumItemList
{ public:
    std::vector<int>                  ppids                          0;
    std::vector<std::string>          projAttrs                      0;
    int*                              type                           0;
    struct soap*                      soap;
};

class ns1__getConsumItemListResponse
{ public:
    std::vector<ns1__consumItemInfo*> return_                        0;
    struct soap*                      soap;
};

class ns1__getAZComponentList
{ public:
    struct soap*                      soap;
};

class ns1__getAZComponentListResponse
{ public:
    std::vector<ns1__azComponent*>    return_                        0;
    struct soap*                      soap;
};

class ns1__getAZQDDEItemList
{ public:
    std::vector<int>                  ppids                          0;
    std::string*                      type                           0;
    std::string*                      libName                        0;
    std::vector<std::string>          projAttrs                      0;
    struct soap*                      soap;
};

class ns1__getAZQDDEItemListResponse
{ public:
    std::vector<ns1__qddeItemInfo*>   return_                        0;
    struct soap*                      soap;
};

class ns1__getAZStructList
{ public:
    int*                              ppid                           0;
    struct soap*                      soap;
};

class ns1__getAZStructListResponse
{ public:
    std::vector<ns1__stAZStruct*>     return_                        0;
    struct soap*                      soap;
};

class ns1__startAZAttachAnalysis
{ public:
    std::vector<ns1__dimFilter*>      vDimFilters                    0;
    std::vector<std::string>          projAttrs                      0;
    struct soap*                      soap;
};

class ns1__startAZAttachAnalysisResponse
{ public:
    std::vector<ns1__attachReportInfo*> return_                        0;
    struct soap*                      soap;
};

class ns1__startAZConsumAnalysis
{ public:
    std::vector<ns1__dimFilter*>      vDimFilters                    0;
    std::vector<std::string>          projAttrs                      0;
    struct soap*                      soap;
};

class ns1__startAZConsumAnalysisResponse
{ public:
    ns1__consumReportInfoWrap*        return_                        0;
    struct soap*                      soap;
};

class ns1__startAZQDDEAnalysis
{ public:
    std::vector<ns1__dimFilter*>      vDimFilter                     0;
    std::string*                      strType                        0;
    std::vector<std::string>          projAttr                       0;
    struct soap*                      soap;
};

class ns1__startAZQDDEAnalysisResponse
{ public:
    ns1__qddeInfoWrap*                return_                        0;
    struct soap*                      soap;
};

class ns1__getAZQDLibList
{ public:
    std::vector<int>                  ppidList                       0;
    struct soap*                      soap;
};

class ns1__getAZQDLibListResponse
{ public:
    std::vector<std::string>          return_                        0;
    struct soap*                      soap;
};

class ns1__getAZSystemList
{ public:
    int*                              ppid                           0;
    struct soap*                      soap;
};

class ns1__getAZSystemListResponse
{ public:
    std::vector<ns1__azSysInfo*>      return_                        0;
    struct soap*                      soap;
};

class ns1__getAttachItemList
{ public:
    std::vector<int>                  ppids                          0;
    std::vector<std::string>          projAttrs                      0;
    struct soap*                      soap;
};

class ns1__getAttachItemListResponse
{ public:
    std::vector<ns1__attachItemInfo*> return_                        0;
    struct soap*                      soap;
};

class ns1__getAZDELibList
{ public:
    std::vector<int>                  ppidList                       0;
    struct soap*                      soap;
};

class ns1__getAZDELibListResponse
{ public:
    std::vector<std::string>          return_                        0;
    struct soap*                      soap;
};

class ns1__startAZShighAnalysis
{ public:
    std::vector<ns1__dimFilter*>      vDimFilters                    0;
    std::vector<std::string>          projAttrs                      0;
    struct soap*                      soap;
};

class ns1__startAZShighAnalysisResponse
{ public:
    ns1__shighReportInfoWrap*         return_                        0;
    struct soap*                      soap;
};

// ---- operations ----

//gsoap ns1 service method-protocol: getConsumItemList SOAP
//gsoap ns1 service method-style:    getConsumItemList document
//gsoap ns1 service method-encoding: getConsumItemList literal
//gsoap ns1 service method-action:   getConsumItemList ""
int __ns1__getConsumItemList(ns1__getConsumItemList* ns1__getConsumItemList_, ns1__getConsumItemListResponse& ns1__getConsumItemListResponse_);

//gsoap ns1 service method-protocol: getAZComponentList SOAP
//gsoap ns1 service method-style:    getAZComponentList document
//gsoap ns1 service method-encoding: getAZComponentList literal
//gsoap ns1 service method-action:   getAZComponentList ""
int __ns1__getAZComponentList(ns1__getAZComponentList* ns1__getAZComponentList_, ns1__getAZComponentListResponse& ns1__getAZComponentListResponse_);

//gsoap ns1 service method-protocol: getAZQDDEItemList SOAP
//gsoap ns1 service method-style:    getAZQDDEItemList document
//gsoap ns1 service method-encoding: getAZQDDEItemList literal
//gsoap ns1 service method-action:   getAZQDDEItemList ""
int __ns1__getAZQDDEItemList(ns1__getAZQDDEItemList* ns1__getAZQDDEItemList_, ns1__getAZQDDEItemListResponse& ns1__getAZQDDEItemListResponse_);

//gsoap ns1 service method-protocol: getAZStructList SOAP
//gsoap ns1 service method-style:    getAZStructList document
//gsoap ns1 service method-encoding: getAZStructList literal
//gsoap ns1 service method-action:   getAZStructList ""
int __ns1__getAZStructList(ns1__getAZStructList* ns1__getAZStructList_, ns1__getAZStructListResponse& ns1__getAZStructListResponse_);

//gsoap ns1 service method-protocol: startAZAttachAnalysis SOAP
//gsoap ns1 service method-style:    startAZAttachAnalysis document
//gsoap ns1 service method-encoding: startAZAttachAnalysis literal
//gsoap ns1 service method-action:   startAZAttachAnalysis ""
int __ns1__startAZAttachAnalysis(ns1__startAZAttachAnalysis* ns1__startAZAttachAnalysis_, ns1__startAZAttachAnalysisResponse& ns1__startAZAttachAnalysisResponse_);

//gsoap ns1 service method-protocol: startAZConsumAnalysis SOAP
//gsoap ns1 service method-style:    startAZConsumAnalysis document
//gsoap ns1 service method-encoding: startAZConsumAnalysis literal
//gsoap ns1 service method-action:   startAZConsumAnalysis ""
int __ns1__startAZConsumAnalysis(ns1__startAZConsumAnalysis* ns1__startAZConsumAnalysis_, ns1__startAZConsumAnalysisResponse& ns1__startAZConsumAnalysisResponse_);

//gsoap ns1 service method-protocol: startAZQDDEAnalysis SOAP
//gsoap ns1 service method-style:    startAZQDDEAnalysis document
//gsoap ns1 service method-encoding: startAZQDDEAnalysis literal
//gsoap ns1 service method-action:   startAZQDDEAnalysis ""
int __ns1__startAZQDDEAnalysis(ns1__startAZQDDEAnalysis* ns1__startAZQDDEAnalysis_, ns1__startAZQDDEAnalysisResponse& ns1__startAZQDDEAnalysisResponse_);

//gsoap ns1 service method-protocol: getAZQDLibList SOAP
//gsoap ns1 service method-style:    getAZQDLibList document
//gsoap ns1 service method-encoding: getAZQDLibList literal
//gsoap ns1 service method-action:   getAZQDLibList ""
int __ns1__getAZQDLibList(ns1__getAZQDLibList* ns1__getAZQDLibList_, ns1__getAZQDLibListResponse& ns1__getAZQDLibListResponse_);

//gsoap ns1 service method-protocol: getAZSystemList SOAP
//gsoap ns1 service method-style:    getAZSystemList document
//gsoap ns1 service method-encoding: getAZSystemList literal
//gsoap ns1 service method-action:   getAZSystemList ""
int __ns1__getAZSystemList(ns1__getAZSystemList* ns1__getAZSystemList_, ns1__getAZSystemListResponse& ns1__getAZSystemListResponse_);

//gsoap ns1 service method-protocol: getAttachItemList SOAP
//gsoap ns1 service method-style:    getAttachItemList document
//gsoap ns1 service method-encoding: getAttachItemList literal
//gsoap ns1 service method-action:   getAttachItemList ""
int __ns1__getAttachItemList(ns1__getAttachItemList* ns1__getAttachItemList_, ns1__getAttachItemListResponse& ns1__getAttachItemListResponse_);

//gsoap ns1 service method-protocol: getAZDELibList SOAP
//gsoap ns1 service method-style:    getAZDELibList document
//gsoap ns1 service method-encoding: getAZDELibList literal
//gsoap ns1 service method-action:   getAZDELibList ""
int __ns1__getAZDELibList(ns1__getAZDELibList* ns1__getAZDELibList_, ns1__getAZDELibListResponse& ns1__getAZDELibListResponse_);

//gsoap ns1 service method-protocol: startAZShighAnalysis SOAP
//gsoap ns1 service method-style:    startAZShighAnalysis document
//gsoap ns1 service method-encoding: startAZShighAnalysis literal
//gsoap ns1 service method-action:   startAZShighAnalysis ""
int __ns1__startAZShighAnalysis(ns1__startAZShighAnalysis* ns1__startAZShighAnalysis_, ns1__startAZShighAnalysisResponse& ns1__startAZShighAnalysisResponse_);

// gSOAP interface of the cost-estimate web service (path "/qx/webservice/qx/zjService").
// soapcpp2 turns it into the client proxy of SvcZJ and the skeleton of PlatformServer's zj service;
// see cmake/Gsoap.cmake. Element names, order and spelling below are the wire: members are written
// in declaration order, child elements are unqualified, only the operation and response elements
// carry ns1, and "_USCORE" stands for an underscore of the wire name. Optional members are
// pointers (absent when null), required values plain members (always written), repeated elements
// vectors (one element per item, no wrapper). getZjProjConsumption is part of the binding though
// no service of the add-in calls it. LONG64 is xsd:long.

//gsoap ns1 service name:      ZJWebServiceServiceSoapBinding
//gsoap ns1 service type:      ZJWebService
//gsoap ns1 service port:      http://127.0.0.1:8080/qx/webservice/qx/zjService
//gsoap ns1 service namespace: http://zjService.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://zjService.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

#import "stlvector.h"

// ---- records ----

class ns1__dimFilter
{ public:
    std::vector<std::string>                 contraintList                  0;
    std::string*                             SDimName                       0;
    std::string*                             SFilterMode                    0;
    struct soap*                             soap;
};

class ns1__zjqddeInfo
{ public:
    double                                   dbClfPrice                     1;
    double                                   dbGlfPrice                     1;
    double                                   dbJxfPrice                     1;
    double                                   dbLRPrice                      1;
    double                                   dbQuantities                   1;
    double                                   dbRgfPrice                     1;
    double                                   dbSJPrice                      1;
    double                                   dbSumPrice                     1;
    double                                   dbUnitPrice                    1;
    std::string*                             strCharacterist                0;
    std::string*                             strCode                        0;
    std::string*                             strLevelLabel                  0;
    std::string*                             strLibName                     0;
    std::string*                             strName                        0;
    std::string*                             strUnit                        0;
    LONG64*                                  unitProjKey                    0;
    struct soap*                             soap;
};

class ns1__unitProjStdItem
{ public:
    std::string*                             lvInfo                         0;
    std::string*                             stdLabel                       0;
    std::string*                             stdName                        0;
    std::string*                             stdUnit                        0;
    struct soap*                             soap;
};

class ns1__projNodeInfo
{ public:
    std::string*                             name                           0;
    std::string*                             pk                             0;
    int                                      prop                           1;
    struct soap*                             soap;
};

class ns1__projNodeRel
{ public:
    std::string*                             key                            0;
    std::string*                             parKey                         0;
    struct soap*                             soap;
};

class ns1__nodeInfoListAndRelList
{ public:
    std::vector<ns1__projNodeInfo*>          nodeInfoList                   0;
    std::vector<ns1__projNodeRel*>           nodeRelList                    0;
    struct soap*                             soap;
};

class ns1__levelInfo
{ public:
    std::string*                             lv1                            0;
    std::string*                             lv2                            0;
    std::string*                             lv3                            0;
    struct soap*                             soap;
};

class ns1__sysInfo
{ public:
    int                                      id                             1;
    std::string*                             lv1                            0;
    std::string*                             lv2                            0;
    std::string*                             lv3                            0;
    struct soap*                             soap;
};

class ns1__projKeyRecNumInfo
{ public:
    std::string*                             key                            0;
    int                                      r_USCOREF_USCORECRecNum        1;
    struct soap*                             soap;
};

class ns1__rFCInfo
{ public:
    double*                                  consumption                    0;
    double*                                  funds                          0;
    std::string*                             pk                             0;
    std::string*                             projResAttr                    0;
    std::string*                             projResIndicator               0;
    std::string*                             projResLabel                   0;
    std::string*                             projResName                    0;
    std::string*                             projResSpec                    0;
    std::string*                             projResType                    0;
    std::string*                             projResUnit                    0;
    std::string*                             resLibLocation                 0;
    std::string*                             resLibName                     0;
    std::string*                             stdResAttr                     0;
    std::string*                             stdResIndicator                0;
    std::string*                             stdResLabel                    0;
    std::string*                             stdResName                     0;
    std::string*                             stdResSpec                     0;
    std::string*                             stdResType                     0;
    std::string*                             stdResUnit                     0;
    std::string*                             timePt                         0;
    std::string*                             unitProjKey                    0;
    double*                                  unitprice                      0;
    struct soap*                             soap;
};

class ns1__zjProjConsumptionInfo
{ public:
    std::string*                             key                            0;
    std::vector<ns1__rFCInfo*>               r_USCOREF_USCORECInfoList      0;
    struct soap*                             soap;
};

class ns1__zjdeDetailLibInfo
{ public:
    std::string*                             chapter                        0;
    std::string*                             chapterlabel                   0;
    std::string*                             libName                        0;
    std::string*                             libType                        0;
    std::string*                             location                       0;
    std::string*                             pk                             0;
    std::string*                             projectLabel                   0;
    std::string*                             projectName                    0;
    std::string*                             projectUnit                    0;
    double*                                  quantities                     0;
    std::string*                             section                        0;
    std::string*                             sectionlabel                   0;
    std::string*                             standardLabel                  0;
    std::string*                             standardName                   0;
    std::string*                             standardUnit                   0;
    double*                                  sumPrice                       0;
    std::string*                             timePt                         0;
    double*                                  unitPrice                      0;
    std::string*                             unitProjKey                    0;
    struct soap*                             soap;
};

class ns1__zjqdDetailLibInfo
{ public:
    std::string*                             chapter                        0;
    std::string*                             chapterlabel                   0;
    std::string*                             characterist                   0;
    std::string*                             libName                        0;
    std::string*                             libType                        0;
    std::string*                             location                       0;
    std::string*                             pk                             0;
    std::string*                             projectLabel                   0;
    std::string*                             projectName                    0;
    std::string*                             projectUnit                    0;
    double*                                  quantities                     0;
    std::string*                             section                        0;
    std::string*                             sectionlabel                   0;
    std::string*                             standardLabel                  0;
    std::string*                             standardName                   0;
    std::string*                             standardUnit                   0;
    double*                                  sumPrice                       0;
    std::string*                             timePt                         0;
    double*                                  unitPrice                      0;
    std::string*                             unitProjKey                    0;
    struct soap*                             soap;
};

class ns1__dezjInfoListAndisSame
{ public:
    std::vector<ns1__zjdeDetailLibInfo*>     DEZJDetailLibInfoList          0;
    bool                                     same                           1;
    struct soap*                             soap;
};

class ns1__qdzjInfoListAndisSame
{ public:
    std::vector<ns1__zjqdDetailLibInfo*>     QDZJDetailLibInfoList          0;
    bool                                     same                           1;
    struct soap*                             soap;
};

class ns1__projItem
{ public:
    double                                   quantities                     1;
    double                                   sumPrice                       1;
    std::string*                             type                           0;
    double                                   unitPrice                      1;
    LONG64                                   unitProjKey                    1;
    struct soap*                             soap;
};

class ns1__xhlItem
{ public:
    std::string*                             code                           0;
    std::string*                             name                           0;
    std::string*                             projResAttr                    0;
    std::vector<ns1__projItem*>              projs                          0;
    std::string*                             resType                        0;
    std::string*                             spec                           0;
    std::string*                             unit                           0;
    struct soap*                             soap;
};

class ns1__projLibInfo
{ public:
    std::string*                             libType                        0;
    std::string*                             name                           0;
    struct soap*                             soap;
};

class ns1__unitProjDataType
{ public:
    std::string*                             dataType                       0;
    std::string*                             projAttr                       0;
    std::string*                             unitProjKey                    0;
    struct soap*                             soap;
};

// ---- messages ----

class ns1__startZJQDDEAnalysis
{ public:
    std::vector<ns1__dimFilter*>             vDimFilter                     0;
    std::string*                             strType                        0;
    struct soap*                             soap;
};

class ns1__startZJQDDEAnalysisResponse
{ public:
    std::vector<ns1__zjqddeInfo*>            return_                        0;
    struct soap*                             soap;
};

class ns1__getUnitProjModelType
{ public:
    LONG64                                   unitProjKey                    1;
    struct soap*                             soap;
};

class ns1__getUnitProjModelTypeResponse
{ public:
    std::vector<int>                         return_                        0;
    struct soap*                             soap;
};

class ns1__getUnitProjStdDEItems
{ public:
    std::vector<std::string>                 unitProjKeyList                0;
    std::string*                             libName                        0;
    struct soap*                             soap;
};

class ns1__getUnitProjStdDEItemsResponse
{ public:
    std::vector<ns1__unitProjStdItem*>       return_                        0;
    struct soap*                             soap;
};

class ns1__getUnitProjModelTreeInfo_USCOREAZ_USCOREFloor
{ public:
    LONG64                                   unitProjKey                    1;
    struct soap*                             soap;
};

class ns1__getUnitProjModelTreeInfo_USCOREAZ_USCOREFloorResponse
{ public:
    std::vector<std::string>                 return_                        0;
    struct soap*                             soap;
};

class ns1__getZjProjInfo
{ public:
    int                                      projid                         1;
    struct soap*                             soap;
};

class ns1__getZjProjInfoResponse
{ public:
    ns1__nodeInfoListAndRelList*             return_                        0;
    struct soap*                             soap;
};

class ns1__getUnitProjModelTreeInfo_USCOREGJ
{ public:
    LONG64                                   unitProjKey                    1;
    struct soap*                             soap;
};

class ns1__getUnitProjModelTreeInfo_USCOREGJResponse
{ public:
    std::vector<ns1__levelInfo*>             return_                        0;
    struct soap*                             soap;
};

class ns1__getUnitProjModelTreeInfo_USCOREAZ_USCOREProf
{ public:
    LONG64                                   unitProjKey                    1;
    struct soap*                             soap;
};

class ns1__getUnitProjModelTreeInfo_USCOREAZ_USCOREProfResponse
{ public:
    std::vector<ns1__levelInfo*>             return_                        0;
    struct soap*                             soap;
};

class ns1__getUnitProjModelTreeInfo_USCORETJ
{ public:
    LONG64                                   unitProjKey                    1;
    struct soap*                             soap;
};

class ns1__getUnitProjModelTreeInfo_USCORETJResponse
{ public:
    std::vector<ns1__levelInfo*>             return_                        0;
    struct soap*                             soap;
};

class ns1__getUnitProjStdQDItems
{ public:
    std::vector<std::string>                 unitProjKeyList                0;
    std::string*                             libName                        0;
    struct soap*                             soap;
};

class ns1__getUnitProjStdQDItemsResponse
{ public:
    std::vector<ns1__unitProjStdItem*>       return_                        0;
    struct soap*                             soap;
};

class ns1__getZjProjConsumption
{ public:
    std::vector<ns1__projKeyRecNumInfo*>     ProjKey_USCORERecNumInfoList   0;
    struct soap*                             soap;
};

class ns1__getZjProjConsumptionResponse
{ public:
    std::vector<ns1__zjProjConsumptionInfo*> return_                        0;
    struct soap*                             soap;
};

class ns1__getXHLItemList
{ public:
    int                                      userID                         1;
    std::vector<LONG64>                      projectID                      0;
    std::string*                             typeName                       0;
    struct soap*                             soap;
};

class ns1__getXHLItemListResponse
{ public:
    std::vector<ns1__xhlItem*>               return_                        0;
    struct soap*                             soap;
};

class ns1__getZJProjDELibDetailInfo
{ public:
    std::string*                             DELibName                      0;
    int                                      RecNum                         1;
    struct soap*                             soap;
};

class ns1__getZJProjDELibDetailInfoResponse
{ public:
    ns1__dezjInfoListAndisSame*              return_                        0;
    struct soap*                             soap;
};

class ns1__getUnitProjModelTreeInfo_USCOREAZ_USCORESys
{ public:
    LONG64                                   unitProjKey                    1;
    struct soap*                             soap;
};

class ns1__getUnitProjModelTreeInfo_USCOREAZ_USCORESysResponse
{ public:
    std::vector<ns1__sysInfo*>               return_                        0;
    struct soap*                             soap;
};

class ns1__getZJProjQDLibDetailInfo
{ public:
    std::string*                             QDLibName                      0;
    int                                      RecNum                         1;
    struct soap*                             soap;
};

class ns1__getZJProjQDLibDetailInfoResponse
{ public:
    ns1__qdzjInfoListAndisSame*              return_                        0;
    struct soap*                             soap;
};

class ns1__startZJXHLAnalysis
{ public:
    std::vector<ns1__dimFilter*>             dimFilters                     0;
    struct soap*                             soap;
};

class ns1__startZJXHLAnalysisResponse
{ public:
    std::vector<ns1__xhlItem*>               return_                        0;
    struct soap*                             soap;
};

class ns1__getZjUnitProjLibInfo
{ public:
    std::vector<std::string>                 unitProjKeyList                0;
    struct soap*                             soap;
};

class ns1__getZjUnitProjLibInfoResponse
{ public:
    std::vector<ns1__projLibInfo*>           return_                        0;
    struct soap*                             soap;
};

class ns1__getZJProjAnalysisInfo
{ public:
    std::vector<std::string>                 unitProjKeyList                0;
    struct soap*                             soap;
};

class ns1__getZJProjAnalysisInfoResponse
{ public:
    std::vector<ns1__unitProjDataType*>      return_                        0;
    struct soap*                             soap;
};

// ---- operations, in the order of the binding ----

//gsoap ns1 service method-protocol: startZJQDDEAnalysis SOAP
//gsoap ns1 service method-style:    startZJQDDEAnalysis document
//gsoap ns1 service method-encoding: startZJQDDEAnalysis literal
//gsoap ns1 service method-action:   startZJQDDEAnalysis ""
int __ns1__startZJQDDEAnalysis(ns1__startZJQDDEAnalysis* ns1__startZJQDDEAnalysis_, ns1__startZJQDDEAnalysisResponse& ns1__startZJQDDEAnalysisResponse_);

//gsoap ns1 service method-protocol: getUnitProjModelType SOAP
//gsoap ns1 service method-style:    getUnitProjModelType document
//gsoap ns1 service method-encoding: getUnitProjModelType literal
//gsoap ns1 service method-action:   getUnitProjModelType ""
int __ns1__getUnitProjModelType(ns1__getUnitProjModelType* ns1__getUnitProjModelType_, ns1__getUnitProjModelTypeResponse& ns1__getUnitProjModelTypeResponse_);

//gsoap ns1 service method-protocol: getUnitProjStdDEItems SOAP
//gsoap ns1 service method-style:    getUnitProjStdDEItems document
//gsoap ns1 service method-encoding: getUnitProjStdDEItems literal
//gsoap ns1 service method-action:   getUnitProjStdDEItems ""
int __ns1__getUnitProjStdDEItems(ns1__getUnitProjStdDEItems* ns1__getUnitProjStdDEItems_, ns1__getUnitProjStdDEItemsResponse& ns1__getUnitProjStdDEItemsResponse_);

//gsoap ns1 service method-protocol: getUnitProjModelTreeInfo_USCOREAZ_USCOREFloor SOAP
//gsoap ns1 service method-style:    getUnitProjModelTreeInfo_USCOREAZ_USCOREFloor document
//gsoap ns1 service method-encoding: getUnitProjModelTreeInfo_USCOREAZ_USCOREFloor literal
//gsoap ns1 service method-action:   getUnitProjModelTreeInfo_USCOREAZ_USCOREFloor ""
int __ns1__getUnitProjModelTreeInfo_USCOREAZ_USCOREFloor(ns1__getUnitProjModelTreeInfo_USCOREAZ_USCOREFloor* ns1__getUnitProjModelTreeInfo_USCOREAZ_USCOREFloor_, ns1__getUnitProjModelTreeInfo_USCOREAZ_USCOREFloorResponse& ns1__getUnitProjModelTreeInfo_USCOREAZ_USCOREFloorResponse_);

//gsoap ns1 service method-protocol: getZjProjInfo SOAP
//gsoap ns1 service method-style:    getZjProjInfo document
//gsoap ns1 service method-encoding: getZjProjInfo literal
//gsoap ns1 service method-action:   getZjProjInfo ""
int __ns1__getZjProjInfo(ns1__getZjProjInfo* ns1__getZjProjInfo_, ns1__getZjProjInfoResponse& ns1__getZjProjInfoResponse_);

//gsoap ns1 service method-protocol: getUnitProjModelTreeInfo_USCOREGJ SOAP
//gsoap ns1 service method-style:    getUnitProjModelTreeInfo_USCOREGJ document
//gsoap ns1 service method-encoding: getUnitProjModelTreeInfo_USCOREGJ literal
//gsoap ns1 service method-action:   getUnitProjModelTreeInfo_USCOREGJ ""
int __ns1__getUnitProjModelTreeInfo_USCOREGJ(ns1__getUnitProjModelTreeInfo_USCOREGJ* ns1__getUnitProjModelTreeInfo_USCOREGJ_, ns1__getUnitProjModelTreeInfo_USCOREGJResponse& ns1__getUnitProjModelTreeInfo_USCOREGJResponse_);

//gsoap ns1 service method-protocol: getUnitProjModelTreeInfo_USCOREAZ_USCOREProf SOAP
//gsoap ns1 service method-style:    getUnitProjModelTreeInfo_USCOREAZ_USCOREProf document
//gsoap ns1 service method-encoding: getUnitProjModelTreeInfo_USCOREAZ_USCOREProf literal
//gsoap ns1 service method-action:   getUnitProjModelTreeInfo_USCOREAZ_USCOREProf ""
int __ns1__getUnitProjModelTreeInfo_USCOREAZ_USCOREProf(ns1__getUnitProjModelTreeInfo_USCOREAZ_USCOREProf* ns1__getUnitProjModelTreeInfo_USCOREAZ_USCOREProf_, ns1__getUnitProjModelTreeInfo_USCOREAZ_USCOREProfResponse& ns1__getUnitProjModelTreeInfo_USCOREAZ_USCOREProfResponse_);

//gsoap ns1 service method-protocol: getUnitProjModelTreeInfo_USCORETJ SOAP
//gsoap ns1 service method-style:    getUnitProjModelTreeInfo_USCORETJ document
//gsoap ns1 service method-encoding: getUnitProjModelTreeInfo_USCORETJ literal
//gsoap ns1 service method-action:   getUnitProjModelTreeInfo_USCORETJ ""
int __ns1__getUnitProjModelTreeInfo_USCORETJ(ns1__getUnitProjModelTreeInfo_USCORETJ* ns1__getUnitProjModelTreeInfo_USCORETJ_, ns1__getUnitProjModelTreeInfo_USCORETJResponse& ns1__getUnitProjModelTreeInfo_USCORETJResponse_);

//gsoap ns1 service method-protocol: getUnitProjStdQDItems SOAP
//gsoap ns1 service method-style:    getUnitProjStdQDItems document
//gsoap ns1 service method-encoding: getUnitProjStdQDItems literal
//gsoap ns1 service method-action:   getUnitProjStdQDItems ""
int __ns1__getUnitProjStdQDItems(ns1__getUnitProjStdQDItems* ns1__getUnitProjStdQDItems_, ns1__getUnitProjStdQDItemsResponse& ns1__getUnitProjStdQDItemsResponse_);

//gsoap ns1 service method-protocol: getZjProjConsumption SOAP
//gsoap ns1 service method-style:    getZjProjConsumption document
//gsoap ns1 service method-encoding: getZjProjConsumption literal
//gsoap ns1 service method-action:   getZjProjConsumption ""
int __ns1__getZjProjConsumption(ns1__getZjProjConsumption* ns1__getZjProjConsumption_, ns1__getZjProjConsumptionResponse& ns1__getZjProjConsumptionResponse_);

//gsoap ns1 service method-protocol: getXHLItemList SOAP
//gsoap ns1 service method-style:    getXHLItemList document
//gsoap ns1 service method-encoding: getXHLItemList literal
//gsoap ns1 service method-action:   getXHLItemList ""
int __ns1__getXHLItemList(ns1__getXHLItemList* ns1__getXHLItemList_, ns1__getXHLItemListResponse& ns1__getXHLItemListResponse_);

//gsoap ns1 service method-protocol: getZJProjDELibDetailInfo SOAP
//gsoap ns1 service method-style:    getZJProjDELibDetailInfo document
//gsoap ns1 service method-encoding: getZJProjDELibDetailInfo literal
//gsoap ns1 service method-action:   getZJProjDELibDetailInfo ""
int __ns1__getZJProjDELibDetailInfo(ns1__getZJProjDELibDetailInfo* ns1__getZJProjDELibDetailInfo_, ns1__getZJProjDELibDetailInfoResponse& ns1__getZJProjDELibDetailInfoResponse_);

//gsoap ns1 service method-protocol: getUnitProjModelTreeInfo_USCOREAZ_USCORESys SOAP
//gsoap ns1 service method-style:    getUnitProjModelTreeInfo_USCOREAZ_USCORESys document
//gsoap ns1 service method-encoding: getUnitProjModelTreeInfo_USCOREAZ_USCORESys literal
//gsoap ns1 service method-action:   getUnitProjModelTreeInfo_USCOREAZ_USCORESys ""
int __ns1__getUnitProjModelTreeInfo_USCOREAZ_USCORESys(ns1__getUnitProjModelTreeInfo_USCOREAZ_USCORESys* ns1__getUnitProjModelTreeInfo_USCOREAZ_USCORESys_, ns1__getUnitProjModelTreeInfo_USCOREAZ_USCORESysResponse& ns1__getUnitProjModelTreeInfo_USCOREAZ_USCORESysResponse_);

//gsoap ns1 service method-protocol: getZJProjQDLibDetailInfo SOAP
//gsoap ns1 service method-style:    getZJProjQDLibDetailInfo document
//gsoap ns1 service method-encoding: getZJProjQDLibDetailInfo literal
//gsoap ns1 service method-action:   getZJProjQDLibDetailInfo ""
int __ns1__getZJProjQDLibDetailInfo(ns1__getZJProjQDLibDetailInfo* ns1__getZJProjQDLibDetailInfo_, ns1__getZJProjQDLibDetailInfoResponse& ns1__getZJProjQDLibDetailInfoResponse_);

//gsoap ns1 service method-protocol: startZJXHLAnalysis SOAP
//gsoap ns1 service method-style:    startZJXHLAnalysis document
//gsoap ns1 service method-encoding: startZJXHLAnalysis literal
//gsoap ns1 service method-action:   startZJXHLAnalysis ""
int __ns1__startZJXHLAnalysis(ns1__startZJXHLAnalysis* ns1__startZJXHLAnalysis_, ns1__startZJXHLAnalysisResponse& ns1__startZJXHLAnalysisResponse_);

//gsoap ns1 service method-protocol: getZjUnitProjLibInfo SOAP
//gsoap ns1 service method-style:    getZjUnitProjLibInfo document
//gsoap ns1 service method-encoding: getZjUnitProjLibInfo literal
//gsoap ns1 service method-action:   getZjUnitProjLibInfo ""
int __ns1__getZjUnitProjLibInfo(ns1__getZjUnitProjLibInfo* ns1__getZjUnitProjLibInfo_, ns1__getZjUnitProjLibInfoResponse& ns1__getZjUnitProjLibInfoResponse_);

//gsoap ns1 service method-protocol: getZJProjAnalysisInfo SOAP
//gsoap ns1 service method-style:    getZJProjAnalysisInfo document
//gsoap ns1 service method-encoding: getZJProjAnalysisInfo literal
//gsoap ns1 service method-action:   getZJProjAnalysisInfo ""
int __ns1__getZJProjAnalysisInfo(ns1__getZJProjAnalysisInfo* ns1__getZJProjAnalysisInfo_, ns1__getZJProjAnalysisInfoResponse& ns1__getZJProjAnalysisInfoResponse_);


// gSOAP interface of the audit report web service (path "/qx/webservice/am/auditService").
// soapcpp2 turns it into the client proxy of SvcAudit and the skeleton of PlatformServer's audit
// service; see cmake/Gsoap.cmake. The wire is what is written here: every record's children stand
// in alphabetical order (case ignored), "strCharacterist" is spelt so, child elements are
// unqualified, only the operation and response elements carry ns1. Optional members are pointers
// (absent when null), required values are plain members (always written), repeated elements are
// vectors (one element per item, no wrapper). Quantities, prices and areas travel as text; time_t
// is xsd:dateTime (seconds since 1970 UTC).

//gsoap ns1 service name:      AuditManagementWebServiceServiceSoapBinding
//gsoap ns1 service type:      AuditManagementWebService
//gsoap ns1 service port:      http://127.0.0.1:8080/qx/webservice/am/auditService
//gsoap ns1 service namespace: http://auditService.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://auditService.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

#import "stlvector.h"

// ---- records ----

class ns1__dimFilter
{ public:
    std::string*                       filterName                     0;
    int                                NFilterMode                    1;
    std::vector<std::string>           vctFact                        0;
    struct soap*                       soap;
};

class ns1__itemAttrVal
{ public:
    std::string*                       strProjAttr                    0;
    std::string*                       strVal                         0;
    struct soap*                       soap;
};

class ns1__itemAttrBean
{ public:
    std::string*                       price                          0;
    std::string*                       projAttr                       0;
    std::string*                       qty                            0;
    struct soap*                       soap;
};

class ns1__auditDepartArea
{ public:
    std::string*                       azProjArea                     0;
    std::string*                       gjProjArea                     0;
    std::string*                       tjProjArea                     0;
    std::string*                       totalArea                      0;
    struct soap*                       soap;
};

class ns1__tjSwlReportItem
{ public:
    std::vector<ns1__itemAttrVal*>     m2QtyVct                       0;
    std::vector<ns1__itemAttrVal*>     qtyVct                         0;
    std::string*                       strName                        0;
    std::string*                       strSpec                        0;
    std::string*                       strUnit                        0;
    struct soap*                       soap;
};

class ns1__lapTargetReportItem
{ public:
    float                              FDiameter                      1;
    std::vector<ns1__itemAttrVal*>     m2QtyVct                       0;
    std::vector<ns1__itemAttrVal*>     qtyVct                         0;
    std::string*                       strLapType                     0;
    struct soap*                       soap;
};

class ns1__azAnnexReportItem
{ public:
    std::vector<ns1__itemAttrVal*>     qtyVct                         0;
    std::string*                       strCharacterist                0;
    std::string*                       strComName                     0;
    std::string*                       strComponent                   0;
    std::string*                       strProfession                  0;
    std::string*                       strUnit                        0;
    struct soap*                       soap;
};

class ns1__unitProjTargetReportItem
{ public:
    std::vector<ns1__itemAttrVal*>     m2QtyVct                       0;
    std::vector<ns1__itemAttrVal*>     qtyVct                         0;
    std::string*                       strProjName                    0;
    std::string*                       strProjType                    0;
    int                                unitProjId                     1;
    struct soap*                       soap;
};

class ns1__lineChartResult
{ public:
    time_t*                            beginDate                      0;
    time_t*                            endDate                        0;
    double*                            FVal                           0;
    std::string*                       strSeriesName                  0;
    int*                               timeType                       0;
    struct soap*                       soap;
};

class ns1__gjQtyReportItem
{ public:
    int                                IGrade                         1;
    std::vector<ns1__itemAttrVal*>     qtyVct                         0;
    std::string*                       strFloor                       0;
    struct soap*                       soap;
};

class ns1__qdAuditTimeReportItem
{ public:
    time_t*                            beginDate                      0;
    time_t*                            endDate                        0;
    int                                isQD                           1;
    std::string*                       strCharacterist                0;
    std::string*                       strCode                        0;
    std::string*                       strLevel                       0;
    std::string*                       strLevelCode                   0;
    std::string*                       strPrice                       0;
    std::string*                       strProjAttr                    0;
    std::string*                       strProjName                    0;
    std::string*                       strProjType                    0;
    std::string*                       strQty                         0;
    std::string*                       strSerialProjArea              0;
    std::string*                       strUnit                        0;
    int*                               timeType                       0;
    struct soap*                       soap;
};

class ns1__qdAuditReportItem
{ public:
    int                                isQD                           1;
    std::vector<ns1__itemAttrBean*>    itemValList                    0;
    std::string*                       strCharacterist                0;
    std::string*                       strCode                        0;
    std::string*                       strLevel                       0;
    std::string*                       strLevelCode                   0;
    std::string*                       strProjName                    0;
    std::string*                       strProjType                    0;
    std::string*                       strUnit                        0;
    struct soap*                       soap;
};

class ns1__gjComponentReportItem
{ public:
    std::vector<ns1__itemAttrVal*>     m2QtyVct                       0;
    std::vector<ns1__itemAttrVal*>     qtyVct                         0;
    std::string*                       strComponent                   0;
    std::string*                       strFloor                       0;
    std::string*                       strMetaComponent               0;
    struct soap*                       soap;
};

class ns1__levelTargetReportItem
{ public:
    std::vector<ns1__itemAttrVal*>     m2QtyVct                       0;
    std::vector<ns1__itemAttrVal*>     qtyVct                         0;
    std::string*                       strLevel                       0;
    std::string*                       strLevelCode                   0;
    std::string*                       strProjType                    0;
    struct soap*                       soap;
};

class ns1__gjGradeAndDiameterReportItem
{ public:
    float                              FDiameter                      1;
    int                                IGrade                         1;
    std::vector<ns1__itemAttrVal*>     m2QtyVct                       0;
    std::vector<ns1__itemAttrVal*>     qtyVct                         0;
    struct soap*                       soap;
};

class ns1__azMaterialTargetReportItem
{ public:
    std::vector<ns1__itemAttrVal*>     qtyVct                         0;
    std::string*                       strCalName                     0;
    std::string*                       strCharacterist                0;
    std::string*                       strComIndex                    0;
    std::string*                       strComName                     0;
    std::string*                       strComponent                   0;
    std::string*                       strMetaComponent               0;
    std::string*                       strProfession                  0;
    std::string*                       strUnit                        0;
    struct soap*                       soap;
};

// ---- messages ----

class ns1__getGjQtyReportData
{ public:
    std::vector<ns1__dimFilter*>       vDimFilters                    0;
    struct soap*                       soap;
};

class ns1__getGjQtyReportDataResponse
{ public:
    std::vector<ns1__gjQtyReportItem*> return_                        0;
    struct soap*                       soap;
};

class ns1__getEVChartData
{ public:
    std::vector<ns1__dimFilter*>       vDimFilters                    0;
    std::string*                       reportType                     0;
    struct soap*                       soap;
};

class ns1__getEVChartDataResponse
{ public:
    std::vector<ns1__lineChartResult*> return_                        0;
    struct soap*                       soap;
};

class ns1__getAzAnnexReportData
{ public:
    std::vector<ns1__dimFilter*>       vDimFilters                    0;
    struct soap*                       soap;
};

class ns1__getAzAnnexReportDataResponse
{ public:
    std::vector<ns1__azAnnexReportItem*> return_                        0;
    struct soap*                       soap;
};

class ns1__getGJMasterReportData
{ public:
    std::vector<ns1__dimFilter*>       vDimFilters                    0;
    struct soap*                       soap;
};

class ns1__getGJMasterReportDataResponse
{ public:
    std::vector<ns1__unitProjTargetReportItem*> return_                        0;
    struct soap*                       soap;
};

class ns1__getLapTargetReportData
{ public:
    std::vector<ns1__dimFilter*>       vDimFilters                    0;
    struct soap*                       soap;
};

class ns1__getLapTargetReportDataResponse
{ public:
    std::vector<ns1__lapTargetReportItem*> return_                        0;
    struct soap*                       soap;
};

class ns1__getDepartArea
{ public:
    int                                deptId                         1;
    struct soap*                       soap;
};

class ns1__getDepartAreaResponse
{ public:
    ns1__auditDepartArea*              return_                        0;
    struct soap*                       soap;
};

class ns1__getTJSWLReportData
{ public:
    std::vector<ns1__dimFilter*>       vDimFilters                    0;
    std::string*                       analysisType                   0;
    struct soap*                       soap;
};

class ns1__getTJSWLReportDataResponse
{ public:
    std::vector<ns1__tjSwlReportItem*> return_                        0;
    struct soap*                       soap;
};

class ns1__getAzMaterialTargetReportData
{ public:
    std::vector<ns1__dimFilter*>       vDimFilters                    0;
    std::string*                       reportType                     0;
    struct soap*                       soap;
};

class ns1__getAzMaterialTargetReportDataResponse
{ public:
    std::vector<ns1__azMaterialTargetReportItem*> return_                        0;
    struct soap*                       soap;
};

class ns1__getDeptQDDEQtyAndPrice
{ public:
    std::vector<ns1__dimFilter*>       vDimFilters                    0;
    std::string*                       reportType                     0;
    struct soap*                       soap;
};

class ns1__getDeptQDDEQtyAndPriceResponse
{ public:
    std::vector<ns1__qdAuditReportItem*> return_                        0;
    struct soap*                       soap;
};

class ns1__getGjGradeAndDiameterReportData
{ public:
    std::vector<ns1__dimFilter*>       vDimFilters                    0;
    struct soap*                       soap;
};

class ns1__getGjGradeAndDiameterReportDataResponse
{ public:
    std::vector<ns1__gjGradeAndDiameterReportItem*> return_                        0;
    struct soap*                       soap;
};

class ns1__getLevelTargetReportData
{ public:
    std::vector<ns1__dimFilter*>       vDimFilters                    0;
    std::string*                       reportType                     0;
    struct soap*                       soap;
};

class ns1__getLevelTargetReportDataResponse
{ public:
    std::vector<ns1__levelTargetReportItem*> return_                        0;
    struct soap*                       soap;
};

class ns1__getUnitProjTargetReportData
{ public:
    std::vector<ns1__dimFilter*>       vDimFilters                    0;
    std::string*                       reportType                     0;
    struct soap*                       soap;
};

class ns1__getUnitProjTargetReportDataResponse
{ public:
    std::vector<ns1__unitProjTargetReportItem*> return_                        0;
    struct soap*                       soap;
};

class ns1__getGjComponentReportData
{ public:
    std::vector<ns1__dimFilter*>       vDimFilters                    0;
    struct soap*                       soap;
};

class ns1__getGjComponentReportDataResponse
{ public:
    std::vector<ns1__gjComponentReportItem*> return_                        0;
    struct soap*                       soap;
};

class ns1__getDeptQDDEQtyAndPriceByTime
{ public:
    std::vector<ns1__dimFilter*>       vDimFilters                    0;
    std::string*                       reportType                     0;
    struct soap*                       soap;
};

class ns1__getDeptQDDEQtyAndPriceByTimeResponse
{ public:
    std::vector<ns1__qdAuditTimeReportItem*> return_                        0;
    struct soap*                       soap;
};

// ---- operations, in the order of the binding ----

//gsoap ns1 service method-protocol: getGjQtyReportData SOAP
//gsoap ns1 service method-style:    getGjQtyReportData document
//gsoap ns1 service method-encoding: getGjQtyReportData literal
//gsoap ns1 service method-action:   getGjQtyReportData ""
int __ns1__getGjQtyReportData(ns1__getGjQtyReportData* ns1__getGjQtyReportData_, ns1__getGjQtyReportDataResponse& ns1__getGjQtyReportDataResponse_);

//gsoap ns1 service method-protocol: getEVChartData SOAP
//gsoap ns1 service method-style:    getEVChartData document
//gsoap ns1 service method-encoding: getEVChartData literal
//gsoap ns1 service method-action:   getEVChartData ""
int __ns1__getEVChartData(ns1__getEVChartData* ns1__getEVChartData_, ns1__getEVChartDataResponse& ns1__getEVChartDataResponse_);

//gsoap ns1 service method-protocol: getAzAnnexReportData SOAP
//gsoap ns1 service method-style:    getAzAnnexReportData document
//gsoap ns1 service method-encoding: getAzAnnexReportData literal
//gsoap ns1 service method-action:   getAzAnnexReportData ""
int __ns1__getAzAnnexReportData(ns1__getAzAnnexReportData* ns1__getAzAnnexReportData_, ns1__getAzAnnexReportDataResponse& ns1__getAzAnnexReportDataResponse_);

//gsoap ns1 service method-protocol: getGJMasterReportData SOAP
//gsoap ns1 service method-style:    getGJMasterReportData document
//gsoap ns1 service method-encoding: getGJMasterReportData literal
//gsoap ns1 service method-action:   getGJMasterReportData ""
int __ns1__getGJMasterReportData(ns1__getGJMasterReportData* ns1__getGJMasterReportData_, ns1__getGJMasterReportDataResponse& ns1__getGJMasterReportDataResponse_);

//gsoap ns1 service method-protocol: getLapTargetReportData SOAP
//gsoap ns1 service method-style:    getLapTargetReportData document
//gsoap ns1 service method-encoding: getLapTargetReportData literal
//gsoap ns1 service method-action:   getLapTargetReportData ""
int __ns1__getLapTargetReportData(ns1__getLapTargetReportData* ns1__getLapTargetReportData_, ns1__getLapTargetReportDataResponse& ns1__getLapTargetReportDataResponse_);

//gsoap ns1 service method-protocol: getDepartArea SOAP
//gsoap ns1 service method-style:    getDepartArea document
//gsoap ns1 service method-encoding: getDepartArea literal
//gsoap ns1 service method-action:   getDepartArea ""
int __ns1__getDepartArea(ns1__getDepartArea* ns1__getDepartArea_, ns1__getDepartAreaResponse& ns1__getDepartAreaResponse_);

//gsoap ns1 service method-protocol: getTJSWLReportData SOAP
//gsoap ns1 service method-style:    getTJSWLReportData document
//gsoap ns1 service method-encoding: getTJSWLReportData literal
//gsoap ns1 service method-action:   getTJSWLReportData ""
int __ns1__getTJSWLReportData(ns1__getTJSWLReportData* ns1__getTJSWLReportData_, ns1__getTJSWLReportDataResponse& ns1__getTJSWLReportDataResponse_);

//gsoap ns1 service method-protocol: getAzMaterialTargetReportData SOAP
//gsoap ns1 service method-style:    getAzMaterialTargetReportData document
//gsoap ns1 service method-encoding: getAzMaterialTargetReportData literal
//gsoap ns1 service method-action:   getAzMaterialTargetReportData ""
int __ns1__getAzMaterialTargetReportData(ns1__getAzMaterialTargetReportData* ns1__getAzMaterialTargetReportData_, ns1__getAzMaterialTargetReportDataResponse& ns1__getAzMaterialTargetReportDataResponse_);

//gsoap ns1 service method-protocol: getDeptQDDEQtyAndPrice SOAP
//gsoap ns1 service method-style:    getDeptQDDEQtyAndPrice document
//gsoap ns1 service method-encoding: getDeptQDDEQtyAndPrice literal
//gsoap ns1 service method-action:   getDeptQDDEQtyAndPrice ""
int __ns1__getDeptQDDEQtyAndPrice(ns1__getDeptQDDEQtyAndPrice* ns1__getDeptQDDEQtyAndPrice_, ns1__getDeptQDDEQtyAndPriceResponse& ns1__getDeptQDDEQtyAndPriceResponse_);

//gsoap ns1 service method-protocol: getGjGradeAndDiameterReportData SOAP
//gsoap ns1 service method-style:    getGjGradeAndDiameterReportData document
//gsoap ns1 service method-encoding: getGjGradeAndDiameterReportData literal
//gsoap ns1 service method-action:   getGjGradeAndDiameterReportData ""
int __ns1__getGjGradeAndDiameterReportData(ns1__getGjGradeAndDiameterReportData* ns1__getGjGradeAndDiameterReportData_, ns1__getGjGradeAndDiameterReportDataResponse& ns1__getGjGradeAndDiameterReportDataResponse_);

//gsoap ns1 service method-protocol: getLevelTargetReportData SOAP
//gsoap ns1 service method-style:    getLevelTargetReportData document
//gsoap ns1 service method-encoding: getLevelTargetReportData literal
//gsoap ns1 service method-action:   getLevelTargetReportData ""
int __ns1__getLevelTargetReportData(ns1__getLevelTargetReportData* ns1__getLevelTargetReportData_, ns1__getLevelTargetReportDataResponse& ns1__getLevelTargetReportDataResponse_);

//gsoap ns1 service method-protocol: getUnitProjTargetReportData SOAP
//gsoap ns1 service method-style:    getUnitProjTargetReportData document
//gsoap ns1 service method-encoding: getUnitProjTargetReportData literal
//gsoap ns1 service method-action:   getUnitProjTargetReportData ""
int __ns1__getUnitProjTargetReportData(ns1__getUnitProjTargetReportData* ns1__getUnitProjTargetReportData_, ns1__getUnitProjTargetReportDataResponse& ns1__getUnitProjTargetReportDataResponse_);

//gsoap ns1 service method-protocol: getGjComponentReportData SOAP
//gsoap ns1 service method-style:    getGjComponentReportData document
//gsoap ns1 service method-encoding: getGjComponentReportData literal
//gsoap ns1 service method-action:   getGjComponentReportData ""
int __ns1__getGjComponentReportData(ns1__getGjComponentReportData* ns1__getGjComponentReportData_, ns1__getGjComponentReportDataResponse& ns1__getGjComponentReportDataResponse_);

//gsoap ns1 service method-protocol: getDeptQDDEQtyAndPriceByTime SOAP
//gsoap ns1 service method-style:    getDeptQDDEQtyAndPriceByTime document
//gsoap ns1 service method-encoding: getDeptQDDEQtyAndPriceByTime literal
//gsoap ns1 service method-action:   getDeptQDDEQtyAndPriceByTime ""
int __ns1__getDeptQDDEQtyAndPriceByTime(ns1__getDeptQDDEQtyAndPriceByTime* ns1__getDeptQDDEQtyAndPriceByTime_, ns1__getDeptQDDEQtyAndPriceByTimeResponse& ns1__getDeptQDDEQtyAndPriceByTimeResponse_);

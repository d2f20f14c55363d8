// gSOAP interface of the cockpit web service (path "/qx/webservice/qx/vedivovService").
// soapcpp2 turns it into the client proxy of SvcVedivov and the skeleton of PlatformServer's
// cockpit service; see cmake/Gsoap.cmake. Element names, order and spelling below are the wire
// ("contraintList" and "characterist" included): members are written in declaration order, child
// elements are unqualified, only the operation and response elements carry ns1. Optional members
// are pointers (absent when null), required values are plain members (always written), repeated
// elements are vectors (one element per item, no wrapper). time_t is xsd:dateTime (seconds since
// 1970 UTC). "_USCORE" in a name is an underscore on the wire.

//gsoap ns1 service name:      VedivovWebServiceServiceSoapBinding
//gsoap ns1 service type:      VedivovWebService
//gsoap ns1 service port:      http://127.0.0.1:8080/qx/webservice/qx/vedivovService
//gsoap ns1 service namespace: http://vedivovService.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://vedivovService.webservice.platform/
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

class ns1__qdSummary
{ public:
    time_t*                           factTimeEd                     0;
    time_t*                           factTimeSt                     0;
    std::string*                      floor                          0;
    time_t*                           planTimeEd                     0;
    time_t*                           planTimeSt                     0;
    std::string*                      projqdlabel                    0;
    std::string*                      projqdname                     0;
    std::string*                      qdlevelinfo                    0;
    struct soap*                      soap;
};

class ns1__deSummary
{ public:
    std::string*                      delevelinfo                    0;
    time_t*                           factTimeEd                     0;
    time_t*                           factTimeSt                     0;
    std::string*                      floor                          0;
    time_t*                           planTimeEd                     0;
    time_t*                           planTimeSt                     0;
    std::string*                      projdelabel                    0;
    std::string*                      projdename                     0;
    struct soap*                      soap;
};

class ns1__qdDetail
{ public:
    time_t*                           begintime                      0;
    std::string*                      begintimeStr                   0;
    std::string*                      characterist                   0;
    time_t*                           endtime                        0;
    std::string*                      endtimeStr                     0;
    std::string*                      projAttr                       0;
    std::string*                      projqdunit                     0;
    double                            quantities                     1;
    double                            unitprice                      1;
    struct soap*                      soap;
};

class ns1__deDetail
{ public:
    time_t*                           begintime                      0;
    std::string*                      begintimeStr                   0;
    time_t*                           endtime                        0;
    std::string*                      endtimeStr                     0;
    std::string*                      projAttr                       0;
    std::string*                      projdeunit                     0;
    double                            quantities                     1;
    double                            unitprice                      1;
    struct soap*                      soap;
};

class ns1__timeScope
{ public:
    time_t*                           factTimeEd                     0;
    time_t*                           factTimeSt                     0;
    time_t*                           planTimeEd                     0;
    time_t*                           planTimeSt                     0;
    struct soap*                      soap;
};

class ns1__evChartZJInfo
{ public:
    time_t*                           beginDate                      0;
    time_t*                           endDate                        0;
    double                            price                          1;
    std::string*                      projAttr                       0;
    int*                              timeType                       0;
    struct soap*                      soap;
};

// ---- messages ----

class ns1__getDEDetail
{ public:
    int                               proxyId                        1;
    std::vector<ns1__dimFilter*>      vDimFilters                    0;
    struct soap*                      soap;
};

class ns1__getDEDetailResponse
{ public:
    std::vector<ns1__deDetail*>       return_                        0;
    struct soap*                      soap;
};

class ns1__getProj3DFileRec_USCORESL
{ public:
    std::vector<int>                  nProjIDs                       0;
    struct soap*                      soap;
};

class ns1__getProj3DFileRec_USCORESLResponse
{ public:
    std::vector<int>                  return_                        0;
    struct soap*                      soap;
};

class ns1__getEntityInfo
{ public:
    int                               proxyId                        1;
    std::vector<ns1__dimFilter*>      vDimFilters                    0;
    struct soap*                      soap;
};

class ns1__getEntityInfoResponse
{ public:
    std::string*                      return_                        0;
    struct soap*                      soap;
};

class ns1__getDECostInfo
{ public:
    int                               proxyId                        1;
    std::string*                      projType                       0;
    struct soap*                      soap;
};

class ns1__getDECostInfoResponse
{ public:
    std::vector<ns1__evChartZJInfo*>  return_                        0;
    struct soap*                      soap;
};

class ns1__getEntirePeriod
{ public:
    int                               proxyId                        1;
    struct soap*                      soap;
};

class ns1__getEntirePeriodResponse
{ public:
    ns1__timeScope*                   return_                        0;
    struct soap*                      soap;
};

class ns1__getDESummary
{ public:
    int                               proxyId                        1;
    std::vector<ns1__dimFilter*>      vDimFilters                    0;
    struct soap*                      soap;
};

class ns1__getDESummaryResponse
{ public:
    std::vector<ns1__deSummary*>      return_                        0;
    struct soap*                      soap;
};

class ns1__getQDDetail
{ public:
    int                               proxyId                        1;
    std::vector<ns1__dimFilter*>      vDimFilters                    0;
    struct soap*                      soap;
};

class ns1__getQDDetailResponse
{ public:
    std::vector<ns1__qdDetail*>       return_                        0;
    struct soap*                      soap;
};

class ns1__isDEInfoExist
{ public:
    int                               proxyId                        1;
    struct soap*                      soap;
};

class ns1__isDEInfoExistResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

class ns1__getQDCostInfo
{ public:
    int                               proxyId                        1;
    std::string*                      projType                       0;
    struct soap*                      soap;
};

class ns1__getQDCostInfoResponse
{ public:
    std::vector<ns1__evChartZJInfo*>  return_                        0;
    struct soap*                      soap;
};

class ns1__isQDInfoExist
{ public:
    int                               proxyId                        1;
    struct soap*                      soap;
};

class ns1__isQDInfoExistResponse
{ public:
    bool                              return_                        1;
    struct soap*                      soap;
};

class ns1__getQDSummary
{ public:
    int                               proxyId                        1;
    std::vector<ns1__dimFilter*>      vDimFilters                    0;
    struct soap*                      soap;
};

class ns1__getQDSummaryResponse
{ public:
    std::vector<ns1__qdSummary*>      return_                        0;
    struct soap*                      soap;
};

// ---- operations (in the binding's order) ----

//gsoap ns1 service method-protocol: getDEDetail SOAP
//gsoap ns1 service method-style:    getDEDetail document
//gsoap ns1 service method-encoding: getDEDetail literal
//gsoap ns1 service method-action:   getDEDetail ""
int __ns1__getDEDetail(ns1__getDEDetail* ns1__getDEDetail_, ns1__getDEDetailResponse& ns1__getDEDetailResponse_);

//gsoap ns1 service method-protocol: getProj3DFileRec_USCORESL SOAP
//gsoap ns1 service method-style:    getProj3DFileRec_USCORESL document
//gsoap ns1 service method-encoding: getProj3DFileRec_USCORESL literal
//gsoap ns1 service method-action:   getProj3DFileRec_USCORESL ""
int __ns1__getProj3DFileRec_USCORESL(ns1__getProj3DFileRec_USCORESL* ns1__getProj3DFileRec_USCORESL_, ns1__getProj3DFileRec_USCORESLResponse& ns1__getProj3DFileRec_USCORESLResponse_);

//gsoap ns1 service method-protocol: getEntityInfo SOAP
//gsoap ns1 service method-style:    getEntityInfo document
//gsoap ns1 service method-encoding: getEntityInfo literal
//gsoap ns1 service method-action:   getEntityInfo ""
int __ns1__getEntityInfo(ns1__getEntityInfo* ns1__getEntityInfo_, ns1__getEntityInfoResponse& ns1__getEntityInfoResponse_);

//gsoap ns1 service method-protocol: getDECostInfo SOAP
//gsoap ns1 service method-style:    getDECostInfo document
//gsoap ns1 service method-encoding: getDECostInfo literal
//gsoap ns1 service method-action:   getDECostInfo ""
int __ns1__getDECostInfo(ns1__getDECostInfo* ns1__getDECostInfo_, ns1__getDECostInfoResponse& ns1__getDECostInfoResponse_);

//gsoap ns1 service method-protocol: getEntirePeriod SOAP
//gsoap ns1 service method-style:    getEntirePeriod document
//gsoap ns1 service method-encoding: getEntirePeriod literal
//gsoap ns1 service method-action:   getEntirePeriod ""
int __ns1__getEntirePeriod(ns1__getEntirePeriod* ns1__getEntirePeriod_, ns1__getEntirePeriodResponse& ns1__getEntirePeriodResponse_);

//gsoap ns1 service method-protocol: getDESummary SOAP
//gsoap ns1 service method-style:    getDESummary document
//gsoap ns1 service method-encoding: getDESummary literal
//gsoap ns1 service method-action:   getDESummary ""
int __ns1__getDESummary(ns1__getDESummary* ns1__getDESummary_, ns1__getDESummaryResponse& ns1__getDESummaryResponse_);

//gsoap ns1 service method-protocol: getQDDetail SOAP
//gsoap ns1 service method-style:    getQDDetail document
//gsoap ns1 service method-encoding: getQDDetail literal
//gsoap ns1 service method-action:   getQDDetail ""
int __ns1__getQDDetail(ns1__getQDDetail* ns1__getQDDetail_, ns1__getQDDetailResponse& ns1__getQDDetailResponse_);

//gsoap ns1 service method-protocol: isDEInfoExist SOAP
//gsoap ns1 service method-style:    isDEInfoExist document
//gsoap ns1 service method-encoding: isDEInfoExist literal
//gsoap ns1 service method-action:   isDEInfoExist ""
int __ns1__isDEInfoExist(ns1__isDEInfoExist* ns1__isDEInfoExist_, ns1__isDEInfoExistResponse& ns1__isDEInfoExistResponse_);

//gsoap ns1 service method-protocol: getQDCostInfo SOAP
//gsoap ns1 service method-style:    getQDCostInfo document
//gsoap ns1 service method-encoding: getQDCostInfo literal
//gsoap ns1 service method-action:   getQDCostInfo ""
int __ns1__getQDCostInfo(ns1__getQDCostInfo* ns1__getQDCostInfo_, ns1__getQDCostInfoResponse& ns1__getQDCostInfoResponse_);

//gsoap ns1 service method-protocol: isQDInfoExist SOAP
//gsoap ns1 service method-style:    isQDInfoExist document
//gsoap ns1 service method-encoding: isQDInfoExist literal
//gsoap ns1 service method-action:   isQDInfoExist ""
int __ns1__isQDInfoExist(ns1__isQDInfoExist* ns1__isQDInfoExist_, ns1__isQDInfoExistResponse& ns1__isQDInfoExistResponse_);

//gsoap ns1 service method-protocol: getQDSummary SOAP
//gsoap ns1 service method-style:    getQDSummary document
//gsoap ns1 service method-encoding: getQDSummary literal
//gsoap ns1 service method-action:   getQDSummary ""
int __ns1__getQDSummary(ns1__getQDSummary* ns1__getQDSummary_, ns1__getQDSummaryResponse& ns1__getQDSummaryResponse_);

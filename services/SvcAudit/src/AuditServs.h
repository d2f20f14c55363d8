/*
 * Declares, for each operation of the audit web service, an input, an output and a service object
 * that ties the two to a proxy method. The caller sets the filters or other parameters on the
 * input, the service makes the call with it, and GetResult on the output then converts the reply
 * into records. All inputs but the department area's share CFilterInT, which owns the memory the
 * request points into, so an input has to live until its call is over. The three classes of an
 * operation use the same service key, and a new operation needs all three.
 */
#pragma once

#include <string>
#include <vector>

#include "AuditFrame.h"
#include "AuditServBase.h"
#include "CommonKit/SoapText.h"

// The fourteen service objects of the add-in, their inputs and outputs. Inputs derive from the
// operation's request, outputs from its response: the input is the request on the wire and a call
// fills the output in place.
namespace svcaudit {

// Defines the GetName override of an input or output class. Both classes of an operation pass the
// key its service constructor also passes, so a changed key has to change in all three places. The
// macro is undefined again at the end of the header.
#define AUDIT_NAME(key) \
    CString GetName() override { return key; }

// An input whose request carries the filters (and, for some, one text element).
template <class Iface, class Req>
class CFilterInT : public NORQ_WSNS::IInput, public Iface, public Req {
public:
    // Replaces the earlier filters and doesn't add to them: three filters followed by a call with
    // one leave one in the request. An empty list leaves the request without filters.
    void SetVDimFilters(const std::vector<AuditDimFilter>& filters) override
    {
        // Fill frees the earlier records while vDimFilters still points at them, so LinkRequest
        // has to follow at once.
        m_filters.Fill(filters);
        // The this-> is needed because vDimFilters comes from a base that depends on a template
        // parameter, where a plain name would not be looked up.
        m_filters.LinkRequest(this->vDimFilters);
    }

protected:
    // The text goes as UTF-8 and stays here; the element is absent until set, empty when set empty.
    void KeepText(const std::wstring& text, std::string*& member) { TKVX_TOOLBOX::KeepUtf8(text, m_strText, member); }

private:
    // Holds unique_ptrs, so copying an input doesn't compile. A memberwise copy of the request
    // would otherwise point into the records of the original.
    AuditDimFilterStore m_filters;
    // A single buffer for the single text element of a request. An input with two text elements
    // would need a second one, since KeepText ties the member it is given to this string.
    std::string m_strText;
};

// ---- getEVChartData ----

class CWSInGetEVChartData : public CFilterInT<NORQ_WSNS::IWS_InGetEVChartData, ns::ns1__getEVChartData> {
public:
    // Setting the report type again replaces the earlier text, because the same buffer is reused.
    AUDIT_NAME(NORQ_WSNS::kServGetEVChartData)
    void SetReportType(const std::wstring& text) override { KeepText(text, reportType); }
};
// The response is the first base here, while the other outputs start with IOutput. With several
// bases a pointer can change its address from one base to another, so convert between them with
// static_cast or dynamic_cast and never with reinterpret_cast.
class CWSOutGetEVChartData : public ns::ns1__getEVChartDataResponse,
                             public NORQ_WSNS::IOutput,
                             public NORQ_WSNS::IWS_OutGetEVChartData {
public:
    // The key is the same as in the input above.
    AUDIT_NAME(NORQ_WSNS::kServGetEVChartData)
    bool GetResult(std::vector<AuditLineChartPoint*>& records) override;
};
// The last two template arguments are the request base of the input and the response base of the
// output; they have to belong to the proxy method given in the constructor.
class CGetEVChartDataServ : public CAuditServT<CWSInGetEVChartData, CWSOutGetEVChartData, ns::ns1__getEVChartData,
                                               ns::ns1__getEVChartDataResponse> {
public:
    // Key, operation name and method pointer all have to mean the same operation. The name is
    // plain text, so the compiler doesn't notice when it differs from the method; faults would
    // then be reported under the wrong name.
    CGetEVChartDataServ() : CAuditServT(NORQ_WSNS::kServGetEVChartData, L"getEVChartData", &AuditProxy::getEVChartData)
    {}
};

// ---- getGJMasterReportData ----

class CWSInGetGJMasterReportData
    : public CFilterInT<NORQ_WSNS::IWS_InGetGJMasterReportData, ns::ns1__getGJMasterReportData> {
public:
    // The request takes filters only, so the text buffer of the base stays unused.
    AUDIT_NAME(NORQ_WSNS::kServGetGJMasterReportData)
};
// Gives the same record type as CWSOutGetUnitProjTargetReportData and fills it with the same
// function, so code that reads one can read the other.
class CWSOutGetGJMasterReportData : public NORQ_WSNS::IOutput,
                                    public NORQ_WSNS::IWS_OutGetGJMasterReportData,
                                    public ns::ns1__getGJMasterReportDataResponse {
public:
    AUDIT_NAME(NORQ_WSNS::kServGetGJMasterReportData)
    bool GetResult(std::vector<AuditUnitProjTarget*>& records) override;
};
class CGetGJMasterReportDataServ
    : public CAuditServT<CWSInGetGJMasterReportData, CWSOutGetGJMasterReportData, ns::ns1__getGJMasterReportData,
                         ns::ns1__getGJMasterReportDataResponse> {
public:
    // CAuditServT needs no template arguments here, because inside the class the name already
    // means this base.
    CGetGJMasterReportDataServ()
        : CAuditServT(NORQ_WSNS::kServGetGJMasterReportData, L"getGJMasterReportData",
                      &AuditProxy::getGJMasterReportData)
    {}
};

// ---- getUnitProjTargetReportData ----

class CWSInGetUnitProjTargetReportData
    : public CFilterInT<NORQ_WSNS::IWS_InGetUnitProjTargetReportData, ns::ns1__getUnitProjTargetReportData> {
public:
    // Takes a report type besides the filters, which getGJMasterReportData does not, though both
    // give the same records.
    AUDIT_NAME(NORQ_WSNS::kServGetUnitProjTargetReportData)
    void SetReportType(const std::wstring& text) override { KeepText(text, reportType); }
};
// Its records carry two quantity lists, qtyVct and m2QtyVct, and either may be empty.
class CWSOutGetUnitProjTargetReportData : public NORQ_WSNS::IOutput,
                                          public NORQ_WSNS::IWS_OutGetUnitProjTargetReportData,
                                          public ns::ns1__getUnitProjTargetReportDataResponse {
public:
    AUDIT_NAME(NORQ_WSNS::kServGetUnitProjTargetReportData)
    bool GetResult(std::vector<AuditUnitProjTarget*>& records) override;
};
class CGetUnitProjTargetReportDataServ
    : public CAuditServT<CWSInGetUnitProjTargetReportData, CWSOutGetUnitProjTargetReportData,
                         ns::ns1__getUnitProjTargetReportData, ns::ns1__getUnitProjTargetReportDataResponse> {
public:
    // Differs from the master report's service in key, name and method, although the records of
    // the two are alike; check all three when copying one from the other.
    CGetUnitProjTargetReportDataServ()
        : CAuditServT(NORQ_WSNS::kServGetUnitProjTargetReportData, L"getUnitProjTargetReportData",
                      &AuditProxy::getUnitProjTargetReportData)
    {}
};

// ---- getTJSWLReportData ----

class CWSInGetTJSWLReportData : public CFilterInT<NORQ_WSNS::IWS_InGetTJSWLReportData, ns::ns1__getTJSWLReportData> {
public:
    // The text element is analysisType here and not reportType. KeepText takes the member by
    // reference to the pointer, so it can set either one.
    AUDIT_NAME(NORQ_WSNS::kServGetTJSWLReportData)
    void SetAnalysisType(const std::wstring& text) override { KeepText(text, analysisType); }
};
// A record has name, unit and spec as texts, and both quantity lists.
class CWSOutGetTJSWLReportData : public NORQ_WSNS::IOutput,
                                 public NORQ_WSNS::IWS_OutGetTJSWLReportData,
                                 public ns::ns1__getTJSWLReportDataResponse {
public:
    AUDIT_NAME(NORQ_WSNS::kServGetTJSWLReportData)
    bool GetResult(std::vector<AuditTJSWLItem*>& records) override;
};
class CGetTJSWLReportDataServ : public CAuditServT<CWSInGetTJSWLReportData, CWSOutGetTJSWLReportData,
                                                   ns::ns1__getTJSWLReportData, ns::ns1__getTJSWLReportDataResponse> {
public:
    CGetTJSWLReportDataServ()
        : CAuditServT(NORQ_WSNS::kServGetTJSWLReportData, L"getTJSWLReportData", &AuditProxy::getTJSWLReportData)
    {}
};

// ---- getAzMaterialTargetReportData ----

class CWSInGetAzMaterialTargetReportData
    : public CFilterInT<NORQ_WSNS::IWS_InGetAzMaterialTargetReportData, ns::ns1__getAzMaterialTargetReportData> {
public:
    // The report type goes through KeepText, so the caller's string may be gone before the call is
    // made.
    AUDIT_NAME(NORQ_WSNS::kServGetAzMaterialTargetReportData)
    void SetReportType(const std::wstring& text) override { KeepText(text, reportType); }
};
// Its records have one quantity list, qtyVct; no m2QtyVct is read for this report.
class CWSOutGetAzMaterialTargetReportData : public NORQ_WSNS::IOutput,
                                            public NORQ_WSNS::IWS_OutGetAzMaterialTargetReportData,
                                            public ns::ns1__getAzMaterialTargetReportDataResponse {
public:
    AUDIT_NAME(NORQ_WSNS::kServGetAzMaterialTargetReportData)
    bool GetResult(std::vector<AuditAzMaterialTarget*>& records) override;
};
// Has no leading C, unlike the other service classes, so code that creates it must use this
// spelling.
class GetAzMaterialTargetReportDataServ
    : public CAuditServT<CWSInGetAzMaterialTargetReportData, CWSOutGetAzMaterialTargetReportData,
                         ns::ns1__getAzMaterialTargetReportData, ns::ns1__getAzMaterialTargetReportDataResponse> {
public:
    GetAzMaterialTargetReportDataServ()
        : CAuditServT(NORQ_WSNS::kServGetAzMaterialTargetReportData, L"getAzMaterialTargetReportData",
                      &AuditProxy::getAzMaterialTargetReportData)
    {}
};

// ---- getAzAnnexReportData ----

class CWSInGetAzAnnexReportData
    : public CFilterInT<NORQ_WSNS::IWS_InGetAzAnnexReportData, ns::ns1__getAzAnnexReportData> {
public:
    // Filters are the whole input of this report; no report type can be set.
    AUDIT_NAME(NORQ_WSNS::kServGetAzAnnexReportData)
};
// Its records resemble those of the material report but have no strMetaComponent, strCalName or
// strComIndex.
class CWSOutGetAzAnnexReportData : public NORQ_WSNS::IOutput,
                                   public NORQ_WSNS::IWS_OutGetAzAnnexReportData,
                                   public ns::ns1__getAzAnnexReportDataResponse {
public:
    AUDIT_NAME(NORQ_WSNS::kServGetAzAnnexReportData)
    bool GetResult(std::vector<AuditAzAnnexItem*>& records) override;
};
class CGetAzAnnexReportDataServ
    : public CAuditServT<CWSInGetAzAnnexReportData, CWSOutGetAzAnnexReportData, ns::ns1__getAzAnnexReportData,
                         ns::ns1__getAzAnnexReportDataResponse> {
public:
    // The pointer selects the annex method; the wide name beside it has no influence on which
    // method is called.
    CGetAzAnnexReportDataServ()
        : CAuditServT(NORQ_WSNS::kServGetAzAnnexReportData, L"getAzAnnexReportData", &AuditProxy::getAzAnnexReportData)
    {}
};

// ---- getGjComponentReportData ----

class CWSInGetGjComponentReportData
    : public CFilterInT<NORQ_WSNS::IWS_InGetGjComponentReportData, ns::ns1__getGjComponentReportData> {
public:
    // Has filters only, set through the base class.
    AUDIT_NAME(NORQ_WSNS::kServGetGjComponentReportData)
};
// A record stands for a floor, component and meta component, with the values per attribute in
// qtyVct.
class CWSOutGetGjComponentReportData : public NORQ_WSNS::IOutput,
                                       public NORQ_WSNS::IWS_OutGetGjComponentReportData,
                                       public ns::ns1__getGjComponentReportDataResponse {
public:
    AUDIT_NAME(NORQ_WSNS::kServGetGjComponentReportData)
    bool GetResult(std::vector<AuditGjComponentItem*>& records) override;
};
class CGetGjComponentReportDataServ
    : public CAuditServT<CWSInGetGjComponentReportData, CWSOutGetGjComponentReportData,
                         ns::ns1__getGjComponentReportData, ns::ns1__getGjComponentReportDataResponse> {
public:
    // The constructor takes no arguments, as in the other services: all that tells the operations
    // apart is fixed here.
    CGetGjComponentReportDataServ()
        : CAuditServT(NORQ_WSNS::kServGetGjComponentReportData, L"getGjComponentReportData",
                      &AuditProxy::getGjComponentReportData)
    {}
};

// ---- getGjGradeAndDiameterReportData ----

class CWSInGetGjGradeAndDiameterReportData
    : public CFilterInT<NORQ_WSNS::IWS_InGetGjGradeAndDiameterReportData, ns::ns1__getGjGradeAndDiameterReportData> {
public:
    // Grade and diameter are no parameters of this request; they come back in the records, and the
    // input has only filters.
    AUDIT_NAME(NORQ_WSNS::kServGetGjGradeAndDiameterReportData)
};
// Its records are told apart by the numbers IGrade and FDiameter and hold no texts besides the
// pairs in qtyVct.
class CWSOutGetGjGradeAndDiameterReportData : public NORQ_WSNS::IOutput,
                                              public NORQ_WSNS::IWS_OutGetGjGradeAndDiameterReportData,
                                              public ns::ns1__getGjGradeAndDiameterReportDataResponse {
public:
    AUDIT_NAME(NORQ_WSNS::kServGetGjGradeAndDiameterReportData)
    bool GetResult(std::vector<AuditGjGradeDiameterItem*>& records) override;
};
class CGetGjGradeAndDiameterReportDataServ
    : public CAuditServT<CWSInGetGjGradeAndDiameterReportData, CWSOutGetGjGradeAndDiameterReportData,
                         ns::ns1__getGjGradeAndDiameterReportData, ns::ns1__getGjGradeAndDiameterReportDataResponse> {
public:
    CGetGjGradeAndDiameterReportDataServ()
        : CAuditServT(NORQ_WSNS::kServGetGjGradeAndDiameterReportData, L"getGjGradeAndDiameterReportData",
                      &AuditProxy::getGjGradeAndDiameterReportData)
    {}
};

// ---- getLapTargetReportData ----

class CWSInGetLapTargetReportData
    : public CFilterInT<NORQ_WSNS::IWS_InGetLapTargetReportData, ns::ns1__getLapTargetReportData> {
public:
    // No lower limit for the lap counts can be set here; GetResult applies a fixed one of 1 to the
    // reply.
    AUDIT_NAME(NORQ_WSNS::kServGetLapTargetReportData)
};
// May give fewer records than the reply has items, because an item whose counts are all below 1 is
// left out. A true result with an empty vector is therefore possible for a reply that is not
// empty.
class CWSOutGetLapTargetReportData : public NORQ_WSNS::IOutput,
                                     public NORQ_WSNS::IWS_OutGetLapTargetReportData,
                                     public ns::ns1__getLapTargetReportDataResponse {
public:
    AUDIT_NAME(NORQ_WSNS::kServGetLapTargetReportData)
    bool GetResult(std::vector<AuditLapTarget*>& records) override;
};
class CGetLapTargetReportDataServ
    : public CAuditServT<CWSInGetLapTargetReportData, CWSOutGetLapTargetReportData, ns::ns1__getLapTargetReportData,
                         ns::ns1__getLapTargetReportDataResponse> {
public:
    CGetLapTargetReportDataServ()
        : CAuditServT(NORQ_WSNS::kServGetLapTargetReportData, L"getLapTargetReportData",
                      &AuditProxy::getLapTargetReportData)
    {}
};

// ---- getGjQtyReportData ----

class CWSInGetGjQtyReportData : public CFilterInT<NORQ_WSNS::IWS_InGetGjQtyReportData, ns::ns1__getGjQtyReportData> {
public:
    // The input follows the usual naming, while its output class below does not.
    AUDIT_NAME(NORQ_WSNS::kServGetGjQtyReportData)
};
// Named without the Out the other output classes have; it is still the output that belongs to
// CWSInGetGjQtyReportData.
class CWSGetGjQtyReportData : public NORQ_WSNS::IOutput,
                              public NORQ_WSNS::IWS_OutGetGjQtyReportData,
                              public ns::ns1__getGjQtyReportDataResponse {
public:
    AUDIT_NAME(NORQ_WSNS::kServGetGjQtyReportData)
    bool GetResult(std::vector<AuditGjQtyItem*>& records) override;
};
// The second argument is CWSGetGjQtyReportData, the output in spite of its name.
class CGetGjQtyReportDataServ : public CAuditServT<CWSInGetGjQtyReportData, CWSGetGjQtyReportData,
                                                   ns::ns1__getGjQtyReportData, ns::ns1__getGjQtyReportDataResponse> {
public:
    CGetGjQtyReportDataServ()
        : CAuditServT(NORQ_WSNS::kServGetGjQtyReportData, L"getGjQtyReportData", &AuditProxy::getGjQtyReportData)
    {}
};

// ---- getLevelTargetReportData ----

class CWSInGetLevelTargetReportData
    : public CFilterInT<NORQ_WSNS::IWS_InGetLevelTargetReportData, ns::ns1__getLevelTargetReportData> {
public:
    // Filters and report type are independent and can be set in either order.
    AUDIT_NAME(NORQ_WSNS::kServGetLevelTargetReportData)
    void SetReportType(const std::wstring& text) override { KeepText(text, reportType); }
};
// A record has level, level code and project type, and both quantity lists like the unit project
// report.
class CWSOutGetLevelTargetReportData : public NORQ_WSNS::IOutput,
                                       public NORQ_WSNS::IWS_OutGetLevelTargetReportData,
                                       public ns::ns1__getLevelTargetReportDataResponse {
public:
    AUDIT_NAME(NORQ_WSNS::kServGetLevelTargetReportData)
    bool GetResult(std::vector<AuditLevelTarget*>& records) override;
};
class CGetLevelTargetReportDataServ
    : public CAuditServT<CWSInGetLevelTargetReportData, CWSOutGetLevelTargetReportData,
                         ns::ns1__getLevelTargetReportData, ns::ns1__getLevelTargetReportDataResponse> {
public:
    CGetLevelTargetReportDataServ()
        : CAuditServT(NORQ_WSNS::kServGetLevelTargetReportData, L"getLevelTargetReportData",
                      &AuditProxy::getLevelTargetReportData)
    {}
};

// ---- getDeptQDDEQtyAndPrice ----

class CWSInGetDeptQDDEQtyAndPrice
    : public CFilterInT<NORQ_WSNS::IWS_InGetDeptQDDEQtyAndPrice, ns::ns1__getDeptQDDEQtyAndPrice> {
public:
    // The report type is kept apart from the filters, so setting new filters leaves it as it was.
    AUDIT_NAME(NORQ_WSNS::kServGetDeptQDDEQtyAndPrice)
    void SetReportType(const std::wstring& text) override { KeepText(text, reportType); }
};
// The number of records follows the attribute beans and not the items: items with two, no and
// three beans give five records.
class CWSOutGetDeptQDDEQtyAndPrice : public NORQ_WSNS::IOutput,
                                     public NORQ_WSNS::IWS_OutGetDeptQDDEQtyAndPrice,
                                     public ns::ns1__getDeptQDDEQtyAndPriceResponse {
public:
    AUDIT_NAME(NORQ_WSNS::kServGetDeptQDDEQtyAndPrice)
    bool GetResult(std::vector<AuditQDRecord*>& records) override;
};
// Shares its record type with the by-time service below, but has request and response types of its
// own.
class CGetDeptQDDEQtyAndPriceServ
    : public CAuditServT<CWSInGetDeptQDDEQtyAndPrice, CWSOutGetDeptQDDEQtyAndPrice, ns::ns1__getDeptQDDEQtyAndPrice,
                         ns::ns1__getDeptQDDEQtyAndPriceResponse> {
public:
    CGetDeptQDDEQtyAndPriceServ()
        : CAuditServT(NORQ_WSNS::kServGetDeptQDDEQtyAndPrice, L"getDeptQDDEQtyAndPrice",
                      &AuditProxy::getDeptQDDEQtyAndPrice)
    {}
};

// ---- getDeptQDDEQtyAndPriceByTime ----

class CWSInGetDeptQDDEQtyAndPriceByTime
    : public CFilterInT<NORQ_WSNS::IWS_InGetDeptQDDEQtyAndPriceByTime, ns::ns1__getDeptQDDEQtyAndPriceByTime> {
public:
    // No period can be set on this input; the dates appear in the records of the reply.
    AUDIT_NAME(NORQ_WSNS::kServGetDeptQDDEQtyAndPriceByTime)
    void SetReportType(const std::wstring& text) override { KeepText(text, reportType); }
};
// Uses AuditQDRecord like the report above, but gives one record per item and also fills
// beginDate, endDate and timeType, which the other report doesn't set.
class CWSOutGetDeptQDDEQtyAndPriceByTime : public NORQ_WSNS::IOutput,
                                           public NORQ_WSNS::IWS_OutGetDeptQDDEQtyAndPriceByTime,
                                           public ns::ns1__getDeptQDDEQtyAndPriceByTimeResponse {
public:
    AUDIT_NAME(NORQ_WSNS::kServGetDeptQDDEQtyAndPriceByTime)
    bool GetResult(std::vector<AuditQDRecord*>& records) override;
};
class CGetDeptQDDEQtyAndPriceByTimeServ
    : public CAuditServT<CWSInGetDeptQDDEQtyAndPriceByTime, CWSOutGetDeptQDDEQtyAndPriceByTime,
                         ns::ns1__getDeptQDDEQtyAndPriceByTime, ns::ns1__getDeptQDDEQtyAndPriceByTimeResponse> {
public:
    // Key, name and method differ from those of the service above only by the ending ByTime, which
    // is easy to miss in one of the three.
    CGetDeptQDDEQtyAndPriceByTimeServ()
        : CAuditServT(NORQ_WSNS::kServGetDeptQDDEQtyAndPriceByTime, L"getDeptQDDEQtyAndPriceByTime",
                      &AuditProxy::getDeptQDDEQtyAndPriceByTime)
    {}
};

// ---- getDepartArea ----

class CWSInGetDepartAreaByProjType : public NORQ_WSNS::IInput,
                                     public NORQ_WSNS::IWS_InGetDepartArea,
                                     public ns::ns1__getDepartArea {
public:
    // Derives from IInput and the request directly, since there are no filters or texts to keep
    // alive: the id is stored by value in the request.
    AUDIT_NAME(NORQ_WSNS::kServGetDepartArea)
    void SetDeptId(int id) override { deptId = id; }
};
// The class names say ByProjType, while key and operation are getDepartArea. GetResult fills the
// caller's struct and appends no records, so there is nothing to free afterwards.
class CWSOutGetDepartAreaByProjType : public NORQ_WSNS::IOutput,
                                      public NORQ_WSNS::IWS_OutGetDepartArea,
                                      public ns::ns1__getDepartAreaResponse {
public:
    AUDIT_NAME(NORQ_WSNS::kServGetDepartArea)
    bool GetResult(AuditDepartArea& area) override;
};
class CGetDepartAreaByProjTypeServ : public CAuditServT<CWSInGetDepartAreaByProjType, CWSOutGetDepartAreaByProjType,
                                                        ns::ns1__getDepartArea, ns::ns1__getDepartAreaResponse> {
public:
    // Registered under the getDepartArea key, so look it up by that and not by the class name.
    CGetDepartAreaByProjTypeServ()
        : CAuditServT(NORQ_WSNS::kServGetDepartArea, L"getDepartArea", &AuditProxy::getDepartArea)
    {}
};

#undef AUDIT_NAME

}  // namespace svcaudit

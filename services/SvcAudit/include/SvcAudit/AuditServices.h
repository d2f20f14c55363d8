#pragma once

#include <string>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"
#include "os/OleDateTime.h"

// The audit report services: fourteen reports of a unit project ("deptid") over the project
// attributes the caller picks ("ProjAttr"), each one call to the server's audit service. Callers
// get the service object from the web-service core by key, cross-cast its input and output to the
// interfaces below, set the filters (then the text), Run, and read only after Run gave 1.
// An input keeps what its setters wrote until the same setter is called again. GetResult appends
// records made with new to the caller's list (never clearing it); the caller deletes them.

// One dimension filter as the caller gives it; name and values go out as UTF-8.
struct AuditDimFilter {
    std::wstring filterName;
    int NFilterMode = 0;
    std::vector<std::wstring> vctFact;
};

// One quantity of a report item: the attribute key ("SLYS-SLMD") and the value as the server wrote it.
struct AuditAttrValue {
    CString strProjAttr;
    CString strVal;
};
using AuditAttrValues = std::vector<AuditAttrValue>;

// The row colour of a report row the server does not give.
constexpr int kAuditNoRowColor = 0xFFFFFF;

// Dates are local time; a moment that local time cannot show is invalid.
struct AuditLineChartPoint {
    CString strSeriesName;
    CString strReserved;
    CString strSeriesKey;  // the series name again
    COleDateTime beginDate;
    COleDateTime endDate;
    double FVal = 0.0;
    int timeType = 0;
};

struct AuditUnitProjTarget {
    int unitProjId = -1;
    CString strProjName;
    CString strProjType;
    AuditAttrValues qtyVct;
    AuditAttrValues m2QtyVct;
};

struct AuditTJSWLItem {
    CString strName;
    CString strUnit;
    CString strSpec;
    AuditAttrValues qtyVct;
    AuditAttrValues m2QtyVct;
};

struct AuditAzMaterialTarget {
    int nRowColor = kAuditNoRowColor;
    CString strProfession;
    CString strComponent;
    CString strMetaComponent;
    CString strComName;
    CString strCalName;
    CString strCharacterist;
    CString strUnit;
    CString strComIndex;
    AuditAttrValues qtyVct;
    AuditAttrValues m2QtyVct;  // not filled
};

struct AuditAzAnnexItem {
    int nRowColor = kAuditNoRowColor;
    CString strProfession;
    CString strComponent;
    CString strComName;
    CString strCharacterist;
    CString strUnit;
    AuditAttrValues qtyVct;
    AuditAttrValues m2QtyVct;  // not filled
};

struct AuditGjComponentItem {
    int nRowColor = kAuditNoRowColor;
    CString strFloor;
    CString strComponent;
    CString strMetaComponent;
    AuditAttrValues qtyVct;
    AuditAttrValues m2QtyVct;  // not filled
};

struct AuditGjGradeDiameterItem {
    int nRowColor = kAuditNoRowColor;
    CString strName;
    int IGrade = -1;
    double FDiameter = 0.0;
    AuditAttrValues qtyVct;
    AuditAttrValues m2QtyVct;  // not filled
};

// Only lap counts of 1 and above are kept; an item left without any gives no record.
struct AuditLapTarget {
    int nRowColor = kAuditNoRowColor;
    CString strName;
    CString strLapType;
    float FDiameter = 0.0f;
    AuditAttrValues qtyVct;
    AuditAttrValues m2QtyVct;  // not filled
};

struct AuditGjQtyItem {
    int nRowColor = kAuditNoRowColor;
    int IGrade = -1;
    CString strFloor;
    CString strName;
    AuditAttrValues qtyVct;
};

struct AuditLevelTarget {
    int nRowColor = kAuditNoRowColor;
    CString strName;
    CString strLevel;
    CString strLevelCode;
    CString strProjType;
    AuditAttrValues qtyVct;
    AuditAttrValues m2QtyVct;
};

// One bill (isQD 1) or norm item under one attribute: amount = price x quantity. The dates and
// the time kind (1 plan, 2 actual) come from the by-time report only.
struct AuditQDRecord {
    int isQD = 0;
    CString strCode;
    CString strProjName;
    CString strCharacterist;
    CString strUnit;
    CString strProjType;
    CString strLevel;
    CString strLevelCode;
    CString strProjAttr;
    COleDateTime beginDate;
    COleDateTime endDate;
    double price = 0.0;
    double qty = 0.0;
    double amount = 0.0;
    int timeType = 0;
};

// The unit project's areas as the server writes them.
struct AuditDepartArea {
    CString totalArea;
    CString tjProjArea;
    CString gjProjArea;
    CString azProjArea;
};

namespace NORQ_WSNS {

// The lookup keys, in the order the add-in offers the services. The by-time key ends in "Serv".
constexpr const wchar_t* kServGetEVChartData = L"GetEVChartData";
constexpr const wchar_t* kServGetGJMasterReportData = L"GetGJMasterReportData";
constexpr const wchar_t* kServGetUnitProjTargetReportData = L"GetUnitProjTargetReportData";
constexpr const wchar_t* kServGetTJSWLReportData = L"GetTJSWLReportData";
constexpr const wchar_t* kServGetAzMaterialTargetReportData = L"GetAzMaterialTargetReportData";
constexpr const wchar_t* kServGetAzAnnexReportData = L"GetAzAnnexReportData";
constexpr const wchar_t* kServGetGjComponentReportData = L"GetGjComponentReportData";
constexpr const wchar_t* kServGetGjGradeAndDiameterReportData = L"GetGjGradeAndDiameterReportData";
constexpr const wchar_t* kServGetLapTargetReportData = L"GetLapTargetReportData";
constexpr const wchar_t* kServGetGjQtyReportData = L"GetGjQtyReportData";
constexpr const wchar_t* kServGetLevelTargetReportData = L"GetLevelTargetReportData";
constexpr const wchar_t* kServGetDeptQDDEQtyAndPrice = L"GetDeptQDDEQtyAndPrice";
constexpr const wchar_t* kServGetDeptQDDEQtyAndPriceByTime = L"GetDeptQDDEQtyAndPriceByTimeServ";
constexpr const wchar_t* kServGetDepartArea = L"GetDepartArea";

class KVX_API IWS_InGetEVChartData {
public:
    virtual ~IWS_InGetEVChartData() = default;
    virtual void SetVDimFilters(const std::vector<AuditDimFilter>& filters) = 0;
    virtual void SetReportType(const std::wstring& text) = 0;
};
class KVX_API IWS_OutGetEVChartData {
public:
    virtual ~IWS_OutGetEVChartData() = default;
    virtual bool GetResult(std::vector<AuditLineChartPoint*>& records) = 0;
};

class KVX_API IWS_InGetGJMasterReportData {
public:
    virtual ~IWS_InGetGJMasterReportData() = default;
    virtual void SetVDimFilters(const std::vector<AuditDimFilter>& filters) = 0;
};
class KVX_API IWS_OutGetGJMasterReportData {
public:
    virtual ~IWS_OutGetGJMasterReportData() = default;
    virtual bool GetResult(std::vector<AuditUnitProjTarget*>& records) = 0;
};

class KVX_API IWS_InGetUnitProjTargetReportData {
public:
    virtual ~IWS_InGetUnitProjTargetReportData() = default;
    virtual void SetVDimFilters(const std::vector<AuditDimFilter>& filters) = 0;
    virtual void SetReportType(const std::wstring& text) = 0;
};
class KVX_API IWS_OutGetUnitProjTargetReportData {
public:
    virtual ~IWS_OutGetUnitProjTargetReportData() = default;
    virtual bool GetResult(std::vector<AuditUnitProjTarget*>& records) = 0;
};

class KVX_API IWS_InGetTJSWLReportData {
public:
    virtual ~IWS_InGetTJSWLReportData() = default;
    virtual void SetVDimFilters(const std::vector<AuditDimFilter>& filters) = 0;
    virtual void SetAnalysisType(const std::wstring& text) = 0;
};
class KVX_API IWS_OutGetTJSWLReportData {
public:
    virtual ~IWS_OutGetTJSWLReportData() = default;
    virtual bool GetResult(std::vector<AuditTJSWLItem*>& records) = 0;
};

class KVX_API IWS_InGetAzMaterialTargetReportData {
public:
    virtual ~IWS_InGetAzMaterialTargetReportData() = default;
    virtual void SetVDimFilters(const std::vector<AuditDimFilter>& filters) = 0;
    virtual void SetReportType(const std::wstring& text) = 0;
};
class KVX_API IWS_OutGetAzMaterialTargetReportData {
public:
    virtual ~IWS_OutGetAzMaterialTargetReportData() = default;
    virtual bool GetResult(std::vector<AuditAzMaterialTarget*>& records) = 0;
};

class KVX_API IWS_InGetAzAnnexReportData {
public:
    virtual ~IWS_InGetAzAnnexReportData() = default;
    virtual void SetVDimFilters(const std::vector<AuditDimFilter>& filters) = 0;
};
class KVX_API IWS_OutGetAzAnnexReportData {
public:
    virtual ~IWS_OutGetAzAnnexReportData() = default;
    virtual bool GetResult(std::vector<AuditAzAnnexItem*>& records) = 0;
};

class KVX_API IWS_InGetGjComponentReportData {
public:
    virtual ~IWS_InGetGjComponentReportData() = default;
    virtual void SetVDimFilters(const std::vector<AuditDimFilter>& filters) = 0;
};
class KVX_API IWS_OutGetGjComponentReportData {
public:
    virtual ~IWS_OutGetGjComponentReportData() = default;
    virtual bool GetResult(std::vector<AuditGjComponentItem*>& records) = 0;
};

class KVX_API IWS_InGetGjGradeAndDiameterReportData {
public:
    virtual ~IWS_InGetGjGradeAndDiameterReportData() = default;
    virtual void SetVDimFilters(const std::vector<AuditDimFilter>& filters) = 0;
};
class KVX_API IWS_OutGetGjGradeAndDiameterReportData {
public:
    virtual ~IWS_OutGetGjGradeAndDiameterReportData() = default;
    virtual bool GetResult(std::vector<AuditGjGradeDiameterItem*>& records) = 0;
};

class KVX_API IWS_InGetLapTargetReportData {
public:
    virtual ~IWS_InGetLapTargetReportData() = default;
    virtual void SetVDimFilters(const std::vector<AuditDimFilter>& filters) = 0;
};
class KVX_API IWS_OutGetLapTargetReportData {
public:
    virtual ~IWS_OutGetLapTargetReportData() = default;
    virtual bool GetResult(std::vector<AuditLapTarget*>& records) = 0;
};

class KVX_API IWS_InGetGjQtyReportData {
public:
    virtual ~IWS_InGetGjQtyReportData() = default;
    virtual void SetVDimFilters(const std::vector<AuditDimFilter>& filters) = 0;
};
class KVX_API IWS_OutGetGjQtyReportData {
public:
    virtual ~IWS_OutGetGjQtyReportData() = default;
    virtual bool GetResult(std::vector<AuditGjQtyItem*>& records) = 0;
};

class KVX_API IWS_InGetLevelTargetReportData {
public:
    virtual ~IWS_InGetLevelTargetReportData() = default;
    virtual void SetVDimFilters(const std::vector<AuditDimFilter>& filters) = 0;
    virtual void SetReportType(const std::wstring& text) = 0;
};
class KVX_API IWS_OutGetLevelTargetReportData {
public:
    virtual ~IWS_OutGetLevelTargetReportData() = default;
    virtual bool GetResult(std::vector<AuditLevelTarget*>& records) = 0;
};

class KVX_API IWS_InGetDeptQDDEQtyAndPrice {
public:
    virtual ~IWS_InGetDeptQDDEQtyAndPrice() = default;
    virtual void SetVDimFilters(const std::vector<AuditDimFilter>& filters) = 0;
    virtual void SetReportType(const std::wstring& text) = 0;
};
class KVX_API IWS_OutGetDeptQDDEQtyAndPrice {
public:
    virtual ~IWS_OutGetDeptQDDEQtyAndPrice() = default;
    virtual bool GetResult(std::vector<AuditQDRecord*>& records) = 0;
};

class KVX_API IWS_InGetDeptQDDEQtyAndPriceByTime {
public:
    virtual ~IWS_InGetDeptQDDEQtyAndPriceByTime() = default;
    virtual void SetVDimFilters(const std::vector<AuditDimFilter>& filters) = 0;
    virtual void SetReportType(const std::wstring& text) = 0;
};
class KVX_API IWS_OutGetDeptQDDEQtyAndPriceByTime {
public:
    virtual ~IWS_OutGetDeptQDDEQtyAndPriceByTime() = default;
    virtual bool GetResult(std::vector<AuditQDRecord*>& records) = 0;
};

class KVX_API IWS_InGetDepartArea {
public:
    virtual ~IWS_InGetDepartArea() = default;
    virtual void SetDeptId(int deptId) = 0;
};
class KVX_API IWS_OutGetDepartArea {
public:
    virtual ~IWS_OutGetDepartArea() = default;
    // Empties the four texts, then takes those the answer holds.
    virtual bool GetResult(AuditDepartArea& area) = 0;
};

}  // namespace NORQ_WSNS

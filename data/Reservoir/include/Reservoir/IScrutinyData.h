#pragma once

#include <vector>

#include "SvcAudit/AuditServices.h"
#include "os/CString.h"
#include "os/Export.h"
#include "os/OleDateTime.h"

// A dimension filter of the audit reports: name, mode and values, sent on unchanged.
using DimFilter = AuditDimFilter;

// The audit reports' data. Each operation is one call of the audit service; records appended to the
// caller's list are made with new and belong to the caller. A failure answers false and leaves the
// list as it was.
namespace KVX_SCRUTINY {

// One value of a row: the project-attribute key it belongs to and the value as the server wrote it.
struct AttrValue {
    CString strProjAttr;
    CString strVal;
};
using AttrValues = std::vector<AttrValue>;

constexpr int kNoRowColor = 16777215;

struct UnitProjTarget {
    int unitProjId = -1;
    CString projName;
    CString projType;
    AttrValues values;
    AttrValues areaValues;
};

struct EVChartRecord {
    CString attrCode;
    CString text2;
    CString seriesKey;
    COleDateTime startDate;
    COleDateTime endDate;
    double value = 0.0;
    int planFlag = 0;  // 1 planned time, otherwise actual time
};

struct TJSWLRow {
    CString strName;
    CString strUnit;
    CString strSpec;
    AttrValues values;
    AttrValues m2Values;
};

struct GjQtyRow {
    int rowColor = kNoRowColor;
    int grade = -1;
    CString floor;
    CString name;
    AttrValues values;
};

// Only lap counts of 1 and above; a row without any is not handed out.
struct GjLapRow {
    int rowColor = kNoRowColor;
    CString name;
    CString lapType;
    float diameter = 0.0f;
    AttrValues values;
};

struct GjDiameterRow {
    int rowColor = kNoRowColor;
    CString name;
    int grade = -1;
    double diameter = 0.0;
    AttrValues values;
};

struct GjComponentRow {
    int rowColor = kNoRowColor;
    CString floor;
    CString component;
    CString subComponent;
    AttrValues values;
};

struct LevelTargetRow {
    int rowColor = kNoRowColor;
    CString name;
    CString level;
    CString levelCode;
    CString projType;
    AttrValues values;
    AttrValues m2Values;
};

struct AzMaterialRow {
    int rowColor = kNoRowColor;
    CString profession;
    CString component;
    CString subComponent;
    CString comName;
    CString calName;
    CString characterist;
    CString unit;
    CString comIndex;
    AttrValues values;
};

struct AzAnnexRow {
    int rowColor = kNoRowColor;
    CString profession;
    CString component;
    CString comName;
    CString characterist;
    CString unit;
    AttrValues values;
};

// One bill (isQD 1) or norm item (0) under one project attribute; total = price x qty.
struct QtyPriceRecord {
    int isQD = 0;
    CString strCode;
    CString strProjName;
    CString strCharacterist;
    CString strUnit;
    CString strProjType;
    CString strLevel;
    CString strLevelCode;
    CString projAttr;
    double price = 0.0;
    double qty = 0.0;
    double total = 0.0;
};

// The same with the span it was planned or done in (timeType 1 planned time).
struct QtyPriceTimeRecord : QtyPriceRecord {
    COleDateTime beginDate;
    COleDateTime endDate;
    int timeType = 0;
};

// The four areas of a department's series, as the server wrote them.
struct DepartArea {
    CString totalArea;
    CString tjProjArea;
    CString gjProjArea;
    CString azProjArea;
};

class KVX_API IScrutinyData {
public:
    virtual bool GetEVChartData(const std::vector<DimFilter>& filters, const CString& strType,
                                std::vector<EVChartRecord*>& records) = 0;
    virtual bool GetUnitProjTargetReportData(const std::vector<DimFilter>& filters, const CString& strType,
                                             std::vector<UnitProjTarget*>& records) = 0;
    virtual bool GetGJMasterReportData(const std::vector<DimFilter>& filters,
                                       std::vector<UnitProjTarget*>& records) = 0;
    virtual bool GetTJSWLReportData(const std::vector<DimFilter>& filters, const CString& strAnalysisType,
                                    std::vector<TJSWLRow*>& records) = 0;
    virtual bool GetAzMaterialTargetReportData(const std::vector<DimFilter>& filters, const CString& strType,
                                               std::vector<AzMaterialRow*>& records) = 0;
    virtual bool GetAzAnnexReportData(const std::vector<DimFilter>& filters, std::vector<AzAnnexRow*>& records) = 0;
    virtual bool GetGjComponentReportData(const std::vector<DimFilter>& filters,
                                          std::vector<GjComponentRow*>& records) = 0;
    virtual bool GetGjGradeAndDiameterReportData(const std::vector<DimFilter>& filters,
                                                 std::vector<GjDiameterRow*>& records) = 0;
    virtual bool GetLapTargetReportData(const std::vector<DimFilter>& filters, std::vector<GjLapRow*>& records) = 0;
    virtual bool GetGjQtyReportData(const std::vector<DimFilter>& filters, std::vector<GjQtyRow*>& records) = 0;
    virtual bool GetLevelTargetReportData(const std::vector<DimFilter>& filters, const CString& strType,
                                          std::vector<LevelTargetRow*>& records) = 0;
    virtual bool GetDeptQDDEQtyAndPrice(const std::vector<DimFilter>& filters, const CString& strType,
                                        std::vector<QtyPriceRecord*>& records) = 0;
    // On success the four texts are emptied, then set from the answer; on failure left as they were.
    virtual bool GetDepartArea(int nDeptId, DepartArea& area) = 0;
    virtual bool GetDeptQDDEQtyAndPriceByTime(const std::vector<DimFilter>& filters, const CString& strType,
                                              std::vector<QtyPriceTimeRecord*>& records) = 0;

protected:
    // Callers never delete the object; the implementation's destructor is its last slot.
    ~IScrutinyData() = default;
};

}  // namespace KVX_SCRUTINY

KVX_API KVX_SCRUTINY::IScrutinyData* GetScrutinyDataInterface();

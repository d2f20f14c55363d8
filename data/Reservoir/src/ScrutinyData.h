#pragma once

#include "Reservoir/IScrutinyData.h"

// The audit reports' data: no state, each operation one call of the audit add-in, its records
// converted into the data layer's own.
class CScrutinyData : public KVX_SCRUTINY::IScrutinyData {
public:
    using DimFilters = std::vector<DimFilter>;

    bool GetEVChartData(const DimFilters& filters, const CString& strType,
                        std::vector<KVX_SCRUTINY::EVChartRecord*>& records) override;
    bool GetUnitProjTargetReportData(const DimFilters& filters, const CString& strType,
                                     std::vector<KVX_SCRUTINY::UnitProjTarget*>& records) override;
    bool GetGJMasterReportData(const DimFilters& filters, std::vector<KVX_SCRUTINY::UnitProjTarget*>& records) override;
    bool GetTJSWLReportData(const DimFilters& filters, const CString& strAnalysisType,
                            std::vector<KVX_SCRUTINY::TJSWLRow*>& records) override;
    bool GetAzMaterialTargetReportData(const DimFilters& filters, const CString& strType,
                                       std::vector<KVX_SCRUTINY::AzMaterialRow*>& records) override;
    bool GetAzAnnexReportData(const DimFilters& filters, std::vector<KVX_SCRUTINY::AzAnnexRow*>& records) override;
    bool GetGjComponentReportData(const DimFilters& filters,
                                  std::vector<KVX_SCRUTINY::GjComponentRow*>& records) override;
    bool GetGjGradeAndDiameterReportData(const DimFilters& filters,
                                         std::vector<KVX_SCRUTINY::GjDiameterRow*>& records) override;
    bool GetLapTargetReportData(const DimFilters& filters, std::vector<KVX_SCRUTINY::GjLapRow*>& records) override;
    bool GetGjQtyReportData(const DimFilters& filters, std::vector<KVX_SCRUTINY::GjQtyRow*>& records) override;
    bool GetLevelTargetReportData(const DimFilters& filters, const CString& strType,
                                  std::vector<KVX_SCRUTINY::LevelTargetRow*>& records) override;
    bool GetDeptQDDEQtyAndPrice(const DimFilters& filters, const CString& strType,
                                std::vector<KVX_SCRUTINY::QtyPriceRecord*>& records) override;
    bool GetDepartArea(int nDeptId, KVX_SCRUTINY::DepartArea& area) override;
    bool GetDeptQDDEQtyAndPriceByTime(const DimFilters& filters, const CString& strType,
                                      std::vector<KVX_SCRUTINY::QtyPriceTimeRecord*>& records) override;

    // The interface has no destructor slot of its own: this one comes last.
    virtual ~CScrutinyData() = default;
};

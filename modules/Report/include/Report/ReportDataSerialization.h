#pragma once

#include <vector>

#include <boost/serialization/version.hpp>

#include "Report/ReportRecords.h"
#include "os/Export.h"

// The persistent form of one report result: the last-report file's object. The header values are
// written as enumerations (the same text as integers); the collections by analysis type.
class KVX_API CReportDataSerialization {
public:
    CReportDataSerialization() { Clear(); }
    // Texts and collections emptied, table kind 3, analysis type 0; mode, single flag and the rebar
    // column width stay.
    void Clear();

    int reportType = kTableNone;
    int analyseType = kAnalyseNone;
    int reportMode = 0;
    int reportSingle = 0;
    CString title;
    CString desc;
    ProjStructList ProjectList;
    std::vector<TavrelKVX_DA::AnalyseAttr> RowList;
    TavrelKVX_DA::LineValueMap LineValue;
    TavrelKVX_DA::LineFundMap RowFund;
    std::vector<TavrelKVX_DA::UnitProjFund> ProjectFund;
    std::vector<TavrelKVX_DA::SteelSummary> SteelSummaryData;
    std::vector<TavrelKVX_DA::SteelContrast> SteelContrastData;
    std::vector<TavrelKVX_DA::SteelSummary> SteelSummarySumData;
    std::vector<TavrelKVX_DA::SteelJointSummary> SteelJointSummaryData;
    std::vector<TavrelKVX_DA::SteelJointContrast> SteelJointContrastData;
    std::vector<TavrelKVX_DA::RptDataAZConsumption> AZConsumptionData;  // also the super-high items
    std::vector<TavrelKVX_DA::RptDataAZAnnex> AZAnnexData;
    // Stored as an integer: 1.8 goes in as 1 and comes back as 1.0.
    void SetRebarColumnWidth(double width) { m_rebarWidth = static_cast<int>(width); }
    double GetRebarColumnWidth() const { return m_rebarWidth; }

    template <class A>
    void serialize(A& ar, unsigned version)
    {
        ar& analyseType& reportType& reportMode& reportSingle& title& desc;
        if (analyseType == kAnalyseGjWeight) {
            ar& SteelSummaryData& ProjectFund& SteelContrastData& SteelSummarySumData;
            if (version >= 1) ar& m_rebarWidth;
        } else if (analyseType == kAnalyseGjJoint) {
            ar& SteelJointSummaryData& SteelJointContrastData;
            if (version >= 1) ar& m_rebarWidth;
        } else {
            ar& ProjectList;
            if (analyseType == kAnalyseAzxhl || analyseType == kAnalyseAzShigh) ar& AZConsumptionData;
            else if (analyseType == kAnalyseAzAnnex) ar& AZAnnexData;
            else ar& RowList& LineValue;
        }
        if (analyseType == kAnalyseZjqd || analyseType == kAnalyseZjde) ar& ProjectFund& RowFund;
    }

private:
    int m_rebarWidth = 0;
};

BOOST_CLASS_VERSION(CReportDataSerialization, 1)

/*
 * Puts a report's data back to blank: both selectors at their none values, the texts empty, the
 * row, value and summary containers without entries.
 */
#include "Report/ReportDataSerialization.h"

void CReportDataSerialization::Clear()
{
    reportType = kTableNone;
    analyseType = kAnalyseNone;
    title.Empty();
    desc.Empty();
    ProjectList.clear();
    RowList.clear();
    LineValue.clear();
    RowFund.clear();
    ProjectFund.clear();
    SteelSummaryData.clear();
    SteelContrastData.clear();
    SteelSummarySumData.clear();
    SteelJointSummaryData.clear();
    SteelJointContrastData.clear();
    AZConsumptionData.clear();
    AZAnnexData.clear();
}

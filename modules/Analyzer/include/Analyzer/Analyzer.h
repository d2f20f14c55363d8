#pragma once

#include <vector>

#include "Analyzer/AnalyzerRecords.h"
#include "Reservoir/IPriceMng.h"
#include "SvcSLCommon/CommonServices.h"
#include "os/CString.h"
#include "os/Export.h"

// The analysis stand-in's result side: the result of the analysis last run, as the report library
// reads it, and the run that makes it. The objects belong to the library; callers keep the pointers and never free them.
namespace TavrelKVX_DA {

// One project entry of a result: its key ("<unit project or model id>$<column key>"), the unit
// project id, the column key, its total and whether a newer version is being processed.
struct ProjectEntry {
    CString key;
    CString unitProjId;
    CString columnKey;
    double totalPrice = 0;
    bool processing = false;
};

class IReportData {
public:
    virtual int GetAnalyseType() = 0;
    virtual void GetProjects(std::vector<ProjectEntry>& entries) = 0;
    virtual void GetLines(std::vector<AnalyseAttr>& lines, LineValueMap& values) = 0;
    virtual void GetLineFunds(LineFundMap& funds) = 0;
    virtual void GetUnitProjFunds(std::vector<UnitProjFund>& funds) = 0;
    virtual void GetTimeRange(CString& start, CString& end) = 0;
    virtual void GetSteelSummary(std::vector<SteelSummary>& rows) = 0;
    virtual void GetSteelSummarySum(std::vector<SteelSummary>& rows) = 0;
    virtual void GetSteelContrast(std::vector<SteelContrast>& rows) = 0;
    virtual void GetSteelJointSummary(std::vector<SteelJointSummary>& rows) = 0;
    virtual void GetSteelJointContrast(std::vector<SteelJointContrast>& rows) = 0;
    virtual double GetContrastColumnWidth() = 0;
    virtual double GetSummaryColumnWidth() = 0;
    virtual void GetAZConsumption(std::vector<RptDataAZConsumption>& rows) = 0;
    virtual void GetAZAnnex(std::vector<RptDataAZAnnex>& rows) = 0;
    virtual void GetAZSHigh(std::vector<RptDataAZConsumption>& rows) = 0;

protected:
    ~IReportData() = default;
};

class IReportDataEx {
public:
    // Nothing is listed here.
    virtual void GetExtraList(std::vector<CString>& list) = 0;

protected:
    ~IReportDataEx() = default;
};

class IChartData {
public:
    virtual int GetAnalyseType() = 0;
    virtual void GetProjectValues(std::vector<ChartValue>& values) = 0;
    virtual void GetAreaInfo(std::vector<AreaItem>& areas) = 0;
    virtual void GetPerInfo(std::vector<ChartItem>& items) = 0;
    virtual void GetChapterInfo(ChapterMap& chapters) = 0;
    virtual void GetFundInfo(std::vector<FundItem>& funds) = 0;

protected:
    ~IChartData() = default;
};

// A whole result: what the report and chart sides answer.
struct AnalysisResult {
    int analyseType = 0;
    std::vector<ProjectEntry> projects;
    std::vector<AnalyseAttr> lines;
    LineValueMap values;
    LineFundMap lineFunds;
    std::vector<UnitProjFund> unitProjFunds;
    CString timeStart;
    CString timeEnd;
    std::vector<SteelSummary> steelSummary;
    std::vector<SteelSummary> steelSummarySum;
    std::vector<SteelContrast> steelContrast;
    std::vector<SteelJointSummary> jointSummary;
    std::vector<SteelJointContrast> jointContrast;
    double contrastColumnWidth = 1.8;
    double summaryColumnWidth = 2.2;
    std::vector<RptDataAZConsumption> azConsumption;
    std::vector<RptDataAZAnnex> azAnnex;
    std::vector<RptDataAZConsumption> azSHigh;
    std::vector<ChartValue> projectValues;
    std::vector<AreaItem> areaInfo;
    std::vector<ChartItem> perInfo;
    ChapterMap chapterInfo;
    std::vector<FundItem> fundInfo;
};

KVX_API IReportData* GetReportData();
KVX_API IReportDataEx* GetReportDataEx();
KVX_API IChartData* GetChartData();
// Puts a result in place whole (under a lock; readers see the old one or the new one).
KVX_API void SetAnalysisResult(AnalysisResult result);
// The result in place as a JSON file (UTF-8), and a file's result put in place whole: any analysis
// type, for tests and demos. False when the file cannot be written or read (the result in place
// then stays as it was).
KVX_API bool SaveResultFile(const CString& path);
KVX_API bool LoadResultFile(const CString& path);

// The run side: the caller's selection in, the result above replaced. Codes of RunAnalysis.
enum AnalysisCode {
    kAnalysisOk = 1,
    kAnalysisFailed = 2,
    kAnalysisNoConnection = 3,
    kAnalysisRebarFailed = 4,
    kAnalysisInstallFailed = 5,
    kAnalysisNoCostProject = 6,
    kAnalysisNoCivilModel = 7,
    kAnalysisNoRebarModel = 8,
    kAnalysisNoInstallModel = 9,
};

class IDAInput;
class IProjAreaInput;

class IAnalyzer {
public:
    // The analysis information of the next runs; empty: every selected model takes part.
    virtual void SetAnalysisInfo(const std::vector<StSLProjAnalysisInfo>& infos) = 0;
    // Reads the inputs' filters (on the caller's thread), runs the analysis of the kind with the
    // property keys and, on success, puts the new result in place; a failed run keeps the old one.
    virtual int RunAnalysis(const std::vector<IDAInput*>& inputs, const std::vector<IProjAreaInput*>& areas, int kind,
                            const std::vector<CString>& keys) = 0;

protected:
    ~IAnalyzer() = default;
};

KVX_API IAnalyzer* GetAnalyzer();

// The price import's hand-over: PreparePrices sees the changed prices before they are sent (it may
// change them; this stand-in leaves them), RefreshPrices gets them as sent after a successful update
// and writes them into the lines of the current result.
class IReportPriceFlesh {
public:
    virtual void RefreshPrices(const std::vector<ProjPriceItem>& items) = 0;
    virtual void PreparePrices(std::vector<ProjPriceItem>& items) = 0;

protected:
    ~IReportPriceFlesh() = default;
};

KVX_API IReportPriceFlesh* GetPriceFleshHandle();

}  // namespace TavrelKVX_DA

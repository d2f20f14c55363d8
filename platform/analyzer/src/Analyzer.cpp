#include "Analyzer/Analyzer.h"

#include "ResultFile.h"
#include "os/Files.h"

#include <memory>
#include <mutex>

namespace TavrelKVX_DA {
namespace {

std::mutex g_lock;
std::shared_ptr<const AnalysisResult> g_result = std::make_shared<const AnalysisResult>();

std::shared_ptr<const AnalysisResult> Current()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_result;
}

class CReportData : public IReportData, public IReportDataEx {
public:
    int GetAnalyseType() override { return Current()->analyseType; }
    void GetProjects(std::vector<ProjectEntry>& entries) override { entries = Current()->projects; }
    void GetLines(std::vector<AnalyseAttr>& lines, LineValueMap& values) override
    {
        const auto r = Current();
        lines = r->lines;
        values = r->values;
    }
    void GetLineFunds(LineFundMap& funds) override { funds = Current()->lineFunds; }
    void GetUnitProjFunds(std::vector<UnitProjFund>& funds) override { funds = Current()->unitProjFunds; }
    void GetTimeRange(CString& start, CString& end) override
    {
        const auto r = Current();
        start = r->timeStart;
        end = r->timeEnd;
    }
    void GetSteelSummary(std::vector<SteelSummary>& rows) override { rows = Current()->steelSummary; }
    void GetSteelSummarySum(std::vector<SteelSummary>& rows) override { rows = Current()->steelSummarySum; }
    void GetSteelContrast(std::vector<SteelContrast>& rows) override { rows = Current()->steelContrast; }
    void GetSteelJointSummary(std::vector<SteelJointSummary>& rows) override { rows = Current()->jointSummary; }
    void GetSteelJointContrast(std::vector<SteelJointContrast>& rows) override { rows = Current()->jointContrast; }
    double GetContrastColumnWidth() override { return Current()->contrastColumnWidth; }
    double GetSummaryColumnWidth() override { return Current()->summaryColumnWidth; }
    void GetAZConsumption(std::vector<RptDataAZConsumption>& rows) override { rows = Current()->azConsumption; }
    void GetAZAnnex(std::vector<RptDataAZAnnex>& rows) override { rows = Current()->azAnnex; }
    void GetAZSHigh(std::vector<RptDataAZConsumption>& rows) override { rows = Current()->azSHigh; }
    void GetExtraList(std::vector<CString>& list) override { list.clear(); }
};

class CChartData : public IChartData {
public:
    int GetAnalyseType() override { return Current()->analyseType; }
    void GetProjectValues(std::vector<ChartValue>& values) override { values = Current()->projectValues; }
    void GetAreaInfo(std::vector<AreaItem>& areas) override { areas = Current()->areaInfo; }
    void GetPerInfo(std::vector<ChartItem>& items) override { items = Current()->perInfo; }
    void GetChapterInfo(ChapterMap& chapters) override { chapters = Current()->chapterInfo; }
    void GetFundInfo(std::vector<FundItem>& funds) override { funds = Current()->fundInfo; }
};

CReportData g_reportData;
CChartData g_chartData;

}  // namespace

IReportData* GetReportData()
{
    return &g_reportData;
}

IReportDataEx* GetReportDataEx()
{
    return &g_reportData;
}

IChartData* GetChartData()
{
    return &g_chartData;
}

void SetAnalysisResult(AnalysisResult result)
{
    auto next = std::make_shared<const AnalysisResult>(std::move(result));
    std::lock_guard<std::mutex> lock(g_lock);
    g_result = std::move(next);
}

bool SaveResultFile(const CString& path)
{
    return os::WriteFile(path, ResultToJson(*Current()));
}

bool LoadResultFile(const CString& path)
{
    std::string text;
    AnalysisResult result;
    if (!os::ReadFile(path, text) || !ResultFromJson(text, result)) return false;
    SetAnalysisResult(std::move(result));
    return true;
}

}  // namespace TavrelKVX_DA

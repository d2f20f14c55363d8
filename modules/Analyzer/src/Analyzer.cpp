/*
 * Keeps the current analysis result in memory and hands copies of its parts to the report and
 * chart sides. A result does not change once it is in place: SetAnalysisResult swaps in a new one
 * whole, and the getters copy from the one Current returns. Refreshed prices and a loaded file
 * take the same path, filling a separate AnalysisResult first and publishing it at the end. Two
 * getter calls in a row can therefore see different results if a new one is put in place between
 * them.
 */
#include "Analyzer/Analyzer.h"

#include "ResultFile.h"
#include "os/Files.h"

#include <cwchar>
#include <memory>
#include <mutex>

namespace TavrelKVX_DA {
namespace {

// Guards the pointer below, not the data behind it: the result is const, so it is read without the
// lock.
std::mutex g_lock;
// Starts as an empty result, so the getters have something to read before the first analysis.
std::shared_ptr<const AnalysisResult> g_result = std::make_shared<const AnalysisResult>();

std::shared_ptr<const AnalysisResult> Current()
{
    // The copied pointer keeps its result alive for the caller even if another one replaces it
    // meanwhile.
    std::lock_guard<std::mutex> lock(g_lock);
    return g_result;
}

class CReportData : public IReportData, public IReportDataEx {
public:
    int GetAnalyseType() override { return Current()->analyseType; }
    void GetProjects(std::vector<ProjectEntry>& entries) override { entries = Current()->projects; }
    void GetLines(std::vector<AnalyseAttr>& lines, LineValueMap& values) override
    {
        // One snapshot serves both copies: the values are looked up by the index of a line, so the
        // two must come from the same result.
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

// Prices written into the current result: a sent price replaces the unit price of the lines of its
// item (code and name) for the entries of its unit project; the line's and the entry's totals follow.
class CPriceFlesh : public IReportPriceFlesh {
public:
    void PreparePrices(std::vector<ProjPriceItem>& items) override { (void)items; }
    void RefreshPrices(const std::vector<ProjPriceItem>& items) override
    {
        // Changes a private copy, so readers keep seeing the old prices until the whole batch is
        // published after the loop.
        AnalysisResult next = *Current();
        for (const ProjPriceItem& item : items) {
            wchar_t* end = nullptr;
            const double price = std::wcstod(item.price.c_str(), &end);
            // A price must parse to its last character: "12.5" is taken, "12a" is skipped. Empty
            // text needs its own test, because there wcstod also stops at the terminating zero.
            if (item.price.empty() || *end) continue;
            const CString unit = CString::Formatted(L"%d", item.projId);
            // A unit project has one entry per column, so the search goes on after a match.
            for (ProjectEntry& entry : next.projects) {
                if (entry.unitProjId != unit) continue;
                for (AnalyseAttr& line : next.lines) {
                    if (line.LineType != kItemLine || line.serial != item.label || line.name != item.name) continue;
                    double total = 0;
                    for (AnalyseValue& value : next.values[line.index]) {
                        if (value.Mark == entry.key) {
                            const double before = value.SumPrice;
                            value.UnitPrice = price;
                            value.SumPrice = value.Quantities * price;
                            // Only the change is added, since the entry's total also covers other
                            // lines: 10 units going from 3 to 4 move it from, say, 500 to 510.
                            entry.totalPrice += value.SumPrice - before;
                        }
                        // Summed over the values of every entry, not just the repriced one,
                        // because the line's total spans them.
                        if (!value.absent) total += value.SumPrice;
                    }
                    line.TotalPrice = total;
                }
            }
        }
        SetAnalysisResult(std::move(next));
    }
};

CReportData g_reportData;
CChartData g_chartData;
CPriceFlesh g_priceFlesh;

}  // namespace

IReportData* GetReportData() { return &g_reportData; }

IReportDataEx* GetReportDataEx() { return &g_reportData; }

IChartData* GetChartData() { return &g_chartData; }

IReportPriceFlesh* GetPriceFleshHandle() { return &g_priceFlesh; }

void SetAnalysisResult(AnalysisResult result)
{
    // Built before the lock is taken, so readers wait only for the pointer swap.
    auto next = std::make_shared<const AnalysisResult>(std::move(result));
    std::lock_guard<std::mutex> lock(g_lock);
    g_result = std::move(next);
}

bool SaveResultFile(const CString& path) { return os::WriteFile(path, ResultToJson(*Current())); }

bool LoadResultFile(const CString& path)
{
    std::string text;
    AnalysisResult result;
    // A failed read or parse returns before anything is published, leaving the current result in
    // place.
    if (!os::ReadFile(path, text) || !ResultFromJson(text, result)) return false;
    SetAnalysisResult(std::move(result));
    return true;
}

}  // namespace TavrelKVX_DA

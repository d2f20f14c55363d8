// The steps the results of every analysis kind share (README).
#include "AnalysisSteps.h"

#include <algorithm>
#include <cwchar>

#include "Reservoir/IProjMng.h"

namespace TavrelKVX_DA::run {
namespace {

// Whether the project cache holds a version of the series newer than the one analysed, not yet
// processed: the cache keeps one version per series, so one that is not processed is newer than the
// processed version the server analysed. A cost entry names a unit project, whose series is that of
// its cost project.
bool BeingProcessed(const ProjectEntry& entry, bool cost)
{
    IProjMng* projects = GetProjMngObj();
    if (!projects) return false;
    int series = static_cast<int>(std::wcstol(entry.unitProjId.c_str(), nullptr, 10));
    if (cost) {
        ZjModelRefRecord unit;
        if (!projects->FindZjUnitRecord(entry.unitProjId, unit)) return false;
        series = unit.nProxyId;
    }
    const ProjectRecord* cached = projects->FindProjBySerial(series);
    return cached && cached != projects->FindProcessedUnitProj(series);
}

}  // namespace

CString ModelOf(const CString& value)
{
    const int amp = value.Find(L'&');
    return amp < 0 ? value : value.Left(amp);
}

std::wstring Decimal(std::int64_t value) { return std::to_wstring(value); }

ProjectEntry EntryOf(std::int64_t id, const CString& column)
{
    return {CString(Decimal(id)) + L"$" + column, CString(Decimal(id)), column, 0, false};
}

void Total(AnalyseAttr& line, const std::vector<AnalyseValue>& values)
{
    double price = 0, amount = 0;
    for (const AnalyseValue& v : values) {
        price += v.SumPrice;
        amount += v.Quantities;
    }
    line.TotalPrice = price;
    line.TotalAmount = amount;
    line.weight = amount == 0 ? kNoValue : price / amount;
}

bool TakeTimeRange(const std::vector<StDimFilter>& filters, AnalysisResult& result)
{
    for (const StDimFilter& filter : filters)
        if (filter.name == L"TimePt" && filter.values.size() == 2) {
            result.timeStart = filter.values[0];
            result.timeEnd = filter.values[1];
            return true;
        }
    return false;
}

void AddToChart(ChapterMap& chapters, const std::wstring& title, const std::wstring& mark, double value)
{
    std::vector<ChartValue>& byEntry = chapters[title];
    auto at = std::find_if(byEntry.begin(), byEntry.end(), [&](const ChartValue& c) { return c.mark == mark; });
    if (at == byEntry.end()) byEntry.push_back({mark, mark.substr(0, mark.find(L'$')), value, false});
    else at->value += value;
}

int PutResult(AnalysisResult result, std::map<std::wstring, double>& entryTotal, const Areas& areaOf)
{
    const bool cost = result.analyseType >= 1 && result.analyseType <= 3;
    for (ProjectEntry& entry : result.projects) {
        entry.processing = BeingProcessed(entry, cost);
        entry.totalPrice = entryTotal[entry.key];
        result.projectValues.push_back({entry.key, entry.unitProjId, entry.totalPrice, entry.processing});
    }
    int chartIndex = 0;
    for (const auto& [title, values] : result.chapterInfo) {
        double sum = 0;
        for (const ChartValue& v : values) sum += v.value;
        result.perInfo.push_back({title, title, false, sum, chartIndex++});
    }
    for (const ProjectEntry& entry : result.projects) {
        auto area = areaOf.find(std::wcstoll(entry.unitProjId.c_str(), nullptr, 10));
        if (area != areaOf.end()) result.areaInfo.push_back({entry.key, entry.unitProjId, area->second});
    }
    SetAnalysisResult(std::move(result));
    return kAnalysisOk;
}

}  // namespace TavrelKVX_DA::run

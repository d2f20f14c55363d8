#pragma once

// What one run of an analysis kind works from, and the steps the results of every kind share.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Analyzer/Analyzer.h"
#include "Reservoir/IDAData.h"

namespace TavrelKVX_DA::run {

// The areas of the models or cost unit projects, by id.
using Areas = std::map<std::int64_t, double>;

// One analysed item of one model in the form the civil results share.
struct CivilRow {
    std::wstring chapter;  // the heading line's serial; none when empty
    std::wstring group;    // the heading's name and the chart's breakdown item
    std::wstring key;      // what makes a line
    std::wstring serial, name, unit, desc;
    int model = 0;
    double plan = 0, fact = 0, unitPrice = 0;
    std::map<std::wstring, double> diffs, prices;  // by property key
    bool isNew = false;
    std::wstring code = {};  // the item's own code (the import shows it)
};

// The rows of the civil form a run found, taken instead of a result when an import asks.
struct Captured {
    int type = 0;
    std::vector<std::int64_t> models;
    std::vector<CivilRow> rows;
};

// One run: the kind, the discipline's filters that go to the server, the models (or cost unit projects)
// in the order first named, the property keys and the areas. When an import asks, `capture` takes the
// rows in place of a result (the result in place stays).
struct RunRequest {
    int kind = 0;
    std::vector<StDimFilter> filters;
    std::vector<std::int64_t> models;
    std::vector<CString> keys;
    Areas areaOf;
    Captured* capture = nullptr;
};

// The model id a filter value names: the whole value, or what comes before its first '&'.
CString ModelOf(const CString& value);

std::wstring Decimal(std::int64_t value);

// The entry "<id>$<column>" of a model or unit project.
ProjectEntry EntryOf(std::int64_t id, const CString& column);

// Sums a line's values: total price and amount, their quotient as the weight.
void Total(AnalyseAttr& line, const std::vector<AnalyseValue>& values);

// The "TimePt" window among the filters becomes the result's time range.
bool TakeTimeRange(const std::vector<StDimFilter>& filters, AnalysisResult& result);

// Adds an entry's value to a breakdown item of the chart.
void AddToChart(ChapterMap& chapters, const std::wstring& title, const std::wstring& mark, double value);

// The last step of every report run: the entries' totals and their being-processed flags, one chart
// value per entry, the breakdown items with their sums, each entry's area; then the result is put in
// place whole.
int PutResult(AnalysisResult result, std::map<std::wstring, double>& entryTotal, const Areas& areaOf);

}  // namespace TavrelKVX_DA::run

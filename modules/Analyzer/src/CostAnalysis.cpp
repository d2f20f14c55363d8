// The cost kinds: bill and norm items with their fees, and resources, by unit project (README).
#include "CostAnalysis.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CommonKit/StringUtils.h"
#include "Reservoir/IProjMng.h"

namespace TavrelKVX_DA::run {
namespace {

// The cost service selects by unit project: the ids the cost tree's filters named (whatever part of
// each was checked: its analyses are per unit project), and the time window.
std::vector<StDimFilter> CostConditions(const std::vector<StDimFilter>& filters, const std::vector<std::int64_t>& units)
{
    // Only two sorts of condition reach the service: one UnitProjKey condition listing the
    // requested ids as decimal text, then the TimePt conditions as they came. Filters under other
    // names are dropped here.
    StDimFilter named{L"UnitProjKey", L"==", {}};
    for (std::int64_t id : units) named.values.push_back(CString(Decimal(id)));
    std::vector<StDimFilter> conditions{named};
    for (const StDimFilter& filter : filters)
        if (filter.name == L"TimePt") conditions.push_back(filter);
    return conditions;
}

// A cost unit project's name as the report titles its entry: its cost project's name in the tree.
CString UnitProjName(const CString& key)
{
    // The name comes back empty when there is no project manager or the key has no unit record;
    // the fees of that unit project are still reported.
    ZjModelRefRecord unit;
    IProjMng* projects = GetProjMngObj();
    return projects && projects->FindZjUnitRecord(key, unit) ? unit.strProjName : CString();
}

// A norm code's chapter is what comes before its '-'; a bill code ends in two digits of section and
// three of item after its chapter.
std::wstring ChapterOfCode(const std::wstring& code)
{
    // The dash is tried first, so a norm code 1-25 gives chapter 1. Without a dash the last five
    // characters go: 010101001 gives 0101. A code of five characters or fewer is its own chapter,
    // which also keeps the unsigned subtraction from wrapping.
    const size_t dash = code.find(L'-');
    if (dash != std::wstring::npos) return code.substr(0, dash);
    return code.size() > 5 ? code.substr(0, code.size() - 5) : code;
}

// Serves both the fund of a line and the fund of a unit project, which share these field names.
// Quantities are not added here, as only the line fund sums them.
template <class Fund>
void AddFees(Fund& fund, const ZJQDDEEntry& row)
{
    fund.SumPrice += row.sumPrice;
    fund.RgfPrice += row.rgfPrice;
    fund.ClfPrice += row.clfPrice;
    fund.JxfPrice += row.jxfPrice;
    fund.GlfPrice += row.glfPrice;
    fund.LrfPrice += row.lrPrice;
    fund.SjfPrice += row.sjPrice;
}

}  // namespace

// Works in two passes: the first groups the service's rows into chapters and lines while summing
// fees, the second numbers the lines and writes them out. The numbering has to wait, because a
// chapter can gain a line from a row that arrives after other chapters have begun.
int RunCostBill(const RunRequest& request)
{
    const int kind = request.kind;
    const std::vector<StDimFilter>& filters = request.filters;
    const std::vector<std::int64_t>& units = request.models;
    std::map<CString, std::vector<ZJQDDEEntry>> rowsByLib;
    if (!GetDADataObj()->StartZJQDDEAnalysis(CostConditions(filters, units), kind == 3 ? L"ZJQD" : L"ZJDE", rowsByLib))
        return kAnalysisNoConnection;
    AnalysisResult result;
    result.analyseType = kind == 3 ? 1 : 2;
    TakeTimeRange(filters, result);
    // The key is the bare id, without the "$" suffix other kinds use, because rows are marked with
    // their plain unitProjKey and the funds are looked up by this key at the end.
    for (std::int64_t id : units)
        result.projects.push_back({CString(Decimal(id)), CString(Decimal(id)), L"", 0, false});

    struct Line {
        // Points at the first row met with this code, which supplies the line's name, unit and
        // description. It points into rowsByLib, so that map must stay unchanged until the lines
        // are written.
        const ZJQDDEEntry* text = nullptr;
        std::vector<AnalyseValue> values;
        AnalyseLineFund fund;
    };
    struct Chapter {
        std::wstring lib, code;
        std::vector<Line> lines;
        std::map<std::wstring, size_t> lineAt;
    };
    std::vector<Chapter> chapters;
    std::map<std::pair<std::wstring, std::wstring>, size_t> chapterAt;
    std::map<std::wstring, UnitProjFund> fundOf;
    for (const auto& [lib, rows] : rowsByLib)
        for (const ZJQDDEEntry& row : rows) {
            const std::wstring code = row.code.GetString();
            // The current size is offered as the new chapter's index. If the pair of library and
            // chapter is already known, emplace keeps the old index and nothing is pushed, so the
            // map and the vector stay in step. Lines within a chapter work the same way.
            auto [c, newChapter] =
                chapterAt.emplace(std::make_pair(std::wstring(lib.GetString()), ChapterOfCode(code)), chapters.size());
            if (newChapter) chapters.push_back({c->first.first, c->first.second, {}, {}});
            Chapter& chapter = chapters[c->second];
            auto [l, newLine] = chapter.lineAt.emplace(code, chapter.lines.size());
            if (newLine) chapter.lines.push_back({&row, {}, {}});
            Line& line = chapter.lines[l->second];
            const std::wstring mark = row.unitProjKey.GetString();
            line.values.push_back({mark, false, row.quantities, row.unitPrice, row.sumPrice});
            line.fund.Quantities += row.quantities;
            AddFees(line.fund, row);
            // Fees are summed a second time by unit project, across all libraries and chapters,
            // for the fund tables at the end.
            UnitProjFund& fund = fundOf[mark];
            fund.UnitProjKey = row.unitProjKey;
            fund.UnitProjName = UnitProjName(row.unitProjKey);
            AddFees(fund, row);
        }

    std::map<std::wstring, double> entryTotal;
    int index = 0;
    for (Chapter& chapter : chapters) {
        CString joint;
        TKVX_TOOLBOX::JointLibChapter(CString(chapter.lib), CString(chapter.code), joint);
        AnalyseAttr heading;
        heading.index = index++;
        heading.serial = chapter.code;
        heading.name = chapter.code;
        heading.desc = chapter.lib;
        heading.LineType = kChapterLine;
        heading.TotalPrice = 0;
        std::map<std::wstring, double> headingSums;
        // The heading goes in before its items but its total is known only after them. Its
        // position is kept as an index, because pushing the items may reallocate the vector and
        // leave a reference dangling.
        const size_t headingAt = result.lines.size();
        result.lines.push_back(heading);
        for (Line& item : chapter.lines) {
            AnalyseAttr line;
            line.index = index++;
            line.serial = item.text->code.GetString();
            line.name = item.text->name.GetString();
            line.unit = item.text->unit.GetString();
            line.desc = item.text->characterist.GetString();
            Total(line, item.values);
            // The line's price is the average weighted by quantity: 10 at 5 and 30 at 7 give 260 /
            // 40 = 6.5. A zero quantity skips the division and leaves UnitPrice as it was.
            if (item.fund.Quantities != 0) item.fund.UnitPrice = item.fund.SumPrice / item.fund.Quantities;
            for (const AnalyseValue& v : item.values) {
                // Totals are taken from item lines only. Adding the heading sums as well would
                // count each amount twice.
                entryTotal[v.Mark] += v.SumPrice;
                headingSums[v.Mark] += v.SumPrice;
                AddToChart(result.chapterInfo, joint.GetString(), v.Mark, v.SumPrice);
            }
            result.values[line.index] = item.values;
            result.lineFunds[line.index] = item.fund;
            result.lines.push_back(line);
        }
        AnalyseAttr& head = result.lines[headingAt];
        for (const auto& [mark, sum] : headingSums) {
            AnalyseValue v;
            v.Mark = mark;
            v.SumPrice = sum;
            result.values[head.index].push_back(v);
            head.TotalPrice += sum;
        }
    }
    // Funds follow the order of the requested units, and a unit project that had no rows gets no
    // fund record.
    for (const ProjectEntry& entry : result.projects) {
        auto fund = fundOf.find(entry.key.GetString());
        if (fund == fundOf.end()) continue;
        result.unitProjFunds.push_back(fund->second);
        const UnitProjFund& f = fund->second;
        result.fundInfo.push_back({f.UnitProjKey.GetString(), f.UnitProjName.GetString(), f.SumPrice, f.RgfPrice,
                                   f.ClfPrice, f.JxfPrice, f.GlfPrice, f.LrfPrice, f.SjfPrice});
    }
    return PutResult(std::move(result), entryTotal, request.areaOf);
}

int RunCostResources(const RunRequest& request)
{
    const std::vector<StDimFilter>& filters = request.filters;
    const std::vector<std::int64_t>& units = request.models;
    std::vector<XHLEntry*> items;
    const bool answered = GetDADataObj()->StartZJXHLAnalysis(CostConditions(filters, units), items);
    // Ownership is taken before the answer is checked, so entries handed over by a call that then
    // reports failure are still deleted on the early return.
    std::vector<std::unique_ptr<XHLEntry>> owned(items.begin(), items.end());
    if (!answered) return kAnalysisNoConnection;
    AnalysisResult result;
    result.analyseType = 3;
    TakeTimeRange(filters, result);
    for (std::int64_t id : units) result.projects.push_back(EntryOf(id, L"ZJXHL"));
    std::map<std::wstring, double> entryTotal;
    int index = 0;
    for (const auto& item : owned) {
        AnalyseAttr line;
        line.index = index++;
        line.serial = item->code;
        line.name = item->name;
        line.unit = item->unit;
        line.desc = item->spec;
        std::vector<AnalyseValue>& values = result.values[line.index];
        for (const XHLProjEntry* figure : item->projItems) {
            // The mark has to match the key EntryOf gives the same unit project, so here it
            // carries the $ZJXHL suffix.
            const std::wstring mark = Decimal(figure->unitProjKey) + L"$ZJXHL";
            // A unit project with the resource twice gives one value.
            auto at = std::find_if(values.begin(), values.end(), [&](const AnalyseValue& v) { return v.Mark == mark; });
            if (at == values.end()) {
                values.push_back({mark, false, figure->quantities, figure->unitPrice, figure->sumPrice});
            } else {
                at->Quantities += figure->quantities;
                at->SumPrice += figure->sumPrice;
                // Once figures are merged the unit price is worked out again from the sums: 2 at
                // 10 and 3 at 20 give 80 / 5 = 16. A single figure keeps the price it came with.
                at->UnitPrice = at->Quantities == 0 ? 0 : at->SumPrice / at->Quantities;
            }
            entryTotal[mark] += figure->sumPrice;
            AddToChart(result.chapterInfo, item->resType, mark, figure->sumPrice);
        }
        Total(line, values);
        result.lines.push_back(line);
    }
    return PutResult(std::move(result), entryTotal, request.areaOf);
}

}  // namespace TavrelKVX_DA::run

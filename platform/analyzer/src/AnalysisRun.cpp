// The run side of the stand-in: the selection's filters, the discipline's analysis through the data
// layer, the result records. Only the civil bill and norm kinds run so far (README).
#include <algorithm>
#include <cwchar>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Analyzer/Analyzer.h"
#include "Arbor/DAInput.h"
#include "Reservoir/IDAData.h"
#include "Reservoir/ILensData.h"

namespace TavrelKVX_DA {
namespace {

enum class Discipline { kNone, kCost, kRebar, kInstallation, kCivil };

Discipline DisciplineOf(int kind)
{
    if (kind >= 3 && kind <= 5) return Discipline::kCost;
    if (kind >= 6 && kind <= 9) return Discipline::kRebar;
    if (kind >= 10 && kind <= 14) return Discipline::kInstallation;
    if (kind >= 15 && kind <= 18) return Discipline::kCivil;
    return Discipline::kNone;
}

int NoModelCode(Discipline discipline)
{
    switch (discipline) {
    case Discipline::kCost: return kAnalysisNoCostProject;
    case Discipline::kRebar: return kAnalysisNoRebarModel;
    case Discipline::kInstallation: return kAnalysisNoInstallModel;
    case Discipline::kCivil: return kAnalysisNoCivilModel;
    default: return kAnalysisFailed;
    }
}

// Whether the filter names models (or unit projects) of the discipline.
bool NamesModels(Discipline discipline, const CString& name)
{
    static const std::map<Discipline, std::vector<const wchar_t*>> kNames = {
        {Discipline::kCivil, {L"TJ_Proj", L"TJ_Floor", L"TJ_Meta", L"Partition"}},
        {Discipline::kRebar, {L"gj_ppid", L"gj_projtreedim", L"gj_partition"}},
        {Discipline::kInstallation, {L"azprojid", L"azfloor", L"azprof", L"azsys", L"Partition"}},
        {Discipline::kCost, {L"ZJ_UnitProj", L"ZJ_NOModel"}},
    };
    if (discipline == Discipline::kCost && name.Find(L"ZJ_") == 0 && name.Find(L"Model_") > 0) return true;
    auto found = kNames.find(discipline);
    if (found == kNames.end()) return false;
    for (const wchar_t* known : found->second)
        if (name == known) return true;
    return false;
}

// The model id a filter value names: the whole value, or what comes before its first '&'.
CString ModelOf(const CString& value)
{
    const int amp = value.Find(L'&');
    return amp < 0 ? value : value.Left(amp);
}

// The data-type number of the analysis-info records that admit a model to the kind.
int DataTypeOfKind(int kind)
{
    switch (kind) {
    case 15: return 4;  // TJQD
    case 16: return 5;  // TJDE
    default: return 0;
    }
}

// The first level of a "φ" chapter path.
std::wstring FirstLevel(const std::wstring& path)
{
    const size_t at = path.find(L'φ');
    return at == std::wstring::npos ? path : path.substr(0, at);
}

std::wstring Decimal(int value)
{
    return std::to_wstring(value);
}

// Sums a line's values: total price and amount, their quotient as the weight.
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

class CAnalyzer : public IAnalyzer {
public:
    void SetAnalysisInfo(const std::vector<StSLProjAnalysisInfo>& infos) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_infos = infos;
    }

    int RunAnalysis(const std::vector<IDAInput*>& inputs, const std::vector<IProjAreaInput*>& /*areas*/, int kind,
                    const std::vector<CString>& keys) override
    {
        const Discipline discipline = DisciplineOf(kind);
        if (discipline == Discipline::kNone) return kAnalysisFailed;
        std::vector<StDimFilter> filters;
        for (IDAInput* input : inputs) {
            if (!input) continue;
            std::vector<StDimFilter> own;
            input->GetSelectedItems(own);
            filters.insert(filters.end(), own.begin(), own.end());
        }
        std::vector<StDimFilter> selected;
        std::vector<int> models;
        Select(discipline, kind, filters, selected, models);
        if (models.empty()) return NoModelCode(discipline);
        if (kind == 15 || kind == 16) return RunCivilBill(kind, selected, models, keys);
        return kAnalysisFailed;
    }

private:
    // The discipline's filters with the values of models that may take part, and those models in
    // the order first named.
    void Select(Discipline discipline, int kind, const std::vector<StDimFilter>& filters,
                std::vector<StDimFilter>& selected, std::vector<int>& models)
    {
        std::set<CString> admitted;
        bool restricted = false;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            restricted = !m_infos.empty();
            for (const StSLProjAnalysisInfo& info : m_infos)
                if (info.nDataType == DataTypeOfKind(kind)) admitted.insert(info.strProjxyId);
        }
        for (const StDimFilter& filter : filters) {
            if (filter.name == L"TimePt") {
                selected.push_back(filter);  // goes along as it is
                continue;
            }
            if (!NamesModels(discipline, filter.name)) continue;
            StDimFilter kept = filter;
            kept.values.clear();
            for (const CString& value : filter.values) {
                const CString model = ModelOf(value);
                if (model.IsEmpty() || (restricted && !admitted.count(model))) continue;
                kept.values.push_back(value);
                const int id = static_cast<int>(std::wcstol(model.c_str(), nullptr, 10));
                if (id > 0 && std::find(models.begin(), models.end(), id) == models.end()) models.push_back(id);
            }
            if (!kept.values.empty()) selected.push_back(std::move(kept));
        }
    }

    // Kinds 15 and 16: a line per dimension key under a heading line per chapter; entries
    // "<model>$SLMD" (plan at the item's unit price), then "<model>$<key>" per property key (plan
    // plus the attribute's difference, at the attribute's price).
    int RunCivilBill(int kind, const std::vector<StDimFilter>& filters, const std::vector<int>& models,
                     const std::vector<CString>& keys)
    {
        StTJQDDEResult analysis;
        if (!GetDADataObj()->StartTJQDDEAnalysis(filters, kind == 15 ? L"土建清单" : L"土建定额", keys, analysis))
            return kAnalysisNoConnection;
        QDDEItemQuery query;
        query.nKind = kind;
        for (int id : models) query.unitProjIds.push_back(id);
        for (const CString& key : keys) query.attrs.push_back(key);
        std::vector<StTJQDDEItem*> texts;
        const bool named = GetLensDataObj()->GetQDDEItemList(query, texts);
        std::map<std::wstring, StTJQDDEItem> textOf;
        for (StTJQDDEItem* item : texts) {
            textOf[item->dimensionKey] = *item;
            delete item;
        }
        if (!named) return kAnalysisNoConnection;

        AnalysisResult result;
        result.analyseType = kind == 15 ? 4 : 5;
        // Within a time window the plan and the fact quantities are entries of their own.
        bool timed = false;
        for (const StDimFilter& filter : filters)
            if (filter.name == L"TimePt" && filter.values.size() == 2) {
                timed = true;
                result.timeStart = filter.values[0];
                result.timeEnd = filter.values[1];
            }
        std::vector<CString> columns = timed ? std::vector<CString>{L"SLMD_Plan", L"SLMD_Fact"} : std::vector<CString>{L"SLMD"};
        columns.insert(columns.end(), keys.begin(), keys.end());
        for (int id : models)
            for (const CString& column : columns)
                result.projects.push_back({CString(Decimal(id)) + L"$" + column, CString(Decimal(id)), column, 0, false});

        // Items ordered by chapter, then key; the values of each item per entry.
        struct Item {
            std::wstring chapter, key;
            std::vector<AnalyseValue> values;
        };
        std::map<std::pair<std::wstring, std::wstring>, Item> items;
        for (const StTJQDDEInfo& info : analysis.items) {
            const StTJQDDEItem& text = textOf[info.dimKey];
            Item& item = items[{text.chapterCode, info.dimKey}];
            item.chapter = text.chapterCode;
            item.key = info.dimKey;
            const std::wstring model = Decimal(info.projId);
            if (timed) {
                item.values.push_back({model + L"$SLMD_Plan", false, info.planQty, info.unitPrice, info.planQty * info.unitPrice});
                item.values.push_back({model + L"$SLMD_Fact", false, info.factQty, info.unitPrice, info.factQty * info.unitPrice});
            } else {
                item.values.push_back({model + L"$SLMD", false, info.planQty, info.unitPrice, info.planQty * info.unitPrice});
            }
            for (const CString& key : keys) {
                AnalyseValue value{model + L"$" + std::wstring(key), true, info.planQty, info.unitPrice, 0};
                for (const StTJQuantityDiff& diff : info.attrQuantities)
                    if (diff.projAttr == key) {
                        value.Quantities = info.planQty + diff.difference;
                        value.absent = false;
                    }
                for (const StTJAttrPrice& price : info.attrPrices)
                    if (price.attr == key) value.UnitPrice = price.price;
                value.SumPrice = value.Quantities * value.UnitPrice;
                item.values.push_back(value);
            }
        }

        std::map<std::wstring, double> entryTotal;
        std::wstring chapter;
        bool first = true;
        int index = 0;
        int headingAt = -1;
        std::vector<AnalyseValue> headingValues;
        auto closeHeading = [&] {
            if (headingAt < 0) return;
            std::map<std::wstring, AnalyseValue> sums;
            for (const AnalyseValue& v : headingValues) {
                AnalyseValue& s = sums[v.Mark];
                s.Mark = v.Mark;
                s.SumPrice += v.SumPrice;
            }
            std::vector<AnalyseValue>& values = result.values[result.lines[headingAt].index];
            for (auto& [mark, v] : sums) values.push_back(v);
            result.lines[headingAt].TotalPrice = 0;
            for (const AnalyseValue& v : values) result.lines[headingAt].TotalPrice += v.SumPrice;
            headingValues.clear();
        };
        for (auto& [order, item] : items) {
            const StTJQDDEItem& text = textOf[item.key];
            if (first || item.chapter != chapter) {
                closeHeading();
                first = false;
                chapter = item.chapter;
                AnalyseAttr heading;
                heading.index = index++;
                heading.serial = chapter;
                heading.name = FirstLevel(text.chapterName);
                heading.LineType = kChapterLine;
                headingAt = static_cast<int>(result.lines.size());
                result.lines.push_back(heading);
                result.values[heading.index];
            }
            AnalyseAttr line;
            line.index = index++;
            line.serial = item.key;  // the dimension key: the standard code
            line.name = text.projName.empty() ? text.standardName : text.projName;
            line.unit = text.projUnit.empty() ? text.standardUnit : text.projUnit;
            line.desc = text.characterist;
            Total(line, item.values);
            for (const AnalyseValue& v : item.values) entryTotal[v.Mark] += v.SumPrice;
            headingValues.insert(headingValues.end(), item.values.begin(), item.values.end());
            result.values[line.index] = item.values;
            result.lines.push_back(line);

            // The chart's breakdown by the first level of the chapter path.
            const std::wstring title = FirstLevel(text.chapterName);
            std::vector<ChartValue>& byEntry = result.chapterInfo[title];
            for (const AnalyseValue& v : item.values) {
                auto at = std::find_if(byEntry.begin(), byEntry.end(), [&](const ChartValue& c) { return c.mark == v.Mark; });
                if (at == byEntry.end()) byEntry.push_back({v.Mark, v.Mark.substr(0, v.Mark.find(L'$')), v.SumPrice, false});
                else at->value += v.SumPrice;
            }
        }
        closeHeading();

        for (ProjectEntry& entry : result.projects) {
            entry.totalPrice = entryTotal[entry.key];
            result.projectValues.push_back({entry.key, entry.unitProjId, entry.totalPrice, entry.processing});
        }
        int chartIndex = 0;
        for (const auto& [title, values] : result.chapterInfo) {
            double sum = 0;
            for (const ChartValue& v : values) sum += v.value;
            result.perInfo.push_back({title, title, false, sum, chartIndex++});
        }
        SetAnalysisResult(std::move(result));
        return kAnalysisOk;
    }

    std::mutex m_lock;
    std::vector<StSLProjAnalysisInfo> m_infos;
};

}  // namespace

IAnalyzer* GetAnalyzer()
{
    static CAnalyzer analyzer;
    return &analyzer;
}

}  // namespace TavrelKVX_DA

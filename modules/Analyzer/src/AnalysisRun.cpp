// The run side of the stand-in: the selection's filters, the discipline's analysis through the data
// layer, the result records of every kind (README).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Analyzer/Analyzer.h"
#include "Analyzer/IntakeAnalysis.h"
#include "Arbor/DAInput.h"
#include "CommonKit/StringUtils.h"
#include "IntakeStore.h"
#include "Reservoir/IDAData.h"
#include "Reservoir/ILensData.h"
#include "Reservoir/IProjMng.h"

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
    case 3: return 1;    // ZJQD
    case 4: return 2;    // ZJDE
    case 5: return 3;    // ZJXHL
    case 6: return 10;   // GJQD
    case 7: return 11;   // GJDE
    case 8: return 8;    // GJHZSWL
    case 9: return 9;    // GJJTSWL
    case 10: return 12;  // AZQD
    case 11: return 13;  // AZDE
    case 12: return 14;  // AZHZSWL
    case 13: return 15;  // AZPJSWL
    case 14: return 16;  // AZCGSWL
    case 15: return 4;   // TJQD
    case 16: return 5;   // TJDE
    case 17: return 6;   // TJQDSWL
    case 18: return 7;   // TJDESWL
    default: return 0;
    }
}

// The first level of a "φ" chapter path.
std::wstring FirstLevel(const std::wstring& path)
{
    const size_t at = path.find(L'φ');
    return at == std::wstring::npos ? path : path.substr(0, at);
}

std::wstring Decimal(std::int64_t value) { return std::to_wstring(value); }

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

// The "TimePt" window among the filters becomes the result's time range.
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

// Adds an entry's value to a breakdown item of the chart.
void AddToChart(ChapterMap& chapters, const std::wstring& title, const std::wstring& mark, double value)
{
    std::vector<ChartValue>& byEntry = chapters[title];
    auto at = std::find_if(byEntry.begin(), byEntry.end(), [&](const ChartValue& c) { return c.mark == mark; });
    if (at == byEntry.end()) byEntry.push_back({mark, mark.substr(0, mark.find(L'$')), value, false});
    else at->value += value;
}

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

// The entries' totals and their being-processed flags, one chart value per entry, and the breakdown
// items with their sums.
void FinishCharts(AnalysisResult& result, std::map<std::wstring, double>& entryTotal)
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
}

// The cost service selects by unit project: the ids the cost tree's filters named (whatever part of
// each was checked: its analyses are per unit project), and the time window.
std::vector<StDimFilter> CostConditions(const std::vector<StDimFilter>& filters, const std::vector<std::int64_t>& units)
{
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
    ZjModelRefRecord unit;
    IProjMng* projects = GetProjMngObj();
    return projects && projects->FindZjUnitRecord(key, unit) ? unit.strProjName : CString();
}

// A norm code's chapter is what comes before its '-'; a bill code ends in two digits of section and
// three of item after its chapter.
std::wstring ChapterOfCode(const std::wstring& code)
{
    const size_t dash = code.find(L'-');
    if (dash != std::wstring::npos) return code.substr(0, dash);
    return code.size() > 5 ? code.substr(0, code.size() - 5) : code;
}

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

class CAnalyzer : public IAnalyzer {
public:
    void SetAnalysisInfo(const std::vector<StSLProjAnalysisInfo>& infos) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_infos = infos;
    }

    int RunAnalysis(const std::vector<IDAInput*>& inputs, const std::vector<IProjAreaInput*>& areas, int kind,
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
        std::vector<std::int64_t> models;
        Select(discipline, kind, filters, selected, models);
        if (models.empty()) return NoModelCode(discipline);
        Areas areaOf;
        if (!ReadAreas(discipline == Discipline::kCost, areas, areaOf)) return kAnalysisNoConnection;
        if (discipline == Discipline::kCost)
            return kind == 5 ? RunCostResources(selected, models, areaOf) : RunCostBill(kind, selected, models, areaOf);
        if (kind == 15 || kind == 16) return RunCivilBill(kind, selected, models, keys, areaOf);
        if (kind == 17 || kind == 18) return RunCivilQuantities(selected, models, keys, areaOf);
        if (kind == 10 || kind == 11) return RunInstallBill(kind, selected, models, keys, areaOf);
        if (kind >= 12 && kind <= 14) return RunInstallItems(kind, selected, models, keys, areaOf);
        if (kind == 6 || kind == 7) return RunRebarBill(kind, selected, models, keys, areaOf);
        if (kind == 8 || kind == 9) return RunRebarQuantities(kind, selected, models, keys, areaOf);
        return kAnalysisFailed;
    }

private:
    // The conditions an analysis-object choice sends (the object library's keys), which the server's
    // analyses narrow their rows by.
    static bool IsItemFilter(const CString& name)
    {
        static const wchar_t* const kNames[] = {L"QDDELabel",         L"StdResLabel",   L"TJConsumption",
                                                L"gj_grade_diameter", L"gj_laptype",    L"azconsumfilter",
                                                L"azshighfilter",     L"azattachfilter"};
        for (const wchar_t* item : kNames)
            if (name == item) return true;
        return false;
    }

    // The discipline's filters with the values of models that may take part, and those models in
    // the order first named.
    void Select(Discipline discipline, int kind, const std::vector<StDimFilter>& filters,
                std::vector<StDimFilter>& selected, std::vector<std::int64_t>& models)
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
            if (filter.name == L"TimePt" || IsItemFilter(filter.name)) {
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
                const std::int64_t id = std::wcstoll(model.c_str(), nullptr, 10);
                if (id > 0 && std::find(models.begin(), models.end(), id) == models.end()) models.push_back(id);
            }
            if (!kept.values.empty()) selected.push_back(std::move(kept));
        }
    }

    // The areas of the models (quantity kinds: floor areas, through SvcSLCommon) or of the cost unit
    // projects (through SvcProject) the area inputs name, by model or unit-project id.
    using Areas = std::map<std::int64_t, double>;
    static bool ReadAreas(bool cost, const std::vector<IProjAreaInput*>& inputs, Areas& areaOf)
    {
        DARequest request;
        for (IProjAreaInput* input : inputs) {
            if (!input) continue;
            std::vector<StDimFilter> own;
            input->GetSelectedAreas(own);
            for (StDimFilter& filter : own)
                if (!filter.values.empty()) request.conditions.push_back(std::move(filter));
        }
        if (request.conditions.empty()) return true;
        if (cost) {
            std::vector<StZJProjArea> areas;
            if (!GetDADataObj()->GetZJProjAreaInfo(request, areas)) return false;
            for (const StZJProjArea& area : areas) areaOf[area.unitProjId] += area.area;
            return true;
        }
        std::vector<StSLProjArea> areas;
        if (!GetDADataObj()->GetSLProjAreaInfo(request, areas)) return false;
        for (const StSLProjArea& area : areas) areaOf[area.nPpid] += area.dArea;
        return true;
    }

    // Each entry carries its model's or unit project's area, marked with the entry's key.
    static void PutAreas(AnalysisResult& result, const Areas& areaOf)
    {
        for (const ProjectEntry& entry : result.projects) {
            auto area = areaOf.find(std::wcstoll(entry.unitProjId.c_str(), nullptr, 10));
            if (area != areaOf.end()) result.areaInfo.push_back({entry.key, entry.unitProjId, area->second});
        }
    }

    // Kinds 15 and 16: the bill or norm items with their texts.
    int RunCivilBill(int kind, const std::vector<StDimFilter>& filters, const std::vector<std::int64_t>& models,
                     const std::vector<CString>& keys, const Areas& areaOf)
    {
        StTJQDDEResult analysis;
        if (!GetDADataObj()->StartTJQDDEAnalysis(filters, kind == 15 ? L"土建清单" : L"土建定额", keys, analysis))
            return kAnalysisNoConnection;
        QDDEItemQuery query;
        query.nKind = kind;
        for (std::int64_t id : models) query.unitProjIds.push_back(static_cast<int>(id));
        for (const CString& key : keys) query.attrs.push_back(key);
        std::vector<StTJQDDEItem*> texts;
        const bool named = GetLensDataObj()->GetQDDEItemList(query, texts);
        std::map<std::wstring, StTJQDDEItem> textOf;
        TakeTexts(texts, textOf);
        if (!named) return kAnalysisNoConnection;
        std::vector<CivilRow> rows;
        for (const StTJQDDEInfo& info : analysis.items) {
            CivilRow row =
                ItemRow(textOf[info.dimKey], info.dimKey, info.projId, info.planQty, info.factQty, info.unitPrice);
            for (const StTJQuantityDiff& diff : info.attrQuantities) row.diffs[diff.projAttr] = diff.difference;
            for (const StTJAttrPrice& price : info.attrPrices) row.prices[price.attr] = price.price;
            row.isNew = info.newAdd;
            rows.push_back(std::move(row));
        }
        return PutCivilResult(kind == 15 ? 4 : 5, true, filters, models, keys, rows, areaOf);
    }

    // Kinds 17 and 18: the quantity items, a line per (name, size, unit), without prices.
    int RunCivilQuantities(const std::vector<StDimFilter>& filters, const std::vector<std::int64_t>& models,
                           const std::vector<CString>& keys, const Areas& areaOf)
    {
        StTJConsumptionResult analysis;
        if (!GetDADataObj()->StartTJGCLAnalysis(filters, L"", keys, analysis)) return kAnalysisNoConnection;
        std::vector<CivilRow> rows;
        for (const StTJConsumptionItem& item : analysis.items) {
            const std::wstring key = item.name + L"\n" + item.characterist + L"\n" + item.unit;
            CivilRow row{L"",         item.name,    key,          L"", item.name, item.unit, item.characterist,
                         item.projId, item.planQty, item.factQty, 0,   {},        {}};
            for (const StTJQuantityDiff& diff : item.diffs) row.diffs[diff.projAttr] = diff.difference;
            row.isNew = item.isNew;
            rows.push_back(std::move(row));
        }
        return PutCivilResult(6, false, filters, models, keys, rows, areaOf);
    }

    // The bill or norm items of a discipline's own item service, in the civil form.
    struct ItemService {
        int type;                // the analysis type
        const wchar_t* strType;  // the analysis's and the item lists' type
        std::function<bool(const DARequest&, QDDEAnalysisResult&)> analyse;
        std::function<bool(const std::vector<int>&, std::vector<CString>&)> libraries;
        std::function<bool(std::vector<QDDEItemRecord*>&, const std::vector<int>&, const CString&)> items;
    };

    // Kinds 10 and 11 (installation) and 6 and 7 (rebar): the items with their texts, which come
    // library by library. Neither service takes a time window: a "TimePt" filter is left out.
    int RunItemServiceBill(const ItemService& service, const std::vector<StDimFilter>& selected,
                           const std::vector<std::int64_t>& models, const std::vector<CString>& keys,
                           const Areas& areaOf)
    {
        std::vector<StDimFilter> untimed;
        for (const StDimFilter& filter : selected)
            if (filter.name != L"TimePt") untimed.push_back(filter);
        DARequest request;
        request.strType = service.strType;
        request.conditions = untimed;
        request.attrs = keys;
        QDDEAnalysisResult analysis;
        if (!service.analyse(request, analysis)) return kAnalysisNoConnection;
        std::vector<int> ids;
        for (std::int64_t id : models) ids.push_back(static_cast<int>(id));
        std::vector<CString> libraries;
        bool named = service.libraries(ids, libraries);
        std::map<std::wstring, QDDEItemRecord> textOf;
        for (const CString& library : libraries) {
            std::vector<QDDEItemRecord*> texts;
            named = named && service.items(texts, ids, library);
            TakeTexts(texts, textOf);
        }
        if (!named) return kAnalysisNoConnection;
        std::vector<CivilRow> rows;
        for (const QDDEAnalysisRecord& info : analysis.items) {
            const std::wstring key = info.dimKey.GetString();
            CivilRow row = ItemRow(textOf[key], key, info.ppid, info.planQuantity, info.factQuantity, info.unitPrice);
            for (const AttrDiffRecord& diff : info.attrDiffs) row.diffs[diff.projAttr.GetString()] = diff.difference;
            for (const AttrPriceRecord& price : info.attrPrices) row.prices[price.attr.GetString()] = price.price;
            row.isNew = info.newAdd;
            rows.push_back(std::move(row));
        }
        return PutCivilResult(service.type, true, untimed, models, keys, rows, areaOf);
    }

    int RunInstallBill(int kind, const std::vector<StDimFilter>& selected, const std::vector<std::int64_t>& models,
                       const std::vector<CString>& keys, const Areas& areaOf)
    {
        ILensData* lens = GetLensDataObj();
        const bool bill = kind == 10;
        const ItemService service{bill ? 11 : 12, bill ? L"安装清单" : L"安装定额",
                                  [](const DARequest& request, QDDEAnalysisResult& out) {
                                      return GetDADataObj()->AZQDDEAnalysis(request, out);
                                  },
                                  [lens, bill](const std::vector<int>& ids, std::vector<CString>& libs) {
                                      return bill ? lens->GetAZQDLib(ids, libs) : lens->GetAZDELib(ids, libs);
                                  },
                                  [lens, bill, keys](std::vector<QDDEItemRecord*>& texts, const std::vector<int>& ids,
                                                     const CString& library) {
                                      return bill ? lens->GetAZQDItem(texts, ids, library, keys)
                                                  : lens->GetAZDEItem(texts, ids, library, keys);
                                  }};
        return RunItemServiceBill(service, selected, models, keys, areaOf);
    }

    int RunRebarBill(int kind, const std::vector<StDimFilter>& selected, const std::vector<std::int64_t>& models,
                     const std::vector<CString>& keys, const Areas& areaOf)
    {
        ILensData* lens = GetLensDataObj();
        const wchar_t* type = kind == 6 ? L"钢筋清单" : L"钢筋定额";
        const ItemService service{kind == 6 ? 9 : 10, type,
                                  [](const DARequest& request, QDDEAnalysisResult& out) {
                                      return GetDADataObj()->GetXKBQDDEAnalysis(request, out);
                                  },
                                  [lens, type](const std::vector<int>& ids, std::vector<CString>& libs) {
                                      return lens->GetXKBLibList(ids, type, libs);
                                  },
                                  [lens, type, keys](std::vector<QDDEItemRecord*>& texts, const std::vector<int>& ids,
                                                     const CString& library) {
                                      return lens->GetXKBQDDEList(ids, library, type, keys, texts);
                                  }};
        return RunItemServiceBill(service, selected, models, keys, areaOf);
    }

    // Kinds 8 (weights) and 9 (joints): the rebar analyses answer by component type and component
    // but not by floor, so they run floor by floor, each run selecting the floor's structure keys
    // (all of a model the filters name whole or by region, or those of the checked keys on it) in
    // place of the model. Records are kept for the plan, by model (its name), "grade#diameter", floor
    // and component type (weights) or lap type (joints).
    int RunRebarQuantities(int kind, const std::vector<StDimFilter>& selected, const std::vector<std::int64_t>& models,
                           const std::vector<CString>& keys, const Areas& areaOf)
    {
        std::set<std::int64_t> whole;
        std::map<std::int64_t, std::set<std::wstring>> checked;  // model -> structure keys
        std::vector<StDimFilter> regions;
        for (const StDimFilter& filter : selected) {
            if (filter.name == L"gj_partition") regions.push_back(filter);
            for (const CString& value : filter.values) {
                const std::int64_t id = std::wcstoll(ModelOf(value).c_str(), nullptr, 10);
                if (filter.name == L"gj_ppid") whole.insert(id);
                const int amp = value.Find(L'&');
                if (filter.name == L"gj_projtreedim" && amp > 0) checked[id].insert(value.Mid(amp + 1).GetString());
            }
        }
        // Floors in the order first met, with the "model&key" values of each.
        std::vector<std::wstring> floors;
        std::map<std::wstring, std::vector<CString>> keysOf;
        for (std::int64_t id : models) {
            std::vector<GJStructRecord> records;
            if (!GetDADataObj()->GetGJStructList(static_cast<int>(id), records)) return kAnalysisNoConnection;
            const auto chosen = checked.find(id);
            const bool all = whole.count(id) || chosen == checked.end();
            for (const GJStructRecord& record : records) {
                const std::wstring key = record.comptreeKey.GetString();
                if (!all && !chosen->second.count(key)) continue;
                const std::wstring floor = record.firstLevel.GetString();
                if (!keysOf.count(floor)) floors.push_back(floor);
                keysOf[floor].push_back(CString(Decimal(id) + L"&" + key));
            }
        }

        RebarRecords records;
        for (size_t at = 0; at < floors.size(); ++at) {
            DARequest request;
            request.conditions = regions;
            request.conditions.push_back({L"gj_projtreedim", L"==", keysOf[floors[at]]});
            // An import takes each (floor, group, size) with its plan and the attribute's difference.
            if (m_capture) {
                request.attrs = keys;
                auto take = [&](const std::wstring& group, int grade, const CString& diameter, double plan,
                                const std::vector<AttrDiffRecord>& diffs, int model) {
                    CivilRow row{
                        L"", group, floors[at], SpecText(grade, diameter), Decimal(grade), L"", L"", model, plan, 0,
                        0,   {},    {}};
                    row.code = SpecText(grade, diameter).substr(SpecText(grade, diameter).find(L'#') + 1);
                    for (const AttrDiffRecord& d : diffs) row.diffs[d.projAttr.GetString()] = d.difference;
                    m_capture->rows.push_back(std::move(row));
                };
                if (kind == 8) {
                    XKBCollResult analysis;
                    if (!GetDADataObj()->XKBAnalysis(request, analysis)) return kAnalysisNoConnection;
                    for (const XKBCollRecord& r : analysis.records)
                        take(r.firstLevel.GetString(), r.grade, r.diameterText, r.planQuantity, r.attrDiffs, r.ppid);
                } else {
                    XKBLapResult analysis;
                    if (!GetDADataObj()->XKBTieAnalysis(request, analysis)) return kAnalysisNoConnection;
                    for (const XKBLapRecord& r : analysis.records)
                        take(r.lapType.GetString(), r.grade, r.diameterText, r.lapcntPlan, r.attrDiffs, r.ppid);
                }
                continue;
            }
            const int order = static_cast<int>(at);
            if (kind == 8) {
                XKBCollResult analysis;
                if (!GetDADataObj()->XKBAnalysis(request, analysis)) return kAnalysisNoConnection;
                for (const XKBCollRecord& r : analysis.records)
                    records.AddWeight(r.ppid, SpecText(r.grade, r.diameterText), floors[at], order,
                                      r.firstLevel.GetString(), r.planQuantity, r.hoopingPlan);
            } else {
                XKBLapResult analysis;
                if (!GetDADataObj()->XKBTieAnalysis(request, analysis)) return kAnalysisNoConnection;
                for (const XKBLapRecord& r : analysis.records)
                    records.AddJoint(r.ppid, SpecText(r.grade, r.diameterText), floors[at], order,
                                     r.lapType.GetString(), r.lapcntPlan);
            }
        }

        if (m_capture) {
            m_capture->type = kind;
            m_capture->models = models;
            return kAnalysisOk;
        }
        AnalysisResult result;
        result.analyseType = kind == 8 ? 7 : 8;
        for (std::int64_t id : models)
            result.projects.push_back({CString(Decimal(id)) + L"$SLMD", CString(Decimal(id)), L"SLMD", 0, false});
        std::map<std::wstring, double> entryTotal;
        records.Put(kind == 8, result, entryTotal);
        FinishCharts(result, entryTotal);
        PutAreas(result, areaOf);
        SetAnalysisResult(std::move(result));
        return kAnalysisOk;
    }

    // "grade#diameter", the diameter without trailing zeros ("25.000000" gives "25", "12.500000" "12.5").
    static std::wstring SpecText(int grade, const CString& diameterText)
    {
        std::wstring diameter = diameterText.GetString();
        if (diameter.find(L'.') != std::wstring::npos) {
            diameter.erase(diameter.find_last_not_of(L'0') + 1);
            if (!diameter.empty() && diameter.back() == L'.') diameter.pop_back();
        }
        return Decimal(grade) + L"#" + diameter;
    }

    // The rebar records of a run: sums by (model, size, floor, component or lap type),
    // kept in the floor's order and then in the order the component or lap type was first met.
    class RebarRecords {
    public:
        void AddWeight(int model, const std::wstring& spec, const std::wstring& floor, int floorOrder,
                       const std::wstring& part, double weight, double hooping)
        {
            Cell& cell = At(model, spec, floor, floorOrder, part);
            cell.weight += weight;
            cell.hooping += hooping;
        }
        void AddJoint(int model, const std::wstring& spec, const std::wstring& floor, int floorOrder,
                      const std::wstring& part, int count)
        {
            At(model, spec, floor, floorOrder, part).count += count;
        }

        // The weight lists (summary by model, by size over the models, comparison with the
        // "总重" and "其中箍筋" rows of each model, floor and component) or the joint lists (summary,
        // comparison with the "小计" row of each model, floor and lap type); `HSort` is the
        // size's rank (the word rows before them), `VSort` the floor's order, then the
        // part's. Entry totals (kg or joints), the breakdown by grade or lap type.
        void Put(bool weights, AnalysisResult& result, std::map<std::wstring, double>& entryTotal) const
        {
            std::map<std::pair<int, double>, int> rankOf;  // sizes by grade, then diameter
            for (const auto& [key, cell] : m_cells) rankOf[SpecOrder(std::get<2>(key))] = 0;
            int rank = 0;
            for (auto& [spec, r] : rankOf) r = weights ? 2 + rank++ : 1 + rank++;
            std::map<std::tuple<std::wstring, int, std::wstring, std::wstring>, SteelSummary> sums;
            std::map<std::tuple<int, std::wstring, std::wstring>, std::pair<double, double>> partTotals;
            std::map<std::tuple<int, std::wstring, std::wstring>, int> lapTotals;
            for (const auto& [key, cell] : m_cells) {
                const auto& [vsort, model, spec, floor, part] = key;
                const std::wstring project = ProjectName(model);
                const int hsort = rankOf[SpecOrder(spec)];
                const std::wstring entry = Decimal(model) + L"$SLMD";
                if (weights) {
                    result.steelSummary.push_back(
                        {project, spec, floor, part, cell.weight, cell.hooping, hsort, vsort, 0});
                    result.steelContrast.push_back({project, spec, floor, part, cell.weight, hsort, vsort, 0});
                    SteelSummary& sum = sums[{spec, vsort, floor, part}];
                    sum = {L"",   spec,  floor, part, sum.Weight + cell.weight, sum.Hooping + cell.hooping,
                           hsort, vsort, 0};
                    auto& total = partTotals[{vsort, floor, part}];
                    total.first += cell.weight;
                    total.second += cell.hooping;
                    entryTotal[entry] += cell.weight;
                    AddToChart(result.chapterInfo, spec.substr(0, spec.find(L'#')), entry, cell.weight);
                } else {
                    result.jointSummary.push_back({{project, spec, floor, part, cell.count, hsort, vsort}});
                    result.jointContrast.push_back({{project, spec, floor, part, cell.count, hsort, vsort}});
                    entryTotal[entry] += cell.count;
                    AddToChart(result.chapterInfo, part, entry, cell.count);
                }
            }
            // The word rows, model by model in the order of the records.
            std::map<std::tuple<int, int, std::wstring, std::wstring>, std::pair<double, double>> byModel;
            for (const auto& [key, cell] : m_cells) {
                const auto& [vsort, model, spec, floor, part] = key;
                auto& total = byModel[{model, vsort, floor, part}];
                total.first += weights ? cell.weight : cell.count;
                total.second += cell.hooping;
            }
            for (const auto& [key, total] : byModel) {
                const auto& [model, vsort, floor, part] = key;
                const std::wstring project = ProjectName(model);
                if (weights) {
                    result.steelContrast.push_back({project, L"总重", floor, part, total.first, 0, vsort, 0});
                    result.steelContrast.push_back({project, L"其中箍筋", floor, part, total.second, 1, vsort, 0});
                } else {
                    result.jointContrast.push_back(
                        {{project, L"小计", floor, part, static_cast<int>(total.first), 0, vsort}});
                }
            }
            for (const auto& [key, sum] : sums) result.steelSummarySum.push_back(sum);
        }

    private:
        struct Cell {
            double weight = 0, hooping = 0;
            int count = 0;
        };
        // VSort first: the floor's order times 1000 plus the part's rank on it.
        Cell& At(int model, const std::wstring& spec, const std::wstring& floor, int floorOrder,
                 const std::wstring& part)
        {
            auto [at, added] = m_partRank.emplace(std::make_pair(floorOrder, part), 0);
            if (added) at->second = m_partsOnFloor[floorOrder]++;
            return m_cells[{floorOrder * 1000 + at->second, model, spec, floor, part}];
        }
        static std::pair<int, double> SpecOrder(const std::wstring& spec)
        {
            const size_t hash = spec.find(L'#');
            return {std::stoi(spec.substr(0, hash)), std::wcstod(spec.c_str() + hash + 1, nullptr)};
        }
        // The model's name as the project tree shows it, or its id.
        static std::wstring ProjectName(int model)
        {
            UnitModelRefRecord found;
            IProjMng* projects = GetProjMngObj();
            if (projects && projects->FindSLUnitModel(model, found) && !found.strModelName.IsEmpty())
                return found.strModelName.GetString();
            return Decimal(model);
        }

        std::map<std::tuple<int, int, std::wstring, std::wstring, std::wstring>, Cell> m_cells;
        std::map<std::pair<int, std::wstring>, int> m_partRank;
        std::map<int, int> m_partsOnFloor;
    };

    // Kinds 12 (consumption), 14 (over-height) and 13 (accessories): a record per item with one
    // quantity per model (its plan; the accessories' quantity), marked with the model's entry
    // "<model>$SLMD"; a model without the item has it absent at 0. Entry totals and the chart's
    // breakdown (by item name) are quantities.
    int RunInstallItems(int kind, const std::vector<StDimFilter>& selected, const std::vector<std::int64_t>& models,
                        const std::vector<CString>& keys, const Areas& areaOf)
    {
        DARequest request;
        for (const StDimFilter& filter : selected)
            if (filter.name != L"TimePt") request.conditions.push_back(filter);
        // An import asks for the attribute's differences; the reports show plans only.
        if (m_capture && kind == 13) {
            // The accessories: a line per profession, type, number, characteristics and unit, its
            // quantity the answered one (the differences are taken against it).
            request.attrs = keys;
            std::vector<AttachReportRecord> analysis;
            if (!GetDADataObj()->AttachAnalysis(request, analysis)) return kAnalysisNoConnection;
            m_capture->type = kind;
            m_capture->models = models;
            for (const AttachReportRecord& r : analysis) {
                CivilRow row{r.strProf.GetString(),
                             r.strComNo.GetString(),
                             L"",
                             L"",
                             r.strType.GetString(),
                             r.strUnit.GetString(),
                             r.strCharacterist.GetString(),
                             r.ppid,
                             r.quantity,
                             r.quantity,
                             0,
                             {},
                             {}};
                for (const AttrDiffRecord& diff : r.attrDiffs) row.diffs[diff.projAttr.GetString()] = diff.difference;
                row.isNew = r.newAdd;
                m_capture->rows.push_back(std::move(row));
            }
            return kAnalysisOk;
        }
        if (m_capture) {
            request.attrs = keys;
            AZReportResult analysis;
            const bool answered = kind == 12 ? GetDADataObj()->ConsumAnalysis(request, analysis)
                                             : GetDADataObj()->ShighAnalysis(request, analysis);
            if (!answered) return kAnalysisNoConnection;
            m_capture->type = kind;
            m_capture->models = models;
            for (const AZReportRecord& r : analysis.items) {
                CivilRow row{L"",
                             L"",
                             r.compdimkey.GetString(),
                             L"",
                             r.strMetaClass.GetString(),
                             r.strUnit.GetString(),
                             r.strCharacterist.GetString(),
                             r.ppid,
                             r.planQuantity,
                             r.factQuantity,
                             0,
                             {},
                             {}};
                row.code = r.strCalItem.GetString();  // the calculation item
                for (const AttrDiffRecord& diff : r.attrDiffs) row.diffs[diff.projAttr.GetString()] = diff.difference;
                row.isNew = r.newAdd;
                m_capture->rows.push_back(std::move(row));
            }
            return kAnalysisOk;
        }
        struct Row {
            std::wstring name, calItem, desc, unit;
            int model = 0;
            double quantity = 0;
        };
        std::vector<Row> rows;
        if (kind == 13) {
            std::vector<AttachReportRecord> analysis;
            if (!GetDADataObj()->AttachAnalysis(request, analysis)) return kAnalysisNoConnection;
            for (const AttachReportRecord& r : analysis) {
                std::wstring desc = r.strComNo.GetString();
                if (!desc.empty() && !r.strCharacterist.IsEmpty()) desc += L" ";
                desc += r.strCharacterist.GetString();
                rows.push_back({r.strType.GetString(), L"", desc, r.strUnit.GetString(), r.ppid, r.quantity});
            }
        } else {
            AZReportResult analysis;
            const bool answered = kind == 12 ? GetDADataObj()->ConsumAnalysis(request, analysis)
                                             : GetDADataObj()->ShighAnalysis(request, analysis);
            if (!answered) return kAnalysisNoConnection;
            for (const AZReportRecord& r : analysis.items)
                rows.push_back({r.strMetaClass.GetString(), r.strCalItem.GetString(), r.strCharacterist.GetString(),
                                r.strUnit.GetString(), r.ppid, r.planQuantity});
        }

        AnalysisResult result;
        result.analyseType = kind == 12 ? 13 : kind == 13 ? 14 : 15;
        for (std::int64_t id : models)
            result.projects.push_back({CString(Decimal(id)) + L"$SLMD", CString(Decimal(id)), L"SLMD", 0, false});
        // Items in the order first met, each with a quantity per entry.
        std::map<std::tuple<std::wstring, std::wstring, std::wstring, std::wstring>, size_t> itemAt;
        std::vector<std::pair<const Row*, std::map<std::wstring, double>>> items;
        for (const Row& row : rows) {
            auto [at, added] = itemAt.emplace(std::make_tuple(row.name, row.calItem, row.desc, row.unit), items.size());
            if (added) items.push_back({&row, {}});
            items[at->second].second[Decimal(row.model) + L"$SLMD"] += row.quantity;
        }
        std::map<std::wstring, double> entryTotal;
        int index = 0;
        for (const auto& [row, quantityOf] : items) {
            std::vector<ProjQ> projects;
            for (const ProjectEntry& entry : result.projects) {
                auto q = quantityOf.find(entry.key.GetString());
                const bool absent = q == quantityOf.end();
                projects.push_back({entry.key.GetString(), absent ? 0 : q->second, absent});
                if (absent) continue;
                entryTotal[entry.key.GetString()] += q->second;
                AddToChart(result.chapterInfo, row->name, entry.key.GetString(), q->second);
            }
            if (kind == 13) {
                result.azAnnex.push_back({index++, row->name, row->desc, row->unit, std::move(projects)});
            } else {
                RptDataAZConsumption item{index++, row->name, row->calItem, row->desc, row->unit, std::move(projects)};
                (kind == 12 ? result.azConsumption : result.azSHigh).push_back(std::move(item));
            }
        }
        FinishCharts(result, entryTotal);
        PutAreas(result, areaOf);
        SetAnalysisResult(std::move(result));
        return kAnalysisOk;
    }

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

public:
    // The rows of the civil form a run found, taken instead of a result when an import asks.
    struct Captured {
        int type = 0;
        std::vector<std::int64_t> models;
        std::vector<CivilRow> rows;
    };
    int Capture(const std::vector<IDAInput*>& inputs, int kind, const std::vector<CString>& keys, Captured& out)
    {
        std::lock_guard<std::mutex> run(m_captureLock);
        m_capture = &out;
        const int code = RunAnalysis(inputs, {}, kind, keys);
        m_capture = nullptr;
        return code;
    }

private:
    // A bill or norm item of a quantity model with its texts (the project's name and unit before the
    // standard ones); the line's key is the item's dimension key.
    template <class Text>
    static CivilRow ItemRow(const Text& text, const std::wstring& key, int model, double plan, double fact,
                            double unitPrice)
    {
        CivilRow row{text.chapterCode,
                     FirstLevel(text.chapterName),
                     key,
                     key,
                     text.projName.empty() ? text.standardName : text.projName,
                     text.projUnit.empty() ? text.standardUnit : text.projUnit,
                     text.characterist,
                     model,
                     plan,
                     fact,
                     unitPrice,
                     {},
                     {}};
        row.code = text.projCode.empty() ? text.standardCode : text.projCode;
        return row;
    }

    // Takes the item texts by dimension key, freeing the records.
    template <class Text>
    static void TakeTexts(std::vector<Text*>& texts, std::map<std::wstring, Text>& textOf)
    {
        for (Text* item : texts) {
            textOf[item->dimensionKey] = *item;
            delete item;
        }
        texts.clear();
    }

    // Lines ordered by chapter, then key, a heading line before each chapter's items when there are
    // chapters; entries "<model>$SLMD" (plan at the item's unit price) or, under "TimePt",
    // "<model>$SLMD_Plan" and "<model>$SLMD_Fact", then "<model>$<key>" per property key (plan plus
    // the attribute's difference, at the attribute's price). Entry totals are prices for priced
    // types, quantities otherwise.
    int PutCivilResult(int type, bool priced, const std::vector<StDimFilter>& filters,
                       const std::vector<std::int64_t>& models, const std::vector<CString>& keys,
                       const std::vector<CivilRow>& rows, const Areas& areaOf)
    {
        if (m_capture) {
            m_capture->type = type;
            m_capture->models = models;
            m_capture->rows = rows;
            return kAnalysisOk;
        }
        AnalysisResult result;
        result.analyseType = type;
        const bool timed = TakeTimeRange(filters, result);
        std::vector<CString> columns =
            timed ? std::vector<CString>{L"SLMD_Plan", L"SLMD_Fact"} : std::vector<CString>{L"SLMD"};
        columns.insert(columns.end(), keys.begin(), keys.end());
        for (std::int64_t id : models)
            for (const CString& column : columns)
                result.projects.push_back(
                    {CString(Decimal(id)) + L"$" + column, CString(Decimal(id)), column, 0, false});

        struct Item {
            const CivilRow* text = nullptr;
            std::vector<AnalyseValue> values;
        };
        std::map<std::pair<std::wstring, std::wstring>, Item> items;
        for (const CivilRow& row : rows) {
            Item& item = items[{row.chapter, row.key}];
            if (!item.text) item.text = &row;
            const std::wstring model = Decimal(row.model);
            auto add = [&](const std::wstring& column, double quantity, double price, bool absent) {
                item.values.push_back({model + L"$" + column, absent, quantity, price, quantity * price});
            };
            if (timed) {
                add(L"SLMD_Plan", row.plan, row.unitPrice, false);
                add(L"SLMD_Fact", row.fact, row.unitPrice, false);
            } else {
                add(L"SLMD", row.plan, row.unitPrice, false);
            }
            for (const CString& key : keys) {
                auto diff = row.diffs.find(key);
                auto price = row.prices.find(key);
                add(key, row.plan + (diff == row.diffs.end() ? 0 : diff->second),
                    price == row.prices.end() ? row.unitPrice : price->second, diff == row.diffs.end());
            }
        }

        auto worth = [priced](const AnalyseValue& v) { return priced ? v.SumPrice : v.Quantities; };
        std::map<std::wstring, double> entryTotal;
        int index = 0;
        int headingAt = -1;
        std::map<std::wstring, double> headingSums;
        auto closeHeading = [&] {
            if (headingAt < 0) return;
            AnalyseAttr& heading = result.lines[headingAt];
            std::vector<AnalyseValue>& values = result.values[heading.index];
            heading.TotalPrice = 0;
            for (const auto& [mark, sum] : headingSums) {
                AnalyseValue v;
                v.Mark = mark;
                v.SumPrice = sum;
                values.push_back(v);
                heading.TotalPrice += sum;
            }
            headingSums.clear();
            headingAt = -1;
        };
        for (auto& [order, item] : items) {
            const CivilRow& text = *item.text;
            if (!text.chapter.empty() && (headingAt < 0 || result.lines[headingAt].serial != text.chapter)) {
                closeHeading();
                AnalyseAttr heading;
                heading.index = index++;
                heading.serial = text.chapter;
                heading.name = text.group;
                heading.LineType = kChapterLine;
                headingAt = static_cast<int>(result.lines.size());
                result.lines.push_back(heading);
            }
            AnalyseAttr line;
            line.index = index++;
            line.serial = text.serial;
            line.name = text.name;
            line.unit = text.unit;
            line.desc = text.desc;
            Total(line, item.values);
            for (const AnalyseValue& v : item.values) {
                entryTotal[v.Mark] += worth(v);
                headingSums[v.Mark] += v.SumPrice;
            }
            result.values[line.index] = item.values;
            result.lines.push_back(line);
            for (const AnalyseValue& v : item.values) AddToChart(result.chapterInfo, text.group, v.Mark, worth(v));
        }
        closeHeading();

        FinishCharts(result, entryTotal);
        PutAreas(result, areaOf);
        SetAnalysisResult(std::move(result));
        return kAnalysisOk;
    }

    // Kinds 3 and 4: a line per library and code, a heading line per chapter before its items (the
    // chapters of a library in the order first met); an entry per unit project; line funds and
    // unit-project funds from the six fees; the breakdown by library and chapter.
    int RunCostBill(int kind, const std::vector<StDimFilter>& filters, const std::vector<std::int64_t>& units,
                    const Areas& areaOf)
    {
        std::map<CString, std::vector<ZJQDDEEntry>> rowsByLib;
        if (!GetDADataObj()->StartZJQDDEAnalysis(CostConditions(filters, units), kind == 3 ? L"ZJQD" : L"ZJDE",
                                                 rowsByLib))
            return kAnalysisNoConnection;
        AnalysisResult result;
        result.analyseType = kind == 3 ? 1 : 2;
        TakeTimeRange(filters, result);
        for (std::int64_t id : units)
            result.projects.push_back({CString(Decimal(id)), CString(Decimal(id)), L"", 0, false});

        struct Line {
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
                auto [c, newChapter] = chapterAt.emplace(
                    std::make_pair(std::wstring(lib.GetString()), ChapterOfCode(code)), chapters.size());
                if (newChapter) chapters.push_back({c->first.first, c->first.second, {}, {}});
                Chapter& chapter = chapters[c->second];
                auto [l, newLine] = chapter.lineAt.emplace(code, chapter.lines.size());
                if (newLine) chapter.lines.push_back({&row, {}, {}});
                Line& line = chapter.lines[l->second];
                const std::wstring mark = row.unitProjKey.GetString();
                line.values.push_back({mark, false, row.quantities, row.unitPrice, row.sumPrice});
                line.fund.Quantities += row.quantities;
                AddFees(line.fund, row);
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
                if (item.fund.Quantities != 0) item.fund.UnitPrice = item.fund.SumPrice / item.fund.Quantities;
                for (const AnalyseValue& v : item.values) {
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
        for (const ProjectEntry& entry : result.projects) {
            auto fund = fundOf.find(entry.key.GetString());
            if (fund == fundOf.end()) continue;
            result.unitProjFunds.push_back(fund->second);
            const UnitProjFund& f = fund->second;
            result.fundInfo.push_back({f.UnitProjKey.GetString(), f.UnitProjName.GetString(), f.SumPrice, f.RgfPrice,
                                       f.ClfPrice, f.JxfPrice, f.GlfPrice, f.LrfPrice, f.SjfPrice});
        }
        FinishCharts(result, entryTotal);
        PutAreas(result, areaOf);
        SetAnalysisResult(std::move(result));
        return kAnalysisOk;
    }

    // Kind 5: a line per resource in the order of the reply, its size as the description;
    // an entry "<unit project>$ZJXHL" per unit project; the breakdown by resource type.
    int RunCostResources(const std::vector<StDimFilter>& filters, const std::vector<std::int64_t>& units,
                         const Areas& areaOf)
    {
        std::vector<XHLEntry*> items;
        const bool answered = GetDADataObj()->StartZJXHLAnalysis(CostConditions(filters, units), items);
        std::vector<std::unique_ptr<XHLEntry>> owned(items.begin(), items.end());
        if (!answered) return kAnalysisNoConnection;
        AnalysisResult result;
        result.analyseType = 3;
        TakeTimeRange(filters, result);
        for (std::int64_t id : units)
            result.projects.push_back({CString(Decimal(id) + L"$ZJXHL"), CString(Decimal(id)), L"ZJXHL", 0, false});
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
                const std::wstring mark = Decimal(figure->unitProjKey) + L"$ZJXHL";
                // A unit project with the resource twice gives one value.
                auto at =
                    std::find_if(values.begin(), values.end(), [&](const AnalyseValue& v) { return v.Mark == mark; });
                if (at == values.end()) {
                    values.push_back({mark, false, figure->quantities, figure->unitPrice, figure->sumPrice});
                } else {
                    at->Quantities += figure->quantities;
                    at->SumPrice += figure->sumPrice;
                    at->UnitPrice = at->Quantities == 0 ? 0 : at->SumPrice / at->Quantities;
                }
                entryTotal[mark] += figure->sumPrice;
                AddToChart(result.chapterInfo, item->resType, mark, figure->sumPrice);
            }
            Total(line, values);
            result.lines.push_back(line);
        }
        FinishCharts(result, entryTotal);
        PutAreas(result, areaOf);
        SetAnalysisResult(std::move(result));
        return kAnalysisOk;
    }

    std::mutex m_lock;
    std::vector<StSLProjAnalysisInfo> m_infos;
    std::mutex m_captureLock;
    Captured* m_capture = nullptr;
};

CAnalyzer& TheAnalyzer()
{
    static CAnalyzer analyzer;
    return analyzer;
}

// A stored value as the import grids show it: up to four decimals, no trailing zeros.
CString ValueText(double value)
{
    CString text;
    text.Format(L"%.4f", value);
    while (text.Find(L'.') >= 0 && (text.Right(1) == L"0" || text.Right(1) == L".")) {
        const bool dot = text.Right(1) == L".";
        text = text.Left(text.GetLength() - 1);
        if (dot) break;
    }
    return text;
}

// The import data of the captured rows: the model items first, then the rows the server marks new
// (the user entries). Bill and norm items get a heading row per chapter with its parent number.
IntakeSnapshot SnapshotOf(const ImportQueryInfo& info, int importKind, const CAnalyzer::Captured& captured)
{
    IntakeSnapshot s;
    s.kind = importKind;
    s.source = info.modelName;
    s.header.headerNo = info.modelId;
    s.header.projectId = info.modelId;
    s.header.caption = info.unitProjName;
    s.header.projAttr = info.propertyCode;
    s.header.projType = info.discipline;
    s.header.period = info.modelName;
    const std::wstring attr = info.propertyCode.GetString();
    auto stored = [&attr](const auto& row) {
        auto diff = row.diffs.find(attr);
        return row.plan + (diff == row.diffs.end() ? 0.0 : diff->second);
    };
    if (importKind == 6 || importKind == 7) {
        int number = 0;
        for (bool users : {false, true})
            for (const auto& row : captured.rows) {
                if (row.isNew != users) continue;
                StCivilSwlItem item;
                item.number = ++number;
                item.name = item.storedName = row.name;
                item.unit = item.storedUnit = row.unit;
                item.spec = item.storedSpec = row.desc;
                item.storedQuantity = stored(row);
                item.quantityText = ValueText(item.storedQuantity);
                item.isUser = users;
                s.civil.push_back(item);
                if (!users) s.unitQuantities[CString(row.desc + row.name + row.unit)] += row.plan;
            }
        return s;
    }
    if (importKind == 8 || importKind == 9) {
        // Sizes by grade, then diameter, and the row-total column; rows by floor, then group.
        std::map<std::pair<int, double>, std::wstring> sizes;
        std::vector<std::pair<std::wstring, std::wstring>> rowKeys;  // (floor, group), first met
        std::map<std::tuple<std::wstring, std::wstring, std::wstring>, std::pair<double, double>>
            value;  // plan, stored
        for (const auto& row : captured.rows) {
            sizes[{std::stoi(row.name), std::wcstod(row.code.c_str(), nullptr)}] = row.serial;
            if (std::find(rowKeys.begin(), rowKeys.end(), std::make_pair(row.key, row.group)) == rowKeys.end())
                rowKeys.emplace_back(row.key, row.group);
            auto& v = value[{row.key, row.group, row.serial}];
            v.first += row.plan;
            v.second += stored(row);
        }
        int column = 0;
        std::map<std::wstring, int> columnOf;
        for (const auto& [order, caption] : sizes) {
            columnOf[caption] = column;
            s.columns[column++] = caption;
        }
        s.columns[column] = L"合计";
        const int totalColumn = column;
        auto& rows = importKind == 9 ? s.jointRows : s.summaryRows;
        std::map<int, double> columnSum;
        int rowKey = 0;
        for (const auto& [floor, group] : rowKeys) {
            rows[rowKey] = XkbGridRow{group, floor};
            double rowSum = 0;
            for (const auto& [order, caption] : sizes) {
                auto v = value.find({floor, group, caption});
                if (v == value.end()) continue;
                const std::wstring diameter = caption.substr(caption.find(L'#') + 1);
                const CString grade = std::to_wstring(order.first);
                if (importKind == 9) {
                    XkbJointCell cell;
                    cell.id1 = floor, cell.id2 = group, cell.id3 = grade, cell.id4 = diameter;
                    cell.count = static_cast<int>(std::lround(v->second.second));
                    cell.refCount = static_cast<int>(std::lround(v->second.first));
                    cell.text = std::to_wstring(cell.count);
                    cell.columnKey = columnOf[caption];
                    s.jointCells[rowKey].push_back(cell);
                } else {
                    XkbSummaryCell cell;
                    cell.id1 = floor, cell.id2 = group, cell.id3 = grade, cell.id4 = diameter;
                    cell.weight = v->second.second;
                    cell.refValue = v->second.first;
                    cell.text = ValueText(cell.weight);
                    cell.columnKey = columnOf[caption];
                    s.summaryCells[rowKey].push_back(cell);
                }
                rowSum += v->second.second;
                columnSum[columnOf[caption]] += v->second.second;
            }
            columnSum[totalColumn] += rowSum;
            ++rowKey;
        }
        for (const auto& [key, sum] : columnSum) {
            if (importKind == 9) {
                XkbJointCell cell;
                cell.columnKey = key;
                cell.count = static_cast<int>(std::lround(sum));
                cell.text = std::to_wstring(cell.count);
                s.jointTotals.push_back(cell);
            } else {
                XkbSummaryCell cell;
                cell.columnKey = key;
                cell.weight = sum;
                cell.text = ValueText(sum);
                s.summaryTotals.push_back(cell);
            }
        }
        return s;
    }
    if (importKind == 14 || importKind == 15 || importKind == 16) {
        int number = 0;
        for (bool users : {false, true})
            for (const auto& row : captured.rows) {
                if (row.isNew != users) continue;
                StInstallSwlItem item;
                item.number = ++number;
                item.extra1 = row.key;  // the component
                if (importKind == 15) {
                    item.extra2 = row.chapter;  // the accessory's profession and number
                    item.extra3 = row.group;
                }
                item.name = item.storedName = row.name;
                item.calcItem = item.storedCalcItem = row.code;
                item.feature = item.storedFeature = row.desc;
                item.unit = item.storedUnit = row.unit;
                item.storedQuantity = stored(row);
                item.quantityText = ValueText(item.storedQuantity);
                item.isUser = users;
                s.install.push_back(item);
                // The accessories' key leaves out the calculation item (they have none).
                if (!users)
                    s.unitQuantities[item.extra2 + item.extra3 + item.name + item.calcItem + item.feature +
                                     item.unit] += row.plan;
            }
        return s;
    }
    int number = 0;
    std::map<std::wstring, int> headingOf;
    for (bool users : {false, true})
        for (const auto& row : captured.rows) {
            if (row.isNew != users) continue;
            int parent = -1;
            if (!users && !row.chapter.empty()) {
                auto [at, added] = headingOf.emplace(row.chapter, 0);
                if (added) {
                    StQDDEItem heading;
                    heading.number = at->second = ++number;
                    heading.code = heading.storedCode = row.chapter;
                    heading.name = heading.storedName = row.group;
                    heading.rowKind = kChapterLine;
                    s.items.push_back(heading);
                }
                parent = at->second;
            }
            StQDDEItem item;
            item.number = ++number;
            item.parentNumber = parent;
            item.itemKey = row.key;
            if (users) item.userKey = row.key;
            // Model items show their dimension key (the bill code); user entries the code they were given.
            item.code = item.storedCode = users && !row.code.empty() ? row.code : row.serial;
            item.name = item.storedName = row.name;
            item.features = item.storedFeatures = row.desc;
            item.unit = item.storedUnit = row.unit;
            item.isUser = users;
            item.quantity = stored(row);
            auto price = row.prices.find(attr);
            item.unitPrice = price == row.prices.end() ? row.unitPrice : price->second;
            item.total = item.quantity * item.unitPrice;
            item.quantityText = ValueText(item.quantity);
            item.unitPriceText.Format(L"%.2f", item.unitPrice);
            item.totalText.Format(L"%.2f", item.total);
            s.items.push_back(item);
            if (!users) s.unitQuantities[CString(row.key)] += row.plan;
        }
    // A heading's total is its items'.
    std::map<int, double> sums;
    for (const StQDDEItem& item : s.items)
        if (item.parentNumber != -1) sums[item.parentNumber] += item.total;
    for (StQDDEItem& item : s.items)
        if (item.rowKind != 2) {
            item.total = sums[item.number];
            item.totalText.Format(L"%.2f", item.total);
        }
    return s;
}

class CIntakeAnalysis final : public IIntakeAnalysis {
public:
    void SetQueryInfo(const ImportQueryInfo& info) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_info = info;
    }
    int Query(const std::vector<IDAInput*>& inputs, int dataKind, const std::vector<CString>& codes) override
    {
        const int importKind = ImportKindOfQuery(dataKind);
        if (importKind == 0) return kAnalysisFailed;
        ImportQueryInfo info;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            info = m_info;
        }
        if (info.propertyCode.IsEmpty() && !codes.empty()) info.propertyCode = codes.front();
        CAnalyzer::Captured captured;
        const int code = TheAnalyzer().Capture(inputs, dataKind, codes, captured);
        if (code != kAnalysisOk) return code == kAnalysisNoConnection ? kAnalysisNoConnection : kAnalysisFailed;
        IntakeSnapshot snapshot = SnapshotOf(info, importKind, captured);
        const bool any = !snapshot.items.empty() || !snapshot.civil.empty() || !snapshot.install.empty() ||
                         !snapshot.jointCells.empty() || !snapshot.summaryCells.empty();
        PutIntakeSnapshot(std::move(snapshot));
        std::lock_guard<std::mutex> lock(m_lock);
        m_hasData = any;
        return kAnalysisOk;
    }
    bool HasData() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_hasData;
    }

private:
    std::mutex m_lock;
    ImportQueryInfo m_info;
    bool m_hasData = false;
};

}  // namespace

IAnalyzer* GetAnalyzer() { return &TheAnalyzer(); }

int ImportKindOfQuery(int dataKind)
{
    switch (dataKind) {
    case 15: return 4;
    case 16: return 5;
    case 17: return 6;
    case 18: return 7;
    case 6: return 10;
    case 7: return 11;
    case 8: return 8;
    case 9: return 9;
    case 10: return 12;
    case 11: return 13;
    case 12: return 14;
    case 13: return 15;
    case 14: return 16;
    default: return 0;
    }
}

IIntakeAnalysis* GetIntakeAnalysis()
{
    static CIntakeAnalysis analysis;
    return &analysis;
}

}  // namespace TavrelKVX_DA

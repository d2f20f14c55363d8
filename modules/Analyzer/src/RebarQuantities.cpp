// The rebar weights and joints, floor by floor (README).
#include "RebarQuantities.h"

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Reservoir/IProjMng.h"

namespace TavrelKVX_DA::run {
namespace {

// "grade#diameter", the diameter without trailing zeros ("25.000000" gives "25", "12.500000" "12.5").
std::wstring SpecText(int grade, const CString& diameterText)
{
    std::wstring diameter = diameterText.GetString();
    // Only a text with a point is trimmed; otherwise "10" would lose its zero and become "1".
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
        // Ranking by numbers puts "1#8" before "1#10", which the text order of the keys would
        // reverse.
        std::map<std::pair<int, double>, int> rankOf;  // sizes by grade, then diameter
        for (const auto& [key, cell] : m_cells) rankOf[SpecOrder(std::get<2>(key))] = 0;
        int rank = 0;
        // Weights leave 0 and 1 free for the two word rows, joints leave 0 for their one. Sizes
        // 1#8, 1#10 and 3#25 get 2, 3, 4 for weights and 1, 2, 3 for joints.
        for (auto& [spec, r] : rankOf) r = weights ? 2 + rank++ : 1 + rank++;
        std::map<std::tuple<std::wstring, int, std::wstring, std::wstring>, SteelSummary> sums;
        std::map<std::tuple<int, std::wstring, std::wstring>, std::pair<double, double>> partTotals;
        std::map<std::tuple<int, std::wstring, std::wstring>, int> lapTotals;
        // The map yields cells by VSort, then model, then size as text, so the lists leave here
        // grouped by floor and part; HSort carries the numeric order of the sizes.
        for (const auto& [key, cell] : m_cells) {
            const auto& [vsort, model, spec, floor, part] = key;
            const std::wstring project = ProjectName(model);
            const int hsort = rankOf[SpecOrder(spec)];
            const std::wstring entry = Decimal(model) + L"$SLMD";
            if (weights) {
                result.steelSummary.push_back({project, spec, floor, part, cell.weight, cell.hooping, hsort, vsort, 0});
                result.steelContrast.push_back({project, spec, floor, part, cell.weight, hsort, vsort, 0});
                // The key has no model, so the same size and part on one floor adds up over the
                // models; Project stays empty for that reason.
                SteelSummary& sum = sums[{spec, vsort, floor, part}];
                // The right side reads the old sums before the assignment overwrites the record; a
                // new record starts at 0.
                sum = {L"", spec, floor, part, sum.Weight + cell.weight, sum.Hooping + cell.hooping, hsort, vsort, 0};
                auto& total = partTotals[{vsort, floor, part}];
                total.first += cell.weight;
                total.second += cell.hooping;
                entryTotal[entry] += cell.weight;
                // The chart breaks weights down by grade, the text before the hash: "3#25" counts
                // under "3". Joints go by lap type below.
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
        // Leaves the size out of the key, so a total spans the sizes of one model, floor and part.
        // Joint cells have hooping 0, and their counts pass through double unchanged before the
        // cast back to int.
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
                // HSort 0 and 1 are the ranks kept free above, so sorting by it lists the total,
                // then its stirrup share, ahead of the sizes, though these rows are appended last.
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
    // A run fills either the two weights or the count; the other side stays 0.
    struct Cell {
        double weight = 0, hooping = 0;
        int count = 0;
    };
    // VSort first: the floor's order times 1000 plus the part's rank on it.
    Cell& At(int model, const std::wstring& spec, const std::wstring& floor, int floorOrder, const std::wstring& part)
    {
        auto [at, added] = m_partRank.emplace(std::make_pair(floorOrder, part), 0);
        // A part gets the next free rank on its floor when first met and keeps it for later models
        // and sizes. The third part on the floor with order 2 gets rank 2, so its VSort is 2 *
        // 1000 + 2 = 2002. Floors stay apart in this order as long as one has at most 1000 parts.
        if (added) at->second = m_partsOnFloor[floorOrder]++;
        return m_cells[{floorOrder * 1000 + at->second, model, spec, floor, part}];
    }
    static std::pair<int, double> SpecOrder(const std::wstring& spec)
    {
        const size_t hash = spec.find(L'#');
        // "3#12.5" gives (3, 12.5). std::stoi throws on a text without a leading number, so the
        // argument must come from SpecText, which writes the grade first.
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

}  // namespace

// Sorts the filters, lists the floors of the selected structure keys, then asks for one analysis
// per floor. A failed query returns before PutResult, so no partial result is put in place.
int RunRebarQuantities(const RunRequest& request)
{
    const int kind = request.kind;
    const std::vector<std::int64_t>& models = request.models;
    Captured* const capture = request.capture;
    // Models named by "gj_ppid", taken with all their keys even when some are also checked singly.
    std::set<std::int64_t> whole;
    std::map<std::int64_t, std::set<std::wstring>> checked;  // model -> structure keys
    std::vector<StDimFilter> regions;
    for (const StDimFilter& filter : request.filters) {
        // Region filters do not limit the floors; they go along with each floor's request and
        // narrow the rows there.
        if (filter.name == L"gj_partition") regions.push_back(filter);
        for (const CString& value : filter.values) {
            const std::int64_t id = std::wcstoll(ModelOf(value).c_str(), nullptr, 10);
            if (filter.name == L"gj_ppid") whole.insert(id);
            // A value such as "3&abc" puts "abc" into the checked keys of its model; one with no
            // ampersand, or with nothing before it, adds no key.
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
        // A model without checked keys, for instance one chosen by region, counts as whole. This
        // also guards the next loop, which reads chosen->second only when keys exist.
        const bool all = whole.count(id) || chosen == checked.end();
        for (const GJStructRecord& record : records) {
            const std::wstring key = record.comptreeKey.GetString();
            if (!all && !chosen->second.count(key)) continue;
            const std::wstring floor = record.firstLevel.GetString();
            // Must run before the next line, whose operator[] creates the entry and would make the
            // floor look known. The vector is needed because the map sorts floors by name.
            if (!keysOf.count(floor)) floors.push_back(floor);
            // The model goes back in front of the key, so equal keys of two models stay distinct.
            // Models that share a floor name share one request.
            keysOf[floor].push_back(CString(Decimal(id) + L"&" + key));
        }
    }

    RebarRecords records;
    for (size_t at = 0; at < floors.size(); ++at) {
        DARequest asked;
        asked.conditions = regions;
        asked.conditions.push_back({L"gj_projtreedim", L"==", keysOf[floors[at]]});
        // An import takes each (floor, group, size) with its plan and the attribute's difference.
        if (capture) {
            asked.attrs = request.keys;
            auto take = [&](const std::wstring& group, int grade, const CString& diameter, double plan,
                            const std::vector<AttrDiffRecord>& diffs, int model) {
                CivilRow row{
                    L"", group, floors[at], SpecText(grade, diameter), Decimal(grade), L"", L"", model, plan, 0,
                    0,   {},    {}};
                // The code is the bare diameter: "3#25" gives "25".
                row.code = SpecText(grade, diameter).substr(SpecText(grade, diameter).find(L'#') + 1);
                for (const AttrDiffRecord& d : diffs) row.diffs[d.projAttr.GetString()] = d.difference;
                capture->rows.push_back(std::move(row));
            };
            if (kind == 8) {
                XKBCollResult analysis;
                if (!GetDADataObj()->XKBAnalysis(asked, analysis)) return kAnalysisNoConnection;
                for (const XKBCollRecord& r : analysis.records)
                    take(r.firstLevel.GetString(), r.grade, r.diameterText, r.planQuantity, r.attrDiffs, r.ppid);
            } else {
                XKBLapResult analysis;
                if (!GetDADataObj()->XKBTieAnalysis(asked, analysis)) return kAnalysisNoConnection;
                for (const XKBLapRecord& r : analysis.records)
                    take(r.lapType.GetString(), r.grade, r.diameterText, r.lapcntPlan, r.attrDiffs, r.ppid);
            }
            continue;
        }
        const int order = static_cast<int>(at);
        if (kind == 8) {
            XKBCollResult analysis;
            if (!GetDADataObj()->XKBAnalysis(asked, analysis)) return kAnalysisNoConnection;
            for (const XKBCollRecord& r : analysis.records)
                records.AddWeight(r.ppid, SpecText(r.grade, r.diameterText), floors[at], order,
                                  r.firstLevel.GetString(), r.planQuantity, r.hoopingPlan);
        } else {
            XKBLapResult analysis;
            if (!GetDADataObj()->XKBTieAnalysis(asked, analysis)) return kAnalysisNoConnection;
            for (const XKBLapRecord& r : analysis.records)
                records.AddJoint(r.ppid, SpecText(r.grade, r.diameterText), floors[at], order, r.lapType.GetString(),
                                 r.lapcntPlan);
        }
    }

    if (capture) {
        // Set only after the last floor has answered; a run that fails earlier leaves both as they
        // were.
        capture->type = kind;
        capture->models = models;
        return kAnalysisOk;
    }
    AnalysisResult result;
    result.analyseType = kind == 8 ? 7 : 8;
    // Each model gets an entry, even one without records. Put keys its totals as "3$SLMD", which
    // must match the entry keys.
    for (std::int64_t id : models) result.projects.push_back(EntryOf(id, L"SLMD"));
    std::map<std::wstring, double> entryTotal;
    records.Put(kind == 8, result, entryTotal);
    return PutResult(std::move(result), entryTotal, request.areaOf);
}

}  // namespace TavrelKVX_DA::run

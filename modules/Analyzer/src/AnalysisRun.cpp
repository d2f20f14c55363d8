// The run side of the stand-in: the selection's filters, the discipline's analysis through the data
// layer (each kind's own unit), the result put in place (README).
#include "AnalysisRun.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "CivilForm.h"
#include "CostAnalysis.h"
#include "InstallItems.h"
#include "RebarQuantities.h"

namespace TavrelKVX_DA {
namespace {

using run::Captured;
using run::RunRequest;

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
        return Run(inputs, areas, kind, keys, nullptr);
    }

    // A run whose rows go to `capture` when one is given, in place of a result.
    int Run(const std::vector<IDAInput*>& inputs, const std::vector<IProjAreaInput*>& areas, int kind,
            const std::vector<CString>& keys, Captured* capture)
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
        RunRequest request;
        request.kind = kind;
        request.keys = keys;
        request.capture = capture;
        Select(discipline, kind, filters, request.filters, request.models);
        if (request.models.empty()) return NoModelCode(discipline);
        if (!ReadAreas(discipline == Discipline::kCost, areas, request.areaOf)) return kAnalysisNoConnection;
        if (discipline == Discipline::kCost)
            return kind == 5 ? run::RunCostResources(request) : run::RunCostBill(request);
        if (kind == 15 || kind == 16) return run::RunCivilBill(request);
        if (kind == 17 || kind == 18) return run::RunCivilQuantities(request);
        if (kind == 10 || kind == 11) return run::RunInstallBill(request);
        if (kind >= 12 && kind <= 14) return run::RunInstallItems(request);
        if (kind == 6 || kind == 7) return run::RunRebarBill(request);
        if (kind == 8 || kind == 9) return run::RunRebarQuantities(request);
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
                const CString model = run::ModelOf(value);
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
    static bool ReadAreas(bool cost, const std::vector<IProjAreaInput*>& inputs, run::Areas& areaOf)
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

    std::mutex m_lock;
    std::vector<StSLProjAnalysisInfo> m_infos;
};

CAnalyzer& TheAnalyzer()
{
    static CAnalyzer analyzer;
    return analyzer;
}

}  // namespace

IAnalyzer* GetAnalyzer() { return &TheAnalyzer(); }

namespace run {

int CaptureRun(const std::vector<IDAInput*>& inputs, int kind, const std::vector<CString>& keys, Captured& out)
{
    return TheAnalyzer().Run(inputs, {}, kind, keys, &out);
}

}  // namespace run

}  // namespace TavrelKVX_DA

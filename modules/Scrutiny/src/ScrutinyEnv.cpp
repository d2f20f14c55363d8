/*
 * Gathers the module's calls to the data layer, the logs and the user directory into one struct of
 * replaceable functions. GetScrutinyEnv returns the single shared instance, filled with the
 * defaults on first use, and callers may overwrite any member of it. ResetScrutinyEnv assigns the
 * defaults back into that same object, so references taken earlier stay valid. The default
 * functions look their service up when they are called, not when the struct is built, so a service
 * may become available later.
 */
#include "Scrutiny/ScrutinyEnv.h"

#include <algorithm>

#include "Reservoir/IActionLog.h"
#include "Reservoir/IDAData.h"
#include "Reservoir/IProjFileData.h"
#include "Reservoir/IProjMng.h"
#include "Reservoir/Reservoir.h"
#include "Waypoints/Waypoints.h"

namespace Scrutiny {

namespace {

ScrutinyEnv DefaultEnv()
{
    ScrutinyEnv env;
    env.data = [] { return GetScrutinyDataInterface(); };
    env.attrNames = [](std::vector<AttrNickNameRecord*>& attrs) {
        IProjMng* projects = GetProjMngObj();
        // False stands both for a missing service and for a failed load; the caller cannot tell
        // them apart.
        return projects && projects->LoadProjAttrNickNames(attrs);
    };
    // The tree's project is a department: the series of its unit models (from its top items down)
    // that have a processed version.
    env.processedSources = [](int unitProjId, std::vector<int>& sources) {
        // Both services are checked before anything is collected, so a false return leaves
        // `sources` untouched.
        IProjFileData* files = GetProjFileDataObj();
        IProjMng* projects = GetProjMngObj();
        if (!files || !projects) return false;
        std::vector<int> series;
        files->CollectUnitModelIds(unitProjId, -1, series);
        // Ids are appended to what `sources` already holds, in series order and without repeats: a
        // series 4, 7, 4 where 7 has no processed version adds just 4.
        for (int id : series)
            if (projects->FindProcessedUnitProj(id) && std::find(sources.begin(), sources.end(), id) == sources.end())
                sources.push_back(id);
        // True means the lookup could be made; it may still have added nothing.
        return true;
    };
    env.analysisInfo = [](const std::vector<int>& sources, std::vector<StSLProjAnalysisInfo>& infos) {
        IProjMngExt* ext = GetProjMngExtInterface();
        return ext && ext->GetSLProjAnalysisInfo(sources, infos);
    };
    // The cache's unit model of the series gives its item and side, its processed version the type.
    env.describeSource = [](int sourceId, ProcessedSourceRecord& record) {
        IProjMng* projects = GetProjMngObj();
        if (!projects) return false;
        UnitModelRefRecord model;
        // The record is written only after this lookup succeeds, so on failure the caller's record
        // keeps its old contents.
        if (!projects->FindSLUnitModel(sourceId, model)) return false;
        // A unit model without a processed version is still described, with an empty type name.
        const ProjectRecord* unit = projects->FindProcessedUnitProj(sourceId);
        record.sourceId = sourceId;
        record.unitProjId = sourceId;
        record.typeName = unit ? unit->ProjType : CString();
        record.text1 = model.strItemName;
        record.sideKey = model.strModelType;
        record.text2 = model.strModelName;
        return true;
    };
    env.inverseStatus = [](const std::vector<int>& sources, std::vector<InverseStatusRecord>& statuses) {
        IIntake* intake = GetIntakeInterface();
        return intake && intake->GetSLProjInverseStatus(sources, statuses);
    };
    env.sourceArea = [](int sourceId, double& area) {
        TavrelKVX_DA::IDAData* da = GetDADataObj();
        if (!da) return false;
        TavrelKVX_DA::DARequest request;
        // The condition takes its values as text, so the id is converted first.
        request.conditions.push_back(DimCondition{L"PPid", L"==", {CString(std::to_wstring(sourceId))}});
        std::vector<StSLProjArea> areas;
        // No matching row counts as failure and leaves `area` unchanged; with several rows the
        // first one's area is taken.
        if (!da->GetSLProjAreaInfo(request, areas) || areas.empty()) return false;
        area = areas.front().dArea;
        return true;
    };
    env.unitName = [](int unitProjId) {
        std::wstring name;
        // Without the file service the name stays empty, and the caller gets an empty string, not
        // an error.
        if (IProjFileData* files = GetProjFileDataObj()) files->GetDeptNameText(name, unitProjId);
        return CString(name);
    };
    env.functionLog = [](const FunctionUseRecord& record) {
        // Logging is optional: without the log service the record is dropped silently.
        if (IQXFunctionLogMgr* log = GetFunctionLogMgrInterface()) log->AddFunctionLog(record);
    };
    env.operationLog = [](int unitProjId) {
        if (IActionLog* log = GetActionLog()) log->AddOperLogByProject(kModuleText, 1, unitProjId);
    };
    env.userDataDir = [] { return GetWaypoints()->GetUserDataDir(); };
    return env;
}

}  // namespace

ScrutinyEnv& GetScrutinyEnv()
{
    // Returned by reference, so a replaced function takes effect for the whole module until the
    // next reset.
    static ScrutinyEnv env = DefaultEnv();
    return env;
}

void ResetScrutinyEnv() { GetScrutinyEnv() = DefaultEnv(); }

void LogFunctionUse(const CString& function, int unitProjId)
{
    // A member that was replaced by an empty function switches this log off; calling an empty
    // std::function would throw.
    if (!GetScrutinyEnv().functionLog) return;
    FunctionUseRecord record;
    record.functionGroup = kModuleText;
    record.function = function;
    // The record takes a list of ids; a use logged here concerns a single unit project.
    record.ppids.push_back(unitProjId);
    GetScrutinyEnv().functionLog(record);
}

}  // namespace Scrutiny

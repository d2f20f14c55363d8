#include "DimSelection.h"

#include <algorithm>
#include <cwchar>

#include "DataTypes.h"
#include "Reservoir/FunctionLog.h"
#include "Reservoir/IActionLog.h"
#include "Reservoir/IProjMng.h"
#include "Reservoir/Reservoir.h"
#include "Waypoints/Waypoints.h"

namespace ResourceModule {

SASources SASources::FromDataLayer()
{
    SASources s;
    s.logUse = [](const CString& operation) {
        FunctionUseRecord record;
        record.functionGroup = kModuleText;
        record.function = operation;
        GetFunctionLogMgrInterface()->AddFunctionLog(record);
    };
    s.nickNames = [](std::vector<AttrNickNameRecord>& names) {
        std::vector<AttrNickNameRecord*> cached;
        const bool ok = GetProjMngObj()->LoadProjAttrNickNames(cached);
        names.clear();
        for (const AttrNickNameRecord* name : cached)
            if (name) names.push_back(*name);
        return ok;
    };
    s.analysisInfo = [](const std::vector<int>& ids, std::vector<StSLProjAnalysisInfo>& infos) {
        return GetProjMngExtInterface()->GetSLProjAnalysisInfo(ids, infos);
    };
    s.costDataTypes = [](const std::vector<CString>& keys, std::vector<CString>& types) {
        return GetProjMngExtInterface()->GetZJDataType(keys, types);
    };
    s.historyFolders = [] {
        return HistoryFolders{GetWaypoints()->GetAnalyseHistoryDir(), GetWaypoints()->GetTemplateDir()};
    };
    s.analyzer = [] { return TavrelKVX_DA::GetAnalyzer(); };
    s.findCostUnit = [](const CString& nodeId, ZjModelRefRecord& record) {
        return GetProjMngObj()->FindZjUnitRecord(nodeId, record);
    };
    s.logByProjIds = [](const CString& text, const std::vector<std::pair<int, int>>& pairs) {
        GetActionLog()->AddOperLogByProjIds(text, pairs);
    };
    s.logByProjList = [](const CString& text, const std::vector<int>& ids) {
        GetActionLog()->AddOperLogByProjList(text, ids);
    };
    return s;
}

namespace {

// The cost estimate's data types are the table's codes 1 to 3 (bill, norm, resources); the cost mode
// offers those of them the server reports for the chosen cost nodes.
constexpr int kFirstCostDataType = 1;
constexpr int kLastCostDataType = 3;

// The analyzer's answers that the run shows in a box (1 is done and shows none).
enum RunResult {
    kRunFailed = 2,
    kRunNoNetwork = 3,
    kRunNoRebarData = 4,
    kRunNoInstallData = 5,
    kRunNoCostProject = 6,
    kRunNoCivilProject = 7,
    kRunNoRebarProject = 8,
    kRunNoInstallProject = 9,
};

// The model id an analysis info names (its proxy id text).
int IdOf(const StSLProjAnalysisInfo& info)
{
    return static_cast<int>(std::wcstol(info.strProjxyId.c_str(), nullptr, 10));
}

// A property text of "a;b;" form without its closing separators.
CString Joined(const CString& text)
{
    CString joined = text;
    while (!joined.empty() && joined.back() == L';') joined.pop_back();
    return joined;
}

// The discipline's word in the operation log ("造价工程" is "造价"); empty for another caption.
CString ShortDiscipline(const CString& caption)
{
    static const std::map<CString, CString> words = {
        {L"造价工程", L"造价"}, {L"土建预算", L"土建"}, {L"钢筋预算", L"钢筋"}, {L"安装预算", L"安装"}};
    const auto word = words.find(caption);
    return word == words.end() ? CString() : word->second;
}

}  // namespace

void CDimSelection::LogUse(const CString& operation) const
{
    if (m_sources.logUse) m_sources.logUse(operation);
}

// Each info is completed in its reserved fields: strReserved the checked model's discipline caption,
// nReserved1 the model's place among the checked models, nReserved2 the place of its property among
// the nicknames (the dialog's orders).
bool CDimSelection::LoadAnalysisInfo()
{
    std::vector<int> ids;
    std::map<int, CString> disciplines;
    std::map<int, int> positions;
    for (size_t i = 0; i < models.size(); ++i) {
        const StAreaItem& model = models[i];
        ids.push_back(model.modelId);
        disciplines[model.modelId] = model.kindText;
        positions[model.modelId] = static_cast<int>(i);
    }
    m_infos.clear();
    m_nickNames.clear();
    if (m_sources.nickNames) m_sources.nickNames(m_nickNames);
    if (!m_sources.analysisInfo || !m_sources.analysisInfo(ids, m_infos)) return false;
    for (StSLProjAnalysisInfo& info : m_infos) {
        const int id = IdOf(info);
        const auto discipline = disciplines.find(id);
        info.strReserved = discipline == disciplines.end() ? CString() : discipline->second;
        const auto position = positions.find(id);
        info.nReserved1 = position == positions.end() ? 0 : position->second;
        for (size_t i = 0; i < m_nickNames.size(); ++i)
            if (m_nickNames[i].ProjAttr == info.strProjAttr) {
                info.nReserved2 = static_cast<int>(i);
                break;
            }
    }
    return true;
}

// Cost mode starts with every checked cost node's kind; quantity mode with every nicknamed property
// that some analysis info carries, in the nicknames' order.
CString CDimSelection::SelectStartingProperties()
{
    m_selected.clear();
    CString text;
    if (mode == kCostMode) {
        for (const StCostNode& node : costNodes) m_selected[node.kindText] = node.kindText;
        for (const auto& [key, name] : m_selected) text += name + L";";
    } else {
        for (const AttrNickNameRecord& name : m_nickNames) {
            bool carried = false;
            for (const StSLProjAnalysisInfo& info : m_infos) carried = carried || info.strProjAttr == name.ProjAttr;
            if (!carried) continue;
            m_selected[name.ProjAttr] = name.NickName;
            text += name.NickName + L";";
        }
    }
    return Joined(text);
}

std::vector<CString> CDimSelection::PropertyCandidates() const
{
    std::vector<CString> candidates;
    for (const StSLProjAnalysisInfo& info : m_infos)
        if (std::find(candidates.begin(), candidates.end(), info.strProjAttr) == candidates.end())
            candidates.push_back(info.strProjAttr);
    return candidates;
}

std::set<CString> CDimSelection::SelectedNames() const
{
    std::set<CString> names;
    for (const auto& [key, name] : m_selected) names.insert(name);
    return names;
}

void CDimSelection::ReloadNickNames()
{
    if (m_sources.nickNames) m_sources.nickNames(m_nickNames);
}

// The text lists the chosen properties by nickname, in the nicknames' order.
CString CDimSelection::TakeProperties(std::map<CString, CString> selected)
{
    m_selected = std::move(selected);
    CString text;
    for (const AttrNickNameRecord& name : m_nickNames)
        if (m_selected.count(name.ProjAttr)) text += name.NickName + L";";
    return Joined(text);
}

// Cost mode has the one cost discipline; quantity mode the disciplines of the models whose analysis
// info carries a chosen property.
std::set<CString> CDimSelection::Disciplines() const
{
    std::set<CString> captions;
    if (mode == kCostMode) {
        captions.insert(kCostDiscipline);
    } else {
        for (const auto& [key, name] : m_selected)
            for (const StSLProjAnalysisInfo& info : m_infos)
                if (info.strProjAttr == key) captions.insert(info.strReserved);
    }
    return captions;
}

// The data types of the discipline among the chosen properties' analysis infos (cost mode: the cost
// types the server reports), in the fixed rank.
std::vector<CString> CDimSelection::DataTypeNames(const CString& discipline) const
{
    std::vector<CString> names;
    for (const auto& [key, name] : m_selected) {
        if (mode == kCostMode) {
            for (int code = kFirstCostDataType; code <= kLastCostDataType; ++code)
                for (const CString& type : costDataTypes)
                    if (type == DataTypeCodeText(code)) names.push_back(DataTypeName(code));
        } else {
            for (const StSLProjAnalysisInfo& info : m_infos)
                if (info.strProjAttr == key && info.strReserved == discipline)
                    names.push_back(DataTypeName(info.nDataType));
        }
    }
    return RankDataTypeNames(names);
}

// The cost discipline covers every checked cost node; another the models and properties of the
// chosen properties' infos of that discipline and data type.
CDimSelection::Objects CDimSelection::ObjectsFor(const CString& discipline, const CString& dataType) const
{
    Objects objects;
    if (discipline == kCostDiscipline) {
        for (const StCostNode& node : costNodes) objects.ids.push_back(node.id);
        return objects;
    }
    const int code = DataTypeCode(dataType, discipline);
    for (const StSLProjAnalysisInfo& info : m_infos) {
        if (!m_selected.count(info.strProjAttr) || info.strReserved != discipline || info.nDataType != code) continue;
        if (std::find(objects.ids.begin(), objects.ids.end(), info.strProjxyId) == objects.ids.end())
            objects.ids.push_back(info.strProjxyId);
        if (std::find(objects.keys.begin(), objects.keys.end(), info.strProjAttr) == objects.keys.end())
            objects.keys.push_back(info.strProjAttr);
    }
    return objects;
}

std::vector<StDimFilter> CDimSelection::TimeFilters() const
{
    std::vector<StDimFilter> filters;
    if (m_conditions.timed) filters.push_back(StDimFilter{L"TimePt", L"<>", {m_conditions.start, m_conditions.end}});
    return filters;
}

// The analyzer gets the run's infos of its data type and chosen properties, and those properties once.
int CDimSelection::Analyse(TavrelKVX_DA::IAnalyzer& analyzer, const std::vector<TavrelKVX_DA::IDAInput*>& inputs,
                           const std::vector<TavrelKVX_DA::IProjAreaInput*>& areas) const
{
    const int code = DataTypeCode(m_conditions.dataType, m_conditions.discipline);
    std::vector<StSLProjAnalysisInfo> matching;
    std::set<CString> keys;
    for (const StSLProjAnalysisInfo& info : m_conditions.infos)
        if (info.nDataType == code && m_conditions.selected.count(info.strProjAttr)) {
            matching.push_back(info);
            keys.insert(info.strProjAttr);
        }
    analyzer.SetAnalysisInfo(matching);
    return analyzer.RunAnalysis(inputs, areas, m_conditions.kind, std::vector<CString>(keys.begin(), keys.end()));
}

CString CDimSelection::ResultText(int code)
{
    switch (code) {
    case kRunFailed: return L"数据分析失败!";
    case kRunNoNetwork: return L"网络连接失败，请检查本地网络连接!";
    case kRunNoRebarData: return L"获取钢筋数据失败!";
    case kRunNoInstallData: return L"获取安装数据失败!";
    case kRunNoCostProject: return L"请选择造价工程!";
    case kRunNoCivilProject: return L"请选择土建工程!";
    case kRunNoRebarProject: return L"请选择钢筋工程!";
    case kRunNoInstallProject: return L"请选择安装工程!";
    default: return CString();
    }
}

// One line of "；"-separated objects: a cost run names each cost unit ("造价—project(node)") and logs
// by department and proxy ids; another run names each covered model ("土建—unit(model—property)") and
// logs by model ids. Nothing without a discipline and data type.
void CDimSelection::WriteOperLog() const
{
    CString text;
    const auto add = [&text](const CString& item) { text += (text.empty() ? CString() : CString(L"；")) + item; };
    if (m_conditions.discipline == kCostDiscipline) {
        std::vector<std::pair<int, int>> pairs;
        for (const StCostNode& node : costNodes) {
            ZjModelRefRecord record;
            if (!m_sources.findCostUnit || !m_sources.findCostUnit(node.id, record)) continue;
            add(L"造价—" + record.strProjName + L"(" + record.strNodeName + L")");
            pairs.emplace_back(record.nDeptId, record.nProxyId);
        }
        if (m_sources.logByProjIds) m_sources.logByProjIds(text, pairs);
        return;
    }
    if (m_conditions.discipline.empty() || m_conditions.dataType.empty()) return;
    const int code = DataTypeCode(m_conditions.dataType, m_conditions.discipline);
    std::vector<int> ids;
    for (const auto& [key, name] : m_conditions.selected)
        for (const StSLProjAnalysisInfo& info : m_conditions.infos) {
            if (info.strProjAttr != key || info.strReserved != m_conditions.discipline || info.nDataType != code)
                continue;
            const int id = IdOf(info);
            for (const StAreaItem& model : models)
                if (model.modelId == id) {
                    add(ShortDiscipline(m_conditions.discipline) + L"—" + model.unitName + L"(" + model.modelName +
                        L"—" + name + L")");
                    ids.push_back(id);
                    break;
                }
        }
    if (m_sources.logByProjList) m_sources.logByProjList(text, ids);
}

}  // namespace ResourceModule

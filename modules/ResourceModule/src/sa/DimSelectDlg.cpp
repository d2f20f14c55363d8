#include "DimSelectDlg.h"

#include <algorithm>
#include <set>

#include "DataTypes.h"
#include "ProjAttrSelectDlg.h"
#include "Reservoir/FunctionLog.h"
#include "Report/ReportShow.h"
#include "Reservoir/IProjMng.h"
#include "Waypoints/Waypoints.h"
#include "uikit/Prompter.h"

namespace ResourceModule {

using uikit::Rect;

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
    s.historyFolders = [] { return HistoryFolders{GetWaypoints()->GetAnalyseHistoryDir(), GetWaypoints()->GetTemplateDir()}; };
    return s;
}

CDimSelectDlg::CDimSelectDlg(SASources sources)
    : Dialog(IDD, L"资源分析"), m_sources(std::move(sources)), m_propertyLabel(0, L"工程性质："), m_disciplineLabel(0, L"专业："),
      m_dataTypeLabel(0, L"数据类型："), m_timeLabel(0, L"时间:"), m_dash(0, L"-"), m_objectLabel(0, L"对象:"),
      m_historyGroup(IDC_HISTORY_GROUP, L"分析历史"), m_propertyText(IDC_PROPERTIES), m_objectText(IDC_OBJECTS),
      m_chooseProperties(IDC_CHOOSE_PROPERTIES, L"...."), m_chooseObjects(IDC_CHOOSE_OBJECTS, L"...."),
      m_run(IDC_RUN, L"开始分析>>"), m_manage(IDC_MANAGE, L"管理"), m_discipline(IDC_DISCIPLINE), m_dataType(IDC_DATA_TYPE),
      m_history(IDC_HISTORY), m_noLimit(IDC_NO_LIMIT, L"不限"), m_start(IDC_START_DATE), m_end(IDC_END_DATE)
{
    SetInitialSize(uikit::DialogUnitsToPixels(300, 160));
    SetResizable(false);
    // The controls' places in dialog units: left, top, width, height.
    const struct {
        uikit::Window* control;
        int x, y, cx, cy;
    } places[] = {
        {&m_propertyLabel, 10, 12, 45, 10},  {&m_propertyText, 58, 10, 200, 14},  {&m_chooseProperties, 262, 10, 28, 14},
        {&m_disciplineLabel, 10, 32, 45, 10}, {&m_discipline, 58, 30, 232, 14},    {&m_dataTypeLabel, 10, 52, 45, 10},
        {&m_dataType, 58, 50, 232, 14},       {&m_timeLabel, 10, 72, 45, 10},      {&m_start, 58, 70, 90, 14},
        {&m_dash, 151, 72, 6, 10},            {&m_end, 160, 70, 90, 14},           {&m_noLimit, 256, 71, 34, 12},
        {&m_objectLabel, 10, 92, 45, 10},     {&m_objectText, 58, 90, 200, 14},    {&m_chooseObjects, 262, 90, 28, 14},
        {&m_historyGroup, 10, 114, 45, 10},   {&m_history, 58, 112, 150, 14},      {&m_manage, 212, 112, 30, 14},
        {&m_run, 228, 136, 62, 16},
    };
    for (const auto& place : places) {
        place.control->Create(this);
        place.control->MoveWindow(uikit::DialogUnitsToPixels(place.x, place.y, place.cx, place.cy));
    }
    m_propertyText.SetReadOnly();
    m_objectText.SetReadOnly();
    m_start.SetFormat(L"yyyy-MM-dd");
    m_end.SetFormat(L"yyyy-MM-dd");

    SetCommandHandler(IDC_NO_LIMIT, [this](int) { OnNoLimit(); });
    m_start.SetDropDownHandler([this] { LogUse(L"选择时间"); });
    m_end.SetDropDownHandler([this] { LogUse(L"选择时间"); });
    m_discipline.SetDropDownHandler([this] { LogUse(L"选择专业"); });
    m_dataType.SetDropDownHandler([this] { LogUse(L"数据类型"); });
    m_history.SetDropDownHandler([this] { LogUse(L"分析历史"); });
    SetCommandHandler(IDC_DISCIPLINE, [this](int) { FillDataTypes(); });
    SetCommandHandler(IDC_DATA_TYPE, [this](int) { m_objectText.SetWindowText(CString()); });
    SetCommandHandler(IDC_CHOOSE_OBJECTS, [this](int) { OnChooseObjects(); });
    SetCommandHandler(IDC_CHOOSE_PROPERTIES, [this](int) { OnChooseProperties(); });
    SetCommandHandler(IDC_RUN, [this](int) { OnRun(); });
    SetCommandHandler(IDC_MANAGE, [this](int) { LogUse(L"分析历史"); });
    SetCommandHandler(IDC_HISTORY, [this](int) {
        const int selection = m_history.GetCurSel();
        const CString name = selection < 0 ? CString() : m_history.GetLBText(selection);
        if (!name.empty() && m_report) m_report->ShowSavedAnalysis(name);
    });

    // The analysis-object library, bound by name from the program folder.
    m_lens = os::LoadModule(L"Lens.dll");
}

CDimSelectDlg::~CDimSelectDlg()
{
    if (m_lens) os::FreeModule(m_lens);
}

void CDimSelectDlg::LogUse(const CString& operation)
{
    if (m_sources.logUse) m_sources.logUse(operation);
}

bool CDimSelectDlg::LoadAnalysisInfo()
{
    std::vector<int> ids;
    std::map<int, CString> disciplines;
    std::map<int, int> positions;
    for (size_t i = 0; i < m_models.size(); ++i) {
        const StAreaItem& model = m_models[i];
        ids.push_back(model.modelId);
        disciplines[model.modelId] = model.kindText;
        positions[model.modelId] = static_cast<int>(i);
    }
    m_infos.clear();
    m_nickNames.clear();
    if (m_sources.nickNames) m_sources.nickNames(m_nickNames);
    if (!m_sources.analysisInfo || !m_sources.analysisInfo(ids, m_infos)) return false;
    for (StSLProjAnalysisInfo& info : m_infos) {
        const int id = static_cast<int>(std::wcstol(info.strProjxyId.c_str(), nullptr, 10));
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

bool CDimSelectDlg::OnInitDialog()
{
    m_selected.clear();
    m_noLimit.SetCheck(1);
    OnNoLimit();
    FillHistory();
    CString text;
    if (m_mode == kCostMode) {
        m_chooseProperties.ShowWindow(false);
        for (const StCostNode& node : m_costNodes) m_selected[node.kindText] = node.kindText;
        for (const auto& [key, name] : m_selected) text += name + L";";
    } else {
        m_chooseProperties.ShowWindow(true);
        for (const AttrNickNameRecord& name : m_nickNames) {
            bool carried = false;
            for (const StSLProjAnalysisInfo& info : m_infos) carried = carried || info.strProjAttr == name.ProjAttr;
            if (!carried) continue;
            m_selected[name.ProjAttr] = name.NickName;
            text += name.NickName + L";";
        }
    }
    while (!text.empty() && text.back() == L';') text.pop_back();
    m_propertyText.SetWindowText(text);
    FillDisciplines();
    return true;
}

void CDimSelectDlg::OnNoLimit()
{
    LogUse(L"选择时间");
    const bool limited = m_noLimit.GetCheck() == 0;
    m_start.EnableWindow(limited);
    m_end.EnableWindow(limited);
}

void CDimSelectDlg::FillHistory()
{
    std::vector<CString> names;
    if (!m_sources.historyFolders || !ReadShownNames(m_sources.historyFolders(), names)) return;
    m_history.ResetContent();
    // A name that is not a plain file name is never joined to the folder.
    for (const CString& name : names)
        if (IsSafeAnalysisName(name)) m_history.AddString(name);
}

void CDimSelectDlg::FillDisciplines()
{
    std::set<CString> captions;
    if (m_mode == kCostMode) {
        captions.insert(kCostDiscipline);
    } else {
        for (const auto& [key, name] : m_selected)
            for (const StSLProjAnalysisInfo& info : m_infos)
                if (info.strProjAttr == key) captions.insert(info.strReserved);
    }
    m_discipline.ResetContent();
    m_dataType.ResetContent();
    for (const CString& caption : captions) m_discipline.AddString(caption);
    m_discipline.SetCurSel(captions.empty() ? -1 : 0);
    FillDataTypes();
}

void CDimSelectDlg::FillDataTypes()
{
    const int selection = m_discipline.GetCurSel();
    if (selection < 0) return;
    const CString discipline = m_discipline.GetLBText(selection);
    std::vector<CString> names;
    for (const auto& [key, name] : m_selected) {
        if (m_mode == kCostMode) {
            for (int code = 1; code <= 3; ++code)
                for (const CString& type : m_costDataTypes)
                    if (type == DataTypeCodeText(code)) names.push_back(DataTypeName(code));
        } else {
            for (const StSLProjAnalysisInfo& info : m_infos)
                if (info.strProjAttr == key && info.strReserved == discipline) names.push_back(DataTypeName(info.nDataType));
        }
    }
    m_dataType.ResetContent();
    for (const CString& name : RankDataTypeNames(names)) m_dataType.AddString(name);
    m_dataType.SetCurSel(m_dataType.GetCount() > 0 ? 0 : -1);
}

void CDimSelectDlg::OnChooseObjects()
{
    LogUse(L"选择对象");
    if (m_discipline.GetCurSel() < 0 || m_dataType.GetCurSel() < 0) return;
    // The object dialog lives in the analysis-object library; without it nothing can be chosen.
    if (!m_lens) uikit::MessageBox(L"分析对象库加载失败！", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
}

void CDimSelectDlg::OnChooseProperties()
{
    LogUse(L"选择工程性质");
    CProjAttrSelectDlg dialog(m_sources.nickNames);
    for (const StSLProjAnalysisInfo& info : m_infos)
        if (std::find(dialog.candidates.begin(), dialog.candidates.end(), info.strProjAttr) == dialog.candidates.end())
            dialog.candidates.push_back(info.strProjAttr);
    for (const auto& [key, name] : m_selected) dialog.previousNames.insert(name);
    if (m_sources.nickNames) m_sources.nickNames(m_nickNames);
    if (dialog.DoModal() != uikit::IDOK) return;
    m_selected = dialog.Result();
    CString text;
    for (const AttrNickNameRecord& name : m_nickNames)
        if (m_selected.count(name.ProjAttr)) text += name.NickName + L";";
    while (!text.empty() && text.back() == L';') text.pop_back();
    m_propertyText.SetWindowText(text);
    FillDisciplines();
}

void CDimSelectDlg::OnRun()
{
    if (m_objectText.GetWindowText().empty()) {
        uikit::MessageBox(L"请选择分析对象！", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return;
    }
}

}  // namespace ResourceModule

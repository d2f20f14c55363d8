#include "DimSelectDlg.h"

#include <algorithm>
#include <set>

#include "DataTypes.h"
#include "Lens/Lens.h"
#include "AnalysisHisMngDlg.h"
#include "ProjAttrSelectDlg.h"
#include "Reservoir/FunctionLog.h"
#include "Report/ReportShow.h"
#include "Reservoir/IActionLog.h"
#include "Reservoir/IProjMng.h"
#include "Reservoir/Reservoir.h"
#include "uikit/MainWindow.h"
#include "uikit/Popup.h"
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
    s.analyzer = [] { return TavrelKVX_DA::GetAnalyzer(); };
    s.findCostUnit = [](const CString& nodeId, ZjModelRefRecord& record) { return GetProjMngObj()->FindZjUnitRecord(nodeId, record); };
    s.logByProjIds = [](const CString& text, const std::vector<std::pair<int, int>>& pairs) {
        GetActionLog()->AddOperLogByProjIds(text, pairs);
    };
    s.logByProjList = [](const CString& text, const std::vector<int>& ids) { GetActionLog()->AddOperLogByProjList(text, ids); };
    return s;
}

CMyBCGPGroup::CMyBCGPGroup(int id, const CString& caption) : uikit::GroupBox(id, caption)
{
    SetPaintHook([this](uikit::ItemPainter& painter, const uikit::Rect& client) {
        const CString text = GetWindowText();
        const Rect caption = GetCaptionRect(uikit::Size{client.Width(), client.Height()}, painter.GetTextWidth(text));
        DrawFrame(painter, client, caption);
        painter.DrawText(Rect{caption.left + 2, caption.top, caption.right, caption.bottom}, text, kCaptionColour, false);
    });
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
        {&m_historyGroup, 6, 102, 288, 30},   {&m_history, 14, 113, 194, 14},      {&m_manage, 212, 113, 30, 14},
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
    SetMessageHandler(WM_ANALYSIS_DONE, [this](uintptr_t ok, intptr_t) {
        OnRunEnd(ok == 1);
        return intptr_t{0};
    });
    SetCommandHandler(IDC_MANAGE, [this](int) { OnManageHistory(); });
    SetCommandHandler(IDC_HISTORY, [this](int) {
        const int selection = m_history.GetCurSel();
        const CString name = selection < 0 ? CString() : m_history.GetLBText(selection);
        if (!name.empty() && m_report) m_report->ShowSavedAnalysis(name);
    });

    // The analysis-object library, bound by name from the program folder.
    m_lens = os::LoadModule(kLensLibrary);
    if (m_lens)
        if (auto get = reinterpret_cast<GetLensImplFn>(os::FindSymbol(m_lens, kGetLensImplSymbol))) m_lensObject = get();
}

CDimSelectDlg::~CDimSelectDlg()
{
    JoinWorker();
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

void CDimSelectDlg::OnManageHistory()
{
    LogUse(L"分析历史");
    if (!m_sources.historyFolders) return;
    CAnalysisHisMngDlg manager(m_sources.historyFolders());
    manager.DoModal();
    FillHistory();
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
    if (!m_lensObject) {
        uikit::MessageBox(L"分析对象库加载失败！", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return;
    }
    const CString discipline = m_discipline.GetLBText(m_discipline.GetCurSel());
    const CString dataType = m_dataType.GetLBText(m_dataType.GetCurSel());
    std::vector<std::wstring> ids;
    std::vector<CString> keys;
    if (discipline == kCostDiscipline) {
        for (const StCostNode& node : m_costNodes) ids.push_back(node.id);
    } else {
        // The models and properties of the analysis info that match the choice, each once.
        const int code = DataTypeCode(dataType, discipline);
        for (const StSLProjAnalysisInfo& info : m_infos) {
            if (!m_selected.count(info.strProjAttr) || info.strReserved != discipline || info.nDataType != code) continue;
            if (std::find(ids.begin(), ids.end(), info.strProjxyId) == ids.end()) ids.push_back(info.strProjxyId);
            if (std::find(keys.begin(), keys.end(), info.strProjAttr) == keys.end()) keys.push_back(info.strProjAttr);
        }
    }
    const bool shown = !m_objectText.GetWindowText().empty();
    int kind = AnalysisKind(discipline, dataType);
    m_lensObject->SetDataKind(kind);
    m_lensObject->SetProjIds(ids);
    m_lensObject->SetProjectKeys(keys);
    // A cancelled choice keeps the text, the input and the kind of the last one.
    if (m_lensObject->ShowLensDlg(shown) == 0) return;
    m_lensInput = m_lensObject->GetDAInput(kind);
    m_analysisKind = kind;
    m_objectText.SetWindowText(CutSelectionText(m_lensObject->GetSelectionText()));
    m_objectText.UpdateWindow();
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

void CDimSelectDlg::JoinWorker()
{
    if (m_worker.joinable()) m_worker.join();
}

void CDimSelectDlg::GetSelectedItems(std::vector<StDimFilter>& filters)
{
    filters.clear();
    if (m_conditions.timed) filters.push_back(StDimFilter{L"TimePt", L"<>", {m_conditions.start, m_conditions.end}});
}

namespace {

CString ResultText(int code)
{
    switch (code) {
    case 2: return L"数据分析失败!";
    case 3: return L"网络连接失败，请检查本地网络连接!";
    case 4: return L"获取钢筋数据失败!";
    case 5: return L"获取安装数据失败!";
    case 6: return L"请选择造价工程!";
    case 7: return L"请选择土建工程!";
    case 8: return L"请选择钢筋工程!";
    case 9: return L"请选择安装工程!";
    default: return CString();
    }
}

CString ShortDiscipline(const CString& caption)
{
    static const std::map<CString, CString> words = {{L"造价工程", L"造价"}, {L"土建预算", L"土建"}, {L"钢筋预算", L"钢筋"}, {L"安装预算", L"安装"}};
    const auto word = words.find(caption);
    return word == words.end() ? CString() : word->second;
}

CString Selected(uikit::ComboBox& combo)
{
    return combo.GetCurSel() < 0 ? CString() : combo.GetLBText(combo.GetCurSel());
}

}  // namespace

void CDimSelectDlg::OnRun()
{
    LogUse(L"开始分析");
    if (m_tree) m_tree->SaveOrgTreeState();
    const bool timed = m_noLimit.GetCheck() == 0;
    if (timed && m_start.GetTime() > m_end.GetTime()) {
        uikit::MessageBox(L"时间范围错误(开始时间大于结束时间)，请重新输入！", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return;
    }
    if (m_objectText.GetWindowText().empty()) {
        uikit::MessageBox(L"请选择分析对象！", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return;
    }
    m_inputs.clear();
    m_areas.clear();
    if (m_lensInput) m_inputs.push_back(m_lensInput);
    if (m_tree) {
        if (TavrelKVX_DA::IDAInput* input = m_tree->GetDAInput()) m_inputs.push_back(input);
        if (TavrelKVX_DA::IProjAreaInput* area = m_tree->GetProjAreaInput()) m_areas.push_back(area);
    }
    m_inputs.push_back(this);
    TavrelKVX_DA::IAnalyzer* analyzer = m_sources.analyzer ? m_sources.analyzer() : nullptr;
    if (!analyzer) return;

    // The worker reads this snapshot only, so the controls may change while it runs.
    JoinWorker();
    m_conditions = RunConditions{m_selected, m_infos, m_analysisKind, Selected(m_discipline), Selected(m_dataType),
                           timed && m_analysisKind != 13, m_start.GetTime().Format(L"%Y-%m-%d"), m_end.GetTime().Format(L"%Y-%m-%d")};
    m_run.EnableWindow(false);
    uikit::Window* main = uikit::GetMainWindow();
    uikit::ShowProgressBar(L"正在进行数据分析...", main);
    if (main) main->EnableWindow(false);
    m_working = true;
    m_worker = std::thread([this, analyzer] {
        const int code = DataTypeCode(m_conditions.dataType, m_conditions.discipline);
        std::vector<StSLProjAnalysisInfo> matching;
        std::set<CString> keys;
        for (const StSLProjAnalysisInfo& info : m_conditions.infos)
            if (info.nDataType == code && m_conditions.selected.count(info.strProjAttr)) {
                matching.push_back(info);
                keys.insert(info.strProjAttr);
            }
        analyzer->SetAnalysisInfo(matching);
        const int result = analyzer->RunAnalysis(m_inputs, m_areas, m_conditions.kind, std::vector<CString>(keys.begin(), keys.end()));
        PostMessage(WM_ANALYSIS_DONE, result == 1 ? 1 : 0);
        const CString text = ResultText(result);
        if (!text.empty()) uikit::MessageBox(text, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        m_working = false;
    });
}

void CDimSelectDlg::OnRunEnd(bool ok)
{
    uikit::CloseProgressBar();
    m_run.EnableWindow(true);
    // The main window comes back whatever the result: a failed run leaves the dialog open over it.
    if (uikit::Window* main = uikit::GetMainWindow()) main->EnableWindow(true);
    if (!ok) return;
    if (m_report) m_report->ShowNewAnalysis();
    WriteOperLog();
    EndDialog(uikit::IDOK);
}

void CDimSelectDlg::WriteOperLog()
{
    CString text;
    const auto add = [&text](const CString& item) { text += (text.empty() ? CString() : CString(L"；")) + item; };
    if (m_conditions.discipline == kCostDiscipline) {
        std::vector<std::pair<int, int>> pairs;
        for (const StCostNode& node : m_costNodes) {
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
            if (info.strProjAttr != key || info.strReserved != m_conditions.discipline || info.nDataType != code) continue;
            const int id = static_cast<int>(std::wcstol(info.strProjxyId.c_str(), nullptr, 10));
            for (const StAreaItem& model : m_models)
                if (model.modelId == id) {
                    add(ShortDiscipline(m_conditions.discipline) + L"—" + model.unitName + L"(" + model.modelName + L"—" + name + L")");
                    ids.push_back(id);
                    break;
                }
        }
    if (m_sources.logByProjList) m_sources.logByProjList(text, ids);
}

}  // namespace ResourceModule

/*
 * Runs the dialog that chooses what one import reads, and then the query for it. OnInitDialog
 * fills the controls from the checked unit and takes the discipline's shared cache; the range
 * button opens a popup on freshly fetched trees, and its closing notice turns the cache into the
 * range text. OnOK checks the choices, passes the dialog to the analysis as its filter input, and
 * GetSelectedItems answers from that same cache. Data-layer calls go through the functions in
 * m_sources, which are tested before use because they may be empty.
 */
#include "ImportObjDlg.h"

#include "Intake/IntakeShow.h"
#include "Reservoir/FunctionLog.h"
#include "Reservoir/IProjMng.h"
#include "Reservoir/IProjTreeData.h"
#include "uikit/DialogUnits.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

using namespace uikit;

namespace IntakeModule {

namespace {

constexpr const wchar_t* kCaption = L"提示";
constexpr const wchar_t* kFailed = L"服务调用失败！";
constexpr const wchar_t* kModelAttribute = L"SLMD";  // the model's own attribute: its data types

// The structure-tree kinds each discipline's popup fetches, in fetch order.
const std::vector<int>& TreeKinds(Discipline discipline)
{
    // OpenPopup reads its trees by these numbers from a map. A kind missing here would get past
    // the check for failed fetches and reach the popup as a null tree.
    static const std::vector<int> civil{3, 4}, rebar{10, 9}, install{8, 5, 6, 7}, none;
    return discipline == kCivil ? civil : discipline == kRebar ? rebar : discipline == kInstall ? install : none;
}

const wchar_t* TreeFailure(Discipline discipline)
{
    // Whatever is neither civil nor rebar gets the installation text; OnRangeButton keeps
    // kNoDiscipline from coming this far.
    return discipline == kCivil   ? L"土建工程信息获取失败！"
           : discipline == kRebar ? L"钢筋工程信息获取失败！"
                                  : L"安装工程信息获取失败！";
}

}  // namespace

FunctionUseRecord FunctionUseOf(const CString& operation, int projectId)
{
    FunctionUseRecord record;
    record.functionGroup = kModuleText;
    record.function = operation;
    if (projectId != 0) record.operDeptIds.push_back(projectId);
    return record;
}

ImportSources ImportSources::FromDataLayer()
{
    // Each function asks for its service when it is called, so building the sources does not touch
    // the data layer yet.
    ImportSources s;
    s.logUse = [](const CString& operation, int projectId) {
        GetFunctionLogMgrInterface()->AddFunctionLog(FunctionUseOf(operation, projectId));
    };
    s.propertyNames = [](std::vector<CString>& names) { GetPropertyModule()->GetAttrNames2(names); };
    s.propertyCode = [](const CString& name) { return GetPropertyModule()->GetAttrName(name); };
    s.propertyName = [](const CString& code) { return GetPropertyModule()->GetAttrNickName(code); };
    s.inverseStatuses = [](const std::vector<int>& ids, std::vector<InverseStatusRecord>& statuses) {
        return GetIntakeInterface()->GetSLProjInverseStatus(ids, statuses);
    };
    s.dataTypes = [](int modelId, const CString& propertyCode, std::vector<CString>& names) {
        return GetIntakeInterface()->GetSLProjDataType(modelId, propertyCode, names);
    };
    s.checkInverse = [](int modelId, const CString& code, bool& editing) {
        return GetIntakeInterface()->CheckInverseStatus(modelId, code, editing);
    };
    s.setInverse = [](const InverseStatusRecord& status, bool& result) {
        return GetIntakeInterface()->SetSLProjInverseStatus(status, result);
    };
    s.structTree = [](int kind, int modelId) { return GetProjTreeDataObj()->GetStructTree(kind, modelId); };
    s.analysis = [] { return TavrelKVX_DA::GetIntakeAnalysis(); };
    return s;
}

int DataKindOf(Discipline discipline, const CString& dataType)
{
    struct Row {
        Discipline discipline;
        const wchar_t* name;
        int kind;
    };
    // The same name has another number in each discipline: "清单" is 15 for civil, 6 for rebar and
    // 10 for installation. Both columns must therefore match.
    static const Row rows[] = {
        {kCivil, L"清单", 15},
        {kCivil, L"定额", 16},
        {kCivil, L"实物量(清单)", 17},
        {kCivil, L"实物量(定额)", 18},
        {kRebar, L"清单", 6},
        {kRebar, L"定额", 7},
        {kRebar, L"实物量(汇总)", 8},
        {kRebar, L"实物量(接头)", 9},
        {kInstall, L"清单", 10},
        {kInstall, L"定额", 11},
        {kInstall, L"实物量(汇总)", 12},
        {kInstall, L"实物量(配件)", 13},
        {kInstall, L"实物量(超高)", 14},
    };
    for (const Row& row : rows)
        if (row.discipline == discipline && dataType == row.name) return row.kind;
    // OnOK takes 0 as no data type chosen, so no row may use it.
    return 0;
}

CImportObjDlg::CImportObjDlg(ImportSources sources)
    : Dialog(IDD, L"选择导入对象"), m_sources(std::move(sources)), m_projectLabel(0, L"工程名称:"),
      m_modelLabel(0, L"选择模型:"), m_propertyLabel(0, L"选择性质:"), m_dataTypeLabel(0, L"数据类型:"),
      m_rangeLabel(0, L"选择范围:"), m_project(IDC_PROJECT), m_range(IDC_RANGE), m_models(IDC_MODEL),
      m_properties(IDC_PROPERTY), m_dataTypes(IDC_DATA_TYPE), m_rangeButton(IDC_RANGE_BUTTON, L">>"),
      m_ok(IDOK, L"确定"), m_cancel(IDCANCEL, L"取消")
{
    SetInitialSize(DialogUnitsToPixels(200, 136));
    SetResizable(false);
    // Each row holds a control, its left and top, and its width and height, in dialog units. The
    // right-hand controls end together at 190 of the 200 units, such as 52 + 138 and 164 + 26.
    CreateAtDialogUnits(*this, {
                                   {&m_projectLabel, 10, 12, 40, 10},
                                   {&m_project, 52, 10, 138, 14},
                                   {&m_modelLabel, 10, 32, 40, 10},
                                   {&m_models, 52, 30, 138, 14},
                                   {&m_propertyLabel, 10, 52, 40, 10},
                                   {&m_properties, 52, 50, 138, 14},
                                   {&m_dataTypeLabel, 10, 72, 40, 10},
                                   {&m_dataTypes, 52, 70, 138, 14},
                                   {&m_rangeLabel, 10, 92, 40, 10},
                                   {&m_range, 52, 90, 108, 14},
                                   {&m_rangeButton, 164, 90, 26, 14},
                                   {&m_ok, 84, 114, 50, 15},
                                   {&m_cancel, 140, 114, 50, 15},
                               });
    m_project.SetReadOnly();
    m_range.SetReadOnly();

    // Opening a list only logs the use; the command handlers below do the refreshing. A property
    // change refills the data types and leaves the range, while a model change clears the range
    // too.
    m_models.SetDropDownHandler([this] { LogUse(L"选择模型"); });
    m_properties.SetDropDownHandler([this] { LogUse(L"选择性质"); });
    m_dataTypes.SetDropDownHandler([this] { LogUse(L"数据类型"); });
    SetCommandHandler(IDC_MODEL, [this](int) { OnModelChange(); });
    SetCommandHandler(IDC_PROPERTY, [this](int) { FillDataTypes(); });
    SetCommandHandler(IDC_RANGE_BUTTON, [this](int) { OnRangeButton(); });
}

CImportObjDlg::~CImportObjDlg()
{
    // Popups still open go with the dialog; their notices find nothing left to do.
    std::map<int, std::shared_ptr<CRangePopup>> popups;
    // The swap empties m_popups first, so a closing notice that arrives meanwhile cannot erase
    // from the map being walked. The local map keeps the popups alive until the loop is done.
    popups.swap(m_popups);
    for (auto& entry : popups) entry.second->SetOwner(nullptr, nullptr, false);
}

void CImportObjDlg::LogUse(const CString& operation)
{
    // Calling an empty std::function throws, so a source without logging is skipped here.
    if (m_sources.logUse) m_sources.logUse(operation, m_projectId);
}

void CImportObjDlg::Warn(const CString& text) { MessageBox(text, kCaption, MB_OK | MB_ICONWARNING); }

bool CImportObjDlg::OnInitDialog()
{
    Dialog::OnInitDialog();
    // A popup left from the last run goes now.
    for (auto& entry : m_popups) entry.second->SetOwner(nullptr, nullptr, false);
    m_popups.clear();
    // The same object serves run after run, and the early returns below must not leave the last
    // run's unit, model or cache in place.
    m_discipline = kNoDiscipline;
    m_hasModel = false;
    m_cache = nullptr;
    m_unit = StAreaNode();
    m_model = StAreaItem();
    m_propertyCode.Empty();
    m_project.SetWindowText(CString());
    m_range.SetWindowText(CString());
    m_rangeButton.SetWindowText(L">>");
    m_models.ResetItems();
    m_properties.ResetItems();
    m_properties.SetMarked({});
    m_dataTypes.ResetItems();
    if (!m_tree) return true;

    const int kind = m_tree->GetActiveTreeKind();
    if (kind == 1) {
        MessageBox(L"暂不支持造价工程！", kCaption, MB_OK | MB_ICONWARNING);
        EndDialog(IDCANCEL);
        return true;
    }
    // Tree kinds other than 1 and 2 leave the dialog open with its lists empty.
    if (kind != 2) return true;
    std::vector<StAreaNode> units;
    m_tree->GetCheckedAreaNodes(units);
    // No checked unit is refused just like several.
    if (units.size() != 1) {
        MessageBox(L"请选择单个单位工程!", CString(), MB_OK | MB_ICONWARNING);
        EndDialog(IDCANCEL);
        return true;
    }
    std::vector<int> ids;
    m_tree->GetCheckedProjects(ids);
    if (!ids.empty()) m_projectId = ids.front();

    m_unit = units.front();
    m_project.SetWindowText(m_unit.name);
    m_discipline = DisciplineOf(m_unit.kindText);
    // An unknown kind text gives a null cache, which is why the later uses of m_cache test it
    // first.
    m_cache = CCondtionFactory::Instance().GetCache(m_discipline);

    for (const StAreaItem& model : m_unit.models) m_models.AddItem(model.modelName);
    if (m_models.GetCount() > 0) m_models.SetCurSel(0);
    // PickModel goes by the text of the model list, so the first entry has to be selected before.
    PickModel();

    std::vector<CString> names;
    if (m_sources.propertyNames) m_sources.propertyNames(names);
    for (const CString& name : names) m_properties.AddItem(name);
    if (m_properties.GetCount() > 0) m_properties.SetCurSel(0);
    // These two calls need the picked model, and the data types also depend on the selected
    // property, so they come after both lists are filled.
    MarkProcessing();
    FillDataTypes();
    // Drops the range an earlier run left in the shared cache; the model id PickModel has just set
    // survives.
    if (m_cache) m_cache->Reset();
    return true;
}

void CImportObjDlg::PickModel()
{
    const CString name = m_models.GetText();
    // The model is matched by its shown name. Without a match, m_model and m_hasModel stay as they
    // were.
    for (const StAreaItem& model : m_unit.models)
        if (model.modelName == name) {
            m_model = model;
            m_hasModel = true;
        }
    // The whole-model filter is built from this id, so the cache has to follow each change of
    // model.
    if (m_hasModel && m_cache) m_cache->SetModelId(m_model.modelId);
}

void CImportObjDlg::MarkProcessing()
{
    // Without a model nothing is asked.
    if (!m_hasModel || !m_sources.inverseStatuses) return;
    std::vector<InverseStatusRecord> statuses;
    m_sources.inverseStatuses({m_model.modelId}, statuses);
    std::vector<CString> marked;
    // Statuses carry property codes while the list shows names, so each code with status 2 is
    // translated before it is marked.
    for (const InverseStatusRecord& status : statuses)
        if (status.Status == 2 && m_sources.propertyName) marked.push_back(m_sources.propertyName(status.Attr));
    // Runs for an empty list too, which clears the marks of the model chosen before.
    m_properties.SetMarked(std::move(marked));
    m_properties.RedrawWindow();
}

void CImportObjDlg::FillDataTypes()
{
    // Emptied before the test, so a unit without a model does not keep old entries.
    m_dataTypes.ResetItems();
    if (!m_hasModel || !m_sources.dataTypes) return;
    // The model's own data types (its attribute "SLMD"), whichever property is chosen.
    const CString property = m_properties.GetText();
    std::vector<CString> names;
    m_sources.dataTypes(m_model.modelId, kModelAttribute, names);
    // With "模型" chosen, the names 清单, 定额 and 实物量(汇总) shrink to the first two; other properties
    // show all three.
    const bool modelProperty = property == L"模型";
    for (const CString& name : names)
        if (!modelProperty || name == L"清单" || name == L"定额") m_dataTypes.AddItem(name);
    if (m_dataTypes.GetCount() > 0) m_dataTypes.SetCurSel(0);
}

void CImportObjDlg::OnModelChange()
{
    // The model comes first because the marks and the data types are asked for by its id.
    PickModel();
    if (m_properties.GetCount() > 0) m_properties.SetCurSel(0);
    MarkProcessing();
    FillDataTypes();
    // The range was picked in the former model's trees, so its text and its cached records are
    // dropped together.
    m_range.SetWindowText(CString());
    if (m_cache) m_cache->Reset();
}

void CImportObjDlg::OnRangeButton()
{
    LogUse(L"选择范围");
    if (m_discipline != kNoDiscipline) OpenPopup();
    m_rangeButton.SetWindowText(L"<<");
}

void CImportObjDlg::OpenPopup()
{
    const int modelId = m_hasModel ? m_model.modelId : 0;
    ShowProgressBar(L"正在获取工程信息...", 0);
    std::map<int, TavrelQX_Tree::NodeTree> trees;
    for (int kind : TreeKinds(m_discipline))
        trees[kind] = m_sources.structTree ? m_sources.structTree(kind, modelId) : nullptr;
    // Closed before the check, so the early return cannot leave the progress bar standing.
    CloseProgressBar();
    // One missing tree is enough to give up; an empty structTree source ends here as well.
    for (const auto& tree : trees)
        if (!tree.second) {
            Warn(TreeFailure(m_discipline));
            return;
        }

    std::shared_ptr<CRangePopup> popup;
    if (m_discipline == kCivil) {
        auto civil = std::make_shared<CTJTreeDlg>();
        civil->SetTrees(trees[3], trees[4]);
        popup = civil;
    } else if (m_discipline == kRebar) {
        auto rebar = std::make_shared<CGJTreeDlg>();
        // The arguments follow the popup's own order, not the fetch order: kinds 10 and 9 are
        // fetched, then passed as 9 and 10.
        rebar->SetTrees(trees[9], trees[10]);
        popup = rebar;
    } else {
        auto install = std::make_shared<CAZTreeDlg>();
        install->SetTrees(trees[8], trees[5], trees[6], trees[7]);
        popup = install;
    }
    // The map holds the reference that keeps the popup alive after this function returns, under
    // the key its closing notice brings back.
    m_popups[popup->GetKey()] = popup;
    const Rect button = m_rangeButton.GetWindowRect();
    const Rect dialog = GetWindowRect();
    // The button's rectangle is in the dialog's client pixels until the dialog is on screen.
    const bool onScreen = button.left >= dialog.left && button.right <= dialog.right && button.top >= dialog.top;
    // The popup opens 5 pixels right of the button. With the dialog at (400, 200) and client
    // values right 285 and top 135, the corner is (690, 335); on screen the button ends at 685,
    // which gives 690 again.
    const Point corner =
        onScreen ? Point{button.right + 5, button.top} : Point{dialog.left + button.right + 5, dialog.top + button.top};
    popup->SetPosition(corner.x, corner.y);
    // Mode, model and owner are set before Create, so they are in place when the window is built.
    popup->SetMode(kPartRange);
    popup->SetModelId(modelId);
    popup->SetOwner(this, this, IsCostTabActive());
    popup->Create(this);
}

CRangePopup* CImportObjDlg::FindPopup(int key) const
{
    // The map stays the owner, so the returned pointer must not be kept beyond the popup's
    // closing.
    auto found = m_popups.find(key);
    return found == m_popups.end() ? nullptr : found->second.get();
}

void CImportObjDlg::OnPopupClosed(int key)
{
    auto found = m_popups.find(key);
    // A repeated notice, or one sent during teardown, ends here.
    if (found == m_popups.end()) return;
    // The popup is still inside its own closing: its object goes once that has returned.
    std::shared_ptr<CRangePopup> closing = found->second;
    m_popups.erase(found);
    // The empty function's only job is its captured copy of the pointer: the object lives at least
    // until the queued function is destroyed.
    PostToUiThread([closing] {});
    // Starts empty, so the field shows the new range alone, or nothing when no partition is
    // checked.
    CString text;
    if (m_cache) m_cache->GetRangeText(text);
    m_range.SetWindowText(text);
    m_rangeButton.SetWindowText(L">>");
}

void CImportObjDlg::GetSelectedItems(std::vector<StDimFilter>& filters)
{
    // The analysis reaches this through m_inputs during the query. Without a cache no filter is
    // added.
    if (m_cache) m_cache->GetConditions(filters);
}

void CImportObjDlg::OnOK()
{
    // The failed checks below return with the dialog still open for another try; only the final
    // status step closes it.
    m_dataKind = DataKindOf(m_discipline, m_dataTypes.GetText());
    if (m_dataKind == 0) return Warn(L"数据类型未选择！");
    m_propertyCode = m_sources.propertyCode ? m_sources.propertyCode(m_properties.GetText()) : CString();
    const int modelId = m_hasModel ? m_model.modelId : 0;
    bool editing = false;
    // editing is read only after the call has succeeded; a missing function counts as a failed
    // call.
    if (!m_sources.checkInverse || !m_sources.checkInverse(modelId, m_propertyCode, editing)) return Warn(kFailed);
    if (editing) return Warn(L"此工程性质正在编辑中！");
    // This test also covers the use of m_cache after the query.
    if (!m_cache || !m_cache->IsComplete()) return Warn(L"有分类未选择！");

    // The analysis is fetched once and used again in later runs.
    if (!m_analysis && m_sources.analysis) m_analysis = m_sources.analysis();
    if (!m_analysis) return Warn(kFailed);
    ShowProgressBar(L"正在查询数据...", 0);
    const std::vector<CString> codes{m_propertyCode};
    // assign replaces the inputs of an earlier run, so the dialog is listed exactly once.
    m_inputs.assign(1, this);
    TavrelKVX_DA::ImportQueryInfo info;
    info.projectId = m_projectId;
    info.modelId = modelId;
    info.unitProjName = m_model.unitName;
    info.propertyCode = m_propertyCode;
    info.discipline = m_model.kindText;
    info.modelName = m_model.modelName;
    m_analysis->SetQueryInfo(info);
    // Only 1 counts as success. From here on, each way out has to close the progress bar.
    if (m_analysis->Query(m_inputs, m_dataKind, codes) != 1) {
        CloseProgressBar();
        return Warn(kFailed);
    }
    if (!m_analysis->HasData()) {
        CloseProgressBar();
        return Warn(L"当前选择范围内没有数据，请重新选择！");
    }
    // Done only once data is known to exist, so an empty or failed query leaves the import
    // window's lists alone.
    m_cache->ApplyToImport(m_show);
    InverseStatusRecord status;
    // Takes the model id, the same id MarkProcessing asks the statuses by.
    status.ProjId = modelId;
    status.Attr = m_propertyCode;
    status.Status = 1;
    bool result = false;
    const bool called = m_sources.setInverse && m_sources.setInverse(status, result);
    CloseProgressBar();
    // The call must succeed and also report true. By now the import lists are already replaced, so
    // a failure closes the dialog with IDCANCEL.
    if (called && result) return EndDialog(IDOK);
    Warn(kFailed);
    EndDialog(IDCANCEL);
}

}  // namespace IntakeModule

#include "DimSelectDlg.h"

#include <algorithm>
#include <initializer_list>
#include <set>

#include "AnalysisHisMngDlg.h"
#include "DataTypes.h"
#include "Lens/Lens.h"
#include "ProjAttrSelectDlg.h"
#include "Report/ReportShow.h"
#include "uikit/MainWindow.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"

namespace ResourceModule {

using uikit::Rect;

CMyBCGPGroup::CMyBCGPGroup(int id, const CString& caption) : uikit::GroupBox(id, caption)
{
    SetPaintHook([this](uikit::ItemPainter& painter, const uikit::Rect& client) {
        const CString text = GetWindowText();
        const Rect caption = GetCaptionRect(uikit::Size{client.Width(), client.Height()}, painter.GetTextWidth(text));
        DrawFrame(painter, client, caption);
        painter.DrawText(Rect{caption.left + 2, caption.top, caption.right, caption.bottom}, text, kCaptionColour,
                         false);
    });
}

namespace {

// The template's geometry (dialog units), each a floor: the window 300 x 160; the labels 45 wide, 10 in;
// the fields from 58 to 290, 14 high, the "...." buttons 28 wide beside theirs; the dates 90 wide; the
// rows 20 apart; the group "分析历史" with its history (194) and "管理" (30); "开始分析>>" 62 x 16 at the
// bottom right. The toolkit's fields are taller than 14 units, so the rows stand apart by a gap, not a pitch.
constexpr uikit::Size kDimSelectSize = uikit::DialogUnitsToPixels(300, 160);
constexpr uikit::Size kDimLabelSize = uikit::DialogUnitsToPixels(45, 10);
constexpr int kDimFieldHeight = uikit::DialogUnitsToPixels(0, 14).cy;
constexpr uikit::Size kChooseSize = uikit::DialogUnitsToPixels(28, 14);
constexpr uikit::Size kDateSize = uikit::DialogUnitsToPixels(90, 14);
constexpr uikit::Size kHistorySize = uikit::DialogUnitsToPixels(194, 14);
constexpr uikit::Size kManageSize = uikit::DialogUnitsToPixels(30, 14);
constexpr uikit::Size kRunSize = uikit::DialogUnitsToPixels(62, 16);
constexpr int kBesideLabel = uikit::DialogUnitsToPixels(3, 0).cx;
constexpr int kDimRowGap = uikit::Line::kGap;
constexpr int kDimEdge = uikit::DialogUnitsToPixels(10, 0).cx - uikit::Dialog::kLineEdge;

}  // namespace

CDimSelectDlg::CDimSelectDlg(SASources sources)
    : Dialog(IDD, L"资源分析"), m_selection(std::move(sources)), m_propertyLabel(0, L"工程性质："),
      m_disciplineLabel(0, L"专业："), m_dataTypeLabel(0, L"数据类型："), m_timeLabel(0, L"时间:"), m_dash(0, L"-"),
      m_objectLabel(0, L"对象:"), m_historyGroup(IDC_HISTORY_GROUP, L"分析历史"), m_propertyText(IDC_PROPERTIES),
      m_objectText(IDC_OBJECTS), m_chooseProperties(IDC_CHOOSE_PROPERTIES, L"...."),
      m_chooseObjects(IDC_CHOOSE_OBJECTS, L"...."), m_run(IDC_RUN, L"开始分析>>"), m_manage(IDC_MANAGE, L"管理"),
      m_discipline(IDC_DISCIPLINE), m_dataType(IDC_DATA_TYPE), m_history(IDC_HISTORY), m_noLimit(IDC_NO_LIMIT, L"不限"),
      m_start(IDC_START_DATE), m_end(IDC_END_DATE)
{
    SetInitialSize(kDimSelectSize);
    SetResizable(false);
    for (uikit::Window* w : std::initializer_list<uikit::Window*>{
             &m_propertyLabel, &m_propertyText, &m_chooseProperties, &m_disciplineLabel, &m_discipline,
             &m_dataTypeLabel, &m_dataType, &m_timeLabel, &m_start, &m_dash, &m_end, &m_noLimit, &m_objectLabel,
             &m_objectText, &m_chooseObjects, &m_historyGroup, &m_history, &m_manage, &m_run})
        w->Create(this);
    using uikit::Line;
    const auto row = [](uikit::Window& label, Line fields) {
        return Line::Across(kBesideLabel).Add(label, {0, false, kDimLabelSize}).Add(std::move(fields), {1, true});
    };
    const uikit::Fit field{1, false, {0, kDimFieldHeight}};
    const uikit::Fit choose{0, false, kChooseSize};
    const uikit::Fit date{0, false, kDateSize};
    SetLayout(
        Line::Down(kDimRowGap)
            .Add(row(m_propertyLabel, Line::Across().Add(m_propertyText, field).Add(m_chooseProperties, choose)),
                 {0, true})
            .Add(row(m_disciplineLabel, Line::Across().Add(m_discipline, field)), {0, true})
            .Add(row(m_dataTypeLabel, Line::Across().Add(m_dataType, field)), {0, true})
            .Add(row(m_timeLabel,
                     Line::Across().Add(m_start, date).Add(m_dash).Add(m_end, date).AddStretch().Add(m_noLimit)),
                 {0, true})
            .Add(row(m_objectLabel, Line::Across().Add(m_objectText, field).Add(m_chooseObjects, choose)), {0, true})
            .Add(Line::Across()
                     .Add(m_history, {0, false, kHistorySize})
                     .Add(m_manage, {0, false, kManageSize})
                     .AddStretch()
                     .InGroup(m_historyGroup),
                 {0, true})
            .Add(Line::Across().AddStretch().Add(m_run, {0, false, kRunSize}), {0, true})
            .Margin(kDimEdge));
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
        if (auto get = reinterpret_cast<GetLensImplFn>(os::FindSymbol(m_lens, kGetLensImplSymbol)))
            m_lensObject = get();
}

CDimSelectDlg::~CDimSelectDlg()
{
    JoinWorker();
    if (m_lens) os::FreeModule(m_lens);
}

bool CDimSelectDlg::OnInitDialog()
{
    m_noLimit.SetCheck(1);
    OnNoLimit();
    FillHistory();
    m_chooseProperties.ShowWindow(m_selection.mode != kCostMode);
    m_propertyText.SetWindowText(m_selection.SelectStartingProperties());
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
    if (!m_selection.Sources().historyFolders) return;
    CAnalysisHisMngDlg manager(m_selection.Sources().historyFolders());
    manager.DoModal();
    FillHistory();
}

void CDimSelectDlg::FillHistory()
{
    std::vector<CString> names;
    const SASources& sources = m_selection.Sources();
    if (!sources.historyFolders || !ReadShownNames(sources.historyFolders(), names)) return;
    m_history.ResetContent();
    // A name that is not a plain file name is never joined to the folder.
    for (const CString& name : names)
        if (IsSafeAnalysisName(name)) m_history.AddString(name);
}

void CDimSelectDlg::FillDisciplines()
{
    const std::set<CString> captions = m_selection.Disciplines();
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
    m_dataType.ResetContent();
    for (const CString& name : m_selection.DataTypeNames(m_discipline.GetLBText(selection))) m_dataType.AddString(name);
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
    CDimSelection::Objects objects = m_selection.ObjectsFor(discipline, dataType);
    const bool shown = !m_objectText.GetWindowText().empty();
    int kind = AnalysisKind(discipline, dataType);
    m_lensObject->SetDataKind(kind);
    m_lensObject->SetProjIds(objects.ids);
    m_lensObject->SetProjectKeys(objects.keys);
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
    CProjAttrSelectDlg dialog(m_selection.Sources().nickNames);
    dialog.candidates = m_selection.PropertyCandidates();
    dialog.previousNames = m_selection.SelectedNames();
    m_selection.ReloadNickNames();
    if (dialog.DoModal() != uikit::IDOK) return;
    m_propertyText.SetWindowText(m_selection.TakeProperties(dialog.Result()));
    FillDisciplines();
}

void CDimSelectDlg::JoinWorker()
{
    if (m_worker.joinable()) m_worker.join();
}

void CDimSelectDlg::GetSelectedItems(std::vector<StDimFilter>& filters)
{
    // Appended: the analyzer gathers the conditions of all its inputs in one list.
    for (StDimFilter& filter : m_selection.TimeFilters()) filters.push_back(std::move(filter));
}

namespace {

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
        uikit::MessageBox(L"时间范围错误(开始时间大于结束时间)，请重新输入！", L"提示",
                          uikit::MB_OK | uikit::MB_ICONWARNING);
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
    // Fetched at the first start and kept for the dialog's later runs.
    if (!m_analyzer && m_selection.Sources().analyzer) m_analyzer = m_selection.Sources().analyzer();
    TavrelKVX_DA::IAnalyzer* const analyzer = m_analyzer;
    if (!analyzer) return;

    // The worker reads this snapshot only, so the controls may change while it runs.
    JoinWorker();
    m_selection.TakeConditions({m_selection.SelectedProperties(), m_selection.AnalysisInfos(), m_analysisKind,
                                Selected(m_discipline), Selected(m_dataType), timed && m_analysisKind != 13,
                                m_start.GetTime().Format(L"%Y-%m-%d"), m_end.GetTime().Format(L"%Y-%m-%d")});
    // The object library's dialog asks the services the analysis asks (the libraries and item lists of
    // the kind) through the same service objects, one call at a time each, and its choice rewrites the
    // object input the worker reads: its button waits with the start button for the run's end.
    m_run.EnableWindow(false);
    m_chooseObjects.EnableWindow(false);
    uikit::Window* main = uikit::GetMainWindow();
    uikit::ShowProgressBar(L"正在进行数据分析...", main);
    if (main) main->EnableWindow(false);
    m_working = true;
    m_worker = std::thread([this, analyzer] {
        const int result = m_selection.Analyse(*analyzer, m_inputs, m_areas);
        PostMessage(WM_ANALYSIS_DONE, result == 1 ? 1 : 0);
        const CString text = CDimSelection::ResultText(result);
        if (!text.empty()) uikit::MessageBox(text, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        m_working = false;
    });
}

void CDimSelectDlg::OnRunEnd(bool ok)
{
    uikit::CloseProgressBar();
    m_run.EnableWindow(true);
    m_chooseObjects.EnableWindow(true);
    // The main window comes back whatever the result: a failed run leaves the dialog open over it.
    if (uikit::Window* main = uikit::GetMainWindow()) main->EnableWindow(true);
    if (!ok) return;
    if (m_report) m_report->ShowNewAnalysis();
    m_selection.WriteOperLog();
    EndDialog(uikit::IDOK);
}

}  // namespace ResourceModule

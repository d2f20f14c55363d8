/*
 * Shows the analysis as a printable table under a strip of commands for table kind, title, output,
 * columns and prices. Init builds the controls, report, viewer and event proxy once; after that
 * RefreshReport loads the template that fits the shared data and Start lets the viewer run it,
 * which raises the events the proxy answers. Two flags steer reloading: m_noTemplate, which also
 * makes most strip commands do nothing, and m_rebarTemplate, set while a rebar template is loaded.
 * A change of table kind goes through the owner, so that the chart page follows.
 */
#include "Report/ReportShowDlg.h"

#include <cstdlib>
#include <fstream>

#include "CommonKit/LogRecord.h"
#include "CommonKit/SoapFault.h"
#include "PriceIntake/PriceIntake.h"
#include "Report/ChartDataTransfer.h"
#include "Report/DataTransfer.h"
#include "Report/PicPrepare.h"
#include "Report/ReportColumnCatalog.h"
#include "Report/ReportColumnSetting.h"
#include "Report/ReportEvent.h"
#include "Report/ReportRights.h"
#include "Report/ReportShow.h"
#include "Report/TitleSetDlg.h"
#include "ReportCommon/ExportPlace.h"
#include "ReportKit/Generated.h"
#include "Reservoir/FunctionLog.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/Profile.h"
#include "uikit/Dialog.h"

namespace {

constexpr uikit::Colour kViewerBack = 0xF3E3D7;
constexpr std::uint32_t kGridLine = 0xC0C0C0;

// The strip's controls as the template places them, in dialog units: x of each, all at y 5, 50 x 15
// (the combo 56 wide).
constexpr int kStripTop = 5;
constexpr int kStripControlHeight = 15;
constexpr int kStripButtonWidth = 50;
constexpr int kKindWidth = 56;
constexpr int kKindX = 2;
constexpr int kSaveX = 63;
constexpr int kTitleX = 118;
constexpr int kPreviewX = 173;
constexpr int kPrintX = 228;
constexpr int kExportX = 283;
constexpr int kColumnsX = 338;
constexpr int kUnitPriceX = 393;

// Turns a strip position into pixels. The places leave 5 units between neighbours: the combo ends
// at 2 + 56 = 58 before kSaveX 63, and that button ends at 63 + 50 = 113 before kTitleX 118.
uikit::Rect StripRect(int x, int width = kStripButtonWidth)
{
    return uikit::DialogUnitsToPixels(x, kStripTop, width, kStripControlHeight);
}

// When set, PriceIntake returns this and does not touch the library. It is borrowed, not owned.
IPriceIntake* g_intakeStandIn = nullptr;

// The library's object, bound once; null (and logged) while the library is not installed.
IPriceIntake* PriceIntake()
{
    if (g_intakeStandIn) return g_intakeStandIn;
    static os::ModuleHandle module = nullptr;
    static GetPriceIntakeInterfaceFn entry = nullptr;
    // A failure leaves entry null, so the next call tries again; a module that did load is kept
    // and only the symbol is looked up anew.
    if (!entry) {
        if (!module) module = os::LoadModule(kPriceIntakeLibrary);
        if (module)
            entry = reinterpret_cast<GetPriceIntakeInterfaceFn>(os::FindSymbol(module, kGetPriceIntakeInterfaceSymbol));
    }
    if (!entry) {
        TKVX_TOOLBOX::WriteLogRecord(L"修改单价：单价导入尚未安装 " + os::LastModuleError());
        return nullptr;
    }
    return entry();
}

}  // namespace

CReportShowDlg::CReportShowDlg() : uikit::FormView(IDD), m_data(GetDataTransfer()) {}

CReportShowDlg::~CReportShowDlg()
{
    // Disconnect needs the pointer, so it comes before the reset. The proxy is shared, and the
    // reset drops only this page's reference.
    if (m_proxy) m_proxy->Disconnect();
    m_proxy.reset();
    // The rebar reports' picture preparer goes with the page (the next rebar report makes it again).
    CPicPrepare::Release();
}

uikit::Button* CReportShowDlg::AddButton(std::unique_ptr<uikit::Button>& slot, int id, const wchar_t* text, int x)
{
    // The slot owns the button, and filling it again destroys the one it held. The returned
    // pointer is only borrowed.
    slot = std::make_unique<uikit::Button>(id, text);
    slot->Create(this);
    slot->MoveWindow(StripRect(x));
    slot->SetFont(L"微软雅黑", 12, 400, false, 134);
    return slot.get();
}

// Runs its body once. m_initialised is set at the very end, and RefreshReport, ClearReport and
// SelectTableKind do nothing before that, so they never meet a half-built page.
void CReportShowDlg::Init()
{
    if (m_initialised) return;
    m_kind = std::make_unique<uikit::ComboBox>(IDC_KIND);
    m_kind->Create(this);
    m_kind->MoveWindow(StripRect(kKindX, kKindWidth));
    m_kind->SetFont(L"微软雅黑", 12, 400, false, 134);
    AddButton(m_save, IDC_SAVE, L"保存", kSaveX);
    AddButton(m_title, IDC_TITLE, L"表头设置", kTitleX);
    AddButton(m_preview, IDC_PREVIEW, L"预览", kPreviewX);
    AddButton(m_print, IDC_PRINT, L"打印", kPrintX);
    m_export = std::make_unique<uikit::MenuButton>(IDC_EXPORT, L"输出");
    m_export->Create(this);
    m_export->MoveWindow(StripRect(kExportX));
    m_export->SetFont(L"微软雅黑", 12, 400, false, 134);
    m_export->GetMenu().AppendMenu(0, ReportCommands::ID_EXPORT_EXCEL, L"EXCEL文件");
    m_export->GetMenu().AppendMenu(0, ReportCommands::ID_EXPORT_PDF, L"PDF文件");
    m_export->GetMenu().AppendMenu(0, ReportCommands::ID_EXPORT_WORD, L"WORD文件");
    AddButton(m_columns, IDC_COLUMNS, L"显示设置", kColumnsX);
    // In the dialog's own font: the button font is the other buttons'.
    m_unitPrice = std::make_unique<uikit::Button>(IDC_UNIT_PRICE, L"修改单价");
    m_unitPrice->Create(this);
    m_unitPrice->MoveWindow(StripRect(kUnitPriceX));
    // Kept hidden while the page is built; the end of Init decides whether it shows.
    m_unitPrice->ShowWindow(false);
    FillKinds();

    // The report has to exist before the proxy is given it and connected to it.
    m_report = report::Report::Create();
    m_viewer = std::make_unique<reportview::ReportViewer>(IDC_VIEWER);
    m_viewer->InitialSettings(false, true, kViewerBack, 0);
    m_viewer->Create(this);
    m_proxy = std::make_shared<CReportEventProxy>();
    m_proxy->SetReport(m_report);
    CGridppReportEventImpl::Connect(m_proxy, m_report);

    SetCommandHandler(IDC_KIND, [this](int) { OnKindChange(); });
    SetCommandHandler(IDC_SAVE, [this](int) { OnSave(); });
    SetCommandHandler(IDC_TITLE, [this](int) {
        if (m_noTemplate) return;
        LogUse();
        OnEditTitle(false);
    });
    SetCommandHandler(IDC_PREVIEW, [this](int) { OnPreview(); });
    SetCommandHandler(IDC_PRINT, [this](int) { OnPrint(); });
    SetCommandHandler(IDC_EXPORT, [this](int) { OnExport(); });
    SetCommandHandler(IDC_COLUMNS, [this](int) { OnColumns(); });
    SetCommandHandler(IDC_UNIT_PRICE, [this](int) { OnPriceImport(); });
    SetMessageHandler(uikit::WM_SIZE, [this](uintptr_t, intptr_t size) {
        // WM_SIZE carries the width in the low 16 bits and the height in the next 16: 0x02580320
        // gives 0x0320 = 800 by 0x0258 = 600.
        Layout(static_cast<int>(size & 0xFFFF), static_cast<int>((size >> 16) & 0xFFFF));
        return 0;
    });
    // Lays out once by hand, so the viewer need not wait for the next size message.
    const uikit::Rect r = GetWindowRect();
    Layout(r.Width(), r.Height());
    m_unitPrice->ShowWindow(ReportCommands::ShowsUnitPriceButton());
    m_initialised = true;
}

void CReportShowDlg::Layout(int width, int height)
{
    if (!m_viewer) return;
    // Until the page is first wide enough the viewer waits hidden: at the toolkit's default size
    // (20 x 20) its scroll bars have no room, and the toolkit complains of each.
    if (width <= 200) {
        // Only a viewer that was never placed is hidden. Once placed, it keeps its last position
        // when the page becomes too narrow.
        if (!m_viewerPlaced) m_viewer->ShowWindow(false);
        return;
    }
    // Shown before it is moved: showing lays the page out again, which would undo the place.
    if (!m_viewerPlaced) m_viewer->ShowWindow(true);
    m_viewerPlaced = true;
    m_viewer->MoveWindow(uikit::Rect{0, kStripHeight, width, height});
}

// The position in the list is the table kind: OnKindChange stores the selected index as the kind
// and SetCurSel takes the kind as an index. New entries must therefore follow the values of the
// kind constants. At most one third entry is added, depending on the analysis type and on the
// price right or IsSingle.
void CReportShowDlg::FillKinds()
{
    m_kind->ResetContent();
    m_kind->AddString(L"对比表");
    m_kind->AddString(L"汇总表");
    const int type = m_data->GetAnalyseType();
    if ((type == kAnalyseZjqd || type == kAnalyseZjde) && ReportRights::HoldsPriceRight())
        m_kind->AddString(L"费用组成表");
    else if (type == kAnalyseGjWeight && m_data->IsSingle() == 0) m_kind->AddString(L"汇总表(规格)");
    m_kind->SetCurSel(m_data->GetTableKind());
}

// Records the same group and function whichever command calls it, and does nothing when there is
// no log manager.
void CReportShowDlg::LogUse()
{
    FunctionUseRecord use;
    use.functionGroup = L"资源分析";
    use.function = L"表单操作";
    if (IQXFunctionLogMgr* log = GetFunctionLogMgrInterface()) log->AddFunctionLog(use);
}

// Reads the analysis type and table kind from m_data, so both must be set before the call. The
// title texts come with the template, and callers put the current ones in afterwards.
void CReportShowDlg::LoadTemplate()
{
    const CString path =
        GetWaypoints()->GetReportTemplateDir() + ReportTemplateOf(m_data->GetAnalyseType(), m_data->GetTableKind());
    m_report.LoadFromFile(path);
    m_report.SetOption(report::kOptionFitColumnsToWidth);
    m_viewer->SetReport(m_report);
    report::DetailGrid grid = m_report.DetailGrid();
    if (grid) {
        grid.SetLineColors(kGridLine, kGridLine);
        grid.SetLineWidths(1.0, 1.0);
        grid.TitleRow().SetOption(report::kSectionOptionRepeat, true);
    }
    // Follows the grid settings above, so that the viewer takes up the template with them already
    // made.
    m_viewer->ApplyTemplate();
}

// Runs the report in the viewer, then, if the environment variable named by kDumpVariable holds a
// file name, writes a dump of the result there. Unset or empty means no dump.
void CReportShowDlg::Start()
{
    m_viewer->Start();
    const char* dump = std::getenv(kDumpVariable);
    if (!dump || !*dump) return;
    std::shared_ptr<const report::Generated> shown = m_viewer->GetShown();
    // The file is replaced on each run. If the viewer has nothing to show it ends up empty instead
    // of keeping the previous dump.
    std::ofstream(dump, std::ios::binary | std::ios::trunc) << (shown ? report::Dump(*shown) : std::string());
}

// Headers count from 1: the first goes with the title, the second with the description, and each
// is hidden when its text is empty so that it leaves no blank band. Templates with fewer headers
// or without these text items are accepted.
void CReportShowDlg::SetTitleAndDesc(const CString& title, const CString& desc)
{
    if (m_report.HeaderCount() >= 1) m_report.Header(1).SetVisible(!title.IsEmpty());
    if (m_report.HeaderCount() >= 2) m_report.Header(2).SetVisible(!desc.IsEmpty());
    if (report::TextItem item = m_report.TextItemByName(L"Title")) item.SetText(title);
    if (report::TextItem item = m_report.TextItemByName(L"Desc")) item.SetText(desc);
}

// Reads the text from the report itself, not from m_data; without a report or a Title item it is
// empty.
CString CReportShowDlg::GetTitleText() const
{
    report::TextItem item = m_report ? m_report.TextItemByName(L"Title") : report::TextItem();
    return item ? item.GetText() : CString();
}

CString CReportShowDlg::GetDescText() const
{
    report::TextItem item = m_report ? m_report.TextItemByName(L"Desc") : report::TextItem();
    return item ? item.GetText() : CString();
}

// Reloads the template only when needed. Rebar analyses reload on each refresh, since their file
// depends on type and table kind. The others keep what is loaded, unless the page was cleared or
// last held a rebar template.
void CReportShowDlg::RefreshReport()
{
    if (!m_initialised || !m_data) return;
    // After a price import the table is only run again; template, title texts and kind list stay
    // as they are.
    if (m_priceRefresh) {
        Start();
        return;
    }
    if (m_data->IsNotRebarAnalysis()) {
        // ClearReport has already stopped the viewer and reset the report, so loading is enough
        // here.
        if (m_noTemplate) {
            LoadTemplate();
            m_noTemplate = false;
        }
        // The rebar template still sits in the report and must go before another is loaded.
        if (m_rebarTemplate) {
            m_viewer->Stop();
            m_report.Reset();
            LoadTemplate();
            m_noTemplate = false;
        }
        m_rebarTemplate = false;
    } else {
        m_viewer->Stop();
        m_report.Reset();
        LoadTemplate();
        m_noTemplate = false;
        m_rebarTemplate = true;
    }
    SetTitleAndDesc(m_data->GetTitle(), m_data->GetDesc());
    m_unitPrice->ShowWindow(false);
    FillKinds();
    Start();
}

// Does nothing when already cleared. The combo goes back to its first entry, but the table kind in
// m_data is left alone.
void CReportShowDlg::ClearReport()
{
    if (!m_initialised || m_noTemplate) return;
    m_kind->SetCurSel(0);
    m_viewer->Stop();
    m_report.Reset();
    m_noTemplate = true;
    m_rebarTemplate = false;
    RedrawWindow();
}

void CReportShowDlg::SelectTableKind(int kind)
{
    if (!m_initialised || m_noTemplate) return;
    m_kind->SetCurSel(kind);
    // Must precede the loading and the start: the template name and the proxy's choice of handler
    // both read the kind from m_data.
    m_data->SetTableKind(kind);
    // Outside the rebar analyses the template does not change with the kind, so running it again
    // is enough. For rebar the kind picks the file: contrast and summary load different ones, and
    // the title texts have to be set again after the reload.
    if (m_data->IsNotRebarAnalysis()) {
        Start();
        return;
    }
    m_viewer->Stop();
    m_report.Reset();
    LoadTemplate();
    SetTitleAndDesc(m_data->GetTitle(), m_data->GetDesc());
    Start();
}

// Sets the type to 0, which SaveLastReport takes as nothing to save.
void CReportShowDlg::ResetDetail()
{
    m_data->SetAnalyseType(0);
    if (m_unitPrice) m_unitPrice->ShowWindow(ReportCommands::ShowsUnitPriceButton());
}

// Stores the new kind in both data objects and leaves the redrawing to the owner, whose SelectView
// calls back into SelectTableKind here and updates the charts as well.
void CReportShowDlg::OnKindChange()
{
    if (m_noTemplate) return;
    const int kind = m_kind->GetCurSel();
    m_data->SetTableKind(kind);
    const bool rebarSpec = m_data->GetAnalyseType() == kAnalyseGjWeight && kind == kTableFund;
    // The charts have no kind of their own for the rebar table by specification: m_data keeps
    // kTableFund while the chart data gets kTableSummary.
    CChartDataTransfer::Instance()->SetTableKind(rebarSpec ? kTableSummary : kind);
    if (m_owner) m_owner->SelectView(kind);
}

// Returns false only when the dialog was not confirmed, which makes OnSave stop; confirming
// unchanged texts still returns true. With checkName the dialog also tests the title as a file
// name.
bool CReportShowDlg::OnEditTitle(bool checkName)
{
    const CString title = GetTitleText();
    const CString desc = GetDescText();
    CTitleSetDlg dialog;
    dialog.SetTitle(title);
    dialog.SetDescription(desc);
    dialog.SetCheckName(checkName);
    if (dialog.DoModal() != uikit::IDOK) return false;
    const CString newTitle = dialog.GetTitle();
    const CString newDesc = dialog.GetDescription();
    // Running the report again is spared when neither text changed.
    if (newTitle != title || newDesc != desc) {
        SetTitleAndDesc(newTitle, newDesc);
        m_data->SetTitle(newTitle);
        m_data->SetDesc(newDesc);
        Start();
    }
    return true;
}

void CReportShowDlg::OnSave()
{
    if (m_noTemplate) return;
    LogUse();
    if (!OnEditTitle(true)) return;
    const CString title = GetTitleText();
    m_data->SetTitle(title);
    m_data->SetDesc(GetDescText());
    // Table and chart data are stored under the same name, because ShowSavedAnalysis loads both by
    // one name.
    m_data->SaveAnalysis(title);
    CChartDataTransfer::Instance()->SaveChartInfo(title);
    // The pointer belongs to the local title and ends with this method; a receiver that needs the
    // text longer has to copy it.
    TKVX_TOOLBOX::SendMainWindowMessage(WM_ANALYSIS_SAVED, 0, reinterpret_cast<intptr_t>(title.GetString()));
}

void CReportShowDlg::OnPreview()
{
    if (m_noTemplate) return;
    m_viewer->PrepareOutput();
    m_report.PrintPreview(report::kPreviewFitPage, true, true);
}

void CReportShowDlg::OnPrint()
{
    if (m_noTemplate) return;
    LogUse();
    m_viewer->PrepareOutput();
    m_report.Print(true);
}

void CReportShowDlg::OnExport()
{
    if (m_noTemplate) return;
    // The menu closed without a pick exports nothing (it is no PDF).
    const int command = m_export->GetMenuResult();
    if (command != ReportCommands::ID_EXPORT_EXCEL && command != ReportCommands::ID_EXPORT_PDF &&
        command != ReportCommands::ID_EXPORT_WORD)
        return;
    // Logged after the test above, so closing the menu is not counted as a use, though cancelling
    // the file dialog later still is.
    LogUse();
    const int type = ReportCommands::ExportFormatOf(command);
    const wchar_t* extension = type == report::kExportWorkbook   ? L".xls"
                               : type == report::kExportRichText ? L".doc"
                                                                 : L".pdf";
    // Each way on from here ends at UnprepareExport, whether the options are missing, the dialog
    // is cancelled or the file is refused. Keep early returns out of this stretch.
    report::ExportOptions options = m_report.PrepareExport(type);
    if (options) {
        options.SetFileName(ReportCommon::ExportFolder() + L"Export" + extension);
        if (type == report::kExportWorkbook) {
            options.ExcelOptions().SetSwitch1(false);
            options.ExcelOptions().SetSwitch2(true);
            options.ExcelOptions().SetSwitch3(false);
        } else if (type == report::kExportRichText) {
            options.WordOptions().SetSwitch1(false);
            options.WordOptions().SetSwitch2(true);
        }
        if (options.ShowDialog()) {
            const CString file = options.GetFileName();
            if (ReportCommon::ConfirmExportFile(file)) m_report.Export(true);
        }
    }
    m_report.UnprepareExport();
}

void CReportShowDlg::OnColumns()
{
    if (m_noTemplate) return;
    LogUse();
    // Refreshes only when EditColumns returns true.
    if (GetReportColumnSetting()->EditColumns()) RefreshReport();
}

// Passing null goes back to the installed library.
void CReportShowDlg::SetPriceIntakeForTests(IPriceIntake* intake) { g_intakeStandIn = intake; }

// Hands the shown rows, values and projects to the import library and, when its dialog returns 1,
// has the owner show the analysis anew.
void CReportShowDlg::OnPriceImport()
{
    const int type = m_data->GetAnalyseType();
    // The range test depends on the numeric order of the constants: a type inserted between
    // kAnalyseGjqd and kAnalyseAzde would count as priced.
    const bool priced = type == kAnalyseTjqd || type == kAnalyseTjde || (type >= kAnalyseGjqd && type <= kAnalyseAzde);
    if (!priced) return;
    IPriceIntake* intake = PriceIntake();
    if (!intake) return;
    std::vector<TavrelKVX_DA::AnalyseAttr> lines;
    TavrelKVX_DA::LineValueMap values;
    m_data->GetRowsAndValues(lines, values);
    ProjStructList projects;
    m_data->GetProjectList(projects);
    intake->SetAnalysisType(type);
    intake->SetItemKeys(lines);
    intake->SetItemMap(values);
    intake->SetProjects(projects);
    if (intake->ShowImportDlg() != 1) return;
    // Both members matter only during ShowNewAnalysis: RefreshReport then keeps the template, and
    // ArrangePages stays on the report page and puts the kept table kind back after the data is
    // fetched. They must be reset afterwards, or the next new analysis would be treated as a price
    // refresh too.
    m_priceRefresh = true;
    m_keptTableKind = m_kind->GetCurSel();
    if (m_owner) m_owner->ShowNewAnalysis();
    m_keptTableKind = kTableNone;
    m_priceRefresh = false;
}

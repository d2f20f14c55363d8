#include "Scrutiny/AuditReportDlg.h"

#include "ReportCommon/ExportPlace.h"
#include "Scrutiny/AttrKeys.h"
#include "Scrutiny/ReportTitleSetting.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/Profile.h"
#include "uikit/Bitmaps.h"
#include "uikit/Fitting.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"

namespace Scrutiny {

namespace {

// The window's geometry: the design's size, and the viewer filling the client area below the band of
// kReportViewerTop pixels that holds the buttons. In the band the buttons stand in a row from the left, each
// as wide as its text needs, at least kReportButtonWidth ("返回审核管理" kReportCloseWidth).
constexpr uikit::Size kReportUnits{519, 375};
constexpr int kReportViewerTop = 40;
constexpr int kReportButtonsLeft = 10;
constexpr int kReportButtonTop = 8;
constexpr int kReportButtonHeight = 24;
constexpr int kReportButtonWidth = 75;
constexpr int kReportCloseWidth = 100;
constexpr int kReportButtonGap = 8;

}  // namespace

void CReportEvent::OnEvent1()
{
    report::DetailGrid grid = m_report.DetailGrid();
    grid.Columns().RemoveAll();
    grid.Recordset().Fields().RemoveAll();
    if (!m_event) return;
    uikit::ShowProgressBar(kFetching, 0);
    m_event->OnInitialize();
    uikit::CloseProgressBar();
}

void CReportEvent::OnEvent2()
{
    if (m_event) m_event->OnFetchRecord();
}

void CReportEvent::OnEvent23(const report::Object& object)
{
    if (m_event) m_event->OnSectionFormat(object);
}

CAuditReportDlg::CAuditReportDlg(CAuditMediator* owner, int kind, uikit::Window* parent, int reportType)
    : uikit::Dialog(kTemplateId, L"Tavrel Polvane"), m_owner(owner), m_parentWindow(parent), m_kind(kind),
      m_type(reportType)
{
    SetInitialSize(uikit::DialogUnitsToPixels(kReportUnits.cx, kReportUnits.cy));
    uikit::SetWindowIcon(*this, kAuditIcon);
    m_header = std::make_unique<uikit::Button>(IDC_HEADER, L"表头设置");
    m_preview = std::make_unique<uikit::Button>(IDC_PREVIEW, L"预览");
    m_print = std::make_unique<uikit::Button>(IDC_PRINT, L"打印");
    m_export = std::make_unique<uikit::MenuButton>(IDC_EXPORT, L"输出");
    m_sort = std::make_unique<uikit::MenuButton>(IDC_SORT, L"排序");
    m_close = std::make_unique<uikit::Button>(uikit::IDCANCEL, L"返回审核管理");
    m_export->GetMenu().AppendMenu(uikit::MF_STRING, ID_EXPORT_EXCEL, L"EXCEL文件");
    m_export->GetMenu().AppendMenu(uikit::MF_STRING, ID_EXPORT_PDF, L"PDF文件");
    m_export->GetMenu().AppendMenu(uikit::MF_STRING, ID_EXPORT_WORD, L"WORD文件");
    m_sort->GetMenu().AppendMenu(uikit::MF_STRING, ID_SORT_UP, L"升序");
    m_sort->GetMenu().AppendMenu(uikit::MF_STRING, ID_SORT_DOWN, L"降序");
    m_sort->GetMenu().AppendMenu(uikit::MF_STRING, ID_SORT_DEFAULT, L"默认");
    for (uikit::Button* b : Buttons()) b->Create(this);
    PlaceButtons();
    m_viewer = std::make_unique<reportview::ReportViewer>(IDC_VIEWER);
    m_viewer->Create(this);
    SetCommandHandler(IDC_HEADER, [this](int) { EditHeader(); });
    SetCommandHandler(IDC_PREVIEW, [this](int) { Preview(); });
    SetCommandHandler(IDC_PRINT, [this](int) { Print(); });
    SetCommandHandler(IDC_EXPORT, [this](int) { Export(m_export->GetMenuResult()); });
    SetCommandHandler(IDC_SORT, [this](int) { Sort(m_sort->GetMenuResult()); });
    m_viewer->SetClickHandler([this](const report::Object& object) { OnObjectClicked(object); });
    SetMessageHandler(uikit::WM_SIZE, [this](uintptr_t, intptr_t size) {
        Layout(static_cast<int>(size & 0xFFFF), static_cast<int>((size >> 16) & 0xFFFF));
        return 0;
    });
}

CAuditReportDlg::~CAuditReportDlg()
{
    if (m_sink) m_sink->Disconnect();
}

CString CAuditReportDlg::KindLabel() const
{
    return m_kind == 1 ? L"表格数据" : m_kind == 2 ? L"时间/造价曲线" : L"明细报表";
}

uikit::Button& CAuditReportDlg::GetButton(int id)
{
    switch (id) {
    case IDC_HEADER: return *m_header;
    case IDC_PREVIEW: return *m_preview;
    case IDC_PRINT: return *m_print;
    case IDC_EXPORT: return *m_export;
    case IDC_SORT: return *m_sort;
    default: return *m_close;
    }
}

std::vector<uikit::Button*> CAuditReportDlg::Buttons() const
{
    return {m_header.get(), m_preview.get(), m_print.get(), m_export.get(), m_sort.get(), m_close.get()};
}

// A hidden button leaves no gap: without "排序", "返回审核管理" starts where it started.
void CAuditReportDlg::PlaceButtons()
{
    int x = kReportButtonsLeft;
    for (uikit::Button* b : Buttons()) {
        if (!b->IsWindowVisible()) continue;
        const int width =
            std::max(b == m_close.get() ? kReportCloseWidth : kReportButtonWidth, uikit::FittingSizeOf(*b).cx);
        b->MoveWindow(uikit::Rect{x, kReportButtonTop, x + width, kReportButtonTop + kReportButtonHeight});
        x += width + kReportButtonGap;
    }
}

void CAuditReportDlg::Layout(int width, int height)
{
    PlaceButtons();
    m_viewer->MoveWindow(uikit::Rect{0, kReportViewerTop, width, height});
}

bool CAuditReportDlg::OnInitDialog()
{
    // On screen the report belongs to the window it was opened from (else to the one the user works in).
    if (m_parentWindow && m_parentWindow->GetPeer() && !GetPeer()) Realize(m_parentWindow->GetPeer());
    m_report = report::Report::Create();
    // The audit's viewer: its background colour, no toolbar, no row highlight, the reserved switch on.
    m_viewer->InitialSettings(false, false, 0xF3E3D7, 1);
    m_report.LoadFromFile(GetWaypoints()->GetReportTemplateDir() + L"审核分析.grf");
    m_report.SetOption(report::kOptionFitColumnsToWidth);
    ReportInputs inputs;
    inputs.amounts = m_amounts;
    inputs.shares = m_shares;
    inputs.keys = m_keys;
    inputs.timeKeys = m_timeKeys;
    inputs.showArea = m_showArea;
    inputs.rebar = m_rebar;
    m_sink = std::make_shared<CReportEvent>(m_report, MakeReportEvent(m_type, m_area, m_report, m_mediator, inputs));
    CGridppReportEventImpl::Connect(m_sink, m_report);
    m_viewer->SetReport(m_report);
    if (m_type <= kReportOverHeight || m_keys.size() < 2) {
        m_sort->ShowWindow(false);
    }
    if (m_type <= kReportOverHeight) m_title = ReportTitleOf(m_type);
    FillHeaderTexts();
    const uikit::Size size = GetInitialSize();
    Layout(size.cx, size.cy);
    m_viewer->Start();
    // Opened from the audit window, the report comes to the front once it is on screen.
    SetMessageHandler(kRaiseMessage, [this](uintptr_t, intptr_t) {
        ShowAndActivate();
        return 0;
    });
    PostMessage(kRaiseMessage);
    return true;
}

void CAuditReportDlg::FillHeaderTexts()
{
    const CString area =
        m_type == kReportTimeComparison || !m_showArea ? CString() : CString::Formatted(L"建筑面积：%s ㎡", m_area);
    if (report::Section s = m_report.Header(1)) s.SetVisible(!m_title.IsEmpty());
    if (report::Section s = m_report.Header(3)) s.SetVisible(m_showArea);
    if (report::Section s = m_report.Header(4)) s.SetVisible(!m_desc.IsEmpty());
    const CString department = m_projectName.IsEmpty() ? CString::Formatted(L"项目名称：%s", GetUnitProjName())
                                                       : CString::Formatted(L"工程名称：%s", m_projectName);
    const struct {
        const wchar_t* item;
        const CString& text;
    } texts[] = {{L"Department", department}, {L"Title", m_title}, {L"Desc", m_desc}, {L"Area", area}};
    for (const auto& t : texts)
        if (report::TextItem item = m_report.TextItemByName(t.item)) item.SetText(t.text);
}

void CAuditReportDlg::OnObjectClicked(const report::Object& object)
{
    if (m_selected) m_selected.SetBackColor(0xFFFFFF);
    report::Cell cell = object.As<report::Cell>();
    if (!cell) {
        m_selected = report::Cell();
        m_selectedName.Empty();
    } else if (cell.GetText() == L"差值") {
        m_selected = cell;
        m_selectedName = cell.GetColumnName();
        cell.SetBackColor(0xEBEBEB);  // RGB(235, 235, 235)
    } else {
        m_selected = cell;
        m_selectedName.Empty();
    }
    m_viewer->Refresh();
}

void CAuditReportDlg::Sort(int command)
{
    // The menu closed without a pick (or an id it does not have) sorts nothing and keeps the column.
    if (command != ID_SORT_UP && command != ID_SORT_DOWN && command != ID_SORT_DEFAULT) return;
    if (m_selectedName.IsEmpty()) {
        uikit::MessageBox(L"请选择一列差值列！");
        return;
    }
    SortSpec sort;
    if (command == ID_SORT_UP) {
        m_sort->SetWindowText(L"升序");
        sort.direction = SortSpec::kAscending;
    } else if (command == ID_SORT_DOWN) {
        m_sort->SetWindowText(L"降序");
        sort.direction = SortSpec::kDescending;
    } else {
        m_sort->SetWindowText(L"默认");
        sort.direction = SortSpec::kDefault;
    }
    sort.column = m_selectedName;
    if (m_sink && m_sink->GetEvent()) m_sink->GetEvent()->SortByColumn(sort);
    m_selectedName.Empty();
    m_viewer->Refresh();
}

void CAuditReportDlg::EditHeader()
{
    LogFunctionUse(KindLabel(), m_owner ? m_owner->GetUnitProjId() : m_unitProjId);
    auto shown = [this](int section) {
        report::Section s = m_report.Header(section);
        return s && s.GetVisible();
    };
    auto text = [this](const wchar_t* name) {
        report::TextItem item = m_report.TextItemByName(name);
        return item ? item.GetText() : CString();
    };
    CReportTitleSetting settings(
        m_title, JoinHeaderText(shown(2), text(L"Department"), shown(3), text(L"Area"), shown(4), text(L"Desc")));
    if (settings.DoModal() != uikit::IDOK) return;
    m_title = settings.GetTitle();
    const HeaderLines lines = SplitHeaderText(settings.GetText(), shown(3), !m_projectName.IsEmpty());
    m_desc = lines.description;
    const struct {
        const wchar_t* item;
        const CString& text;
    } texts[] = {{L"Department", lines.department}, {L"Title", m_title}, {L"Desc", m_desc}, {L"Area", lines.area}};
    for (const auto& t : texts)
        if (report::TextItem item = m_report.TextItemByName(t.item)) item.SetText(t.text);
    if (report::Section s = m_report.Header(4)) s.SetVisible(!m_desc.IsEmpty());
    if (report::Section s = m_report.Header(1)) s.SetVisible(!m_title.IsEmpty());
    m_viewer->Stop();
    m_viewer->Start();
}

CString CAuditReportDlg::DefaultExportFile(const CString& extension)
{
    return ReportCommon::ExportFolder() + L"export" + extension;
}

void CAuditReportDlg::Export(int command)
{
    // The menu closed without a pick (or an id it does not have) exports nothing.
    if (command != ID_EXPORT_WORD && command != ID_EXPORT_EXCEL && command != ID_EXPORT_PDF) return;
    LogFunctionUse(KindLabel(), m_owner ? m_owner->GetUnitProjId() : m_unitProjId);
    const int type = command == ID_EXPORT_WORD    ? report::kExportRichText
                     : command == ID_EXPORT_EXCEL ? report::kExportWorkbook
                                                  : report::kExportPdf;
    const CString extension = type == report::kExportRichText   ? L".doc"
                              : type == report::kExportWorkbook ? L".xls"
                                                                : L".pdf";
    report::ExportOptions options = m_report.PrepareExport(type);
    options.SetFileName(DefaultExportFile(extension));
    if (type == report::kExportWorkbook) {
        options.ExcelOptions().SetSwitch1(false);
        options.ExcelOptions().SetSwitch2(true);
        options.ExcelOptions().SetSwitch3(false);
    } else if (type == report::kExportRichText) {
        options.WordOptions().SetSwitch1(false);
        options.WordOptions().SetSwitch2(true);
        options.WordOptions().SetSwitch3(true);
    }
    if (options.ShowDialog()) {
        const CString file = options.GetFileName();
        if (ReportCommon::ConfirmExportFile(file)) m_report.Export(true);
    }
    m_report.UnprepareExport();
}

void CAuditReportDlg::Print()
{
    LogFunctionUse(KindLabel(), m_owner ? m_owner->GetUnitProjId() : m_unitProjId);
    m_viewer->Stop();
    m_report.Print(true);
}

void CAuditReportDlg::Preview()
{
    m_viewer->Stop();
    m_report.PrintPreview(3, true, true);
}

}  // namespace Scrutiny

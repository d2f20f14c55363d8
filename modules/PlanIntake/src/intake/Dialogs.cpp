#include "Dialogs.h"

#include "ScheduleReader.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"

namespace planintake {

namespace {
constexpr const wchar_t* kFetching = L"正在获取数据...";
constexpr const wchar_t* kDamagedWorkbook = L"请检查excel是否已损坏，读取数据失败！";
// The spreadsheet dialog's layout rule: the grid 10 pixels in from the left and right, 40 from the top and
// 110 from the bottom, the buttons' tops 45 pixels above the bottom.
constexpr uikit::Size kBindExcelUnits{349, 305};
constexpr int kMargin = 10;
constexpr int kGridTop = 40;
constexpr int kGridBelow = 110;
constexpr int kButtonsUp = 45;
constexpr uikit::Size kButton{75, 24};
constexpr int kOkFromRight = 50;      // beyond two buttons' width
constexpr int kCancelFromRight = 20;  // beyond one button's width
// The label's least width in the strip above the grid.
constexpr int kLabelWidth = 60;
}  // namespace

// ---- CBindExcelDlg ----

CBindExcelDlg::CBindExcelDlg(PlanIntakeData& data)
    : CSheetBindDlg(IDD_BIND_EXCEL, L"识别进度计划"), m_data(data), m_label(0, L"工作表："), m_sheets(IDC_SHEET_LIST),
      m_deleteRows(IDC_DELETE_ROWS, L"删除行"), m_ok(uikit::IDOK, L"确定"), m_cancel(uikit::IDCANCEL, L"取消")
{
    const uikit::Size size = uikit::DialogUnitsToPixels(kBindExcelUnits.cx, kBindExcelUnits.cy);
    SetInitialSize(size);
    // The dialog opens maximised once the sheet is read; the window manager maximises a window that offers it.
    SetMaximizeBox(true);
    for (uikit::Window* w :
         std::initializer_list<uikit::Window*>{&m_label, &m_sheets, &m_grid, &m_deleteRows, &m_ok, &m_cancel})
        w->Create(this);
    SetSheetList(&m_sheets);
    Place(size.cx, size.cy);
    SetMessageHandler(uikit::WM_SIZE, [this](uintptr_t, intptr_t size) {
        Place(static_cast<int>(size & 0xFFFF), static_cast<int>((size >> 16) & 0xFFFF));
        return intptr_t{0};
    });
    SetCommandHandler(IDC_DELETE_ROWS, [this](int) { m_grid.DeleteSelectedRows(); });
}

CBindExcelDlg::~CBindExcelDlg()
{
    // The controls are members and go before the dialog's window: no size change may place them then.
    SetMessageHandler(uikit::WM_SIZE, nullptr);
}

void CBindExcelDlg::Place(int width, int height)
{
    PlaceSheetStrip(m_label, kMargin, kLabelWidth);
    m_grid.MoveWindow(uikit::Rect{kMargin, kGridTop, width - kMargin, height - kGridBelow});
    const int top = height - kButtonsUp;
    auto at = [top](uikit::Window& button, int left) {
        button.MoveWindow(uikit::Rect{left, top, left + kButton.cx, top + kButton.cy});
    };
    at(m_deleteRows, kMargin);
    at(m_ok, width - 2 * kButton.cx - kOkFromRight);
    at(m_cancel, width - kButton.cx - kCancelFromRight);
}

void CBindExcelDlg::LoadSheet(const ExcelSheetData* sheet)
{
    m_grid.SetSheet(sheet);
    m_grid.LoadSheet();
}

bool CBindExcelDlg::OnInitDialog()
{
    if (GetPath().IsEmpty()) {
        EndDialog(uikit::IDCANCEL);
        return true;
    }
    const Opened opened = OpenWorkbook();
    if (opened == Opened::NotRead) uikit::MessageBox(kDamagedWorkbook);
    if (opened != Opened::Ok) {
        EndDialog(uikit::IDCANCEL);
        return true;
    }
    // Shown maximised with the focus on 确定 (a modal dialog comes up in front of its owner).
    m_ok.SetFocus();
    Maximize();
    return false;
}

void CBindExcelDlg::OnOK()
{
    if (!m_grid.IsTaskNameBound()) {
        uikit::MessageBox(L"任务名称列必需选择！", L"");
        return;
    }
    PlanItemList tasks;
    m_grid.CollectTasks(tasks);
    // A sheet whose named rows are all gone gives nothing to import: the plan stays as it is.
    if (tasks.empty()) {
        uikit::MessageBox(L"没有可导入的任务！");
        return;
    }
    m_data.AutoMatch(std::move(tasks));
    EndDialog(uikit::IDOK);
}

// ---- CBindProjectDlg ----

CBindProjectDlg::CBindProjectDlg(PlanIntakeData& data, CString serverTable)
    : Dialog(IDD_BIND_PROJECT, L"识别进度计划 "), m_data(data), m_serverTable(std::move(serverTable))
{
    SetInitialSize(uikit::DialogUnitsToPixels(405, 343));
    m_grid = AddControl(std::make_unique<CProjectGrid>(), 0, 1);
    AddControl(std::make_unique<uikit::Button>(uikit::IDOK, L"确定"), 1);
    AddControl(std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消"), 1);
}

bool CBindProjectDlg::OnInitDialog()
{
    m_grid->InitColumns();
    uikit::ShowProgressBar(kFetching, this);
    m_tasks.clear();
    const bool read = ReadProjectFile(m_path, m_name, m_tasks, m_serverTable);
    if (read) {
        int counter = 1;
        m_grid->FillRows(m_tasks, counter, nullptr);
    }
    uikit::CloseProgressBar();
    return true;
}

void CBindProjectDlg::OnOK()
{
    // An unreadable file, or one without tasks, gives nothing to import: the plan stays as it is.
    if (m_tasks.empty()) {
        uikit::MessageBox(L"没有可导入的任务！");
        return;
    }
    for (const auto& task : m_tasks) m_grid->ApplyBinding(task);
    m_data.AutoMatch(m_tasks);
    EndDialog(uikit::IDOK);
}

// ---- CHandleMatchDlg ----

CHandleMatchDlg::CHandleMatchDlg(PlanIntakeData& data, const CString& caption)
    : Dialog(IDD_HANDLE_MATCH, L"手动匹配进度计划"), m_data(data)
{
    SetInitialSize(uikit::DialogUnitsToPixels(538, 324));
    SetGrowingRow(0);
    m_import = AddControl(std::make_unique<CImportPlanGrid>(data, 17004), 0, 1);
    m_plan = AddControl(std::make_unique<CSoftPlanGrid>(data, 17005), 0, 1);
    m_import->SetNameCaption(caption);
    AddControl(std::make_unique<uikit::StaticText>(0, L"注:左边未匹配任务将会新增\r\n \u3000右边未匹配任务将会删除"),
               1);
    m_match = AddControl(std::make_unique<uikit::Button>(IDC_MATCH, L"匹配"), 2);
    m_unmatch = AddControl(std::make_unique<uikit::Button>(IDC_UNMATCH, L" 取消"), 2);
    AddControl(std::make_unique<uikit::Button>(uikit::IDOK, L"确定"), 2);
    AddControl(std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消"), 2);
    SetCommandHandler(IDC_MATCH, [this](int) { Match(); });
    SetCommandHandler(IDC_UNMATCH, [this](int) { Unmatch(); });
    SetMessageHandler(WM_MATCH_SEL_CHANGED, [this](uintptr_t, intptr_t) {
        UpdateButtons();
        return intptr_t{0};
    });
}

bool CHandleMatchDlg::OnInitDialog()
{
    m_import->InitColumns();
    m_import->FillRows();
    m_import->SetObserver(this);
    m_plan->InitColumns();
    m_plan->FillRows();
    m_plan->SetObserver(this);
    m_match->EnableWindow(false);
    m_unmatch->EnableWindow(false);
    return true;
}

void CHandleMatchDlg::OnGridSelChanged() { PostMessage(WM_MATCH_SEL_CHANGED, 0, 0); }

void CHandleMatchDlg::UpdateButtons()
{
    if (!m_import->IsLeafSelected()) {
        m_plan->HighlightRow(-1);
        m_match->EnableWindow(false);
        m_unmatch->EnableWindow(false);
        return;
    }
    const int m = m_import->GetSelectedMatch();
    m_unmatch->EnableWindow(m != -1);
    m_plan->HighlightRow(m);
    m_match->EnableWindow(m_plan->IsLeafSelected());
}

void CHandleMatchDlg::Match()
{
    if (!m_import->IsLeafSelected() || !m_plan->IsLeafSelected()) return;
    const int a = m_plan->GetSelectedRow();
    const int b = m_import->GetSelectedRow();
    m_import->MatchSelected(a);
    m_plan->MatchSelected(b);
    UpdateButtons();
}

void CHandleMatchDlg::Unmatch()
{
    if (!m_import->IsLeafSelected()) return;
    const int a = m_import->GetSelectedRow();
    const int m = m_import->GetSelectedMatch();
    m_import->Unmatch(m);
    m_plan->Unmatch(a);
    UpdateButtons();
}

void CHandleMatchDlg::OnOK()
{
    PlanItemList importRows, planRows;
    m_import->CollectTasks(importRows);
    m_plan->CollectTasks(planRows);
    m_data.CompleteManually(importRows, planRows);
    EndDialog(uikit::IDOK);
}

}  // namespace planintake

#include "IntakeDlg.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "XkbSWLView.h"

#include "AZConsumptionView.h"
#include "ExcelBindDlg.h"
#include "Intake/ImportPackage.h"
#include "Intake/IntakeEnv.h"
#include "QDDEView.h"
#include "TJConsumptionView.h"
#include "uikit/Application.h"
#include "uikit/Bitmaps.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"

namespace intake {

std::unique_ptr<CBaseView> MakeView(int kind)
{
    switch (kind) {
    case 4:
    case 5:
    case 10:
    case 11:
    case 12:
    case 13: return std::make_unique<CImportQDDEView>();
    case 6:
    case 7: return std::make_unique<CTJConsumptionView>();
    case 8: return std::make_unique<CXkbHZSWLView>();
    case 9: return std::make_unique<CXkbJointSWLView>();
    case 14:
    case 15:
    case 16: return std::make_unique<CAZConsumptionView>();
    default: return nullptr;  // another kind has no view: the dialog opens without one
    }
}

constexpr int kIntakeIcon = 11000;

// The template's geometry, each a floor: 638 x 371 dialog units; the view 10 pixels in, 5 above the buttons
// (50 x 14 units), which stand 13 above the bottom: 新增, 删除 10 right of it and 导入Excel 15 right of that
// at the left, the status (149 units wide) between, 确定 and 取消 10 apart at the right.
constexpr uikit::Size kIntakeSize = uikit::DialogUnitsToPixels(638, 371);
constexpr uikit::Size kIntakeButtonSize = uikit::DialogUnitsToPixels(50, 14);
constexpr int kIntakeStatusWidth = uikit::DialogUnitsToPixels(149, 0).cx;
constexpr int kIntakeButtonGap = 10;
constexpr int kBeforeExcel = 15;
constexpr int kAboveIntakeButtons = 5;
constexpr int kIntakeEdge = 10 - uikit::Dialog::kLineEdge;
constexpr int kUnderIntakeButtons = 13 - 10;

CIntakeDlg::CIntakeDlg() : uikit::Dialog(10007, L"数据导入")
{
    SetInitialSize(kIntakeSize);
    // Resizable: the window manager maximises no window of a fixed size.
    SetResizable(true);
    SetMaximizeBox(true);
    uikit::SetWindowIcon(*this, kIntakeIcon);
    SetKeyFilter(uikit::SwallowEnterAndEscape);
    m_add = std::make_unique<uikit::Button>(kAdd, L"新增");
    m_delete = std::make_unique<uikit::Button>(kDelete, L"删除");
    m_excel = std::make_unique<uikit::Button>(kExcel, L"导入Excel");
    m_ok = std::make_unique<uikit::Button>(kOk, L"确定");
    m_cancel = std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消");
    m_status = std::make_unique<uikit::StaticText>(kStatus, L"Static");
    m_status->SetColours(uikit::Rgb(255, 0, 0), uikit::CLR_DEFAULT);
    m_status->ShowWindow(false);
    for (uikit::Window* w : std::initializer_list<uikit::Window*>{m_add.get(), m_delete.get(), m_excel.get(),
                                                                  m_ok.get(), m_cancel.get(), m_status.get()})
        w->Create(this);
    SetCommandHandler(kOk, [this](int) { Import(); });
    SetCommandHandler(kAdd, [this](int) {
        LogFunctionUse(L"新增条目");
        if (m_view) m_view->AddEntry();
    });
    SetCommandHandler(kDelete, [this](int) {
        LogFunctionUse(L"删除条目");
        if (m_view) m_view->DeleteEntry();
    });
    SetCommandHandler(kExcel, [this](int) { FromWorkbook(); });
}

CIntakeDlg::~CIntakeDlg() = default;

uikit::Button* CIntakeDlg::GetButton(int id) const
{
    switch (id) {
    case kAdd: return m_add.get();
    case kDelete: return m_delete.get();
    case kExcel: return m_excel.get();
    case kOk: return m_ok.get();
    case uikit::IDCANCEL: return m_cancel.get();
    default: return nullptr;
    }
}

void CIntakeDlg::LayOut()
{
    using uikit::Line;
    const uikit::Fit button{0, false, kIntakeButtonSize};
    Line buttons = Line::Across(kIntakeButtonGap);
    buttons.Add(*m_add, button).Add(*m_delete, button).AddSpace(kBeforeExcel - kIntakeButtonGap).Add(*m_excel, button);
    buttons.AddStretch().Add(*m_status, {0, false, {kIntakeStatusWidth, 0}}).AddStretch();
    buttons.Add(*m_ok, button).Add(*m_cancel, button);
    Line whole = Line::Down(kAboveIntakeButtons);
    if (m_view) whole.Add(*m_view, {1, true});
    else whole.AddStretch();
    SetLayout(whole.Add(std::move(buttons), {0, true}).AddSpace(kUnderIntakeButtons).Margin(kIntakeEdge));
}

bool CIntakeDlg::OnInitDialog()
{
    CImportDataMng& data = CImportDataMng::Get();
    m_kind = data.GetDataKind();
    m_header = StImportHeader();
    data.FillHeader(m_header);
    m_view = MakeView(m_kind);
    if (m_view) {
        m_view->SetResponse(this);
        m_view->Create(this);
        m_view->Build();
        m_view->FillRows(0);
        m_view->AdjustLayout();
    }
    const bool billKind = m_kind == 4 || m_kind == 5 || (m_kind >= 10 && m_kind <= 13);
    m_excel->ShowWindow(billKind);
    const bool entries = !(m_kind == 8 || m_kind == 9 || (m_kind >= 14 && m_kind <= 16));
    m_add->ShowWindow(entries);
    m_delete->ShowWindow(entries);
    if (m_header.projAttr == L"SLMD") {
        m_add->EnableWindow(false);
        m_delete->EnableWindow(false);
    }
    auto& priced = GetIntakeEnv().hasPriceRight;
    if (!(priced && priced())) m_excel->ShowWindow(false);
    // Without a view only "取消" works.
    if (!m_view) {
        m_ok->EnableWindow(false);
        m_add->EnableWindow(false);
        m_delete->EnableWindow(false);
        m_excel->EnableWindow(false);
    }
    LayOut();
    return true;
}

void CIntakeDlg::EnableDelete(bool enable)
{
    if (m_header.projAttr == L"SLMD") return;
    m_delete->EnableWindow(enable);
}

void CIntakeDlg::LogFunctionUse(const CString& action)
{
    if (auto& log = GetIntakeEnv().functionLog) log(action, m_header.headerNo, m_header.projectId);
}

void CIntakeDlg::ResetInverseStatus()
{
    if (auto& release = GetIntakeEnv().releaseInverse) release(m_header.projectId, m_header.projAttr);
}

void CIntakeDlg::OnOK()
{
    // Enter is swallowed; IDOK alone does not import.
}

void CIntakeDlg::OnCancel()
{
    // The close box while the import saves: the import ends first, by itself.
    if (m_saving) return;
    ResetInverseStatus();
    EndDialog(uikit::IDCANCEL);
}

void CIntakeDlg::Import()
{
    if (!m_view || m_saving) return;
    if (m_view->IsEditing()) m_view->EndEditItem(true);
    if (!m_view->CheckData()) return;
    uikit::ShowProgressBar(L"正在导入数据中", 0);
    // The tables are written here (they read the grid); the commit, which zips, uploads and waits for the
    // server, runs on a thread of its own while this thread keeps the events going, so the progress
    // box's bar runs. The dialog takes no input meanwhile: no second import, no close.
    m_saving = true;
    EnableWindow(false);
    bool saved = false;
    if (CImportFileBase* writer = m_view->WriteImport()) {
        std::atomic<bool> done{false};
        std::thread commit([&] {
            saved = writer->CommitImport();
            done = true;
        });
        while (!done) {
            uikit::PumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        commit.join();
    }
    EnableWindow(true);
    m_saving = false;
    if (saved) {
        if (auto& log = GetIntakeEnv().operationLog) log(m_header.projectId, m_header.projAttr);
        uikit::CloseProgressBar();
        EndDialog(uikit::IDOK);
        return;
    }
    ResetInverseStatus();
    uikit::CloseProgressBar();
    uikit::MessageBox(L"导入失败！", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
}

void CIntakeDlg::FromWorkbook()
{
    LogFunctionUse(L"导入Excel");
    uikit::OpenFileRequest request;
    request.filter = L"Excel 97-2003 工作簿(*.xls)|*.xls|Excel 工作簿(*.xlsx)|*.xlsx|";
    request.defaultExt = L"*.xls";
    // The name check's box has no caption in this library.
    const CString path = uikit::ChooseExistingFile(request, CString());
    if (path.IsEmpty() || !m_view) return;
    m_view->CommitData();
    CExcelBindDlg bind(this, path);
    if (bind.DoModal() != uikit::IDOK) return;
    m_view->LoadData();
    m_view->FillRows(1);
    m_view->AdjustLayout();
    m_status->SetWindowText(L"");
    m_status->ShowWindow(true);
}

}  // namespace intake

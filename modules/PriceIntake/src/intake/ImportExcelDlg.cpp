#include "ImportExcelDlg.h"

#include <filesystem>

#include "Analyzer/Analyzer.h"
#include "ExcelBindDlg.h"
#include "Reservoir/IPriceMng.h"
#include "Reservoir/IProjMng.h"
#include "Reservoir/ProjectRecords.h"
#include "uikit/Prompter.h"

namespace priceintake {

namespace {

// The first client size (a floor: the grid's columns widen the window) and the buttons' least size.
constexpr uikit::Size kPriceFirstSize{960, 600};
constexpr uikit::Size kPriceButtonSize{90, 25};

}  // namespace

PriceSinks PriceSinks::Default()
{
    // A series without a processed version had nothing analysed: 0 names no project, so the server
    // refuses the list rather than store a price on another project.
    auto versionOf = [](int series) {
        const ProjectRecord* version = GetProjMngObj()->FindProcessedUnitProj(series);
        return version ? version->ProjId : 0;
    };
    return PriceSinks{[] { return GetPriceUpdateInterface(); }, [] { return TavrelKVX_DA::GetPriceFleshHandle(); },
                      versionOf};
}

CImportExcelDlg::CImportExcelDlg(PriceSinks sinks)
    : Dialog(IDD, L"修改单价"), m_sinks(std::move(sinks)), m_holder(IDC_GRID_HOLDER), m_match(IDC_MATCH, L"Static"),
      m_update(IDC_UPDATE, L"确定"), m_cancel(uikit::IDCANCEL, L"取消"), m_import(IDC_IMPORT, L"导入Excel"),
      m_clear(IDC_CLEAR, L"清除")
{
    SetInitialSize(kPriceFirstSize);
    for (uikit::Window* w :
         std::initializer_list<uikit::Window*>{&m_holder, &m_match, &m_update, &m_cancel, &m_import, &m_clear})
        w->Create(this);
    // The grid takes the placeholder's room in the dialog's line (LayOut); the placeholder stays hidden.
    m_holder.ShowWindow(false);
    m_match.SetColours(uikit::Rgb(255, 0, 0), uikit::CLR_DEFAULT);
    // Neither Enter nor Esc closes the dialog; the grid has them first.
    SetKeyFilter(uikit::SwallowEnterAndEscape);
    SetCommandHandler(IDC_IMPORT, [this](int) { OnImport(); });
    SetCommandHandler(IDC_CLEAR, [this](int) { OnClear(); });
    SetCommandHandler(IDC_UPDATE, [this](int) { OnUpdate(); });
}

CImportExcelDlg::~CImportExcelDlg() = default;

uikit::Button& CImportExcelDlg::Button(int id)
{
    for (uikit::Button* b : {&m_update, &m_cancel, &m_import, &m_clear})
        if (b->GetDlgCtrlID() == id) return *b;
    return m_cancel;
}

// Laid out from its contents (the design gives no places): the grid takes the room above the row of
// buttons, where the match message stands between the two pairs, as wide as its text needs.
void CImportExcelDlg::LayOut()
{
    using uikit::Line;
    const uikit::Fit button{0, false, kPriceButtonSize};
    Line buttons = Line::Across();
    buttons.Add(m_import, button).Add(m_clear, button);
    // Shown or hidden, the message leaves the last two at the right edge.
    buttons.Add(m_match).AddStretch().Add(m_update, button).Add(m_cancel, button);
    Line whole = Line::Down();
    if (m_grid) whole.Add(*m_grid, {1, true});
    SetLayout(whole.Add(std::move(buttons), {0, true}));
}

bool CImportExcelDlg::OnInitDialog()
{
    m_data.imported.clear();
    m_updates.clear();
    // A new grid at every opening, in the placeholder's room; the last run's grid leaves the line before
    // it goes.
    std::unique_ptr<CExcelReportGrid> last = std::move(m_grid);
    LayOut();
    last.reset();
    m_grid = std::make_unique<CExcelReportGrid>(m_data);
    m_grid->Create(this);
    LayOut();
    m_grid->InitColumns();
    m_grid->FillRows(false);
    m_match.ShowWindow(false);
    return true;
}

void CImportExcelDlg::OnImport()
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    uikit::OpenFileRequest request;
    request.filter = L"Excel 97-2003 工作簿(*.xls)|*.xls|Excel 工作簿(*.xlsx)|*.xlsx||";
    request.defaultExt = L"*.xls";
    const CString path = uikit::ChooseExistingFile(request, CString());
    if (!error) std::filesystem::current_path(current, error);
    if (path.empty()) return;
    CExcelBindDlg binding;
    binding.SetPath(path);
    if (binding.DoModal() != uikit::IDOK) return;
    m_data.imported.clear();
    for (const ExcelPriceRow& row : binding.Rows()) m_data.imported[row.code].push_back(row);
    m_grid->FillRows(true);
    m_match.SetWindowText(m_data.matchMessage);
    m_match.ShowWindow(true);
    UpdateWindow();
}

void CImportExcelDlg::OnClear()
{
    if (uikit::MessageBox(L"确定清除已修改的单价数据？", L"提示", uikit::MB_OKCANCEL) != uikit::IDOK) return;
    m_grid->FillRows(false);
    m_match.ShowWindow(false);
}

void CImportExcelDlg::OnUpdate()
{
    TavrelKVX_DATA::IPriceMng* prices = m_sinks.prices ? m_sinks.prices() : nullptr;
    m_updates.clear();
    m_grid->CollectChanges(m_updates);
    std::vector<ProjPriceItem> sent = m_updates;
    TavrelKVX_DA::IReportPriceFlesh* flesh = m_sinks.flesh ? m_sinks.flesh() : nullptr;
    if (m_updates.empty()) {
        EndDialog(uikit::IDOK);
        return;
    }
    if (m_data.kind == 4 && flesh) flesh->PreparePrices(m_updates);
    if (m_data.kind == 4) sent = m_updates;
    // The report keys its entries by series ("<series>$<column>"); the server keeps prices per version.
    std::vector<ProjPriceItem> stored = m_updates;
    if (m_sinks.versionOf)
        for (ProjPriceItem& item : stored) item.projId = m_sinks.versionOf(item.projId);
    bool ok = false;
    switch (m_data.kind) {
    case 4:
    case 9:
    case 11: ok = prices && prices->UpdateProjQDPrice(stored); break;
    case 5:
    case 10:
    case 12: ok = prices && prices->UpdateProjDEPrice(stored); break;
    default: break;
    }
    if (ok && flesh) flesh->RefreshPrices(sent);
    uikit::MessageBox(ok ? L"更新成功！" : L"更新失败！", L"提示", uikit::MB_OK | uikit::MB_ICONINFORMATION);
    EndDialog(ok ? uikit::IDOK : uikit::IDCANCEL);
}

}  // namespace priceintake

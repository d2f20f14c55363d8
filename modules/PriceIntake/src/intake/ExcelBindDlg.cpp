#include "ExcelBindDlg.h"

#include <initializer_list>

namespace priceintake {

namespace {
// The first client size (the template's is not given); the layout rule places the controls at any size.
constexpr uikit::Size kFirstSize{800, 500};
// The grid's margins: left and right, above it (the sheet list's strip) and below it (the buttons').
constexpr int kSideMargin = 10;
constexpr int kGridTop = 40;
constexpr int kGridBottom = 30;
constexpr uikit::Size kButton{75, 24};
constexpr int kButtonGap = 5;
// The label's least width in the strip above the grid.
constexpr int kLabelWidth = 85;
}  // namespace

CExcelBindDlg::CExcelBindDlg()
    : CSheetBindDlg(IDD_EXCEL_BIND, L"导入Excel数据"), m_label(0, L"选择工程表："), m_holder(IDC_BIND_GRID_HOLDER),
      m_sheets(IDC_SHEET_LIST), m_ok(uikit::IDOK, L"确定"), m_cancel(uikit::IDCANCEL, L"取消")
{
    SetInitialSize(kFirstSize);
    for (uikit::Window* w :
         std::initializer_list<uikit::Window*>{&m_label, &m_holder, &m_sheets, &m_grid, &m_ok, &m_cancel})
        w->Create(this);
    m_holder.ShowWindow(false);
    SetSheetList(&m_sheets);
    Place(kFirstSize.cx, kFirstSize.cy);
    SetMessageHandler(uikit::WM_SIZE, [this](uintptr_t, intptr_t size) {
        Place(static_cast<int>(size & 0xFFFF), static_cast<int>((size >> 16) & 0xFFFF));
        return intptr_t{0};
    });
}

CExcelBindDlg::~CExcelBindDlg()
{
    // The controls are members and go before the dialog's window: no size change may place them then.
    SetMessageHandler(uikit::WM_SIZE, nullptr);
}

void CExcelBindDlg::Place(int width, int height)
{
    PlaceSheetStrip(m_label, kSideMargin, kLabelWidth);
    const uikit::Rect grid{kSideMargin, kGridTop, width - kSideMargin, height - kGridBottom};
    m_holder.MoveWindow(grid);
    m_grid.MoveWindow(grid);
    const int top = height - kGridBottom + (kGridBottom - kButton.cy) / 2;
    const int cancelLeft = width - kSideMargin - kButton.cx;
    m_cancel.MoveWindow(uikit::Rect{cancelLeft, top, cancelLeft + kButton.cx, top + kButton.cy});
    const int okLeft = cancelLeft - kButtonGap - kButton.cx;
    m_ok.MoveWindow(uikit::Rect{okLeft, top, okLeft + kButton.cx, top + kButton.cy});
}

bool CExcelBindDlg::OnInitDialog()
{
    // A workbook that cannot be listed leaves the grid empty and the dialog stays (the reader said
    // what it had to); the focus then goes to 取消, otherwise to 确定.
    const bool listed = OpenWorkbook() != Opened::NotListed;
    (listed ? m_ok : m_cancel).SetFocus();
    return false;
}

void CExcelBindDlg::OnOK()
{
    if (!m_grid.CheckBinding()) return;
    m_vecRows.clear();
    m_grid.CollectPriceRows(m_vecRows);
    EndDialog(uikit::IDOK);
}

}  // namespace priceintake

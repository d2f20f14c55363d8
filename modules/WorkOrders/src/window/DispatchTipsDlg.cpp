/*
 * Lists the shares of one bill item in a three-column grid, one row for each share. The
 * constructor fills the grid completely; PlaceAt has to be called before the dialog is shown,
 * because OnInitDialog reads the anchor to place the window.
 */
#include "DispatchTipsDlg.h"

#include "uikit/GridItems.h"
#include "uikit/Look.h"
#include "uikit/Popup.h"

namespace WorkOrders {

CDispatchTipsDlg::CDispatchTipsDlg(const std::vector<StDispQDShare>& shares)
    : uikit::Dialog(kTemplateId, L"派工明细"), m_shares(shares)
{
    // 275 x 133 dialog units, the grid over it less 5 pixels at the bottom.
    constexpr uikit::Size kTipsSize = uikit::DialogUnitsToPixels(275, 133);
    constexpr int kUnderGrid = 5;
    SetInitialSize(kTipsSize);
    SetResizable(false);  // a modal frame
    m_grid = std::make_unique<uikit::GridCtrl>(kGridId);
    m_grid->SetDefaultItemFactory([] { return std::make_unique<uikit::CBorderGridItem>(); });
    m_grid->Create(this);
    SetLayout(uikit::Line::Down(0).Add(*m_grid, {1, true}).AddSpace(kUnderGrid));
    m_grid->InsertColumn(0, L"班组", 100);
    m_grid->InsertColumn(1, L"派工单", 170);
    m_grid->InsertColumn(2, L"已派工量", 100);
    for (int c = 0; c < 3; ++c) m_grid->SetHeaderAlign(c, uikit::HDF_CENTER);
    m_grid->SetColumnAlign(2, uikit::HDF_RIGHT);
    m_grid->EnableHeader(true, 5);
    // The band switches whenever the team changes from one record to the next.
    const uikit::Colour window = uikit::SystemWindowColour();
    uikit::Colour band = kBand;
    CString previous;
    for (const StDispQDShare& s : m_shares) {
        // Only neighbouring records are compared, so shares of one team must come together to form
        // one band. Teams A, A, B, A give window, window, kBand, window: the first name differs
        // from the empty `previous` and switches at once.
        if (s.teamName != previous) band = band == kBand ? window : kBand;
        previous = s.teamName;
        uikit::GridRow* row = m_grid->AddRow(false);
        // In the order of the columns; 1.5 is shown as "1.50".
        const CString texts[] = {s.teamName, s.billName, CString::Formatted(L"%.2f", s.adjustQty)};
        for (int c = 0; c < 3; ++c) {
            uikit::GridItem* item = row->GetItem(c);
            item->SetValue(uikit::GridValue(texts[c]), false);
            item->SetBackgroundColour(band, false);
        }
    }
    m_grid->AdjustLayout();
}

CDispatchTipsDlg::~CDispatchTipsDlg() = default;

// Column 0 can speak for the row because its cells all get the same band. Gives 0 when there is no
// such row.
uikit::Colour CDispatchTipsDlg::BandOf(int row) const
{
    uikit::GridRow* r = m_grid->GetRow(row);
    return r ? r->GetItem(0)->GetBackgroundColour() : 0;
}

bool CDispatchTipsDlg::OnInitDialog()
{
    const uikit::Size size = GetInitialSize();
    const uikit::Point at = uikit::PlaceBesidePoint(m_anchor, size, uikit::GetScreenMetrics());
    MoveWindow(uikit::Rect{at.x, at.y, at.x + size.cx, at.y + size.cy});
    return true;
}

}  // namespace WorkOrders

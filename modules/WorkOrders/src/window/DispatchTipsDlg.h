#pragma once

#include <memory>
#include <vector>

#include "WorkOrderData/WorkOrderData.h"
#include "uikit/Dialog.h"
#include "uikit/Grid.h"

namespace WorkOrders {

// "派工明细": the bills that hold one bill item, their teams and quantities, banded by team (every cell a
// uikit::CBorderGridItem with the band as its back colour).
class CDispatchTipsDlg : public uikit::Dialog {
public:
    static constexpr int kTemplateId = 15013;
    static constexpr int kGridId = 32772;
    static constexpr uikit::Colour kBand = uikit::Rgb(236, 255, 255);
    explicit CDispatchTipsDlg(const std::vector<StDispQDShare>& shares);
    ~CDispatchTipsDlg() override;
    void PlaceAt(uikit::Point anchor) { m_anchor = anchor; }
    uikit::GridCtrl& Grid() { return *m_grid; }
    uikit::Colour BandOf(int row) const;

protected:
    bool OnInitDialog() override;

private:
    std::vector<StDispQDShare> m_shares;
    uikit::Point m_anchor{0, 0};
    std::unique_ptr<uikit::GridCtrl> m_grid;
};

}  // namespace WorkOrders

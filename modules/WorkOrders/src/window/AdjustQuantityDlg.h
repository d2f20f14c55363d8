#pragma once

#include <memory>
#include <vector>

#include "WorkOrderData/WorkOrderData.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Grid.h"

namespace WorkOrders {

// The leading number of a text as _wtof reads it: blanks skipped, the longest numeric prefix, 0 without one.
double LeadingNumber(const CString& text);
// An adjustment text OK accepts: empty, "0.00", a leading number of at least 1e-8, or digits and dots only.
bool IsValidAdjustText(const CString& text);

// One cell of the adjustment grid: its own text and back colours; the cells of column 6 take the
// typed adjustment and recalculate the row's remainder.
class CAdjustQtyItem : public uikit::GridItem {
public:
    explicit CAdjustQtyItem(const uikit::GridValue& value = {}) : uikit::GridItem(value) {}
    uikit::Colour textColour = uikit::Rgb(0, 0, 0);
    void OnDrawValue(uikit::ItemPainter& painter, uikit::Rect rect) override;
    bool OnUpdateValue(const CString& text) override;
};

// The bill's items with a two-line header ("本次派工量" over "计划" and "调整"); only "调整" is edited.
class CAdjustQtyGrid : public uikit::GridCtrl {
public:
    static constexpr int kId = 32771;
    enum : int { kColPlan = 5, kColAdjust = 6, kColRemain = 7, kColTotal = 8 };
    CAdjustQtyGrid();
    void Fill(const std::vector<StDispQDItem>& rows);
    // The row's loaded record.
    const StDispQDItem* Loaded(int row) const;
    // What an accepted edit of the row's "调整" text does: the cell, its colour and the remainder.
    void Recalculate(int row, const CString& text);
    CString Text(int row, int column) const;
    CAdjustQtyItem* Item(int row, int column) const;

protected:
    std::unique_ptr<uikit::GridItem> CreateItem(int row, int column) override;
};

// "调整派工量": the bill's items, the adjustments typed into "调整", sent at OK (Enter and the close
// box alike); Cancel and Esc close without sending.
class CAdjustQuantityDlg : public uikit::Dialog {
public:
    static constexpr int kTemplateId = 15012;
    enum : int { IDC_OK = 15033 };
    explicit CAdjustQuantityDlg(KVXWorkOrders::IWorkOrdersMng* mng);
    ~CAdjustQuantityDlg() override;
    // Shows the dialog modally for the bill with the row `rowPos` (from 0; below 0 the first) selected.
    int SetNodeAndShow(const StDispNodeInfo& node, int rowPos);
    CAdjustQtyGrid& Grid() { return *m_grid; }
    // The rows OK sends.
    std::vector<StDispQDItem> CollectAdjusted() const;
    bool IsInputValid() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnClose() override { OnOK(); }

private:
    int m_rowPos = 0;
    KVXWorkOrders::IWorkOrdersMng* m_mng;
    StDispNodeInfo m_node;
    std::vector<StDispQDItem> m_loaded;
    std::unique_ptr<CAdjustQtyGrid> m_grid;
    std::unique_ptr<uikit::Button> m_ok, m_cancel;
};

}  // namespace WorkOrders

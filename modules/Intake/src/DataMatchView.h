#pragma once

#include <map>
#include <vector>

#include "BaseView.h"
#include "Intake/ImportData.h"

namespace intake {

// The matching step's grid: each item with the workbook rows of its code under it, the best one
// preselected; then the rows of no item. "完成" hands the accepted values and the new rows to the holder.
class CDataMatchView : public CBaseView {
public:
    enum Column { kNumber, kCode, kName, kFeatures, kUnit, kQuantity, kPrice, kTotal };

    void InitColumns() override;
    void LoadData() override;
    void FillRows(int reason) override;
    bool IsCellEditable(uikit::GridItem* item, uikit::GridRow* row) override;
    void OnCellChanged(int row, int column, uikit::GridItem* item) override;
    bool CommitData() override;

    void SetMatchSource(std::map<CString, std::vector<StQDDEItem>>* candidates, std::vector<StQDDEItem>* unmatched);
    bool IsCandidateRow(int row) const;
    bool IsChecked(int row) const;
    // The candidate chosen among records by score (1000 name, 100 features, 10 unit, 1 quantity);
    // -1 when the best score is shared.
    static int ChooseCandidate(const StQDDEItem& item, const std::vector<StQDDEItem>& candidates);

private:
    StQDDEItem* RecordOf(int row) const { return ItemAt<StQDDEItem>(row); }
    void FillRow(uikit::GridRow* row, StQDDEItem& record);
    void PaintRow(uikit::GridRow* row, uikit::Colour colour);
    void PaintChanged(int row, int column);
    void PropagateTotal(int row, const CString& newTotal, const CString& oldTotal);
    void OnCandidateToggled(int row);

    StImportHeader m_header;
    std::set<int> m_editable;
    int m_kind = 0;
    std::map<CString, std::vector<StQDDEItem>>* m_candidates = nullptr;
    std::vector<StQDDEItem>* m_unmatched = nullptr;
    std::vector<StQDDEItem> m_items;
};

}  // namespace intake

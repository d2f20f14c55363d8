#pragma once

#include <list>
#include <set>
#include <vector>

#include "BaseView.h"
#include "Intake/ImportData.h"
#include "Intake/ImportPackage.h"

namespace intake {

// The bill and norm items of a project (kinds 4, 5, 10 to 13): quantities and prices of the analysed
// items, up to 50 entries of the user's own; on import the differences as change tables.
//
// The rows show the holder's items where they lie until the view first changes one (an edit, an
// entry added or deleted, the check or the commit): then the view takes its own copy of them all,
// which the rows point into from there on, and the holder's stay as they were until the commit. The
// holder is not loaded again while a view shows its items (the dialog that holds the view is modal).
class CImportQDDEView : public CBaseView {
public:
    enum Column { kNumber, kCode, kName, kFeatures, kUnit, kQuantity, kPrice, kTotal };

    void InitColumns() override;
    void LoadData() override;
    void FillRows(int reason) override;
    bool IsCellEditable(uikit::GridItem* item, uikit::GridRow* row) override;
    void OnCellChanged(int row, int column, uikit::GridItem* item) override;
    void DeleteEntry() override;
    void AddEntry() override;
    bool CommitData() override;
    bool CheckData() override;
    CImportFileBase* WriteImport() override;
    bool IsUserRow(uintptr_t data) override;

    // The items in row order (the view's own copy, taken now if it has none yet).
    const std::list<StQDDEItem>& Items()
    {
        OwnItems();
        return m_items;
    }
    static bool IsBillKind(int kind) { return kind == 4 || kind == 10 || kind == 12; }

private:
    // The view's own copy of the holder's items, the rows pointed at it; nothing when it has one.
    void OwnItems();
    StQDDEItem* ItemOf(int row) const;
    void FillRow(const StQDDEItem& item);
    int ChangedUserRows() const;
    CString UserKey(const StQDDEItem& item) const;
    void ColourEdited(uikit::GridItem* cell, const StQDDEItem& item, int column);
    void ChangeCheck(std::vector<StQDDEChangeRow>& list, const CString& key, const CString& text, double computed);
    void AddUserItem(const StQDDEItem& item);
    void Reconcile(const StQDDEItem& item, const StQDDEItem& match);

    std::set<int> m_editable;
    int m_kind = 0;
    StImportHeader m_header;
    // The holder's items the rows show until the view has its own (m_items, which rows then point into).
    const std::vector<StQDDEItem>* m_shown = nullptr;
    bool m_owned = false;
    std::list<StQDDEItem> m_items;
    std::vector<StQDDEItem> m_deleted;
    std::vector<StUserItem> m_userItems;
    std::vector<StQDDEChangeRow> m_prices, m_quantities, m_priceDeletions, m_itemDeletions, m_kept;
    CString m_source;
};

// A bill or norm item's cells from the code to the total (the bill view's columns, which the
// spreadsheet's match view shares): a stored user entry's changed texts and a changed number red.
void ShowBillCells(CBaseView& view, uikit::GridRow* row, const StQDDEItem& item);

// The user item table of a bill or norm kind.
CString UserItemTableOf(int kind);

}  // namespace intake

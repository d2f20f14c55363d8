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

    const std::list<StQDDEItem>& Items() const { return m_items; }
    static bool IsBillKind(int kind) { return kind == 4 || kind == 10 || kind == 12; }

private:
    StQDDEItem* ItemOf(int row) const;
    int ChangedUserRows() const;
    CString UserKey(const StQDDEItem& item) const;
    void ColourEdited(uikit::GridItem* cell, const StQDDEItem& item, int column);
    void ChangeCheck(std::vector<StQDDEChangeRow>& list, const CString& key, const CString& text, double computed);
    void AddUserItem(const StQDDEItem& item);
    void Reconcile(const StQDDEItem& item, const StQDDEItem& match);

    std::set<int> m_editable;
    int m_kind = 0;
    StImportHeader m_header;
    std::list<StQDDEItem> m_items;  // rows point at their elements
    std::vector<StQDDEItem> m_deleted;
    std::vector<StUserItem> m_userItems;
    std::vector<StQDDEChangeRow> m_prices, m_quantities, m_priceDeletions, m_itemDeletions, m_kept;
    CString m_source;
};

// The user item table of a bill or norm kind.
CString UserItemTableOf(int kind);

}  // namespace intake

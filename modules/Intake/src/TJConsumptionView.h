#pragma once

#include <list>
#include <vector>

#include "Intake/ImportData.h"
#include "Intake/ImportPackage.h"
#include "QuantityView.h"

namespace intake {

// The civil quantities (kinds 6 and 7): the model's quantities, up to 50 new or changed entries of
// the user's own; on import the model, deletion and user tables.
class CTJConsumptionView : public CQuantityView<TavrelKVX_DA::StCivilSwlItem> {
public:
    enum Column { kNumber, kName, kUnit, kSpec, kQuantity };
    using Item = TavrelKVX_DA::StCivilSwlItem;

    CTJConsumptionView();
    ~CTJConsumptionView() override;
    void InitColumns() override;
    void LoadData() override;
    void FillRows(int reason) override;
    bool IsCellEditable(uikit::GridItem* item, uikit::GridRow* row) override;
    void DeleteEntry() override;
    void AddEntry() override;
    bool CheckData() override;
    CImportFileBase* WriteImport() override;

    const std::list<Item>& Items() const { return m_items; }

private:
    int CountedEntries() const;
    bool Changed(const Item& e, double stored) const;
    StTJSwlRow RowOf(const Item& e) const;
    static StTJSwlRow KeyOf(const Item& x);
    void Reconcile(const Item& e, const Item& m);

    std::vector<StTJSwlRow> m_user, m_model, m_deletions, m_kept;
};

}  // namespace intake

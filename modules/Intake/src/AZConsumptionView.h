#pragma once

#include <list>
#include <vector>

#include "Intake/ImportData.h"
#include "Intake/ImportPackage.h"
#include "QuantityView.h"

namespace intake {

// The installation quantities (kinds 14 consumption, 15 accessories, 16 over-height): the model's
// quantities (kind 15 in whole numbers); on import the changed ones as the model table.
class CAZConsumptionView : public CQuantityView<TavrelKVX_DA::StInstallSwlItem> {
public:
    enum Column { kNumber, kName, kCalcItem, kFeature, kUnit, kQuantity };
    using Item = TavrelKVX_DA::StInstallSwlItem;

    CAZConsumptionView();
    ~CAZConsumptionView() override;
    void InitColumns() override;
    void LoadData() override;
    void FillRows(int reason) override;
    bool IsCellEditable(uikit::GridItem* item, uikit::GridRow* row) override;
    void DeleteEntry() override;
    void AddEntry() override;
    bool CheckData() override;
    CImportFileBase* WriteImport() override;

private:
    void CheckQuantity(Item& e, uikit::GridItem* item) override;

    std::vector<StAZSwlRow> m_model;
};

// Kind 15's rule: empty, or a whole number of at most ten digits.
bool IsWholeCount(const CString& text);

}  // namespace intake

#pragma once

#include <vector>

#include "TJBlockContext.h"

namespace SplitTJ {

class CTJAppDataOper;

// "tjswl_qd_model" and "tjswl_de_model": calculation results as concrete (with its grade), formwork
// or scaffolding quantities in base units, summed per floor, material, grade, unit, region and
// result key.
class CTJBlockSWL {
public:
    explicit CTJBlockSWL(const CTJAppDataOper* owner) : m_owner(owner) {}

    void SetAttrList(const std::vector<TJ_V7_1::AttrRec>& attrs);
    void AddCalcResult(const TJ_V7_1::CalResultRec& r, const CString& floor, const CString& resultKey,
                       const CString& itemName, int itemId);
    CString GetQDTableText() { return TableText(m_bill); }
    CString GetDETableText() { return TableText(m_norm); }

    // The grade of a concrete result of that item from the component's parameters; empty when the
    // parameter its item calls for (cushion or main grade) is missing.
    static CString ConcreteGrade(const CString& itemName, const TJ_V7_1::AttrRec& attr);

private:
    struct Row {
        CString rowId, floor, material, grade, unit, region, regionText2, resultKey;
        double quantity = 0;
    };
    using Rows = KeyedRows<Row, &Row::rowId>;
    CString TableText(Rows& rows);

    const CTJAppDataOper* m_owner;
    std::vector<TJ_V7_1::AttrRec> m_attrs;
    TextMap<std::size_t> m_attrIndex;  // component text -> its first record
    Rows m_bill;
    Rows m_norm;
};

}  // namespace SplitTJ

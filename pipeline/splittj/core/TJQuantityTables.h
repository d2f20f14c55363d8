#pragma once

#include <vector>

#include "TJBlockContext.h"

namespace SplitTJ {

class CTJAppDataOper;

// A row of "tjqd_model" or "tjde_model".
struct StTJItemRow {
    CString rowId, floor, itemKey, region, regionText2, resultKey;
    double quantity = 0;
};

// "tjqd_model" (bill results and items) and, as CTJBlockDE, "tjde_model" (the others): quantities
// per item, floor, region and result key, summed.
class CTJItemQuantities {
public:
    CTJItemQuantities(const CTJAppDataOper* owner, bool bill) : m_owner(owner), m_bill(bill) {}

    void SetLibrary(const CString& library) { m_library = library; }
    void AddCalcResult(const TJ_V7_1::CalResultRec& r, const CString& floor, const CString& resultKey);
    void AddOtherItem(const TJ_V7_1::QTXMRec& q, const CString& floor, const CString& otherItemKey);
    CString GetTableText();

private:
    void Add(StTJItemRow row);

    const CTJAppDataOper* m_owner;
    bool m_bill;
    CString m_library;
    KeyedRows<StTJItemRow, &StTJItemRow::rowId> m_rows;
};

class CTJBlockQD : public CTJItemQuantities {
public:
    explicit CTJBlockQD(const CTJAppDataOper* owner) : CTJItemQuantities(owner, true) {}
    virtual ~CTJBlockQD() = default;
};

class CTJBlockDE : public CTJItemQuantities {
public:
    explicit CTJBlockDE(const CTJAppDataOper* owner) : CTJItemQuantities(owner, false) {}
};

// "quantity_tjqdde": one record per result or other item (not per floor), summed by its row id.
class CTJBlockQDDE_Base {
public:
    explicit CTJBlockQDDE_Base(const CTJAppDataOper* owner) : m_owner(owner) {}

    void SetLibraries(const CString& bill, const CString& norm)
    {
        m_billLibrary = bill;
        m_normLibrary = norm;
    }
    void AddCalcResult(const TJ_V7_1::CalResultRec& r, const CString& itemName, TableView elementKey);
    void AddOtherItem(const TJ_V7_1::QTXMRec& q, const CString& noGraphicKey);
    void Reserve(std::size_t records) { m_rows.Reserve(records); }
    CString GetTableText();

private:
    // The views are of the block's records and of the block's shared and kept keys (see TableView).
    struct Row {
        TableView rowId, locationKey, elementKey, billKey, normKey, itemName;
        TableView text2, unit;
        int kind = 0;
        int origin = 0;
        TableView text20, text21, text22;
        double quantity = 0;
    };
    void Add(Row row);

    const CTJAppDataOper* m_owner;
    CString m_billLibrary, m_normLibrary;
    KeyedRows<Row, &Row::rowId> m_rows;
};

// "vedivov_3d_time_fact": every result and floor is a row, repeats kept.
class CTJBlockVedivov {
public:
    explicit CTJBlockVedivov(const CTJAppDataOper* owner) : m_owner(owner) {}

    void AddElement(const CString& floor, const CString& elementId, const CString& resultKey);
    void Reserve(std::size_t rows) { m_rows.reserve(rows); }
    // Keeps the list.
    CString GetTableText();

private:
    // The list stays after its text is taken: its texts are copies, but the memo's result keys and
    // kept element ids (the memo stays as long as the list).
    struct Row {
        CString floor;
        TableView elementId, resultKey;
    };
    const CTJAppDataOper* m_owner;
    std::vector<Row> m_rows;
};

// "bimtimedim_tj": one row per result or other-item key, the first one kept.
class CTJBlockTimeDim {
public:
    explicit CTJBlockTimeDim(const CTJAppDataOper* owner) : m_owner(owner) {}

    void AddCalcResult(const TJ_V7_1::CalResultRec& r, const CString& resultKey, const CString& itemName,
                       const CString& floor);
    void AddOtherItem(const TJ_V7_1::QTXMRec& q, const CString& otherItemKey, const CString& floor);
    CString GetTableText();

private:
    struct Row {
        CString key, floor, region, regionText2, itemName;
    };
    const CTJAppDataOper* m_owner;
    KeyedRows<Row> m_rows;
};

}  // namespace SplitTJ

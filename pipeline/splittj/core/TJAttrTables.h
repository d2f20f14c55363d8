#pragma once

#include "TJBlockContext.h"

namespace SplitTJ {

class CTJAppDataOper;

// "attrname_tj": the public attributes of the block's components, by attribute key.
class CTJPubAttr_Base {
public:
    explicit CTJPubAttr_Base(const CTJAppDataOper* owner) : m_owner(owner) {}
    void AddPubAttr(const TJ_V7_1::PubAttrRec& rec);
    bool HasKey(const CString& key) const { return m_rows.Has(key); }
    CString GetTableText();

private:
    struct Row {
        CString key, component, attribute;
    };
    const CTJAppDataOper* m_owner;
    KeyedRows<Row> m_rows;
};

// "privattrcode": the private attributes, by private key.
class CTJPriAttr_Base {
public:
    explicit CTJPriAttr_Base(const CTJAppDataOper* owner) : m_owner(owner) {}
    void AddPriAttr(const TJ_V7_1::PriAttrRec& rec);
    bool HasKey(const CString& key) const { return m_rows.Has(key); }
    CString GetTableText();

private:
    struct Row {
        CString key, attribute;
    };
    const CTJAppDataOper* m_owner;
    KeyedRows<Row> m_rows;
};

// "nograph_tj": the elements of the other items, which have no graphics.
class CTJQTTY_Base {
public:
    CTJQTTY_Base(const CTJAppDataOper* owner, const CTJPubAttr_Base* pubAttr) : m_owner(owner), m_pubAttr(pubAttr) {}
    // The no-graphic key, also when the row was known.
    CString AddOtherItem(const TJ_V7_1::QTXMRec& q);
    CString GetTableText();

private:
    struct Row {
        CString key, attributeKey, element;
    };
    const CTJAppDataOper* m_owner;
    const CTJPubAttr_Base* m_pubAttr;
    KeyedRows<Row> m_rows;
};

// "tuyuaninfo_tj": the graphic elements of the results, with a count of the changes of text 7.
class CTJTXTY_Base {
public:
    CTJTXTY_Base(const CTJAppDataOper* owner, const CTJPubAttr_Base* pubAttr, const CTJPriAttr_Base* priAttr)
        : m_owner(owner), m_pubAttr(pubAttr), m_priAttr(priAttr)
    {}
    // The element key (kept by the block's KeyMemo).
    TableView AddCalcResult(const TJ_V7_1::CalResultRec& r);
    void Reserve(std::size_t results) { m_rows.Reserve(results); }
    CString GetTableText();

private:
    struct Row {
        TableView key;                       // of the block's KeyMemo
        TableView attributeKey, privateKey;  // of the key caches below
        TableView floors, text19, elementId, text23;
        int counter = 1;
        TableView text7;
    };
    // The keys a component text or an element id stands for in this block (empty when its attribute
    // row is not in the block), made once: many results share them.
    const CString& KnownKey(TextMap<CString>& cache, const CString& text, bool attribute);

    const CTJAppDataOper* m_owner;
    const CTJPubAttr_Base* m_pubAttr;
    const CTJPriAttr_Base* m_priAttr;
    KeyedRows<Row> m_rows;
    TextMap<CString> m_attributeKeys, m_privateKeys;
};

// "tuyuan_tj": each element of a result under its element key.
class CTJJTTY_Base {
public:
    explicit CTJJTTY_Base(const CTJAppDataOper* owner) : m_owner(owner) {}
    void AddCalcResult(const TJ_V7_1::CalResultRec& r, TableView elementKey);
    void Reserve(std::size_t results) { m_rows.Reserve(results); }
    CString GetTableText();

private:
    struct Row {
        TableView key, elementKey;  // of the block's KeyMemo
        TableView floors, elementId, text7;
    };
    const CTJAppDataOper* m_owner;
    KeyedRows<Row> m_rows;
};

}  // namespace SplitTJ

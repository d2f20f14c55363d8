#pragma once

#include <vector>

#include "os/CString.h"

class IXMLTree;

// One item of the quantity result file of version 8.3; the fields carry the number of the
// attribute ("value%d") they are written to. Attributes 7, 9, 10, 21 and 22 have no field.
struct QTResultItem {
    CString Id = L"-1";
    CString Value0, Value1, Value2, Value3;
    int Value4 = 1;
    CString Value5, Value6, Value8, Value11, Value12, Value13, Value14;
    int Value15 = 1;  // 1: the head of a group
    CString Value16, Value17, Value18;
    double Value19 = 0;
    int Value20 = 0;
    CString Value23;  // lines ended by CR LF
};

struct QTResultItemGroup {
    QTResultItem Head;
    std::vector<QTResultItem> Members;
};

struct QTResultItemGrouping {
    std::vector<QTResultItemGroup> Groups;
    std::vector<QTResultItem> LooseItems;
};

// The bill-item ("QD版") and norm-item ("DE版") lists of a version-8.3 file. Most operations act on
// the current list, chosen by the mode given to OpenFile. In the keys "-1" (and where said, the
// empty text) stands for any value.
class IQVDMQTResult {
public:
    // Fills both lists from the file, unless the current list holds items; files of 8.2 and below
    // are written back as 8.3.
    virtual void LoadFile() = 0;
    virtual void SaveFile() = 0;
    virtual int AddItem(QTResultItem& item) = 0;
    virtual void RemoveItem(const CString& id) = 0;
    virtual void FindItem(const CString& id, QTResultItem& item) = 0;
    virtual void UpdateItem(const CString& id, const QTResultItem& item) = 0;
    virtual void GetItemIds(std::vector<CString>& ids, const CString& key0, const CString& key1, const CString& key2,
                            const CString& key3) = 0;
    virtual void RemoveItemsByFourKeys(const CString& key0, const CString& key3, const CString& key1,
                                       const CString& key2) = 0;
    virtual void RemoveItemsByKeys(const CString& key1, const CString& key2, const CString& key3) = 0;
    virtual void GetAllItems(std::vector<QTResultItem>& items) = 0;
    virtual void SetAllItems(const std::vector<QTResultItem>& items) = 0;
    virtual void GetItemsByKeys(std::vector<QTResultItem>& items, const CString& key2, const CString& key1) = 0;
    virtual void ClearItems() = 0;
    virtual void KeepListedItems(const std::vector<CString>& texts) = 0;
    virtual void RemoveUnlistedItems(const std::vector<CString>& texts, const CString& key1, const CString& key2) = 0;
    virtual void GetListedItemsByKeys(std::vector<QTResultItem>& items, const std::vector<CString>& texts,
                                      const CString& key1, const CString& key2) = 0;
    // Groups the bill items that match the keys, whatever the mode; appended to grouping.
    virtual void GetItemGroups(const CString& key2, const CString& key1, QTResultItemGrouping& grouping) = 0;
    virtual ~IQVDMQTResult() = default;
};

class CQVDMQTResult : public IQVDMQTResult {
public:
    // Binds the object to an existing file in bill (true) or norm mode; false, nothing changed,
    // when nothing is there.
    bool OpenFile(const CString& path, bool qdMode);

    void LoadFile() override;
    void SaveFile() override;
    int AddItem(QTResultItem& item) override;
    void RemoveItem(const CString& id) override;
    void FindItem(const CString& id, QTResultItem& item) override;
    void UpdateItem(const CString& id, const QTResultItem& item) override;
    void GetItemIds(std::vector<CString>& ids, const CString& key0, const CString& key1, const CString& key2,
                    const CString& key3) override;
    void RemoveItemsByFourKeys(const CString& key0, const CString& key3, const CString& key1, const CString& key2) override;
    void RemoveItemsByKeys(const CString& key1, const CString& key2, const CString& key3) override;
    void GetAllItems(std::vector<QTResultItem>& items) override;
    void SetAllItems(const std::vector<QTResultItem>& items) override;
    void GetItemsByKeys(std::vector<QTResultItem>& items, const CString& key2, const CString& key1) override;
    void ClearItems() override;
    void KeepListedItems(const std::vector<CString>& texts) override;
    void RemoveUnlistedItems(const std::vector<CString>& texts, const CString& key1, const CString& key2) override;
    void GetListedItemsByKeys(std::vector<QTResultItem>& items, const std::vector<CString>& texts, const CString& key1,
                              const CString& key2) override;
    void GetItemGroups(const CString& key2, const CString& key1, QTResultItemGrouping& grouping) override;

    int LastItemNumber() const { return m_lastItemNumber; }
    // Whether the last LoadFile read the whole file.
    bool LoadComplete() const { return m_loadComplete; }

private:
    std::vector<QTResultItem>& Current() { return m_qdMode ? m_qdItems : m_deItems; }
    // Reads the elements below the current node of the tree into the list (and a copy into the
    // second); false at the first child that cannot be read, the items before it kept.
    bool ReadItems(IXMLTree& tree, int itemVersion, std::vector<QTResultItem>& list, std::vector<QTResultItem>* second);

    bool m_qdMode = true;
    int m_lastItemNumber = 0;
    bool m_loadComplete = false;
    CString m_path;
    std::vector<QTResultItem> m_qdItems;
    std::vector<QTResultItem> m_deItems;
};

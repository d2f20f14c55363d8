#pragma once

#include "QVResultBase/QTResult.h"

namespace XmlKit {
class IXMLTree;
}  // namespace XmlKit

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
    void RemoveItemsByFourKeys(const CString& key0, const CString& key3, const CString& key1,
                               const CString& key2) override;
    void RemoveItemsByKeys(const CString& key1, const CString& key2, const CString& key3) override;
    void GetAllItems(std::vector<QTResultItem>& items) override;
    void SetAllItems(const std::vector<QTResultItem>& items) override;
    void GetItemsByKeys(std::vector<QTResultItem>& items, const CString& key2, const CString& key1) override;
    void ClearItems() override;
    void KeepListedItems(const std::vector<CString>& texts) override;
#ifdef QVRESULT_V1
    void RemoveUnlistedItems(const std::vector<CString>& texts, int key1, int key2) override;
    void GetListedItemsByKeys(std::vector<QTResultItem>& items, const std::vector<CString>& texts, int key1,
                              int key2) override;
#else
    void RemoveUnlistedItems(const std::vector<CString>& texts, const CString& key1, const CString& key2) override;
    void GetListedItemsByKeys(std::vector<QTResultItem>& items, const std::vector<CString>& texts, const CString& key1,
                              const CString& key2) override;
    void GetItemGroups(const CString& key2, const CString& key1, QTResultItemGrouping& grouping) override;
#endif

    int LastItemNumber() const { return m_lastItemNumber; }
    // Whether the last LoadFile read the whole file.
    bool LoadComplete() const { return m_loadComplete; }

private:
    std::vector<QTResultItem>& Current() { return m_qdMode ? m_qdItems : m_deItems; }
    // Reads the elements below the current node of the tree into the list (and a copy into the
    // second); false at the first child that cannot be read, the items before it kept.
    bool ReadItems(XmlKit::IXMLTree& tree, int itemVersion, std::vector<QTResultItem>& list,
                   std::vector<QTResultItem>* second);

    bool m_qdMode = true;
    int m_lastItemNumber = 0;
    bool m_loadComplete = false;
    CString m_path;
    std::vector<QTResultItem> m_qdItems;
    std::vector<QTResultItem> m_deItems;
};

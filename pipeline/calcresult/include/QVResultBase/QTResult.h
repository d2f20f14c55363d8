#pragma once

#include "QVResultBase/Variant.h"

#include <vector>

#include "os/CString.h"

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
#ifndef QVRESULT_V1
    CString Value23;  // lines ended by CR LF
#endif
};

struct QTResultItemGroup {
    QTResultItem Head;
    std::vector<QTResultItem> Members;
};

struct QTResultItemGrouping {
    std::vector<QTResultItemGroup> Groups;
    std::vector<QTResultItem> LooseItems;
};

QVRESULT_INTERFACES_BEGIN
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
#ifdef QVRESULT_V1
    // Keys compared with the leading whole numbers of Value1 and Value2; -1 stands for any value.
    virtual void RemoveUnlistedItems(const std::vector<CString>& texts, int key1, int key2) = 0;
    virtual void GetListedItemsByKeys(std::vector<QTResultItem>& items, const std::vector<CString>& texts, int key1,
                                      int key2) = 0;
#else
    virtual void RemoveUnlistedItems(const std::vector<CString>& texts, const CString& key1, const CString& key2) = 0;
    virtual void GetListedItemsByKeys(std::vector<QTResultItem>& items, const std::vector<CString>& texts,
                                      const CString& key1, const CString& key2) = 0;
    // Groups the bill items that match the keys, whatever the mode; appended to grouping.
    virtual void GetItemGroups(const CString& key2, const CString& key1, QTResultItemGrouping& grouping) = 0;
#endif
    virtual ~IQVDMQTResult() = default;
};
QVRESULT_INTERFACES_END

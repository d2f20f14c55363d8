#pragma once

#include "QVResultBase/Variant.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "os/CString.h"

// The records of the quantity result file of version 9.0: editions "QD版" and "DE版", in each
// one section per key pair, in each section one element per floor holding the floor's tree of
// directory nodes with their items; beside the editions the system variables.

struct QTXMNameValue {
    CString Name;
    CString Value;
};

struct QTXMItemRec {
    CString Datatype = L"QTXM";
    bool QDMODE = true;  // bill mode: the only items whose features and nested items are kept
    CString ElementName;
    CString Item;
    CString ItemIndex;
    CString ItemName;
    CString XMTZ;
    CString Formula;
    CString DetailedFormula;
    CString Unit;
    CString Quantity;
    CString Prosition;
    std::vector<QTXMNameValue> Features;
    std::vector<QTXMNameValue> CompVars;
    CString COMPGUID;
    CString COMPItem;
    CString COMPFormula;
    std::vector<QTXMItemRec> SubItems;
};

// A directory node; it owns its children, so deleting a root deletes the floor's whole tree.
struct QTXMDirNode {
    QTXMDirNode();  // a fresh Guid
    QTXMDirNode(const QTXMDirNode&) = delete;
    QTXMDirNode& operator=(const QTXMDirNode&) = delete;

    CString Guid;
    QTXMDirNode* Parent = nullptr;
    CString DirName;
    std::vector<QTXMItemRec> Items;
    std::vector<std::unique_ptr<QTXMDirNode>> Children;
};

// Floor key to the floor's root node, keys in UTF-16 code-unit order (the order floors are written
// in). The roots a reader puts in belong to the caller.
using QTXMFloorMap = std::map<CString, QTXMDirNode*, os::text::Utf16Less>;
using QTXMFloorSet = std::set<CString, os::text::Utf16Less>;

inline void DeleteFloorRoots(QTXMFloorMap& floors)
{
    for (auto& f : floors) delete f.second;
    floors.clear();
}

struct QTXMSysVarRec {
    CString SysVarKey;
    CString SysVarName;
    CString SysVarCalItem;
    CString SysVarValue;
    CString SysVarUnit;
};

QVRESULT_INTERFACES_BEGIN
// The file object the director binds to a path. Every operation loads and saves the whole file;
// nothing is cached. One thread at a time.
class IQVDMQTXMResult {
public:
    // Adds the floors of one section (all when keep is empty); a file older than 9.0 is upgraded first.
    virtual void GetItemResults(QTXMFloorMap& floors, const CString& qdKey, const CString& deKey, bool isQD,
                                QTXMFloorSet keep) = 0;
    // Replaces the given floors of the section (made when missing), other floors kept.
    virtual void SaveResultFile(const QTXMFloorMap& floors, const CString& qdKey, const CString& deKey, bool isQD) = 0;
    // The root of one floor of one section (the caller's), or null.
    virtual QTXMDirNode* GetFloorTree(const CString& floor, const CString& qdKey, const CString& deKey, bool isQD) = 0;
    // The (qdKey, deKey) pairs of the sections of one edition; false for a file older than 9.0.
    virtual bool ListSections(std::vector<QTXMNameValue>& sections, bool isQD) = 0;
    virtual bool SaveSysVariables(const std::vector<QTXMSysVarRec>& vars) = 0;
    // The variables in reverse file order.
    virtual bool LoadSysVariables(std::vector<QTXMSysVarRec>& vars) = 0;
    // kinds: 1 the "QTXM" items, 2 the others, 3 both.
    virtual bool RemoveItemsByDatatype(const CString& deKey, const CString& qdKey, int kinds) = 0;
    // editions: 1 "QD版", 2 "DE版", 3 both. Floors whose key keep does not hold are removed.
    virtual bool KeepFloors(const QTXMFloorSet& keep, int editions) = 0;
    virtual bool KeepSectionFloors(const QTXMFloorSet& keep, const CString& deKey, const CString& qdKey,
                                   int editions) = 0;
    // In a tree held in memory: the item of that ElementName (or one level of sub-items) replaced,
    // or the given item inserted beside it.
    virtual bool ReplaceOrInsertItem(const QTXMItemRec& item, const CString& name, QTXMDirNode* node, bool insert) = 0;
    virtual bool FindOrRemoveItem(QTXMItemRec& found, const CString& name, QTXMDirNode* node, bool remove) = 0;
    virtual ~IQVDMQTXMResult() = default;
};
QVRESULT_INTERFACES_END

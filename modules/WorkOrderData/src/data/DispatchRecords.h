#pragma once

#include "WorkOrderData/WorkOrderData.h"

namespace KVXWorkOrders {

// A node of the dispatch tree with the texts of its report and the record callers name it by.
class CDispatchTreeItem {
public:
    CDispatchTreeItem(int id, const CString& name, int type)
    {
        info.id.Format(L"%d", id);
        info.name = name;
        info.type = type;
    }
    virtual ~CDispatchTreeItem() = default;
    CDispatchTreeItem(const CDispatchTreeItem&) = delete;
    CDispatchTreeItem& operator=(const CDispatchTreeItem&) = delete;

    CString reportHead;
    CString reportDesc;
    StDispNodeInfo info;
};

class CDispb_Proj : public CDispatchTreeItem {
public:
    CDispb_Proj(int id, const CString& name) : CDispatchTreeItem(id, name, 0) {}
};

class CDispb_Team : public CDispatchTreeItem {
public:
    CDispb_Team(int id, const CString& name) : CDispatchTreeItem(id, name, 1) {}
};

class CDispb_Bill : public CDispatchTreeItem {
public:
    CDispb_Bill(int id, const CString& name) : CDispatchTreeItem(id, name, 2) {}
    int teamId = 0;
};

// One item of a bill, of a team's list or of the project's dispatched list.
class CDispatchItem {
public:
    virtual ~CDispatchItem() = default;
    CString key;
    double planQty = 0;    // planq
    double adjustQty = 0;  // adjustq
};

// One civil-works bill item of the project that can be dispatched.
class CTaskItem {
public:
    virtual ~CTaskItem() = default;
    CString key;
    CString code;
    CString name;
    CString unit;
    CString characteristic;
    double quantity = 0;
};

// The text-to-integer conversion of node ids: leading blanks and a sign accepted, no digits give 0.
int IdOf(const CString& id);

}  // namespace KVXWorkOrders

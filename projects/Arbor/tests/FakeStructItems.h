/*
 * Stands in for the structure service with records, flags and answers that a test sets beforehand,
 * and builds single records for it. Most calls append a line of text to one log, so a test can
 * compare both the calls and their order. Changes are only logged and never applied to the
 * records, so a later fetch returns what the test put there.
 */
#pragma once

#include <string>
#include <vector>

#include "Reservoir/ISLBDDXMng.h"

// One structure record of project 7 (department 7).
inline NORQ_WSNS::SLBDDXNode Record(int id, int type, int parent, int sort, const wchar_t* name,
                                    const wchar_t* code = L"")
{
    NORQ_WSNS::SLBDDXNode r;
    r.nNodeID = id;
    r.nNodeType = type;
    r.nParID = parent;
    r.nDeptID = 7;
    r.nNodeSort = sort;
    r.strNodeName = name;
    r.strNodeCode = code;
    return r;
}

// The structure service as the editor sees it: records of one project, answers the test sets, and
// every change call recorded.
class FakeItems : public ISLBDDXMng {
public:
    std::vector<NORQ_WSNS::SLBDDXNode> records;
    bool fetchOk = true, lockQueryOk = true, lockedByOther = false, lockOk = true, unlockOk = true;
    bool addOk = true, updateOk = true, sortOk = true, deleteOk = true, unitQueryOk = true, hasUnits = false;
    // Ids for added nodes start at 100 and move on only when an add succeeds.
    int nextId = 100;
    // Handed out whatever deleteOk says, so a test can pair a successful call with a refusing
    // answer.
    CString deleteAnswer = L"success";
    std::vector<std::wstring> calls;
    // Kept apart from the text log, so the order of sorts relative to other calls is not recorded.
    std::vector<std::vector<NORQ_WSNS::SLNodeSort>> sorts;

    CString GetItemName(int) override { return L""; }
    bool GetSLBDDX(int, std::vector<NORQ_WSNS::SLBDDXNode>& items) override
    {
        calls.push_back(L"fetch");
        // A failed fetch is still logged and leaves the caller's list as it was.
        if (fetchOk) items = records;
        return fetchOk;
    }
    bool IsSLItemLock(int, bool& locked, CString& holder) override
    {
        calls.push_back(L"lock?");
        // Both outputs are filled even when the query itself reports failure.
        locked = lockedByOther;
        holder = L"张工";
        return lockQueryOk;
    }
    bool LockSLItem(int id) override
    {
        calls.push_back(L"lock " + std::to_wstring(id));
        return lockOk;
    }
    bool UnLockSLItem(int id) override
    {
        calls.push_back(L"unlock " + std::to_wstring(id));
        return unlockOk;
    }
    bool AddSLItemNode(const NORQ_WSNS::SLItemNodeParam& item, int& newId, CString&) override
    {
        // Type 5 under parent 10 in department 7, with name A and code B, is logged as "add 5
        // under 10 of 7: A/B".
        calls.push_back(L"add " + std::to_wstring(item.nNodeType) + L" under " + std::to_wstring(item.nParID) +
                        L" of " + std::to_wstring(item.nDeptID) + L": " + std::wstring(item.strNodeName) + L"/" +
                        std::wstring(item.strNodeCode));
        if (addOk) newId = nextId++;
        return addOk;
    }
    bool UpdateSLItemInfo(int id, const CString& code, const CString& name) override
    {
        // The log puts the name before the code, the reverse of the parameter order.
        calls.push_back(L"update " + std::to_wstring(id) + L": " + std::wstring(name) + L"/" + std::wstring(code));
        return updateOk;
    }
    bool UpdateSLItemSort(const std::vector<NORQ_WSNS::SLNodeSort>& list) override
    {
        sorts.push_back(list);
        return sortOk;
    }
    bool DeleteSLItem(int id, CString& answer) override
    {
        calls.push_back(L"delete " + std::to_wstring(id));
        answer = deleteAnswer;
        return deleteOk;
    }
    bool IsSLNodeHasUnitProj(int, bool& has) override
    {
        // This query leaves no line in the log.
        has = hasUnits;
        return unitQueryOk;
    }
};

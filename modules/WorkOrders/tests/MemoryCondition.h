#pragma once

// Candidates from memory for the item selection's tests, new records on every call as the data model
// makes them.
#include <vector>

#include "WorkOrderData/WorkOrderData.h"

namespace WorkOrders {

class MemoryCondition : public KVXWorkOrders::IDispatchCondition {
public:
    struct Entry {
        const wchar_t* chapter1;
        const wchar_t* chapter2;
        const wchar_t* code;
        const wchar_t* name;
    };
    // The chapter example: X / x1 with 01 and 02, X / x2 with 03, Y / y1 with 04.
    static std::vector<Entry> ChapterExample()
    {
        return {{L"X", L"x1", L"01", L"柱一"},
                {L"X", L"x1", L"02", L"柱二"},
                {L"X", L"x2", L"03", L"梁"},
                {L"Y", L"y1", L"04", L"板"}};
    }
    std::vector<Entry> entries;
    int projId = 7;
    int GetProjId() override { return projId; }
    CString GetProjName() override { return L"住宅楼"; }
    void GetTeamTree(std::vector<StDispTeamEntry>&) override {}
    bool GetQDCandidates(const StDimFilter&, std::vector<StDispQDCandidate*>& candidates) override
    {
        for (const Entry& e : entries) {
            auto* c = new StDispQDCandidate;
            c->chapter1 = e.chapter1;
            c->chapter2 = e.chapter2;
            c->code = e.code;
            c->name = e.name;
            c->remainQty = -0.001;
            candidates.push_back(c);
        }
        return true;
    }
    std::vector<CString> teams;
    bool GetTeamNames(std::vector<CString>& names) override
    {
        names.insert(names.end(), teams.begin(), teams.end());
        return true;
    }
};

}  // namespace WorkOrders

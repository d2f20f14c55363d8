#pragma once

#include <map>
#include <tuple>

#include "QVResultBase/ResultRecords.h"

// Groups a set's entries while they are read: each bill result with the norm results of the same
// engineering row, floor, component, attribute set, list position and (for post-cast strips) grade.
struct ResultKey {
    int Eng, Floor, Component, Attr, QdListIndex;
    CString GradeText;
    bool operator<(const ResultKey& o) const
    {
        return std::tie(Eng, Floor, Component, Attr, QdListIndex, GradeText) <
               std::tie(o.Eng, o.Floor, o.Component, o.Attr, o.QdListIndex, o.GradeText);
    }
};

struct ResultIndex {
    std::map<ResultKey, std::vector<int>> Pending;  // norm results whose key has no bill result yet
    std::map<ResultKey, ResultGroup> Groups;
};

bool IsGradeKeyedType(int compType);
void InsertResultIndexEntry(ResultIndex& index, const CalResultEntry& entry, int position, int compType,
                            const AttrRecordRow& record, const ResultRow& result);
// Appends the loose entries and the groups, in key order, and empties both maps.
void HandOverResultIndex(ResultIndex& index, std::vector<ResultGroup>& groups, std::vector<int>& loose);

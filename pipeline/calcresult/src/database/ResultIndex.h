#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "QVResultBase/ResultRecords.h"

// Groups a set's entries: each bill result with the norm results of the same engineering row,
// floor, component, attribute set, list position and (for post-cast strips) grade; keys are
// ordered by those fields in turn, the grade as a text.
// The entries as they are read, keyed; they are grouped once, by one sort, when handed over. A
// key's grade is kept apart (Grade names it in Grades, -1 for none; at the hand-over its rank
// among the grades' texts) so the sorted keys are plain numbers: the engineering row and floor in
// one, the component and attribute set in another, the list position (biased, so -1 comes first)
// and the grade in a third.
struct ResultIndex {
    struct Keyed {
        uint64_t Rows, Parts, List;
        int Position;
        bool Bill;
    };
    std::vector<Keyed> Entries;
    std::vector<CString> Grades;
    std::unordered_map<CString, int> GradeIds;
    int LastGrade = -1;  // the grade found last (the next result's is mostly the same)
};

// The fields of a result its key takes: a load keeps them beside its results as it reads them, so
// the index does not touch a result's row again. Grade is the place in the index's Grades of the
// result's concrete grade (ResultGradeOf), -1 for none; it counts for the entries whose component
// type and item type take a grade.
struct ResultKeyFields {
    int QdListIndex = -1;
    bool IsQD = false;
    int Grade = -1;
};

// The place in Grades of the result's concrete grade text (added when new), -1 when it has none or
// an empty one.
int ResultGradeOf(ResultIndex& index, const ResultRow& result);

bool IsGradeKeyedType(int compType);
void InsertResultIndexEntry(ResultIndex& index, const CalResultEntry& entry, int position, int compType,
                            const AttrRecordRow& record, const ResultRow& result);
void InsertResultIndexEntry(ResultIndex& index, const CalResultEntry& entry, int position, int compType,
                            const AttrRecordRow& record, ResultKeyFields fields);
// Appends the loose entries and the groups, in key order, and empties the index. Within a key
// the first bill result leads the group of every norm result of the key (in position order) and a
// later bill result is dropped; the norm results of a key without one are loose.
void HandOverResultIndex(ResultIndex& index, std::vector<ResultGroup>& groups, std::vector<int>& loose);

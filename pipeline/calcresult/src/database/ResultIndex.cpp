#include "database/ResultIndex.h"

#include <algorithm>

#include "tool/ComTool.h"

bool IsGradeKeyedType(int compType) { return compType == 109 || compType == 1010; }

namespace {

// Each grade's place among the grades in text order (by UTF-16 code unit), counted from 1; the
// empty text, which none is too, is 0. Equal texts get one place.
std::vector<int> GradeRanks(const std::vector<CString>& grades)
{
    std::vector<int> order(grades.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    const auto text = [&grades](int i) { return std::wstring_view(grades[static_cast<std::size_t>(i)]); };
    std::sort(order.begin(), order.end(), [&](int a, int b) { return os::text::CompareUtf16(text(a), text(b)) < 0; });
    std::vector<int> rank(grades.size(), 0);
    int at = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (text(order[k]).empty()) continue;
        if (k == 0 || os::text::CompareUtf16(text(order[k - 1]), text(order[k])) != 0) ++at;
        rank[static_cast<std::size_t>(order[k])] = at;
    }
    return rank;
}

bool SameKey(const ResultIndex::Keyed& a, const ResultIndex::Keyed& b)
{
    return a.Rows == b.Rows && a.Parts == b.Parts && a.List == b.List;
}

// A key before another, then a position (a type, so the sort takes the comparison in line).
struct KeyOrder {
    bool operator()(const ResultIndex::Keyed& a, const ResultIndex::Keyed& b) const
    {
        if (a.Rows != b.Rows) return a.Rows < b.Rows;
        if (a.Parts != b.Parts) return a.Parts < b.Parts;
        if (a.List != b.List) return a.List < b.List;
        return a.Position < b.Position;
    }
};

uint64_t Pair(int high, int low) { return uint64_t(uint32_t(high)) << 32 | uint32_t(low); }

// The entries in key order. A load hands them over in the order of its rows, which is mostly
// their keys' but for the engineering row (a component's results name the rows in turn): they are
// counted out by engineering row first, keeping their order, and each row's run is sorted only
// when it is out of order. Engineering rows far more than entries are sorted whole.
void SortKeys(std::vector<ResultIndex::Keyed>& entries)
{
    const auto row = [](const ResultIndex::Keyed& e) { return static_cast<std::size_t>(e.Rows >> 32); };
    std::size_t rows = 0;
    for (const ResultIndex::Keyed& e : entries) rows = std::max(rows, row(e) + 1);
    if (rows > entries.size()) {
        std::sort(entries.begin(), entries.end(), KeyOrder());
        return;
    }
    std::vector<std::size_t> starts(rows + 1, 0);
    for (const ResultIndex::Keyed& e : entries) ++starts[row(e) + 1];
    for (std::size_t r = 0; r < rows; ++r) starts[r + 1] += starts[r];
    std::vector<ResultIndex::Keyed> counted(entries.size());
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (const ResultIndex::Keyed& e : entries) counted[next[row(e)]++] = e;
    for (std::size_t r = 0; r < rows; ++r) {
        const auto first = counted.begin() + static_cast<std::ptrdiff_t>(starts[r]),
                   last = counted.begin() + static_cast<std::ptrdiff_t>(starts[r + 1]);
        if (!std::is_sorted(first, last, KeyOrder())) std::sort(first, last, KeyOrder());
    }
    entries.swap(counted);
}

}  // namespace

namespace {

// The tool has no state: its grade rule is called directly.
bool TakesGrade(int compType, const AttrRecordRow& record)
{
    return IsGradeKeyedType(compType) && CarriesConcreteGrade(record.ItemType);
}

}  // namespace

int ResultGradeOf(ResultIndex& index, const ResultRow& result)
{
    const CString* text = ConcreteGradeOf(result);
    if (!text || text->empty()) return -1;
    if (index.LastGrade >= 0 && index.Grades[static_cast<std::size_t>(index.LastGrade)] == *text)
        return index.LastGrade;
    const auto known = index.GradeIds.emplace(*text, static_cast<int>(index.Grades.size()));
    if (known.second) index.Grades.push_back(*text);
    return index.LastGrade = known.first->second;
}

void InsertResultIndexEntry(ResultIndex& index, const CalResultEntry& entry, int position, int compType,
                            const AttrRecordRow& record, const ResultRow& result)
{
    InsertResultIndexEntry(
        index, entry, position, compType, record,
        {result.QdListIndex, result.IsQD, TakesGrade(compType, record) ? ResultGradeOf(index, result) : -1});
}

void InsertResultIndexEntry(ResultIndex& index, const CalResultEntry& entry, int position, int compType,
                            const AttrRecordRow& record, ResultKeyFields fields)
{
    const int grade = TakesGrade(compType, record) ? fields.Grade : -1;
    // The grade's place in Grades for now, its rank at the hand-over.
    index.Entries.push_back({Pair(entry.EngIndex, entry.FloorIndex), Pair(entry.ComponentIndex, entry.AttrIndex),
                             Pair(static_cast<int>(uint32_t(fields.QdListIndex) ^ 0x80000000u), grade), position,
                             fields.IsQD});
}

void HandOverResultIndex(ResultIndex& index, std::vector<ResultGroup>& groups, std::vector<int>& loose)
{
    // The keys as plain numbers, sorted once: the grades' texts are compared only to rank them.
    auto& entries = index.Entries;
    const std::vector<int> rank = GradeRanks(index.Grades);
    for (ResultIndex::Keyed& e : entries) {
        const int grade = static_cast<int>(uint32_t(e.List));
        e.List = (e.List & ~uint64_t(0xFFFFFFFFu)) | uint32_t(grade < 0 ? 0 : rank[static_cast<std::size_t>(grade)]);
    }
    SortKeys(entries);
    for (std::size_t first = 0; first < entries.size();) {
        std::size_t end = first + 1;
        while (end < entries.size() && SameKey(entries[first], entries[end])) ++end;
        int bill = -1;
        std::size_t norms = 0;
        for (std::size_t i = first; i < end; ++i) {
            if (!entries[i].Bill) ++norms;
            else if (bill < 0) bill = entries[i].Position;
        }
        if (bill >= 0) {
            ResultGroup group{bill, {}};
            group.Entries.reserve(norms);
            for (std::size_t i = first; i < end; ++i)
                if (!entries[i].Bill) group.Entries.push_back(entries[i].Position);
            groups.push_back(std::move(group));
        } else {
            for (std::size_t i = first; i < end; ++i) loose.push_back(entries[i].Position);
        }
        first = end;
    }
    entries.clear();
    index.Grades.clear();
    index.GradeIds.clear();
    index.LastGrade = -1;
}

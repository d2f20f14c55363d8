#include "database/ResultIndex.h"

#include <algorithm>

#include "tool/ComTool.h"

bool IsGradeKeyedType(int compType) { return compType == 109 || compType == 1010; }

namespace {

// An entry's key before another's: the numbers in turn, then the grade texts by UTF-16 code unit
// (none is the empty text).
class KeyOrder {
public:
    explicit KeyOrder(const std::vector<CString>& grades) : m_grades(grades) {}
    // -1, 0 or 1.
    int Compare(const ResultIndex::Keyed& a, const ResultIndex::Keyed& b) const
    {
        const auto x = std::tie(a.Eng, a.Floor, a.Component, a.Attr, a.QdListIndex),
                   y = std::tie(b.Eng, b.Floor, b.Component, b.Attr, b.QdListIndex);
        if (x != y) return x < y ? -1 : 1;
        if (a.Grade == b.Grade) return 0;
        const int c = os::text::CompareUtf16(Grade(a), Grade(b));
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    bool operator()(const ResultIndex::Keyed& a, const ResultIndex::Keyed& b) const
    {
        const int c = Compare(a, b);
        return c != 0 ? c < 0 : a.Position < b.Position;
    }

private:
    std::wstring_view Grade(const ResultIndex::Keyed& e) const
    {
        return e.Grade < 0 ? std::wstring_view() : std::wstring_view(m_grades[static_cast<std::size_t>(e.Grade)]);
    }
    const std::vector<CString>& m_grades;
};

}  // namespace

void InsertResultIndexEntry(ResultIndex& index, const CalResultEntry& entry, int position, int compType,
                            const AttrRecordRow& record, const ResultRow& result)
{
    int grade = -1;
    // The tool has no state: its grade rule is called directly.
    thread_local CString text;
    if (IsGradeKeyedType(compType) && ConcreteGradeText(record.ItemType, result, text)) {
        const auto known = index.GradeIds.emplace(text, static_cast<int>(index.Grades.size()));
        if (known.second) index.Grades.push_back(text);
        grade = known.first->second;
    }
    index.Entries.push_back({entry.EngIndex, entry.FloorIndex, entry.ComponentIndex, entry.AttrIndex,
                             result.QdListIndex, grade, position, result.IsQD});
}

void HandOverResultIndex(ResultIndex& index, std::vector<ResultGroup>& groups, std::vector<int>& loose)
{
    auto& entries = index.Entries;
    const KeyOrder order(index.Grades);
    std::sort(entries.begin(), entries.end(), order);
    for (std::size_t first = 0; first < entries.size();) {
        std::size_t end = first + 1;
        while (end < entries.size() && order.Compare(entries[first], entries[end]) == 0) ++end;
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
}

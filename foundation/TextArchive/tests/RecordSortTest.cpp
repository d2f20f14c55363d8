// Sorting records through their keys gives exactly what sorting them field by field gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

#include "TextArchive/RecordRules.h"

namespace {

struct Rec {
    CString a, b;
    int n = 0;
    auto Fields() const { return std::tie(a, b, n); }
    bool operator<(const Rec& o) const { return TextArchive::FieldsLess(Fields(), o.Fields()); }
    bool operator==(const Rec& o) const { return Fields() == o.Fields(); }
};

TEST(RecordSort, KeysOrderAsTheFieldsDo)
{
    // Texts that meet at the edges of the order: empty, one the beginning of another, a NUL inside
    // and at the end, case, a character above U+FFFF beside U+FF01 and U+E000, a lone surrogate, and
    // values beyond Unicode read as their low 16 bits.
    const std::vector<CString> texts = {
        CString(),
        L"a",
        L"ab",
        CString(std::wstring(L"a\0b", 3)),
        CString(std::wstring(L"a\0", 2)),
        CString(std::wstring(L"\0", 1)),
        L"A",
        L"B",
        L"b",
        L"\U0001F600",
        L"\U0001F600x",
        L"\uFF01",
        L"\uE000",
        CString(std::wstring(1, static_cast<wchar_t>(0xD83D))),
        CString(std::wstring(1, static_cast<wchar_t>(0x110041))),
        L"\u4E0A",
    };
    const int numbers[] = {INT_MIN, -2, 0, 7, INT_MAX};
    std::vector<Rec> records;
    for (const CString& a : texts)
        for (const CString& b : texts)
            for (int n : numbers) records.push_back({a, b, n});
    // Some records twice, then shuffled.
    records.insert(records.end(), records.begin(), records.begin() + 40);
    std::mt19937 shuffle(7);
    std::shuffle(records.begin(), records.end(), shuffle);

    std::vector<Rec> byKeys = records;
    TextArchive::SortByFields(byKeys);
    std::vector<Rec> byFields = records;
    std::sort(byFields.begin(), byFields.end());
    ASSERT_EQ(byKeys.size(), byFields.size());
    for (std::size_t i = 0; i < byKeys.size(); ++i) {
        // A value beyond Unicode reads as 'A' does, so equal places may hold different bytes: compare
        // by the order.
        EXPECT_FALSE(byKeys[i] < byFields[i] || byFields[i] < byKeys[i]) << i;
    }
    EXPECT_TRUE(std::is_sorted(byKeys.begin(), byKeys.end()));

    std::vector<Rec> none, one = {records.front()};
    TextArchive::SortByFields(none);
    TextArchive::SortByFields(one);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(one.front(), records.front());
}

}  // namespace

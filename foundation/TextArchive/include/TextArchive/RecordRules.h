#pragma once

// Rules shared by the record headers of the block files and public data: the field-by-field order of
// records kept in sets or sorted before they are hashed, and the refusal of a class version a record
// does not know.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/throw_exception.hpp>

#include "os/CString.h"
#include "os/Export.h"

namespace TextArchive {

// os::text::CompareUtf16's answer, the texts' equal beginning skipped eight characters at a time:
// the records' sets hold long texts that are equal or share long beginnings, and equal characters
// give equal units, so the rest decides as the whole would.
inline int CompareText(std::wstring_view a, std::wstring_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i + 8 <= n && std::memcmp(a.data() + i, b.data() + i, 8 * sizeof(wchar_t)) == 0) i += 8;
    return os::text::CompareUtf16(a.substr(i), b.substr(i));
}

namespace detail {
template <class T>
int CompareField(const T& a, const T& b)
{
    if constexpr (std::is_convertible_v<const T&, std::wstring_view>) {
        return CompareText(a, b);
    } else {
        return a < b ? -1 : (b < a ? 1 : 0);
    }
}
}  // namespace detail

// Less-than over the fields in order, the first unequal field deciding: texts by UTF-16 code units
// (the order the readers and the digests expect), numbers as numbers. Call with std::tie of both
// records' fields.
template <class... T>
bool FieldsLess(const std::tuple<const T&...>& a, const std::tuple<const T&...>& b)
{
    int r = 0;
    std::apply(
        [&](const auto&... x) {
            std::apply([&](const auto&... y) { ((r == 0 ? (r = detail::CompareField(x, y)) : 0), ...); }, b);
        },
        a);
    return r < 0;
}

namespace detail {
// A text's part of a sort key: bytes that compare (as unsigned bytes, shorter first) in the order of
// os::text::CompareUtf16, and end so that no text's part is the beginning of another's. Written at
// `out`, which has room for SortKeyRoom(text) bytes; gives the end of what was written.
KVX_API char* WriteSortKey(char* out, std::wstring_view text);
inline std::size_t SortKeyRoom(std::wstring_view text) { return 4 * text.size() + 3; }

constexpr std::size_t kSortKeyNumber = 8;

template <class T>
std::size_t SortKeyFieldRoom(const T& v)
{
    if constexpr (std::is_convertible_v<const T&, std::wstring_view>) {
        return SortKeyRoom(v);
    } else {
        static_assert(std::is_integral_v<T>, "sort keys are made of texts and integers");
        return kSortKeyNumber;
    }
}

template <class T>
char* WriteSortKeyField(char* out, const T& v)
{
    if constexpr (std::is_convertible_v<const T&, std::wstring_view>) {
        return WriteSortKey(out, v);
    } else {
        // Big-endian with the sign bit flipped: byte order is number order.
        const std::uint64_t u = static_cast<std::uint64_t>(static_cast<std::int64_t>(v)) ^ (std::uint64_t(1) << 63);
        for (int shift = 56; shift >= 0; shift -= 8) *out++ = static_cast<char>((u >> shift) & 0xFF);
        return out;
    }
}
}  // namespace detail

// Sorts records into the order of their `FieldsLess` (`operator<`), the same result as std::sort
// with it, for large lists: each record's fields become one contiguous key made once, the keys are
// sorted, and each record is moved once to its place. Comparing records field by field reads each
// field's text from a memory block of its own, which made sorting hundreds of thousands of records
// grow faster than their number.
template <class Record>
void SortByFields(std::vector<Record>& records)
{
    const std::size_t n = records.size();
    if (n < 2) return;
    // Room for the longest keys the texts can give (only what is written is touched), then the keys.
    std::size_t room = 0;
    for (const Record& r : records)
        std::apply([&](const auto&... f) { room += (detail::SortKeyFieldRoom(f) + ...); }, r.Fields());
    const std::unique_ptr<char[]> keys(new char[room]);
    struct Entry {
        const char* key;
        std::size_t size;
        std::size_t index;
    };
    std::vector<Entry> order(n);
    char* at = keys.get();
    for (std::size_t i = 0; i < n; ++i) {
        char* const begin = at;
        std::apply([&](const auto&... f) { ((at = detail::WriteSortKeyField(at, f)), ...); }, records[i].Fields());
        order[i] = {begin, static_cast<std::size_t>(at - begin), i};
    }
    std::sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
        return std::string_view(a.key, a.size) < std::string_view(b.key, b.size);
    });
    // Position k takes the record at order[k].index: follow each cycle once.
    std::vector<bool> placed(n, false);
    for (std::size_t start = 0; start < n; ++start) {
        if (placed[start] || order[start].index == start) continue;
        Record held = std::move(records[start]);
        std::size_t k = start;
        while (order[k].index != start) {
            records[k] = std::move(records[order[k].index]);
            placed[k] = true;
            k = order[k].index;
        }
        records[k] = std::move(held);
        placed[k] = true;
    }
}

// Every record of these files is of class version 0; a reader refuses a newer one rather than misread
// it (the serialization library no longer checks this itself). `family` names the record set in the
// error.
inline void RefuseNewerRecord(unsigned int version, const char* family)
{
    if (version > 0) {
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::unsupported_class_version, family));
    }
}

}  // namespace TextArchive

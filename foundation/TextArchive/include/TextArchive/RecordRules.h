#pragma once

// Rules shared by the record headers of the block files and public data: the field-by-field order of
// records kept in sets or sorted before they are hashed, and the refusal of a class version a record
// does not know.

#include <tuple>
#include <type_traits>

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/throw_exception.hpp>

#include "os/CString.h"

namespace TextArchive {

namespace detail {
template <class T>
int CompareField(const T& a, const T& b)
{
    if constexpr (std::is_convertible_v<const T&, std::wstring_view>) {
        return os::text::CompareUtf16(a, b);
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

/*
 * Reads archives from a wide stream that carries one UTF-16 code unit per character, taking the
 * header at construction and then each string as a count followed by its units, converted to wide
 * or narrow text.
 */
#include "TextArchive/WideTextIArchive.h"

#include <boost/archive/detail/archive_serializer_map.hpp>
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_text_iarchive.ipp>
#include <boost/archive/impl/text_wiarchive_impl.ipp>

#include "RuledTextIArchive.ipp"
#include "StreamRules.h"
#include "os/TextCodec.h"

namespace boost::archive {
template class detail::archive_serializer_map<TextArchive::WideTextIArchive>;
template class basic_text_iarchive<TextArchive::WideTextIArchive>;
template class text_wiarchive_impl<TextArchive::WideTextIArchive>;
}  // namespace boost::archive

template class TextArchive::detail::RuledTextIArchive<
    TextArchive::WideTextIArchive, boost::archive::text_wiarchive_impl<TextArchive::WideTextIArchive>>;

namespace TextArchive {

// no_codecvt is forced on so that Boost leaves the stream's locale as it is.
WideTextIArchive::WideTextIArchive(std::wistream& is, unsigned int flags)
    : RuledTextIArchive(rules::Classic(is), flags | boost::archive::no_codecvt)
{
    if ((flags & boost::archive::no_header) == 0) init();
}

WideTextIArchive::~WideTextIArchive() = default;

void WideTextIArchive::load(std::wstring& ws)
{
    std::size_t count = 0;
    *this >> count;
    std::wstring units;
    rules::ReadStringBody(is, count, 1, units);
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (const wchar_t u : units) {
        // wchar_t may be signed and wider than 16 bits, so both ends are checked before the unit
        // is cut into two bytes.
        if (u < 0 || u > 0xFFFF) rules::FailInput();
        // Low byte first: 0x4E0A becomes 0A 4E.
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>((u >> 8) & 0xFF));
    }
    ws = os::text::FromUtf16Le(bytes);
}

void WideTextIArchive::load(std::string& s)
{
    std::size_t count = 0;
    *this >> count;
    std::wstring units;
    rules::ReadStringBody(is, count, 1, units);
    s.clear();
    s.reserve(units.size());
    for (const wchar_t u : units) {
        // Narrow content holds one byte per character, so 0xE9 is kept as that byte and 0x100 is
        // refused.
        if (u < 0 || u > 0xFF) rules::FailInput();
        s.push_back(static_cast<char>(u));
    }
}

}  // namespace TextArchive

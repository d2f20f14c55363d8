/*
 * Reads strings from the narrow text archive by their count instead of up to a delimiter, so
 * spaces, line feeds and NULs inside them survive. Both load overloads read the count as a number
 * and hand it to ReadStringBody with the bytes each unit takes. The Boost and RuledTextIArchive
 * templates are instantiated here for this archive.
 */
#include "TextArchive/TextIArchive.h"

#include <boost/archive/detail/archive_serializer_map.hpp>
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_text_iarchive.ipp>
#include <boost/archive/impl/text_iarchive_impl.ipp>

#include "RuledTextIArchive.ipp"
#include "StreamRules.h"
#include "os/TextCodec.h"

namespace boost::archive {
template class detail::archive_serializer_map<TextArchive::TextIArchive>;
template class basic_text_iarchive<TextArchive::TextIArchive>;
template class text_iarchive_impl<TextArchive::TextIArchive>;
}  // namespace boost::archive

template class TextArchive::detail::RuledTextIArchive<TextArchive::TextIArchive,
                                                      boost::archive::text_iarchive_impl<TextArchive::TextIArchive>>;

namespace TextArchive {

TextIArchive::TextIArchive(std::istream& is, unsigned int flags) : RuledTextIArchive(rules::Classic(is), flags)
{
    if ((flags & boost::archive::no_header) == 0) init();
}

TextIArchive::~TextIArchive() = default;

void TextIArchive::load(std::wstring& ws)
{
    // Counts UTF-16 units, not bytes: after a count of 2 come one separator and 4 bytes, 61 00 62
    // 00 for "ab".
    std::size_t count = 0;
    *this >> count;
    // The bytes go through one buffer kept for the archive's life (records hold millions of texts).
    rules::ReadStringBody(is, count, 2, m_units);
    ws = os::text::FromUtf16Le(m_units);
}

void TextIArchive::load(std::string& s)
{
    std::size_t count = 0;
    *this >> count;
    rules::ReadStringBody(is, count, 1, s);
}

}  // namespace TextArchive

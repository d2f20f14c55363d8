/*
 * Reads archives whose stream holds one UTF-16 code unit or one narrow character per wchar_t. The
 * constructor reads the header first unless told there is none; after that, strings are taken by
 * count and floating-point numbers as whole tokens. Class and object ids are read by Boost and
 * then checked by m_classes, so an id that breaks the numbering throws at once.
 */
#include "TextArchive/WideTextIArchive.h"

#include <boost/archive/detail/archive_serializer_map.hpp>
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_text_iarchive.ipp>
#include <boost/archive/impl/text_wiarchive_impl.ipp>

#include "StreamRules.h"
#include "os/TextCodec.h"

namespace boost::archive {
template class detail::archive_serializer_map<TextArchive::WideTextIArchive>;
template class basic_text_iarchive<TextArchive::WideTextIArchive>;
template class text_wiarchive_impl<TextArchive::WideTextIArchive>;
}  // namespace boost::archive

namespace TextArchive {

using boost::archive::archive_exception;

// no_codecvt keeps Boost from putting its own conversion facet into the stream's locale, which
// Classic has just set.
WideTextIArchive::WideTextIArchive(std::wistream& is, unsigned int flags)
    : boost::archive::text_wiarchive_impl<WideTextIArchive>(rules::Classic(is), flags | boost::archive::no_codecvt)
{
    if ((flags & boost::archive::no_header) == 0) init();
}

WideTextIArchive::~WideTextIArchive() = default;

void WideTextIArchive::init()
{
    std::string signature;
    *this >> signature;
    if (signature != boost::archive::BOOST_ARCHIVE_SIGNATURE())
        boost::serialization::throw_exception(archive_exception(archive_exception::invalid_signature));
    boost::serialization::library_version_type version;
    *this >> version;
    set_library_version(version);
    // Equal and older versions pass; only a newer one is refused.
    if (version > boost::serialization::library_version_type(kArchiveVersion))
        boost::serialization::throw_exception(archive_exception(archive_exception::unsupported_version));
}

void WideTextIArchive::load(std::wstring& ws)
{
    std::size_t count = 0;
    *this >> count;
    // One unit is one stream character here, hence 1 where the narrow archive passes 2.
    rules::CheckCount(is, count, 1);
    rules::ReadSeparator(is);
    std::wstring units;
    rules::ReadExactly(is, count, units);
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (const wchar_t u : units) {
        // wchar_t can be wider than 16 bits and signed, so a value that is no code unit fails
        // instead of being cut. U+1F600 arrives as the two units D83D and DE00 and leaves as four
        // bytes.
        if (u < 0 || u > 0xFFFF) rules::FailInput();
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>((u >> 8) & 0xFF));
    }
    ws = os::text::FromUtf16Le(bytes);
}

void WideTextIArchive::load(std::string& s)
{
    std::size_t count = 0;
    *this >> count;
    rules::CheckCount(is, count, 1);
    rules::ReadSeparator(is);
    std::wstring units;
    rules::ReadExactly(is, count, units);
    s.clear();
    s.reserve(units.size());
    for (const wchar_t u : units) {
        // Each character stands for one byte, so anything above 0xFF fails; s then keeps the part
        // already read.
        if (u < 0 || u > 0xFF) rules::FailInput();
        s.push_back(static_cast<char>(u));
    }
}

// Raw character arrays carry no size of their own; a file could overrun them, so they are not read.
void WideTextIArchive::load(wchar_t*)
{
    rules::FailInput();
}

void WideTextIArchive::load(char*)
{
    rules::FailInput();
}

void WideTextIArchive::load(double& t)
{
    // Parsed from the token, not by the stream, so "1e+020", "inf" and "nan" are read whatever the
    // stream's own number parsing accepts.
    t = rules::ParseDouble(rules::ReadNumberToken(is));
}

void WideTextIArchive::load(float& t)
{
    t = static_cast<float>(rules::ParseDouble(rules::ReadNumberToken(is)));
}

void WideTextIArchive::load(boost::serialization::collection_size_type& t)
{
    std::size_t count = 0;
    text_wiarchive_impl::load(count);
    // Each element is taken to need at least one character, so an overstated count above
    // kTrustedCount fails before a container is sized by it.
    rules::CheckCount(is, count, 1);
    t = boost::serialization::collection_size_type(count);
}

void WideTextIArchive::load_override(boost::archive::object_id_type& t)
{
    text_wiarchive_impl::load_override(t);
    m_classes.CheckObjectId(static_cast<unsigned int>(t));
}

void WideTextIArchive::load_override(boost::archive::class_id_type& t)
{
    text_wiarchive_impl::load_override(t);
    m_classes.CheckPointerClass(static_cast<int>(t));
}

}  // namespace TextArchive

#include "TextArchive/TextIArchive.h"

#include <boost/archive/detail/archive_serializer_map.hpp>
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_text_iarchive.ipp>
#include <boost/archive/impl/text_iarchive_impl.ipp>

#include "StreamRules.h"
#include "os/TextCodec.h"

namespace boost::archive {
template class detail::archive_serializer_map<TextArchive::TextIArchive>;
template class basic_text_iarchive<TextArchive::TextIArchive>;
template class text_iarchive_impl<TextArchive::TextIArchive>;
}  // namespace boost::archive

namespace TextArchive {

using boost::archive::archive_exception;

TextIArchive::TextIArchive(std::istream& is, unsigned int flags)
    : boost::archive::text_iarchive_impl<TextIArchive>(rules::Classic(is), flags)
{
    if ((flags & boost::archive::no_header) == 0) init();
}

TextIArchive::~TextIArchive() = default;

void TextIArchive::init()
{
    std::string signature;
    *this >> signature;
    if (signature != boost::archive::BOOST_ARCHIVE_SIGNATURE())
        boost::serialization::throw_exception(archive_exception(archive_exception::invalid_signature));
    boost::serialization::library_version_type version;
    *this >> version;
    set_library_version(version);
    if (version > boost::serialization::library_version_type(kArchiveVersion))
        boost::serialization::throw_exception(archive_exception(archive_exception::unsupported_version));
}

void TextIArchive::load(std::wstring& ws)
{
    std::size_t count = 0;
    *this >> count;
    if (count > std::numeric_limits<std::size_t>::max() / 2) rules::FailInput();
    rules::CheckCount(is, count, 2);
    rules::ReadSeparator(is);
    std::string units;
    rules::ReadExactly(is, count * 2, units);
    ws = os::text::FromUtf16Le(units);
}

void TextIArchive::load(std::string& s)
{
    std::size_t count = 0;
    *this >> count;
    rules::CheckCount(is, count, 1);
    rules::ReadSeparator(is);
    rules::ReadExactly(is, count, s);
}

// Raw character arrays carry no size of their own; a file could overrun them, so they are not read.
void TextIArchive::load(wchar_t*)
{
    rules::FailInput();
}

void TextIArchive::load(char*)
{
    rules::FailInput();
}

void TextIArchive::load(double& t)
{
    t = rules::ParseDouble(rules::ReadNumberToken(is));
}

void TextIArchive::load(float& t)
{
    t = static_cast<float>(rules::ParseDouble(rules::ReadNumberToken(is)));
}

void TextIArchive::load(boost::serialization::collection_size_type& t)
{
    std::size_t count = 0;
    text_iarchive_impl::load(count);
    // Every element takes at least one character, so a larger count cannot be true.
    rules::CheckCount(is, count, 1);
    t = boost::serialization::collection_size_type(count);
}

void TextIArchive::load_override(boost::archive::object_id_type& t)
{
    text_iarchive_impl::load_override(t);
    m_classes.CheckObjectId(static_cast<unsigned int>(t));
}

void TextIArchive::load_override(boost::archive::class_id_type& t)
{
    text_iarchive_impl::load_override(t);
    m_classes.CheckPointerClass(static_cast<int>(t));
}

}  // namespace TextArchive

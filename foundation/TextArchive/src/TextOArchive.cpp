#include "TextArchive/TextOArchive.h"

#include <boost/archive/detail/archive_serializer_map.hpp>
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_text_oarchive.ipp>
#include <boost/archive/impl/text_oarchive_impl.ipp>

#include "StreamRules.h"
#include "os/NumberFormat.h"
#include "os/TextCodec.h"

namespace boost::archive {
template class detail::archive_serializer_map<TextArchive::TextOArchive>;
template class basic_text_oarchive<TextArchive::TextOArchive>;
template class text_oarchive_impl<TextArchive::TextOArchive>;
}  // namespace boost::archive

namespace TextArchive {

TextOArchive::TextOArchive(std::ostream& os, unsigned int flags)
    : boost::archive::text_oarchive_impl<TextOArchive>(rules::Classic(os), flags)
{
    if ((flags & boost::archive::no_header) == 0) init();
}

TextOArchive::~TextOArchive() = default;

void TextOArchive::init()
{
    *this << std::string(boost::archive::BOOST_ARCHIVE_SIGNATURE());
    *this << boost::serialization::library_version_type(kArchiveVersion);
}

void TextOArchive::save(const std::wstring& ws)
{
    // The count as the stream writes an unsigned number, without the stream's formatting per text.
    newtoken();
    if (os.fail()) rules::FailOutput();
    char digits[24];
    char* end = digits + sizeof digits;
    char* at = end;
    std::size_t count = os::text::Utf16Length(ws);
    do {
        *--at = static_cast<char>('0' + count % 10);
        count /= 10;
    } while (count != 0);
    os.write(at, static_cast<std::streamsize>(end - at));
    newtoken();
    // In pieces through one buffer: a table's text runs to millions of characters, and a whole
    // second copy of it only costs memory.
    constexpr std::size_t kPiece = 16 * 1024;
    for (std::size_t at = 0; at < ws.size(); at += kPiece) {
        m_units.clear();
        os::text::AppendUtf16Le(m_units, std::wstring_view(ws).substr(at, kPiece));
        os.write(m_units.data(), static_cast<std::streamsize>(m_units.size()));
    }
}

void TextOArchive::save(const wchar_t* ws)
{
    save(std::wstring(ws ? ws : L""));
}

void TextOArchive::save(const double& t)
{
    newtoken();
    if (os.fail()) rules::FailOutput();
    m_number.clear();
    os::AppendDouble17(m_number, t);
    os.write(m_number.data(), static_cast<std::streamsize>(m_number.size()));
}

void TextOArchive::save(const float& t)
{
    os::NumberSpec spec;
    spec.precision = rules::kFloatDigits;
    newtoken();
    if (os.fail()) rules::FailOutput();
    m_number.clear();
    os::AppendNumber(m_number, static_cast<double>(t), spec);
    os.write(m_number.data(), static_cast<std::streamsize>(m_number.size()));
}

}  // namespace TextArchive

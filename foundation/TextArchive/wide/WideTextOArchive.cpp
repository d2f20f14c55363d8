/*
 * Writes Boost text archives to a wide stream. The constructor passes the stream through
 * rules::Classic and writes the header, after which strings go out as a count, one separator and
 * raw 16-bit units. Float and double values are formatted as narrow text in the shared m_number
 * buffer and leave through WriteNumber.
 */
#include "TextArchive/WideTextOArchive.h"

#include <boost/archive/detail/archive_serializer_map.hpp>
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_text_oarchive.ipp>
#include <boost/archive/impl/text_woarchive_impl.ipp>

#include "StreamRules.h"
#include "os/NumberFormat.h"
#include "os/TextCodec.h"

namespace boost::archive {
// The included .ipp files hold only template definitions; these lines generate the code for this
// archive type.
template class detail::archive_serializer_map<TextArchive::WideTextOArchive>;
template class basic_text_oarchive<TextArchive::WideTextOArchive>;
template class text_woarchive_impl<TextArchive::WideTextOArchive>;
}  // namespace boost::archive

namespace TextArchive {

WideTextOArchive::WideTextOArchive(std::wostream& os, unsigned int flags)
    : boost::archive::text_woarchive_impl<WideTextOArchive>(rules::Classic(os), flags | boost::archive::no_codecvt)
{
    // The header is written here, once the base is built, since init streams through *this.
    if ((flags & boost::archive::no_header) == 0) init();
}

WideTextOArchive::~WideTextOArchive() = default;

void WideTextOArchive::init()
{
    *this << std::string(boost::archive::BOOST_ARCHIVE_SIGNATURE());
    *this << boost::serialization::library_version_type(kArchiveVersion);
}

void WideTextOArchive::save(const std::wstring& ws)
{
    // The count is in UTF-16 units, not characters: U+1F600 becomes 3D D8 00 DE, so 2 is written,
    // then D83D and DE00.
    const std::string units = os::text::ToUtf16Le(ws);
    *this << static_cast<std::size_t>(units.size() / 2);
    newtoken();
    for (std::size_t i = 0; i + 1 < units.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(units[i]);
        const auto hi = static_cast<unsigned char>(units[i + 1]);
        os.put(static_cast<wchar_t>(lo | (hi << 8)));
    }
}

void WideTextOArchive::save(const wchar_t* ws) { save(std::wstring(ws ? ws : L"")); }

// Bytes of a narrow string become units of the same value, whatever the locale thinks of them.
void WideTextOArchive::save(const std::string& s)
{
    *this << s.size();
    newtoken();
    // Going through unsigned char keeps byte E9 as unit 00E9; a signed char would be
    // sign-extended.
    for (const char c : s) os.put(static_cast<wchar_t>(static_cast<unsigned char>(c)));
}

void WideTextOArchive::save(const char* s) { save(std::string(s ? s : "")); }

void WideTextOArchive::WriteNumber(const std::string& text)
{
    newtoken();
    if (os.fail()) rules::FailOutput();
    for (const char c : text) os.put(static_cast<wchar_t>(c));
}

void WideTextOArchive::save(const double& t)
{
    // The append functions add to the buffer, so the previous number must go first.
    m_number.clear();
    os::AppendDouble17(m_number, t);
    WriteNumber(m_number);
}

void WideTextOArchive::save(const float& t)
{
    os::NumberSpec spec;
    spec.precision = rules::kFloatDigits;
    m_number.clear();
    os::AppendNumber(m_number, static_cast<double>(t), spec);
    WriteNumber(m_number);
}

}  // namespace TextArchive

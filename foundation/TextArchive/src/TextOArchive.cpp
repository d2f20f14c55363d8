#include "TextArchive/TextOArchive.h"

#include <boost/archive/detail/archive_serializer_map.hpp>
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_text_oarchive.ipp>
#include <boost/archive/impl/text_oarchive_impl.ipp>

#include <atomic>
#include <charconv>
#include <cstring>

#include "StreamRules.h"
#include "TextArchive/CStringSerialization.h"
#include "os/CString.h"
#include "os/NumberFormat.h"
#include "os/TextCodec.h"

namespace boost::archive {
template class detail::archive_serializer_map<TextArchive::TextOArchive>;
template class basic_text_oarchive<TextArchive::TextOArchive>;
template class text_oarchive_impl<TextArchive::TextOArchive>;
}  // namespace boost::archive

namespace TextArchive {

detail::DirectSink::~DirectSink() = default;

std::size_t detail::NextClassSlot()
{
    static std::atomic<std::size_t> next{0};
    return next++;
}

TextOArchive::TextOArchive(std::ostream& os, unsigned int flags)
    : boost::archive::text_oarchive_impl<TextOArchive>(rules::Classic(os), flags),
      m_direct(dynamic_cast<detail::DirectSink*>(os.rdbuf()))
{
    if ((flags & boost::archive::no_header) == 0) init();
}

TextOArchive::~TextOArchive() = default;

void TextOArchive::init()
{
    *this << std::string(boost::archive::BOOST_ARCHIVE_SIGNATURE());
    *this << boost::serialization::library_version_type(kArchiveVersion);
}

void TextOArchive::Emit(const char* data, std::size_t size)
{
    // As the stream's own write: nothing goes into a failed stream.
    if (!os.good()) {
        os.setstate(std::ios_base::failbit);
        return;
    }
    if (m_direct && m_direct->TryPut(data, size)) return;
    if (static_cast<std::size_t>(os.rdbuf()->sputn(data, static_cast<std::streamsize>(size))) != size)
        os.setstate(std::ios_base::badbit);
}

void TextOArchive::put(char c)
{
    if (os.fail()) rules::FailOutput();
    if (os.rdbuf()->sputc(c) == std::char_traits<char>::eof()) os.setstate(std::ios_base::badbit);
}

inline char* TextOArchive::Delimiter(char* at)
{
    // As Boost's newtoken(), into the token's own bytes.
    switch (delimiter) {
    case eol:
        *at++ = '\n';
        delimiter = space;
        break;
    case space: *at++ = ' '; break;
    case none: delimiter = space; break;
    }
    return at;
}

template <class Int>
void TextOArchive::SaveInteger(Int t)
{
    // The delimiter and the digits in one write, in place when the stream's buffer has room.
    if (os.fail()) rules::FailOutput();
    constexpr std::size_t kMost = 32;
    if (char* room = m_direct && os.good() ? m_direct->Room(kMost) : nullptr) {
        char* at = Delimiter(room);
        m_direct->Commit(static_cast<std::size_t>(std::to_chars(at, room + kMost, t).ptr - room));
        return;
    }
    char token[kMost];
    char* at = Delimiter(token);
    at = std::to_chars(at, token + sizeof token, t).ptr;
    Emit(token, static_cast<std::size_t>(at - token));
}

void TextOArchive::save(const short& t) { SaveInteger(t); }
void TextOArchive::save(const unsigned short& t) { SaveInteger(t); }
void TextOArchive::save(const int& t) { SaveInteger(t); }
void TextOArchive::save(const unsigned int& t) { SaveInteger(t); }
void TextOArchive::save(const long& t) { SaveInteger(t); }
void TextOArchive::save(const unsigned long& t) { SaveInteger(t); }
void TextOArchive::save(const long long& t) { SaveInteger(t); }
void TextOArchive::save(const unsigned long long& t) { SaveInteger(t); }
void TextOArchive::save(const boost::serialization::collection_size_type& t)
{
    SaveInteger(static_cast<std::size_t>(t));
}
void TextOArchive::save(const boost::serialization::item_version_type& t) { SaveInteger(static_cast<unsigned int>(t)); }
void TextOArchive::save(const boost::archive::version_type& t) { SaveInteger(static_cast<unsigned int>(t)); }

void TextOArchive::save_override(const CString& s)
{
    if (!m_textClassOut) {
        boost::archive::basic_text_oarchive<TextOArchive>::save_override(s);
        m_textClassOut = true;
        return;
    }
    // As CString's own save: the text ends at its first NUL (found as it is encoded).
    SaveUnits(std::wstring_view(s), true);
}

void TextOArchive::save(const std::wstring& ws) { SaveUnits(ws); }

inline void TextOArchive::SaveUnits(std::wstring_view ws, bool toNul)
{
    // In pieces through one buffer: a table's text runs to millions of characters, and a whole
    // second copy of it only costs memory.
    constexpr std::size_t kPiece = 16 * 1024;
    if (toNul && ws.size() > kPiece) ws = ws.substr(0, ws.find(L'\0'));
    if (ws.size() <= kPiece) {
        // The count goes by the units written: a text cut at a NUL, or with characters beyond
        // U+FFFF, takes other units than characters.
        const auto encode = [toNul](char* out, std::wstring_view text) {
            return toNul ? os::text::WriteUtf16LeToNul(out, text) : os::text::WriteUtf16Le(out, text);
        };
        // A text of one piece is one write: the delimiter, the count of its units, a space and its
        // bytes, encoded once into the buffer (which only grows) after room for what comes before.
        if (os.fail()) rules::FailOutput();
        constexpr std::size_t kHead = 32;
        // Straight into the stream's buffer when it has room for the most the text can take.
        char* room = m_direct && os.good() ? m_direct->Room(kHead + 4 * ws.size()) : nullptr;
        if (room) {
            // Encoded in one pass behind the count as if each character were one unit (texts
            // beyond U+FFFF are rare); the count is put right, and the bytes moved when its length
            // changes, when some took two.
            char* const count = Delimiter(room);
            char* at = std::to_chars(count, room + kHead - 1, ws.size()).ptr;
            *at++ = ' ';
            char* end = encode(at, ws);
            const auto units = static_cast<std::size_t>(end - at) / 2;
            if (units != ws.size()) {
                char digits[kHead];
                const char* const last = std::to_chars(digits, digits + kHead, units).ptr;
                const auto size = static_cast<std::size_t>(last - digits);
                char* const body = count + size + 1;
                if (body != at) {
                    std::memmove(body, at, static_cast<std::size_t>(end - at));
                    end += body - at;
                }
                std::memcpy(count, digits, size);
                count[size] = ' ';
            }
            m_direct->Commit(static_cast<std::size_t>(end - room));
            return;
        }
        if (m_units.size() < kHead + 4 * ws.size()) m_units.resize(kHead + 4 * ws.size());
        char* const body = m_units.data() + kHead;
        char* const end = encode(body, ws);
        char head[kHead];
        char* at = Delimiter(head);
        at = std::to_chars(at, head + kHead - 1, static_cast<std::size_t>(end - body) / 2).ptr;
        *at++ = ' ';
        const auto headSize = static_cast<std::size_t>(at - head);
        char* const start = body - headSize;
        std::memcpy(start, head, headSize);
        Emit(start, static_cast<std::size_t>(end - start));
        return;
    }
    SaveInteger(os::text::Utf16Length(ws));
    newtoken();
    for (std::size_t at = 0; at < ws.size(); at += kPiece) {
        m_units.clear();
        os::text::AppendUtf16Le(m_units, ws.substr(at, kPiece));
        Emit(m_units.data(), m_units.size());
    }
}

void TextOArchive::save(const wchar_t* ws) { save(std::wstring(ws ? ws : L"")); }

void TextOArchive::save(const double& t)
{
    if (os.fail()) rules::FailOutput();
    // In place when the stream's buffer has room and the value goes the short way.
    if (char* room = m_direct && os.good() ? m_direct->Room(1 + os::kShortDouble17Room) : nullptr) {
        const auto state = delimiter;
        if (const char* end = os::WriteShortDouble17(Delimiter(room), t)) {
            m_direct->Commit(static_cast<std::size_t>(end - room));
            return;
        }
        delimiter = state;
    }
    m_number.clear();
    char lead[1];
    m_number.append(lead, Delimiter(lead));
    os::AppendDouble17(m_number, t);
    Emit(m_number.data(), m_number.size());
}

void TextOArchive::save(const float& t)
{
    os::NumberSpec spec;
    spec.precision = rules::kFloatDigits;
    if (os.fail()) rules::FailOutput();
    m_number.clear();
    char lead[1];
    m_number.append(lead, Delimiter(lead));
    os::AppendNumber(m_number, static_cast<double>(t), spec);
    Emit(m_number.data(), m_number.size());
}

}  // namespace TextArchive

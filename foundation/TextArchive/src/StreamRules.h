#pragma once

// Rules shared by the narrow and the wide archives of this library.

#include <charconv>
#include <cstddef>
#include <limits>
#include <locale>
#include <string>

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/throw_exception.hpp>

namespace TextArchive::rules {

// Floats are written with this many significant digits, which give every float back unchanged.
constexpr int kFloatDigits = 9;

// Strings are read in pieces of this many characters, so a count that a damaged file overstates
// costs no more memory than the bytes that are really there.
constexpr std::size_t kReadChunk = 64 * 1024;
// The longest number token a valid archive holds ("-1.7976931348623157e+308" and the like).
constexpr std::size_t kMaxNumberToken = 64;

[[noreturn]] inline void FailInput()
{
    boost::serialization::throw_exception(
        boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error));
}

[[noreturn]] inline void FailOutput()
{
    boost::serialization::throw_exception(
        boost::archive::archive_exception(boost::archive::archive_exception::output_stream_error));
}

// Numbers never take the grouping or the decimal comma of a process-wide locale.
template <class Stream>
Stream& Classic(Stream& s)
{
    s.imbue(std::locale::classic());
    return s;
}

// Characters left between the read position and the end of a seekable stream; the largest value
// when the stream cannot tell.
template <class IStream>
std::size_t Remaining(IStream& is)
{
    if (is.eof()) return 0;
    if (!is.good()) return std::numeric_limits<std::size_t>::max();
    auto* buf = is.rdbuf();
    const auto here = buf->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (here == decltype(here)(-1)) return std::numeric_limits<std::size_t>::max();
    const auto end = buf->pubseekoff(0, std::ios_base::end, std::ios_base::in);
    buf->pubseekpos(here, std::ios_base::in);
    if (end == decltype(end)(-1) || end < here) return std::numeric_limits<std::size_t>::max();
    return static_cast<std::size_t>(end - here);
}

// Counts up to this many are taken without asking the stream how much is left: what they can
// cost is small, and asking a file stream means seeking it.
constexpr std::size_t kTrustedCount = 256;

// Refuses a count of things of at least `unit` characters each that the rest of the stream cannot
// hold, before anything is made for them.
template <class IStream>
void CheckCount(IStream& is, std::size_t count, std::size_t unit)
{
    if (count > kTrustedCount && count > Remaining(is) / unit) FailInput();
}

// Reads exactly `count` characters; fails when the input ends first.
template <class IStream, class String>
void ReadExactly(IStream& is, std::size_t count, String& out)
{
    out.clear();
    while (out.size() < count) {
        const std::size_t step = std::min(kReadChunk, count - out.size());
        const std::size_t at = out.size();
        out.resize(at + step);
        is.read(&out[at], static_cast<std::streamsize>(step));
        if (static_cast<std::size_t>(is.gcount()) != step) FailInput();
    }
}

// A string's count, then exactly one separator character, whatever it is.
template <class IStream>
void ReadSeparator(IStream& is)
{
    if (IStream::traits_type::eq_int_type(is.get(), IStream::traits_type::eof())) FailInput();
}

// The rest of a string after its count: the count checked against what the stream still holds, the
// separator, then `count` units of `unit` characters each.
template <class IStream, class String>
void ReadStringBody(IStream& is, std::size_t count, std::size_t unit, String& out)
{
    if (count > std::numeric_limits<std::size_t>::max() / unit) FailInput();
    CheckCount(is, count, unit);
    ReadSeparator(is);
    ReadExactly(is, count * unit, out);
}

template <class Char>
bool IsSpace(Char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One number token after optional white space, as ASCII.
template <class IStream>
std::string ReadNumberToken(IStream& is)
{
    using Traits = typename IStream::traits_type;
    std::string token;
    auto c = is.rdbuf()->sgetc();
    while (!Traits::eq_int_type(c, Traits::eof()) && IsSpace(Traits::to_char_type(c))) c = is.rdbuf()->snextc();
    while (!Traits::eq_int_type(c, Traits::eof())) {
        const auto ch = Traits::to_char_type(c);
        if (IsSpace(ch)) break;
        if (token.size() >= kMaxNumberToken || ch <= ' ' || ch > '~') FailInput();
        token.push_back(static_cast<char>(ch));
        c = is.rdbuf()->snextc();
    }
    if (Traits::eq_int_type(c, Traits::eof())) is.setstate(std::ios_base::eofbit);
    if (token.empty()) FailInput();
    return token;
}

// Doubles as the platform prints them: "2", "0.10000000000000001", "1e+020", and the words printf
// writes for the values that are not finite ("inf", "-inf", "nan").
inline double ParseDouble(const std::string& token)
{
    const char* first = token.data();
    const char* last = first + token.size();
    if (first != last && *first == '+') ++first;
    double v = 0;
    const auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last) FailInput();
    return v;
}

}  // namespace TextArchive::rules

#pragma once

// The text archives of this system's records: transfer records, pipe messages and their side files,
// block files, public data, result records, digests, the last-report file. Every record type writes
// and reads itself through these archives; nobody writes archive text by hand.
//
// A record type is a plain struct with one serialize function that names its members in the order
// its layout fixes (one function serves both directions):
//
//     struct StULProject {
//         int ProxyID = 0;
//         CString MD5;
//
//         template <class Archive>
//         void serialize(Archive& ar, const unsigned int /*version*/)
//         {
//             ar & ProxyID;
//             ar & MD5;
//         }
//     };
//
//     std::string text;
//     TextArchive::SaveToText(project, text);   // "22 serialization::archive 9 0 0 12 0 0 32 " + 64 bytes
//     StULProject back;
//     TextArchive::ArchiveError error;
//     if (!TextArchive::LoadFromText(text, back, &error)) log(error.message);
//
// Members: int, enums, bool and double as plain numbers; CString as an object of its own class (its
// count of UTF-16 units and the raw UTF-16LE bytes); std::string as its byte count and the bytes;
// std::vector, std::set, std::map and std::pair as Boost writes them (preamble, count, item version,
// elements); records inside records as objects. Each class gets its preamble "0 0" before its first
// object in an archive. A vector of owning raw pointers gives Boost's pointer form (class id,
// tracking 1, class version, a line feed and the object id); std::unique_ptr adds a class of its own
// and so changes the bytes. std::shared_ptr is a class of its own of version 1 (preamble "0 1" on its
// first value) holding that pointer form, and a container of them writes item version 1.
//
// Which form for which text:
//  - messages, pipe bodies, texts that are hashed: SaveToText / LoadFromText (narrow; the text is
//    taken before the archive closes, so it has no line feed at the end);
//  - narrow archive files (block files, public data, side files of messages): FileText (SaveToText and
//    the "\n" that closing the archive writes); read with LoadFromText;
//  - files written whole as UTF-16LE (the last-report file): SaveToWideText / LoadFromWideText.
//
// Archive errors: with an ArchiveError the caller gets the code and message; without one, they are
// written as two lines to the standard output, as the design's writers and readers do. Any input
// that cannot be read is a failed load (false), never a crash.

#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/set.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>

#include "TextArchive/CStringSerialization.h"
#include "TextArchive/TextIArchive.h"
#include "TextArchive/TextOArchive.h"
#include "TextArchive/WideTextIArchive.h"
#include "TextArchive/WideTextOArchive.h"
#include "os/Export.h"

namespace TextArchive {

// What went wrong: the code of boost::archive::archive_exception (8 input stream error, 3 invalid
// signature, 4 unsupported version, 13 output stream error, ...) and its message text.
struct ArchiveError {
    int code = 0;
    std::string message;
};

namespace detail {
// Fills `error`, or writes code and message as two lines to the standard output when it is null.
KVX_API void Report(int code, const char* message, ArchiveError* error);
KVX_API std::string UnitsToUtf16Le(const std::wstring& units);
// False when the byte count is odd.
KVX_API bool Utf16LeToUnits(std::string_view bytes, std::wstring& units);

// An output buffer that hands the text on in pieces as it is written (to a string, so that the
// archive text is not copied once more when it is taken, or to a digest, so that the text is never
// held whole: block outputs run to tens of megabytes). Once closed it drops what comes. The text
// archive writes its tokens straight into its buffer (DirectSink).
template <class Consumer>
class PieceSink : public DirectSink {
public:
    explicit PieceSink(Consumer& consume) : m_consume(consume) { setp(m_buffer, m_buffer + sizeof m_buffer); }
    PieceSink(const PieceSink&) = delete;
    PieceSink& operator=(const PieceSink&) = delete;

    void Close()
    {
        sync();
        m_closed = true;
    }

protected:
    int_type overflow(int_type c) override
    {
        sync();
        if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        if (n > epptr() - pptr()) {
            sync();
            if (!m_closed) m_consume(s, static_cast<std::size_t>(n));
        } else {
            traits_type::copy(pptr(), s, static_cast<std::size_t>(n));
            pbump(static_cast<int>(n));
        }
        return n;
    }

    int sync() override
    {
        if (!m_closed && pptr() != pbase()) m_consume(pbase(), static_cast<std::size_t>(pptr() - pbase()));
        setp(m_buffer, m_buffer + sizeof m_buffer);
        return 0;
    }

private:
    Consumer& m_consume;
    bool m_closed = false;
    char m_buffer[4096];
};

// An input buffer over text the caller keeps, so that reading a record does not copy its text first
// (block files run to hundreds of megabytes). It can tell how much is left (the readers ask before
// they make room for a count) and never writes to the text.
class ViewSource : public std::streambuf {
public:
    explicit ViewSource(std::string_view text)
    {
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
    ViewSource(const ViewSource&) = delete;
    ViewSource& operator=(const ViewSource&) = delete;

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override
    {
        if ((which & std::ios_base::in) == 0) return pos_type(off_type(-1));
        const off_type base = dir == std::ios_base::beg   ? 0
                              : dir == std::ios_base::cur ? gptr() - eback()
                                                          : egptr() - eback();
        return seekpos(pos_type(base + off), which);
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override
    {
        const off_type at = off_type(pos);
        if ((which & std::ios_base::in) == 0 || at < 0 || at > egptr() - eback()) return pos_type(off_type(-1));
        setg(eback(), eback() + at, egptr());
        return pos;
    }
};

// Reads the header and the record from `is` with the input archive `IArchive`; any failure is
// reported and gives false.
template <class IArchive, class IStream, class Record>
bool LoadRecord(IStream& is, Record& record, ArchiveError* error)
{
    try {
        IArchive ia(is);
        ia >> record;
        return true;
    } catch (const boost::archive::archive_exception& e) {
        Report(e.code, e.what(), error);
    } catch (const std::exception& e) {
        // a container the text asks for cannot be made
        Report(boost::archive::archive_exception::other_exception, e.what(), error);
    }
    return false;
}
}  // namespace detail

// The record's narrow archive text, without the closing line feed, handed to `consume(const char*,
// std::size_t)` in pieces as it is written, never held whole (a digest of a large record). False on
// an archive error, after which the pieces given so far are not a whole text.
template <class Record, class Consumer>
bool SaveInPieces(const Record& record, Consumer&& consume, ArchiveError* error = nullptr)
{
    detail::PieceSink<std::remove_reference_t<Consumer>> sink(consume);
    std::ostream os(&sink);
    try {
        // The sink takes the bytes as they are: a narrow archive's code page facet converts nothing, and
        // putting it in the stream (and the stream's locale back at the close) cost two of the few
        // thousand instructions of a message's record.
        TextOArchive oa(os, boost::archive::no_codecvt);
        oa << record;
        // Taken before the archive closes: no line feed at the end.
        sink.Close();
        return true;
    } catch (const boost::archive::archive_exception& e) {
        sink.Close();
        detail::Report(e.code, e.what(), error);
        return false;
    }
}

// The record as a narrow archive text, without the closing line feed. False on an archive error,
// `text` then unchanged. The text is written in the room `text` has (reserve it for a large record).
template <class Record>
bool SaveToText(const Record& record, std::string& text, ArchiveError* error = nullptr)
{
    // Written after what `text` holds, which goes once the record is complete.
    const std::size_t kept = text.size();
    auto append = [&text](const char* piece, std::size_t size) { text.append(piece, size); };
    if (!SaveInPieces(record, append, error)) {
        text.resize(kept);
        return false;
    }
    text.erase(0, kept);
    return true;
}

// The same, empty on an archive error.
template <class Record>
std::string SaveToText(const Record& record)
{
    std::string text;
    SaveToText(record, text, nullptr);
    return text;
}

// The record as a narrow archive file holds it: the text and the line feed the archive's closing
// writes (block files, public data). Empty text and line feed on an archive error.
template <class Record>
std::string FileText(const Record& record)
{
    return SaveToText(record) + "\n";
}

// Reads the header and the record. False for an empty text (nothing is read) and for any text that
// does not hold such a record; the record's content is then not to be used.
template <class Record>
bool LoadFromText(std::string_view text, Record& record, ArchiveError* error = nullptr)
{
    if (text.empty()) {
        if (error) *error = ArchiveError{boost::archive::archive_exception::input_stream_error, "empty archive text"};
        return false;
    }
    detail::ViewSource source(text);
    std::istream is(&source);
    return detail::LoadRecord<TextIArchive>(is, record, error);
}

// The record as a whole UTF-16LE file: the archive text, closed (so it ends with a line feed), two
// bytes per code unit, no byte-order mark.
template <class Record>
bool SaveToWideText(const Record& record, std::string& utf16le, ArchiveError* error = nullptr)
{
    std::wostringstream os;
    try {
        {
            WideTextOArchive oa(os);
            oa << record;
        }
        utf16le = detail::UnitsToUtf16Le(os.str());
        return true;
    } catch (const boost::archive::archive_exception& e) {
        detail::Report(e.code, e.what(), error);
        return false;
    }
}

template <class Record>
bool LoadFromWideText(std::string_view utf16le, Record& record, ArchiveError* error = nullptr)
{
    std::wstring units;
    if (utf16le.empty() || !detail::Utf16LeToUnits(utf16le, units)) {
        if (error)
            *error = ArchiveError{boost::archive::archive_exception::input_stream_error, "not a UTF-16LE archive text"};
        return false;
    }
    std::wistringstream is{units};
    return detail::LoadRecord<WideTextIArchive>(is, record, error);
}

}  // namespace TextArchive

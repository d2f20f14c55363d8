#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include <boost/archive/detail/oserializer.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/serialization.hpp>
#include <boost/serialization/singleton.hpp>
#include <boost/serialization/version.hpp>
#include <type_traits>
#include <vector>

#include "TextArchive/ArchiveVersion.h"
#include "os/Export.h"

class CString;

namespace TextArchive {

namespace detail {
// An output buffer that TextOArchive writes its tokens into directly while they fit: a number or a
// text is a few bytes, and the stream's way to the buffer (a virtual call each) cost more than
// copying them. The archive finds it behind its stream; any other stream buffer goes the stream's way.
class KVX_API DirectSink : public std::streambuf {
public:
    ~DirectSink() override;
    // Copies the bytes into the buffer when they fit; false, and nothing written, when they do not.
    bool TryPut(const char* data, std::size_t size)
    {
        if (static_cast<std::size_t>(epptr() - pptr()) < size) return false;
        traits_type::copy(pptr(), data, size);
        pbump(static_cast<int>(size));
        return true;
    }
    // Room for `size` bytes to be written in place, then given by Commit; null when they do not fit.
    char* Room(std::size_t size) { return static_cast<std::size_t>(epptr() - pptr()) < size ? nullptr : pptr(); }
    void Commit(std::size_t size) { pbump(static_cast<int>(size)); }
};
// A number of its own for each record class an archive writes, given on the class's first use in the
// process: the archive marks by it which classes' preambles are out.
KVX_API std::size_t NextClassSlot();
template <class T>
std::size_t ClassSlot()
{
    static const std::size_t slot = NextClassSlot();
    return slot;
}
}  // namespace detail

// Boost's narrow text output archive in the form this system's records fix: header
// "22 serialization::archive 9", wide strings as their count of UTF-16 code units, one space and the
// raw UTF-16LE bytes, doubles as "%.17g" with three-digit exponents, numbers in the classic locale.
// Class preambles, collections and pointers are Boost's own. Closing the archive appends one line
// feed, as Boost does.
class KVX_API TextOArchive : public boost::archive::text_oarchive_impl<TextOArchive> {
public:
    // flags as Boost's; 0 writes the header at once.
    explicit TextOArchive(std::ostream& os, unsigned int flags = 0);
    ~TextOArchive() override;

protected:
    friend class boost::archive::detail::interface_oarchive<TextOArchive>;
    friend class boost::archive::basic_text_oarchive<TextOArchive>;
    friend class boost::archive::save_access;

    using boost::archive::basic_text_oarchive<TextOArchive>::save_override;
    // A record (a class with a preamble) goes the general way until its class's preamble is out and
    // Boost is seen not to track it; later ones of its class are written straight from their
    // serialize function, as Boost itself would write them (no preamble again, no object id), without
    // its look-up of the class among the archive's classes for every object.
    template <class T>
    void save_override(const T& t)
    {
        using Level = boost::serialization::implementation_level<T>;
        if constexpr (std::is_class_v<T> && Level::value >= boost::serialization::object_class_info) {
            const std::size_t slot = detail::ClassSlot<T>();
            if (slot < m_classOut.size() && m_classOut[slot]) {
                boost::serialization::serialize_adl(*this, const_cast<T&>(t), boost::serialization::version<T>::value);
                return;
            }
            boost::archive::basic_text_oarchive<TextOArchive>::save_override(t);
            const auto& bos = boost::serialization::singleton<
                boost::archive::detail::oserializer<TextOArchive, T>>::get_const_instance();
            if (!bos.tracking(get_flags())) {
                if (slot >= m_classOut.size()) m_classOut.resize(slot + 1);
                m_classOut[slot] = 1;
            }
        } else {
            boost::archive::basic_text_oarchive<TextOArchive>::save_override(t);
        }
    }
    // The first text goes the general way (its class is registered and its preamble written);
    // every later one, an untracked object whose preamble is out, straight to its characters.
    void save_override(const CString& s);

    using boost::archive::text_oarchive_impl<TextOArchive>::save;
    void save(const std::wstring& ws);
    void save(const wchar_t* ws);
    void save(const double& t);
    void save(const float& t);
    // Integers in the classic locale's form, without the stream's formatting machinery.
    void save(const short& t);
    void save(const unsigned short& t);
    void save(const int& t);
    void save(const unsigned int& t);
    void save(const long& t);
    void save(const unsigned long& t);
    void save(const long long& t);
    void save(const unsigned long long& t);
    // Collections' counts and item versions and class versions as the integers they hold (Boost
    // writes them through the stream's formatting).
    void save(const boost::serialization::collection_size_type& t);
    void save(const boost::serialization::item_version_type& t);
    void save(const boost::archive::version_type& t);

    using boost::archive::text_oarchive_impl<TextOArchive>::put;
    // One character (the delimiters), into the stream's buffer.
    void put(char c);

    void init();

private:
    // The delimiter Boost's newtoken() would put before the next token, written at `at` (nothing
    // before the first token); gives the end of what it wrote. Each number and text is then one write
    // of its delimiter and bytes.
    inline char* Delimiter(char* at);
    template <class Int>
    void SaveInteger(Int t);
    // A wide text: its count of UTF-16 code units, a space and the UTF-16LE bytes; with `toNul` of
    // its characters before the first NUL.
    inline void SaveUnits(std::wstring_view ws, bool toNul = false);
    // Bytes into the stream's buffer; a short write fails the stream as the stream's own write would.
    void Emit(const char* data, std::size_t size);

    std::string m_number;                    // reused for every number written
    std::string m_units;                     // reused for every wide string written; grows only
    bool m_textClassOut = false;             // the first CString's preamble is written
    std::vector<unsigned char> m_classOut;   // by class slot: preamble out, the class not tracked
    detail::DirectSink* m_direct = nullptr;  // the stream's buffer when it is one
};

}  // namespace TextArchive

BOOST_SERIALIZATION_REGISTER_ARCHIVE(TextArchive::TextOArchive)

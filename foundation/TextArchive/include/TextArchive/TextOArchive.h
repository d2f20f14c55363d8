#pragma once

#include <ostream>
#include <string>

#include <boost/archive/detail/register_archive.hpp>
#include <boost/archive/text_oarchive.hpp>

#include "TextArchive/ArchiveVersion.h"
#include "os/Export.h"

namespace TextArchive {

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

    using boost::archive::text_oarchive_impl<TextOArchive>::save;
    void save(const std::wstring& ws);
    void save(const wchar_t* ws);
    void save(const double& t);
    void save(const float& t);

    void init();

private:
    std::string m_number;  // reused for every number written
    std::string m_units;   // reused for every wide string written
};

}  // namespace TextArchive

BOOST_SERIALIZATION_REGISTER_ARCHIVE(TextArchive::TextOArchive)

#pragma once

#include <istream>
#include <string>

#include <boost/archive/detail/register_archive.hpp>
#include <boost/archive/text_iarchive.hpp>

#include "TextArchive/RuledTextIArchive.h"
#include "os/Export.h"

namespace TextArchive {

// Boost's narrow text input archive with this system's reading rules: the signature must be
// "serialization::archive" ("invalid signature") and the library version at most 9 ("unsupported
// version"); numbers skip the white space before them; a string takes exactly one separator byte
// after its count and then exactly its bytes (UTF-16LE units for wide strings). Input that cannot be
// read raises boost::archive::archive_exception ("input stream error"), never a crash: a count
// larger than the bytes that remain fails before anything is allocated for it, and a pointer that
// refers back to an object already read is refused, so no two owners share one object, and so is a
// pointer whose class id is not its class's.
class KVX_API TextIArchive
    : public detail::RuledTextIArchive<TextIArchive, boost::archive::text_iarchive_impl<TextIArchive>> {
public:
    // flags as Boost's; 0 reads and checks the header at once.
    explicit TextIArchive(std::istream& is, unsigned int flags = 0);
    ~TextIArchive() override;

protected:
    friend class boost::archive::detail::interface_iarchive<TextIArchive>;
    friend class boost::archive::basic_text_iarchive<TextIArchive>;
    friend class boost::archive::load_access;

    using RuledTextIArchive::load;
    void load(std::wstring& ws);
    void load(std::string& s);

private:
    std::string m_units;
};

}  // namespace TextArchive

BOOST_SERIALIZATION_REGISTER_ARCHIVE(TextArchive::TextIArchive)

#pragma once

#include <istream>
#include <string>

#include <boost/archive/detail/register_archive.hpp>
#include <boost/archive/text_wiarchive.hpp>

#include "TextArchive/RuledTextIArchive.h"
#include "os/Export.h"

namespace TextArchive {

// Reads what WideTextOArchive writes, from a stream of UTF-16 code units (one per wchar_t), with the
// reading rules and refusals of TextIArchive; counts of wide strings are in code units.
class KVX_API WideTextIArchive
    : public detail::RuledTextIArchive<WideTextIArchive, boost::archive::text_wiarchive_impl<WideTextIArchive>> {
public:
    explicit WideTextIArchive(std::wistream& is, unsigned int flags = 0);
    ~WideTextIArchive() override;

protected:
    friend class boost::archive::detail::interface_iarchive<WideTextIArchive>;
    friend class boost::archive::basic_text_iarchive<WideTextIArchive>;
    friend class boost::archive::load_access;

    using RuledTextIArchive::load;
    void load(std::wstring& ws);
    void load(std::string& s);
};

}  // namespace TextArchive

BOOST_SERIALIZATION_REGISTER_ARCHIVE(TextArchive::WideTextIArchive)

#pragma once

#include <ostream>
#include <string>

#include <boost/archive/detail/register_archive.hpp>
#include <boost/archive/text_woarchive.hpp>

#include "TextArchive/ArchiveVersion.h"
#include "os/Export.h"

namespace TextArchive {

// Boost's wide text output archive for the files that store the whole archive text as UTF-16LE
// (one code unit per character). The stream holds UTF-16 code units, one per wchar_t: a wide string
// is its count of code units, one space and the units (characters beyond the basic plane as
// surrogate pairs). SaveToWideText (TextArchive.h) turns the units into the file's bytes.
// Header, numbers and preambles are those of TextOArchive.
class KVX_API WideTextOArchive : public boost::archive::text_woarchive_impl<WideTextOArchive> {
public:
    explicit WideTextOArchive(std::wostream& os, unsigned int flags = 0);
    ~WideTextOArchive() override;

protected:
    friend class boost::archive::detail::interface_oarchive<WideTextOArchive>;
    friend class boost::archive::basic_text_oarchive<WideTextOArchive>;
    friend class boost::archive::save_access;

    using boost::archive::text_woarchive_impl<WideTextOArchive>::save;
    void save(const std::wstring& ws);
    void save(const wchar_t* ws);
    void save(const std::string& s);
    void save(const char* s);
    void save(const double& t);
    void save(const float& t);

    void init();

private:
    void WriteNumber(const std::string& text);
    std::string m_number;
};

}  // namespace TextArchive

BOOST_SERIALIZATION_REGISTER_ARCHIVE(TextArchive::WideTextOArchive)

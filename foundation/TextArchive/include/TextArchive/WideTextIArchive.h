#pragma once

#include <istream>
#include <string>

#include <boost/archive/detail/register_archive.hpp>
#include <boost/archive/text_wiarchive.hpp>

#include "TextArchive/ArchiveVersion.h"
#include "TextArchive/ClassRegistry.h"
#include "os/Export.h"

namespace TextArchive {

// Reads what WideTextOArchive writes, from a stream of UTF-16 code units (one per wchar_t), with the
// reading rules and refusals of TextIArchive; counts of wide strings are in code units.
class KVX_API WideTextIArchive : public boost::archive::text_wiarchive_impl<WideTextIArchive> {
public:
    explicit WideTextIArchive(std::wistream& is, unsigned int flags = 0);
    ~WideTextIArchive() override;

protected:
    friend class boost::archive::detail::interface_iarchive<WideTextIArchive>;
    friend class boost::archive::basic_text_iarchive<WideTextIArchive>;
    friend class boost::archive::load_access;

    using boost::archive::text_wiarchive_impl<WideTextIArchive>::load;
    void load(std::wstring& ws);
    void load(std::string& s);
    void load(wchar_t* ws);
    void load(char* s);
    void load(double& t);
    void load(float& t);
    void load(boost::serialization::collection_size_type& t);

    using boost::archive::text_wiarchive_impl<WideTextIArchive>::load_override;
    template <class T>
    void load_override(T& t)
    {
        detail::NoteLoad<T>(m_classes);
        boost::archive::text_wiarchive_impl<WideTextIArchive>::load_override(t);
    }
    void load_override(boost::archive::object_id_type& t);
    void load_override(boost::archive::class_id_type& t);

    void init();

private:
    detail::ClassRegistry m_classes;
};

}  // namespace TextArchive

BOOST_SERIALIZATION_REGISTER_ARCHIVE(TextArchive::WideTextIArchive)

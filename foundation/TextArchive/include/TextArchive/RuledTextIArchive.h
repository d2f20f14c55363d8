#pragma once

#include <boost/archive/basic_archive.hpp>
#include <boost/archive/basic_text_iarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>

#include "TextArchive/ClassRegistry.h"
#include "os/Export.h"

namespace boost::archive {
class load_access;
}  // namespace boost::archive

namespace TextArchive::detail {

// The reading rules that the narrow and the wide input archive share, over Boost's text input
// archive `Impl` (text_iarchive_impl<Archive> or text_wiarchive_impl<Archive>): the header check,
// numbers, collection counts, the refusal of raw character arrays and the pointer checks. Each
// archive adds only how its strings are read.
template <class Archive, class Impl>
class KVX_API RuledTextIArchive : public Impl {
protected:
    friend class boost::archive::detail::interface_iarchive<Archive>;
    friend class boost::archive::basic_text_iarchive<Archive>;
    friend class boost::archive::load_access;

    template <class IStream>
    RuledTextIArchive(IStream& is, unsigned int flags) : Impl(is, flags)
    {}
    ~RuledTextIArchive() override = default;

    using Impl::load;
    void load(wchar_t* ws);
    void load(char* s);
    void load(double& t);
    void load(float& t);
    void load(boost::serialization::collection_size_type& t);

    using Impl::load_override;
    template <class T>
    void load_override(T& t)
    {
        NoteLoad<T>(m_classes);
        Impl::load_override(t);
    }
    void load_override(boost::archive::object_id_type& t);
    void load_override(boost::archive::class_id_type& t);

    // Reads and checks the archive header.
    void init();

private:
    ClassRegistry m_classes;
};

}  // namespace TextArchive::detail

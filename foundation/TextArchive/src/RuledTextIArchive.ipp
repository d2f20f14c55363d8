// Members of detail::RuledTextIArchive; included by the source of each archive that instantiates it.
#include "TextArchive/RuledTextIArchive.h"

#include <string>

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/throw_exception.hpp>

#include "StreamRules.h"
#include "TextArchive/ArchiveVersion.h"

namespace TextArchive::detail {

template <class Archive, class Impl>
void RuledTextIArchive<Archive, Impl>::init()
{
    using boost::archive::archive_exception;
    std::string signature;
    *this->This() >> signature;
    if (signature != boost::archive::BOOST_ARCHIVE_SIGNATURE())
        boost::serialization::throw_exception(archive_exception(archive_exception::invalid_signature));
    boost::serialization::library_version_type version;
    *this->This() >> version;
    this->set_library_version(version);
    if (version > boost::serialization::library_version_type(kArchiveVersion))
        boost::serialization::throw_exception(archive_exception(archive_exception::unsupported_version));
}

// Raw character arrays carry no size of their own; a file could overrun them, so they are not read.
template <class Archive, class Impl>
void RuledTextIArchive<Archive, Impl>::load(wchar_t*)
{
    rules::FailInput();
}

template <class Archive, class Impl>
void RuledTextIArchive<Archive, Impl>::load(char*)
{
    rules::FailInput();
}

template <class Archive, class Impl>
void RuledTextIArchive<Archive, Impl>::load(double& t)
{
    t = rules::ParseDouble(rules::ReadNumberToken(this->is));
}

template <class Archive, class Impl>
void RuledTextIArchive<Archive, Impl>::load(float& t)
{
    t = static_cast<float>(rules::ParseDouble(rules::ReadNumberToken(this->is)));
}

template <class Archive, class Impl>
void RuledTextIArchive<Archive, Impl>::load(boost::serialization::collection_size_type& t)
{
    std::size_t count = 0;
    Impl::load(count);
    // Every element takes at least one character, so a larger count cannot be true.
    rules::CheckCount(this->is, count, 1);
    t = boost::serialization::collection_size_type(count);
}

template <class Archive, class Impl>
void RuledTextIArchive<Archive, Impl>::load_override(boost::archive::object_id_type& t)
{
    Impl::load_override(t);
    m_classes.CheckObjectId(static_cast<unsigned int>(t));
}

template <class Archive, class Impl>
void RuledTextIArchive<Archive, Impl>::load_override(boost::archive::class_id_type& t)
{
    Impl::load_override(t);
    m_classes.CheckPointerClass(static_cast<int>(t));
}

}  // namespace TextArchive::detail

#pragma once

#include <string>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>

#include "os/CString.h"

// CString travels as an object of its own class (so the first one in an archive brings the class
// preamble "0 0") whose one member is the text as a wide string named "wstr". The text ends at its
// first NUL both ways. Texts are values: never tracked, so no object ids appear for them wherever
// they stand (the preamble's tracking flag is 0 either way).
namespace boost::serialization {

template <class Archive>
void save(Archive& ar, const CString& s, const unsigned int /*version*/)
{
    // Copied only when a NUL cuts it short (tables are millions of characters).
    const std::size_t nul = s.find(L'\0');
    if (nul == std::wstring::npos) {
        const std::wstring& whole = s;
        ar << boost::serialization::make_nvp("wstr", whole);
        return;
    }
    const std::wstring wstr(s, 0, nul);
    ar << boost::serialization::make_nvp("wstr", wstr);
}

template <class Archive>
void load(Archive& ar, CString& s, const unsigned int /*version*/)
{
    // Read in place; a NUL ends the text.
    std::wstring& wstr = s;
    ar >> boost::serialization::make_nvp("wstr", wstr);
    const std::size_t nul = wstr.find(L'\0');
    if (nul != std::wstring::npos) wstr.resize(nul);
}

template <class Archive>
void serialize(Archive& ar, CString& s, const unsigned int version)
{
    boost::serialization::split_free(ar, s, version);
}

}  // namespace boost::serialization

BOOST_CLASS_TRACKING(CString, boost::serialization::track_never)

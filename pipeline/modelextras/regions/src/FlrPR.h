#pragma once

#include <map>
#include <set>
#include <string>

#include <boost/serialization/map.hpp>
#include <boost/serialization/set.hpp>
#include <boost/serialization/utility.hpp>

#include "TextArchive/CStringSerialization.h"
#include "os/CString.h"

namespace modelextras {

// One plan region of a floor: the ids of its model entities, in UTF-16 order.
struct PRInfo {
    std::set<CString, os::text::Utf16Less> m_setEntity;
    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& m_setEntity;
    }
};

// The plan regions of one floor, by region name in UTF-16 order.
struct FlrPR {
    std::map<CString, PRInfo, os::text::Utf16Less> m_mapPR;
    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& m_mapPR;
    }
};

// The floor's archive text (no line end): 1, or 0 after an archive error (then `text` is unchanged
// and the error is written to the standard output).
int SaveFlrPRText(std::string& text, const FlrPR& record);

// The digest of each floor's regions, by floor name: the MD5 of its archive text. A floor whose text
// cannot be written gets no entry.
std::map<CString, CString, os::text::Utf16Less> MakeFloorDigests(
    const std::map<CString, FlrPR, os::text::Utf16Less>& floors);

}  // namespace modelextras

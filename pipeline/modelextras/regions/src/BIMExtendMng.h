#pragma once

#include <map>
#include <utility>

#include "FlrPR.h"
#include "ModelExtras/KVXPublicFile.h"

class IADCConn;

namespace modelextras {

// "BIMExtend.mdb" of a public-files folder, read once by LoadBIMExtend.
class CBIMExtendMng : public IPubBIMExMng {
public:
    CString GetFloorDigest(const CString& floor) override;
    CString GetEntityPRName(const CString& floor, const CString& entityId) override;
    // 1 when the database was read; 0 (the maps empty) when it is missing, unreadable or of
    // version 4 or more.
    int LoadBIMExtend(const CString& folder);

private:
    // Also over a pair of references, so a look-up copies no text.
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const
        {
            const int floor = os::text::CompareUtf16(a.first, b.first);
            return floor != 0 ? floor < 0 : os::text::CompareUtf16(a.second, b.second) < 0;
        }
    };
    bool ReadDatabase(IADCConn& conn);

    std::map<std::pair<CString, CString>, CString, KeyLess> m_regionOfEntity;  // (floor, entity id)
    std::map<CString, FlrPR, os::text::Utf16Less> m_regionsOfFloor;
    std::map<CString, CString, os::text::Utf16Less> m_digestOfFloor;
    int m_version = 0;
};

}  // namespace modelextras

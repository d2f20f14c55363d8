#pragma once

#include <map>
#include <string>
#include <unordered_map>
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
    // The one text for (floor, entity id) in the hash map: the floor's length, the floor, the entity id.
    static std::wstring& EntityKey(std::wstring& key, const CString& floor, const CString& entity)
    {
        key.clear();
        key.push_back(static_cast<wchar_t>(floor.size()));
        return key.append(floor).append(entity);
    }
    bool ReadDatabase(IADCConn& conn);

    std::unordered_map<std::wstring, CString> m_regionOfEntity;  // EntityKey(floor, entity id) -> region
    std::map<CString, FlrPR, os::text::Utf16Less> m_regionsOfFloor;
    std::map<CString, CString, os::text::Utf16Less> m_digestOfFloor;
    int m_version = 0;
};

}  // namespace modelextras

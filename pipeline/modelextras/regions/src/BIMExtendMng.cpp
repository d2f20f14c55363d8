/*
 * Loads the plan regions of one folder's database into maps and then answers floor and entity
 * queries from memory alone. Each joined row feeds two maps at once: entity to region for name
 * queries, and floor to regions, from which the digests are made after the last row. The maps have
 * no lock, so loading must end before other threads query the object.
 */
#include "BIMExtendMng.h"

#include "DbLink/DbLink.h"
#include "ModelExtrasSupport/Parts.h"
#include "ModelExtrasSupport/PubModuleTool.h"
#include "os/Files.h"

namespace modelextras {

namespace {
const wchar_t* const kNoRegion = L"未分区";
// The region that stands for the whole floor (compared without case).
const wchar_t* const kWholeFloor = L"A23B3DBE-722B-468e-A060-3F3AC46FD568";
// Versions from this one on have another layout.
constexpr long long kFirstUnreadVersion = 4;

CString PlanRegionStatement()
{
    const CString gap(L'\t', 6);
    // The inner join drops a PREntity row whose PRID matches no PlanRegion, so that row assigns
    // its entity no region.
    return gap + L"select PlanRegion.PRName,PREntity.EntityID,PlanRegion.Floor " + gap + L"from PREntity " + gap +
           L"inner join PlanRegion " + gap + L"on PlanRegion.ID = PREntity.PRID";
}
}  // namespace

CString CBIMExtendMng::GetFloorDigest(const CString& floor)
{
    const auto it = m_digestOfFloor.find(floor);
    return it == m_digestOfFloor.end() ? CString() : it->second;
}

CString CBIMExtendMng::GetEntityPRName(const CString& floor, const CString& entityId)
{
    std::wstring key;
    // The floor's length leads the key so that floor and id cannot run together: floor "1" with id
    // "23" and floor "12" with id "3" would otherwise both give "123".
    const auto it = m_regionOfEntity.find(EntityKey(key, floor, entityId));
    if (it == m_regionOfEntity.end()) return kNoRegion;
    if (it->second.CompareNoCase(kWholeFloor) == 0) return CString::Formatted(L"%s层全部图形", floor);
    return it->second;
}

int CBIMExtendMng::LoadBIMExtend(const CString& folder)
{
    m_regionOfEntity.clear();
    m_regionsOfFloor.clear();
    m_digestOfFloor.clear();
    const CString path = AbsoluteFolder(folder) + L"/BIMExtend.mdb";
    if (!os::PathExists(path)) return 0;
    IADCConn* conn = GetADOConnInterface(path.c_str());
    if (!conn) return 0;
    if (conn->OnInitADOConn() != 1) {
        ReleaseADOConnInterface(conn);
        return 0;
    }
    bool read = false;
    try {
        read = ReadDatabase(*conn);
    } catch (const dblink::DbError&) {
        read = false;  // a missing column or an unreadable value fails the load
    }
    conn->UnInitADOConn();
    ReleaseADOConnInterface(conn);
    if (!read) {
        // Rows stored before the failure are dropped; m_digestOfFloor is still empty, being filled
        // only after a full read.
        m_regionOfEntity.clear();
        m_regionsOfFloor.clear();
        return 0;
    }
    m_digestOfFloor = MakeFloorDigests(m_regionsOfFloor);
    return 1;
}

bool CBIMExtendMng::ReadDatabase(IADCConn& conn)
{
    dblink::RecordsetPtr version = conn.GetRecordset(L"Select Version From BIMDBInfo", dblink::adOpenDynamic);
    if (!version) return false;
    // A table without a row gives version 0, which is read.
    m_version = version->IsEOF() ? 0 : static_cast<int>(version->GetInt(L"Version"));
    version->Close();
    if (m_version >= kFirstUnreadVersion) return false;

    // The rows read one by one, none held together.
    std::wstring key;
    return conn.ForEachRow(PlanRegionStatement(), {L"EntityID", L"Floor", L"PRName"},
                           [this, &key](const std::vector<CString>& texts, const std::vector<bool>&) {
                               const CString &entity = texts[0], &floor = texts[1], &region = texts[2];
                               auto [it, inserted] =
                                   m_regionOfEntity.try_emplace(EntityKey(key, floor, entity), region);
                               // A named region replaces the whole-floor one, and otherwise the
                               // first row stays: rows whole floor, "A", "B" for one entity give
                               // "A". The floor's regions below still record all three.
                               if (!inserted && it->second.CompareNoCase(kWholeFloor) == 0) it->second = region;
                               m_regionsOfFloor[floor].m_mapPR[region].m_setEntity.insert(entity);
                           });
}

}  // namespace modelextras

// The manager is handed over even when `read` is 0; its maps are then empty and every entity gets
// kNoRegion.
KVX_EXTERN_C void ModelExtrasLoadRegions(const CString& folder, std::shared_ptr<IPubBIMExMng>& manager, int& read)
{
    auto loaded = std::make_shared<modelextras::CBIMExtendMng>();
    read = loaded->LoadBIMExtend(folder);
    manager = std::move(loaded);
}

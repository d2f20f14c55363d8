/*
 * Fills each manager's m_data from the extract service and reports whether the call succeeded.
 * Where the service writes straight into m_data, a failed call is followed by a clear; where a
 * local list is converted, failure returns before m_data is touched.
 */
#include "ItemManagers.h"

namespace modelextras {

using namespace SvcExtract_Serv;

namespace {
// The server's project types.
constexpr int kCivilWorks = 1;
constexpr int kInstallation = 3;
}  // namespace

bool CTJQTCompMng::Fetch(int agentId, const CString& projKey)
{
    if (GetExtractWebInterface()->getTJCompCalMap(agentId, projKey, m_data)) return true;
    m_data.clear();
    return false;
}

bool CTJCalItemMng::Fetch(int agentId, const CString& projKey)
{
    if (GetExtractWebInterface()->getSLCalItemInfo(agentId, projKey, kCivilWorks, m_data)) return true;
    m_data.clear();
    return false;
}

bool CTJComponentMng::Fetch(int agentId, const CString& projKey)
{
    // The list is flattened to one path per key: bigComp "A" and subComp "B" give "A\B".
    std::vector<StTJComponent> list;
    if (!GetExtractWebInterface()->getTJComponentList(agentId, projKey, list)) return false;
    // The first entry of a key wins.
    for (const StTJComponent& c : list) m_data.emplace(c.compKey, c.bigComp + L"\\" + c.subComp);
    return true;
}

bool CAZCalItemMng::Fetch(int agentId, const CString& projKey)
{
    std::vector<StSLCalItem> list;
    // Same request as for civil works but with the other project type; only code and name are
    // kept.
    if (!GetExtractWebInterface()->getSLCalItemInfo(agentId, projKey, kInstallation, list)) return false;
    for (const StSLCalItem& item : list) m_data.emplace(item.itemCode, item.itemName);
    return true;
}

}  // namespace modelextras

#include "TJRegionHandle.h"

#include "TJAppDataOper.h"

namespace SplitTJ {

void CTJSerialData_RegionHandle::AddCalcResult(const TJ_V7_1::CalResultRec& r)
{
    if (r.strText6.IsEmpty()) return;
    const CString& regionKey = TJKeys::LocationKey(m_owner->Keys(), m_owner->Context(), r);
    // A region key is a digest: no line feed in it, so the pair's text is unambiguous.
    m_pair.clear();
    BlockText::AppendKeyText(m_pair, {r.strText2, regionKey}, L"\n");
    const auto [at, added] = m_index.Emplace(m_pair, m_regions.size());
    if (added) m_regions.push_back({r.strText2, regionKey, {r.strText6}});
    else m_regions[at].elementIds.push_back(r.strText6);
}

bool CTJSerialData_RegionHandle::Serialize(std::string& text) const
{
    // The archive's writer prints the code and message of a failure itself.
    return TextArchive::SaveToText(m_regions, text);
}

}  // namespace SplitTJ

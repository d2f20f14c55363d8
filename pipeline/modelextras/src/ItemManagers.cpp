#include "ItemManagers.h"

#include "PubModuleTool.h"

namespace modelextras {

using namespace SvcExtract_Serv;

namespace {
// The server's project types.
constexpr int kCivilWorks = 1;
constexpr int kInstallation = 3;

}  // namespace

CTJQTCompMng::Answer CTJQTCompMng::Fetch(int agentId, const CString& projKey)
{
    const bool called = GetExtractWebInterface()->getTJCompCalMap(agentId, projKey, m_data);
    if (!called) m_data.clear();
    return !called ? Answer::Failed : m_data.empty() ? Answer::Empty : Answer::Listed;
}
void CTJQTCompMng::Log(bool failed) { WriteLog(failed ? L"GetTJQTCompList信息获取失败" : L"GetTJQTCompList信息获取为空"); }
std::atomic<bool>& CTJQTCompMng::Fetched()
{
    static std::atomic<bool> fetched{false};
    return fetched;
}

CTJCalItemMng::Answer CTJCalItemMng::Fetch(int agentId, const CString& projKey)
{
    const bool called = GetExtractWebInterface()->getSLCalItemInfo(agentId, projKey, kCivilWorks, m_data);
    if (!called) m_data.clear();
    return !called ? Answer::Failed : m_data.empty() ? Answer::Empty : Answer::Listed;
}
void CTJCalItemMng::Log(bool failed) { WriteLog(failed ? L"GetTJCalItemList信息获取失败" : L"GetTJCalItemList信息获取为空"); }
std::atomic<bool>& CTJCalItemMng::Fetched()
{
    static std::atomic<bool> fetched{false};
    return fetched;
}

CTJComponentMng::Answer CTJComponentMng::Fetch(int agentId, const CString& projKey)
{
    std::vector<StTJComponent> list;
    if (!GetExtractWebInterface()->getTJComponentList(agentId, projKey, list)) return Answer::Failed;
    for (const StTJComponent& c : list) m_data.emplace(c.compKey, c.bigComp + L"\\" + c.subComp);
    return m_data.empty() ? Answer::Empty : Answer::Listed;
}
void CTJComponentMng::Log(bool failed) { WriteLog(failed ? L"GetTJComponent信息获取失败" : L"GetTJComponent信息获取为空"); }
std::atomic<bool>& CTJComponentMng::Fetched()
{
    static std::atomic<bool> fetched{false};
    return fetched;
}

CAZCalItemMng::Answer CAZCalItemMng::Fetch(int agentId, const CString& projKey)
{
    std::vector<StSLCalItem> list;
    if (!GetExtractWebInterface()->getSLCalItemInfo(agentId, projKey, kInstallation, list)) return Answer::Failed;
    for (const StSLCalItem& item : list) m_data.emplace(item.itemCode, item.itemName);
    return m_data.empty() ? Answer::Empty : Answer::Listed;
}
void CAZCalItemMng::Log(bool failed) { WriteLog(failed ? L"GetSLCalItemList信息获取失败" : L"GetSLCalItemList信息获取为空"); }
std::atomic<bool>& CAZCalItemMng::Fetched()
{
    static std::atomic<bool> fetched{false};
    return fetched;
}

}  // namespace modelextras

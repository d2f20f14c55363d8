#include "DispServs.h"

#include "AddinKit/ReplyLists.h"
#include "CommonKit/SoapText.h"
#include "os/OleDateTime.h"

namespace svcdispatch {

namespace {

int IntOr0(const int* value) { return value ? *value : 0; }
double DoubleOr0(const double* value) { return value ? *value : 0.0; }
std::wstring Text(const std::string* text) { return TKVX_TOOLBOX::FromReplyUtf8(text); }

}  // namespace

CString DateTimeToText(std::time_t when)
{
    const COleDateTime local(when);
    std::time_t back = 0;
    if (when < 0 || local.GetStatus() != COleDateTime::valid || !local.GetAsTime(back) || back != when)
        return L"Invalid DateTime";
    return local.Format(L"%Y-%m-%d %H:%M:%S");
}

template <class Key, class Iface, class Req, int* Req::*Id>
void CReportIn<Key, Iface, Req, Id>::SetReportInfo(const CString& head, const CString& desc)
{
    TKVX_TOOLBOX::KeepUtf8(head, m_head, this->reportHead);
    TKVX_TOOLBOX::KeepUtf8(desc, m_desc, this->reportDesc);
}
template class CReportIn<KeyProjRpt, NORQ_WSNS::IWSIn_SetProjRptInfo, ns::ns1__setProjReportInfo,
                         &ns::ns1__setProjReportInfo::dispProjId>;
template class CReportIn<KeyTeamRpt, NORQ_WSNS::IWSIn_SetTeamRptInfo, ns::ns1__setTeamReportInfo,
                         &ns::ns1__setTeamReportInfo::dispTeamId>;
template class CReportIn<KeyBillRpt, NORQ_WSNS::IWSIn_SetBillRptInfo, ns::ns1__setWorkOrdersReportInfo,
                         &ns::ns1__setWorkOrdersReportInfo::dispBillId>;

template <class Key, class Iface, class Resp>
int CItemsOut<Key, Iface, Resp>::GetResult(std::vector<StDispItem>& items)
{
    AddinKit::ForEachEntry(this->return_, [&](const ns::ns1__dispatchItemInfo& entry) {
        items.push_back(StDispItem{Text(entry.projqddimkey), DoubleOr0(entry.planq), DoubleOr0(entry.adjustq)});
    });
    return 1;
}
template class CItemsOut<KeyBillItems, NORQ_WSNS::IWSOut_GetWorkOrdersItems, ns::ns1__getWorkOrdersItemsResponse>;
template class CItemsOut<KeyTeamItems, NORQ_WSNS::IWSOut_GetTeamDispItems, ns::ns1__getTeamDispatchItemsResponse>;
template class CItemsOut<KeyProjItems, NORQ_WSNS::IWSOut_GetProjDispItems, ns::ns1__getProjDispatchItemsResponse>;

// ---- GetDispatchTreeInfo ----

int COut_GetDispatchTreeInfo::GetProjectInfo(StDispNode& node)
{
    const ns::ns1__dispbProjectInfo* project = return_ ? return_->project : nullptr;
    if (!project || !project->id || !project->name) return 0;
    node.id = *project->id;
    node.name = Text(project->name);
    if (project->reporthead) node.reportHead = Text(project->reporthead);
    if (project->reportdesc) node.reportDesc = Text(project->reportdesc);
    return 1;
}

int COut_GetDispatchTreeInfo::GetTeamList(std::vector<StDispNode>& teams)
{
    if (!return_) return 0;
    AddinKit::ForEachEntry(return_->teamList, [&](const ns::ns1__dispbTeamInfo& team) {
        teams.push_back(StDispNode{IntOr0(team.id), Text(team.name), Text(team.reporthead), Text(team.reportdesc)});
    });
    return 1;
}

int COut_GetDispatchTreeInfo::GetDispBillList(std::vector<StDispBillNode>& bills)
{
    if (!return_) return 0;
    AddinKit::ForEachEntry(return_->dispBillList, [&](const ns::ns1__dispbWorkOrdersInfo& bill) {
        StDispBillNode node;
        node.id = IntOr0(bill.id);
        node.name = Text(bill.name);
        node.reportHead = Text(bill.reporthead);
        node.reportDesc = Text(bill.reportdesc);
        node.teamId = IntOr0(bill.teamid);
        node.userName = Text(bill.usrname);
        // A bill the reply gives no time shows none.
        if (bill.dispatchtime) node.dispatchTime = DateTimeToText(*bill.dispatchtime);
        bills.push_back(std::move(node));
    });
    return 1;
}

// ---- LockDispatch ----

int COut_LockDispatch::GetResult(bool& success, CString& userName, CString& lockTime)
{
    if (!return_) return 0;
    success = return_->BIsSuccess;
    userName = Text(return_->strUserName);
    lockTime = return_->dateLockTime ? DateTimeToText(*return_->dateLockTime) : CString();
    return 1;
}

// ---- AddWorkOrders ----

void CIn_AddWorkOrders::SetDispBillInfo(int teamId, int proxyId, const CString& desc)
{
    m_teamId = teamId;
    m_proxyId = proxyId;
    m_bill.teamId = &m_teamId;
    m_bill.proxyId = &m_proxyId;
    TKVX_TOOLBOX::KeepUtf8(desc, m_desc, m_bill.desc);
}

void CIn_AddWorkOrders::SetDispItemInfoList(const std::vector<StDispItem>& items)
{
    m_items.Replace(dispItemInfoList, items, [](const StDispItem& item, CItemRecords::Record& record) {
        record.key = os::text::ToUtf8(item.qdDimKey);
        record.planq = item.planQty;
        record.adjustq = item.adjustQty;
        record.info.planq = &record.planq;
        record.info.adjustq = &record.adjustq;
    });
}

int COut_AddWorkOrders::GetResult(bool& success, int& nodeId, CString& nodeName)
{
    if (!return_) return 0;
    success = return_->BIsSuccess && *return_->BIsSuccess;
    nodeId = IntOr0(return_->nodeId);
    nodeName = Text(return_->nodeName);
    return 1;
}

// ---- AddDispbTeam ----

void CIn_AddTeam::SetTeamInfo(const CString& teamName, int proxy)
{
    TKVX_TOOLBOX::KeepUtf8(teamName, m_name, name);
    m_proxyId = proxy;
}

int COut_AddTeam::GetResult(bool& success, int& nodeId)
{
    if (!return_) return 0;
    success = return_->BIsSuccess && *return_->BIsSuccess;
    nodeId = IntOr0(return_->nodeId);
    return 1;
}

// ---- AdjustDispBill ----

void CIn_AdjustDispBill::SetDispItemInfoList(const std::vector<StDispAdjustItem>& items)
{
    m_items.Replace(dispItemInfoList, items, [](const StDispAdjustItem& item, CItemRecords::Record& record) {
        record.key = os::text::ToUtf8(item.qdDimKey);
        record.adjustq = item.adjustQty;
        record.info.adjustq = &record.adjustq;
    });
}

// ---- GetDispatchedQDInfo ----

void CIn_GetDispatchedQDInfo::SetProjqddimkey(const CString& key) { TKVX_TOOLBOX::KeepUtf8(key, m_key, projqddimkey); }

int COut_GetDispatchedQDInfo::GetResult(std::vector<StDispQDInfo>& infos)
{
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__dispatchQDDispInfo& entry) {
        infos.push_back(StDispQDInfo{IntOr0(entry.dispBillId), IntOr0(entry.dispTeamId), DoubleOr0(entry.planq),
                                     DoubleOr0(entry.adjustq)});
    });
    return 1;
}

}  // namespace svcdispatch

// The requests of every service as they go on the wire: element order, the elements present from
// the start, and texts in UTF-8.
#include "ScriptedFixture.h"

using namespace NORQ_WSNS;

namespace {

using GoldenCase = AddinTestKit::RequestCase;

template <class I>
I* Input(const wchar_t* key)
{
    return dynamic_cast<I*>(GetServiceCore()->GetWebServ(key)->GetInput());
}

std::vector<GoldenCase> Cases()
{
    return {
        // Untouched inputs: what each service sends before any setter.
        {kServGetDispatchTreeInfo, [] {}, "<ns1:getDispatchTreeInfo></ns1:getDispatchTreeInfo>"},
        {kServLockDispatch, [] {}, "<ns1:lockDispatch></ns1:lockDispatch>"},
        {kServUnlockDispatch, [] {}, "<ns1:unlockDispatch></ns1:unlockDispatch>"},
        {kServSendLiveMsg, [] {}, "<ns1:sendLiveMsg></ns1:sendLiveMsg>"},
        {kServAddWorkOrders, [] {}, "<ns1:addWorkOrders><dispBillInfo></dispBillInfo></ns1:addWorkOrders>"},
        {kServAddDispbTeam, [] {}, "<ns1:addTeams><name/><proxyId>0</proxyId></ns1:addTeams>"},
        {kServGetWorkOrdersItems, [] {}, "<ns1:getWorkOrdersItems><dispBillId>0</dispBillId></ns1:getWorkOrdersItems>"},
        {kServGetTeamDispItems, [] {},
         "<ns1:getTeamDispatchItems><dispTeamId>0</dispTeamId></ns1:getTeamDispatchItems>"},
        {kServGetProjDispItems, [] {}, "<ns1:getProjDispatchItems><proxyId>0</proxyId></ns1:getProjDispatchItems>"},
        {kServAdjustDispBill, [] {}, "<ns1:adjustWorkOrders><dispBillId>0</dispBillId></ns1:adjustWorkOrders>"},
        {kServDelDispBill, [] {}, "<ns1:delWorkOrders><dispBillId>0</dispBillId></ns1:delWorkOrders>"},
        {kServDelDispTeam, [] {}, "<ns1:delTeam><dispTeamId>0</dispTeamId></ns1:delTeam>"},
        {kServSetDispProjRptInfo, [] {},
         "<ns1:setProjReportInfo><dispProjId>0</dispProjId><reportHead/><reportDesc/>"
         "</ns1:setProjReportInfo>"},
        {kServSetDispTeamRptInfo, [] {},
         "<ns1:setTeamReportInfo><dispTeamId>0</dispTeamId><reportHead/><reportDesc/>"
         "</ns1:setTeamReportInfo>"},
        {kServSetDispBillRptInfo, [] {},
         "<ns1:setWorkOrdersReportInfo><dispBillId>0</dispBillId><reportHead/><reportDesc/>"
         "</ns1:setWorkOrdersReportInfo>"},
        {kServGetDispatchedQDInfo, [] {}, "<ns1:getDispatchedQDInfo><projqddimkey/></ns1:getDispatchedQDInfo>"},
        // With setters.
        {kServGetDispatchTreeInfo, [] { Input<IWSIn_GetDispatchTreeInfo>(kServGetDispatchTreeInfo)->SetProxyId(7); },
         "<ns1:getDispatchTreeInfo><proxyId>7</proxyId></ns1:getDispatchTreeInfo>"},
        {kServLockDispatch, [] { Input<IWSIn_LockDispatch>(kServLockDispatch)->SetProxyId(-3); },
         "<ns1:lockDispatch><proxyId>-3</proxyId></ns1:lockDispatch>"},
        {kServAddWorkOrders,
         [] {
             auto* in = Input<IWSIn_AddWorkOrders>(kServAddWorkOrders);
             in->SetDispBillInfo(4, 1, L"第一批");
             in->SetDispItemInfoList({{L"k1", 1.5, 0}, {L"k2", 2, 2}, {L"k3", 3, 3}, {L"k4", 4, 4}, {L"k5", 5, 5}});
             in->SetDispItemInfoList({{L"键一", 1.5, 0.25}, {L"k2", 2, 3}});
         },
         "<ns1:addWorkOrders><dispBillInfo><desc>第一批</desc><proxyId>1</proxyId><teamId>4</teamId></dispBillInfo>"
         "<dispItemInfoList><adjustq>0.25</adjustq><planq>1.5</planq><projqddimkey>键一</projqddimkey>"
         "</dispItemInfoList><dispItemInfoList><adjustq>3</adjustq><planq>2</planq><projqddimkey>k2</projqddimkey>"
         "</dispItemInfoList></ns1:addWorkOrders>"},
        {kServAddWorkOrders, [] { Input<IWSIn_AddWorkOrders>(kServAddWorkOrders)->SetDispItemInfoList({}); },
         "<ns1:addWorkOrders><dispBillInfo><desc>第一批</desc><proxyId>1</proxyId><teamId>4</teamId></dispBillInfo>"
         "</ns1:addWorkOrders>"},
        {kServAddDispbTeam, [] { Input<IWSIn_AddTeam>(kServAddDispbTeam)->SetTeamInfo(L"钢筋班组", 1); },
         "<ns1:addTeams><name>钢筋班组</name><proxyId>1</proxyId></ns1:addTeams>"},
        {kServGetWorkOrdersItems, [] { Input<IWSIn_GetWorkOrdersItems>(kServGetWorkOrdersItems)->SetDispBillId(9); },
         "<ns1:getWorkOrdersItems><dispBillId>9</dispBillId></ns1:getWorkOrdersItems>"},
        {kServGetTeamDispItems, [] { Input<IWSIn_GetTeamDispItems>(kServGetTeamDispItems)->SetDispTeamId(8); },
         "<ns1:getTeamDispatchItems><dispTeamId>8</dispTeamId></ns1:getTeamDispatchItems>"},
        {kServGetProjDispItems, [] { Input<IWSIn_GetProjDispItems>(kServGetProjDispItems)->SetProxyId(1); },
         "<ns1:getProjDispatchItems><proxyId>1</proxyId></ns1:getProjDispatchItems>"},
        // The adjusted items carry no planned quantity.
        {kServAdjustDispBill,
         [] {
             auto* in = Input<IWSIn_AdjustDispBill>(kServAdjustDispBill);
             in->SetDispBillId(9);
             in->SetDispItemInfoList({{L"k1", 2.5}});
         },
         "<ns1:adjustWorkOrders><dispBillId>9</dispBillId><dispItemInfoList><adjustq>2.5</adjustq>"
         "<projqddimkey>k1</projqddimkey></dispItemInfoList></ns1:adjustWorkOrders>"},
        {kServDelDispBill, [] { Input<IWSIn_DelDispBill>(kServDelDispBill)->SetDispBillId(9); },
         "<ns1:delWorkOrders><dispBillId>9</dispBillId></ns1:delWorkOrders>"},
        {kServDelDispTeam, [] { Input<IWSIn_DelTeam>(kServDelDispTeam)->SetDispTeamId(8); },
         "<ns1:delTeam><dispTeamId>8</dispTeamId></ns1:delTeam>"},
        {kServSetDispProjRptInfo,
         [] {
             auto* in = Input<IWSIn_SetProjRptInfo>(kServSetDispProjRptInfo);
             in->SetDispProjId(2);
             in->SetReportInfo(L"旧表头", L"旧说明");
             in->SetReportInfo(L"派工单", L"说明");
         },
         "<ns1:setProjReportInfo><dispProjId>2</dispProjId><reportHead>派工单</reportHead><reportDesc>说明</reportDesc>"
         "</ns1:setProjReportInfo>"},
        {kServSetDispTeamRptInfo,
         [] {
             auto* in = Input<IWSIn_SetTeamRptInfo>(kServSetDispTeamRptInfo);
             in->SetDispTeamId(8);
             in->SetReportInfo(L"", L"说明");
         },
         "<ns1:setTeamReportInfo><dispTeamId>8</dispTeamId><reportHead/><reportDesc>说明</reportDesc>"
         "</ns1:setTeamReportInfo>"},
        {kServSetDispBillRptInfo,
         [] {
             auto* in = Input<IWSIn_SetBillRptInfo>(kServSetDispBillRptInfo);
             in->SetDispBillId(9);
             in->SetReportInfo(L"头", L"");
         },
         "<ns1:setWorkOrdersReportInfo><dispBillId>9</dispBillId><reportHead>头</reportHead><reportDesc/>"
         "</ns1:setWorkOrdersReportInfo>"},
        {kServGetDispatchedQDInfo,
         [] { Input<IWSIn_GetDispatchedQDInfo>(kServGetDispatchedQDInfo)->SetProjqddimkey(L"清单-1"); },
         "<ns1:getDispatchedQDInfo><projqddimkey>清单-1</projqddimkey></ns1:getDispatchedQDInfo>"},
    };
}

class DispatchGoldenRequestTest : public ScriptedFixture {};

TEST_F(DispatchGoldenRequestTest, EveryServiceSendsItsElementsInWireOrder)
{
    ExpectRequests(m_stub, kServiceNs, kServicePath, Cases());
}

}  // namespace

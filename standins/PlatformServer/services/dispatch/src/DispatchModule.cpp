#include "PlatformServer/DispatchModule.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

#include "DispSoapDispatchWebServiceServiceSoapBindingService.h"
#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"

namespace platform_server {

namespace {

struct DemoBill {
    const char* team;
    const char* head;
    std::int64_t at;  // 2024-03-01 08:00 local and later
    struct Item {
        const char* key;
        double planq;
        double adjustq;  // 0: as planned
    };
    std::vector<Item> items;
};
// Parts of series 1's civil bill items, by their dimension keys: the items both its seeded civil-works data
// and its own package (the story's building, whose processed new version becomes the series' data) hold,
// and per item no more in all than the smaller of the two gives it (the package's: 矩形柱 4.62, 矩形梁 0.9,
// 有梁板 4.32, 平整场地 23.1, 挖一般土方 2.628), so the dispatch window finds every item among the project's
// tasks and no remainder below zero. The frame's concrete members to the rebar and formwork teams, the
// site's earthwork to the earthwork team.
const DemoBill kDemoBills[] = {
    {"钢筋班组",
     "主体钢筋派工",
     1709251200,
     {{"010502001", 1.5, 0}, {"010503002", 0.45, 0.43}, {"010505001", 2.16, 0}}},
    {"木工班组", "主体模板派工", 1709337600, {{"010502001", 1.25, 0}, {"010503002", 0.3, 0}, {"010505001", 1.44, 0}}},
    {"土方班组", "场地土方派工", 1709424000, {{"010101001", 20, 0}, {"010101002", 2.4, 0}}},
};

// The seed's transaction rolls back when the caller returns this.
bool Fail(std::string& error, const char* what)
{
    if (error.empty()) error = what;
    return false;
}

// On series 1 of 1001 the dispatch project with three teams and one bill each.
bool SeedDemoDispatch(Store& store, std::string& error)
{
    auto lock = store.Write();
    Statement series(
        store,
        "SELECT p.id, p.enterprise_id, p.name FROM project_serial p JOIN enterprise e ON e.id = p.enterprise_id "
        "WHERE e.code = '1001' AND p.id = 1");
    if (!series.Step()) return true;
    const std::int64_t proxy = series.Int(0), enterprise = series.Int(1);
    const std::string seriesName = series.Text(2);
    Store::Transaction change(store, &error);
    if (!change.Open()) return false;
    Statement done(store, "SELECT 1 FROM disp_node WHERE kind = 0 AND proxy_id = ?");
    if (done.Bind(1, proxy).Step()) return change.Commit(&error);
    Statement project(
        store,
        "INSERT INTO disp_node (kind, enterprise_id, proxy_id, name, bill_seq) VALUES (0, ?, ?, ?, ?) RETURNING id");
    if (!project.Bind(1, enterprise)
             .Bind(2, proxy)
             .Bind(3, seriesName)
             .Bind(4, static_cast<std::int64_t>(std::size(kDemoBills)))
             .Run())
        return Fail(error, "project");
    const std::int64_t projectId = project.Int(0);
    int n = 0;
    for (const DemoBill& b : kDemoBills) {
        ++n;
        Statement team(store,
                       "INSERT INTO disp_node (kind, enterprise_id, proxy_id, parent_id, name, list_order) VALUES (1, "
                       "?, ?, ?, ?, ?) RETURNING id");
        if (!team.Bind(1, enterprise).Bind(2, proxy).Bind(3, projectId).Bind(4, std::string(b.team)).Bind(5, n).Run())
            return Fail(error, "team");
        const std::int64_t teamId = team.Int(0);
        char name[32];
        std::snprintf(name, sizeof name, "派工单%03d", n);
        Statement bill(
            store,
            "INSERT INTO disp_node (kind, enterprise_id, proxy_id, parent_id, name, report_head, description, "
            "user_name, dispatched_at) VALUES (2, ?, ?, ?, ?, ?, ?, 'admin', ?) RETURNING id");
        if (!bill.Bind(1, enterprise)
                 .Bind(2, proxy)
                 .Bind(3, teamId)
                 .Bind(4, std::string(name))
                 .Bind(5, std::string(b.head))
                 .Bind(6, std::string("出单人：admin"))
                 .Bind(7, b.at)
                 .Run())
            return Fail(error, "bill");
        const std::int64_t billId = bill.Int(0);
        for (const auto& item : b.items) {
            Statement put(store, "INSERT INTO disp_item (bill_id, item_key, planq, adjustq) VALUES (?, ?, ?, ?)");
            if (!put.Bind(1, billId)
                     .Bind(2, std::string(item.key))
                     .BindDouble(3, item.planq)
                     .BindDouble(4, item.adjustq != 0 ? item.adjustq : item.planq)
                     .Run())
                return Fail(error, "item");
        }
    }
    return change.Commit(&error) || Fail(error, "commit");
}

std::shared_ptr<void> Start(const ServiceContext& context)
{
    auto service = std::make_shared<DispatchService>(context.store, context.sessions, context.dispatchLockTime);
    DispatchService* logic = service.get();
    RouteSoap<DispSoap::DispatchWebServiceServiceSoapBindingService>(context.http, logic, {kDispatchServicePath});
    return service;
}

}  // namespace

const ServiceModule& DispatchModule()
{
    static const ServiceModule module{
        "dispatch", {{kDispatchSchemaVersion, kDispatchSchemaStep}}, SeedDemoDispatch, Start};
    return module;
}

}  // namespace platform_server

// The operations of the generated skeleton, on DispatchService. Texts come and go in UTF-8.
namespace DispSoap {

namespace {

using platform_server::Answer;
using platform_server::AnswerAnyRequest;
using platform_server::DispatchService;
using platform_server::FromClientUtf8;
using platform_server::New;
using platform_server::NewInt;
using platform_server::NewString;

std::int64_t Id(const int* id) { return id ? *id : 0; }

// The refusal of the lock and the tree, which cannot do without their series.
constexpr const char* kMissingProxyId = "Missing proxyId";

void PutItems(struct soap* soap, const std::vector<platform_server::DispItem>& items,
              std::vector<ns1__dispatchItemInfo*>& out)
{
    for (const auto& item : items) {
        ns1__dispatchItemInfo* info = soap_new_ns1__dispatchItemInfo(soap);
        info->projqddimkey = NewString(soap, item.key);
        info->planq = New<double>(soap, item.planq);
        info->adjustq = New<double>(soap, item.adjustq);
        out.push_back(info);
    }
}

std::vector<platform_server::DispItem> ItemsIn(const std::vector<ns1__dispatchItemInfo*>& list, bool withPlan)
{
    std::vector<platform_server::DispItem> items;
    for (const ns1__dispatchItemInfo* i : list) {
        if (!i) continue;
        platform_server::DispItem item{FromClientUtf8(i->projqddimkey), i->planq ? *i->planq : 0.0, 0.0};
        // A new bill's adjusted quantity starts as its planned one.
        item.adjustq = i->adjustq ? *i->adjustq : (withPlan ? item.planq : NAN);
        items.push_back(item);
    }
    return items;
}

}  // namespace

int DispatchWebServiceServiceSoapBindingService::setTeamReportInfo(ns1__setTeamReportInfo* rq,
                                                                   ns1__setTeamReportInfoResponse& rs)
{
    return Answer<DispatchService>(
        soap, rq,
        [&](DispatchService& half, const std::string& sid) {
            return half.SetReport(sid, 1, Id(rq->dispTeamId), FromClientUtf8(rq->reportHead),
                                  FromClientUtf8(rq->reportDesc));
        },
        [&](auto& ok) { rs.return_ = New<bool>(soap, ok); });
}

int DispatchWebServiceServiceSoapBindingService::lockDispatch(ns1__lockDispatch* rq, ns1__lockDispatchResponse& rs)
{
    return Answer<DispatchService>(
        soap, rq ? rq->proxyId : nullptr, kMissingProxyId,
        [&](DispatchService& half, const std::string& sid) { return half.Lock(sid, *rq->proxyId); },
        [&](const platform_server::DispLockState& state) {
            rs.return_ = soap_new_ns1__projLockInfo(soap);
            rs.return_->BIsSuccess = state.granted;
            if (!state.userName.empty()) rs.return_->strUserName = NewString(soap, state.userName);
            if (state.lockedAt) rs.return_->dateLockTime = New<time_t>(soap, static_cast<time_t>(state.lockedAt));
        });
}

int DispatchWebServiceServiceSoapBindingService::adjustWorkOrders(ns1__adjustWorkOrders* rq,
                                                                  ns1__adjustWorkOrdersResponse& rs)
{
    return Answer<DispatchService>(
        soap, rq,
        [&](DispatchService& half, const std::string& sid) {
            return half.AdjustBill(sid, Id(rq->dispBillId), ItemsIn(rq->dispItemInfoList, false));
        },
        [&](auto& ok) { rs.return_ = New<bool>(soap, ok); });
}

int DispatchWebServiceServiceSoapBindingService::delWorkOrders(ns1__delWorkOrders* rq, ns1__delWorkOrdersResponse& rs)
{
    return Answer<DispatchService>(
        soap, rq,
        [&](DispatchService& half, const std::string& sid) { return half.DeleteBill(sid, Id(rq->dispBillId)); },
        [&](auto& ok) { rs.return_ = New<bool>(soap, ok); });
}

int DispatchWebServiceServiceSoapBindingService::sendLiveMsg(ns1__sendLiveMsg*, ns1__sendLiveMsgResponse& rs)
{
    return AnswerAnyRequest<DispatchService>(
        soap, [&](DispatchService& half, const std::string& sid) { return half.Live(sid); },
        [&](auto& held) { rs.return_ = New<bool>(soap, held); });
}

int DispatchWebServiceServiceSoapBindingService::getDispatchedQDInfo(ns1__getDispatchedQDInfo* rq,
                                                                     ns1__getDispatchedQDInfoResponse& rs)
{
    return Answer<DispatchService>(
        soap, rq,
        [&](DispatchService& half, const std::string& sid) {
            return half.Shares(sid, FromClientUtf8(rq->projqddimkey));
        },
        [&](auto& shares) {
            for (const auto& s : shares) {
                ns1__dispatchQDDispInfo* info = soap_new_ns1__dispatchQDDispInfo(soap);
                info->dispBillId = NewInt(soap, s.billId);
                info->dispTeamId = NewInt(soap, s.teamId);
                info->planq = New<double>(soap, s.planq);
                info->adjustq = New<double>(soap, s.adjustq);
                rs.return_.push_back(info);
            }
        });
}

int DispatchWebServiceServiceSoapBindingService::setWorkOrdersReportInfo(ns1__setWorkOrdersReportInfo* rq,
                                                                         ns1__setWorkOrdersReportInfoResponse& rs)
{
    return Answer<DispatchService>(
        soap, rq,
        [&](DispatchService& half, const std::string& sid) {
            return half.SetReport(sid, 2, Id(rq->dispBillId), FromClientUtf8(rq->reportHead),
                                  FromClientUtf8(rq->reportDesc));
        },
        [&](auto& ok) { rs.return_ = New<bool>(soap, ok); });
}

int DispatchWebServiceServiceSoapBindingService::getWorkOrdersItems(ns1__getWorkOrdersItems* rq,
                                                                    ns1__getWorkOrdersItemsResponse& rs)
{
    return Answer<DispatchService>(
        soap, rq,
        [&](DispatchService& half, const std::string& sid) { return half.BillItems(sid, Id(rq->dispBillId)); },
        [&](auto& items) { PutItems(soap, items, rs.return_); });
}

int DispatchWebServiceServiceSoapBindingService::setProjReportInfo(ns1__setProjReportInfo* rq,
                                                                   ns1__setProjReportInfoResponse& rs)
{
    return Answer<DispatchService>(
        soap, rq,
        [&](DispatchService& half, const std::string& sid) {
            return half.SetReport(sid, 0, Id(rq->dispProjId), FromClientUtf8(rq->reportHead),
                                  FromClientUtf8(rq->reportDesc));
        },
        [&](auto& ok) { rs.return_ = New<bool>(soap, ok); });
}

int DispatchWebServiceServiceSoapBindingService::unlockDispatch(ns1__unlockDispatch*, ns1__unlockDispatchResponse& rs)
{
    return AnswerAnyRequest<DispatchService>(
        soap, [&](DispatchService& half, const std::string& sid) { return half.Unlock(sid); },
        [&](auto& held) { rs.return_ = New<bool>(soap, held); });
}

int DispatchWebServiceServiceSoapBindingService::getDispatchTreeInfo(ns1__getDispatchTreeInfo* rq,
                                                                     ns1__getDispatchTreeInfoResponse& rs)
{
    platform_server::DispTree tree;
    return Answer<DispatchService>(
        soap, rq ? rq->proxyId : nullptr, kMissingProxyId,
        [&](DispatchService& half, const std::string& sid) { return half.Tree(sid, *rq->proxyId, tree); },
        [&](bool found) {
            if (!found) return;
            rs.return_ = soap_new_ns1__dispatchTreeInfo(soap);
            ns1__dispbProjectInfo* p = soap_new_ns1__dispbProjectInfo(soap);
            p->id = NewInt(soap, tree.project.id);
            p->name = NewString(soap, tree.project.name);
            p->ppid = NewInt(soap, tree.project.ppid);
            p->reporthead = NewString(soap, tree.project.reportHead);
            p->reportdesc = NewString(soap, tree.project.reportDesc);
            rs.return_->project = p;
            for (const auto& t : tree.teams) {
                ns1__dispbTeamInfo* team = soap_new_ns1__dispbTeamInfo(soap);
                team->id = NewInt(soap, t.id);
                team->name = NewString(soap, t.name);
                team->ppid = NewInt(soap, t.ppid);
                team->dispatchlistorder = NewInt(soap, t.listOrder);
                team->reporthead = NewString(soap, t.reportHead);
                team->reportdesc = NewString(soap, t.reportDesc);
                rs.return_->teamList.push_back(team);
            }
            for (const auto& b : tree.bills) {
                ns1__dispbWorkOrdersInfo* bill = soap_new_ns1__dispbWorkOrdersInfo(soap);
                bill->id = NewInt(soap, b.id);
                bill->name = NewString(soap, b.name);
                bill->ppid = NewInt(soap, b.ppid);
                bill->teamid = NewInt(soap, b.ppid);
                bill->usrname = NewString(soap, b.userName);
                bill->dispatchtime = New<time_t>(soap, static_cast<time_t>(b.dispatchedAt));
                bill->reporthead = NewString(soap, b.reportHead);
                bill->reportdesc = NewString(soap, b.reportDesc);
                rs.return_->dispBillList.push_back(bill);
            }
        });
}

int DispatchWebServiceServiceSoapBindingService::getProjDispatchItems(ns1__getProjDispatchItems* rq,
                                                                      ns1__getProjDispatchItemsResponse& rs)
{
    return Answer<DispatchService>(
        soap, rq,
        [&](DispatchService& half, const std::string& sid) { return half.ProjectItems(sid, Id(rq->proxyId)); },
        [&](auto& items) { PutItems(soap, items, rs.return_); });
}

int DispatchWebServiceServiceSoapBindingService::delTeam(ns1__delTeam* rq, ns1__delTeamResponse& rs)
{
    return Answer<DispatchService>(
        soap, rq,
        [&](DispatchService& half, const std::string& sid) { return half.DeleteTeam(sid, Id(rq->dispTeamId)); },
        [&](auto& ok) { rs.return_ = New<bool>(soap, ok); });
}

int DispatchWebServiceServiceSoapBindingService::addWorkOrders(ns1__addWorkOrders* rq, ns1__addWorkOrdersResponse& rs)
{
    platform_server::DispNode bill;
    return Answer<DispatchService>(
        soap, rq ? rq->dispBillInfo : nullptr, "Missing dispBillInfo",
        [&](DispatchService& half, const std::string& sid) {
            return half.AddBill(sid, Id(rq->dispBillInfo->proxyId), Id(rq->dispBillInfo->teamId),
                                FromClientUtf8(rq->dispBillInfo->desc), ItemsIn(rq->dispItemInfoList, true), bill);
        },
        [&](bool added) {
            rs.return_ = soap_new_ns1__addDispatchResult(soap);
            rs.return_->BIsSuccess = New<bool>(soap, added);
            if (added) {
                rs.return_->nodeId = NewInt(soap, bill.id);
                rs.return_->nodeName = NewString(soap, bill.name);
            }
        });
}

int DispatchWebServiceServiceSoapBindingService::addTeams(ns1__addTeams* rq, ns1__addTeamsResponse& rs)
{
    platform_server::DispNode team;
    return Answer<DispatchService>(
        soap, rq,
        [&](DispatchService& half, const std::string& sid) {
            return half.AddTeam(sid, Id(rq->proxyId), FromClientUtf8(rq->name), team);
        },
        [&](auto& ok) {
            rs.return_ = soap_new_ns1__addDispatchResult(soap);
            rs.return_->BIsSuccess = New<bool>(soap, ok);
            if (ok) {
                rs.return_->nodeId = NewInt(soap, team.id);
                rs.return_->nodeName = NewString(soap, team.name);
            }
        });
}

int DispatchWebServiceServiceSoapBindingService::getTeamDispatchItems(ns1__getTeamDispatchItems* rq,
                                                                      ns1__getTeamDispatchItemsResponse& rs)
{
    return Answer<DispatchService>(
        soap, rq,
        [&](DispatchService& half, const std::string& sid) { return half.TeamItems(sid, Id(rq->dispTeamId)); },
        [&](auto& items) { PutItems(soap, items, rs.return_); });
}

}  // namespace DispSoap

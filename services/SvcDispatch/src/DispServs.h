#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AddinKit/AddinMng.h"
#include "AddinKit/EndPointRules.h"
#include "AddinKit/ServT.h"
#include "DispSoapDispatchWebServiceServiceSoapBindingProxy.h"
#include "SvcDispatch/DispatchServices.h"

// The sixteen service objects of the dispatch add-in, their inputs and outputs. Inputs derive from
// the operation's request, outputs from its response: the input is the request on the wire and a
// call fills the output in place. Request elements that go out from the start point at values the
// input keeps.
namespace svcdispatch {

namespace ns = DispSoap;
using DispProxy = ns::DispatchWebServiceServiceSoapBindingProxy;

// The add-in's manager: its sixteen services in the fixed order, and no groups.
class CSvcDispatchMng : public AddinKit::CAddinMngT<CSvcDispatchMng> {
public:
    CSvcDispatchMng();
    NORQ_WSNS::IWebServGrp* GetServGrp(unsigned int) override { return nullptr; }
};

// Local "%Y-%m-%d %H:%M:%S" of a wire time, or "Invalid DateTime" for one before 1970 or one the
// calendar cannot show and give back unchanged.
CString DateTimeToText(std::time_t when);

// Every service object: one proxy call, the endpoint read afresh from the settings file.
template <class Key, class In, class Out, class Req, class Resp>
class CDispServT : public AddinKit::CServT<DispProxy, AddinKit::FreshEndPoint<CSvcDispatchMng>, In, Out, Req, Resp> {
    using Base = AddinKit::CServT<DispProxy, AddinKit::FreshEndPoint<CSvcDispatchMng>, In, Out, Req, Resp>;

public:
    CDispServT(const wchar_t* faultLabel, typename Base::Operation operation)
        : Base(Key::Name(), faultLabel, AddinKit::SoapPacking::Plain, operation)
    {
        this->m_bRefuseUnknownBodyElements = true;
    }
};

// The input and output bases: the service's key as their name.
template <class Key, class Iface, class Req>
class CInT : public NORQ_WSNS::IInput, public Iface, public Req {
public:
    CString GetName() override { return Key::Name(); }
};
template <class Key, class Iface, class Resp>
class COutT : public NORQ_WSNS::IOutput, public Iface, public Resp {
public:
    CString GetName() override { return Key::Name(); }
};

// The output of a yes-or-no reply.
template <class Key, class Iface, class Resp>
class CYesNoOut : public COutT<Key, Iface, Resp> {
public:
    int GetResult(bool& result) override
    {
        if (!this->return_) return 0;
        result = *this->return_;
        return 1;
    }
};

// The output of an item list.
template <class Key, class Iface, class Resp>
class CItemsOut : public COutT<Key, Iface, Resp> {
public:
    int GetResult(std::vector<StDispItem>& items) override;
};

// An input whose only element is one id, present with 0 from the start.
template <class Key, class Iface, class Req, int* Req::*Id>
class CIdIn : public CInT<Key, Iface, Req> {
public:
    CIdIn() { this->*Id = &m_id; }
    CIdIn(const CIdIn&) = delete;
    CIdIn& operator=(const CIdIn&) = delete;

protected:
    void SetId(int id) { m_id = id; }

private:
    int m_id = 0;
};

// An input of report texts: the node's id present with 0 and both texts present and empty.
template <class Key, class Iface, class Req, int* Req::*Id>
class CReportIn : public CIdIn<Key, Iface, Req, Id> {
public:
    CReportIn()
    {
        this->reportHead = &m_head;
        this->reportDesc = &m_desc;
    }
    void SetReportInfo(const CString& head, const CString& desc) override;

private:
    std::string m_head, m_desc;
};

// An input whose project id goes out only once it was set.
template <class Key, class Iface, class Req>
class CProxyIdIn : public CInT<Key, Iface, Req> {
public:
    void SetProxyId(int proxyId) override
    {
        m_proxyId = proxyId;
        this->proxyId = &m_proxyId;
    }

private:
    int m_proxyId = 0;
};

// The item records a request list points at, owned by the input.
class CItemRecords {
public:
    // Empties `list` and fills it with one record per item.
    template <class Item, class Fill>
    void Replace(std::vector<ns::ns1__dispatchItemInfo*>& list, const std::vector<Item>& items, Fill&& fill)
    {
        list.clear();
        m_items.clear();
        for (const Item& item : items) {
            auto record = std::make_unique<Record>();
            fill(item, *record);
            record->info.projqddimkey = &record->key;
            list.push_back(&record->info);
            m_items.push_back(std::move(record));
        }
    }

    struct Record {
        ns::ns1__dispatchItemInfo info;
        std::string key;
        double planq = 0.0, adjustq = 0.0;
    };

private:
    std::vector<std::unique_ptr<Record>> m_items;
};

// ---- keys: the template arguments that name each service ----
struct KeyTree {
    static const wchar_t* Name() { return NORQ_WSNS::kServGetDispatchTreeInfo; }
};
struct KeyLock {
    static const wchar_t* Name() { return NORQ_WSNS::kServLockDispatch; }
};
struct KeyUnlock {
    static const wchar_t* Name() { return NORQ_WSNS::kServUnlockDispatch; }
};
struct KeyLive {
    static const wchar_t* Name() { return NORQ_WSNS::kServSendLiveMsg; }
};
struct KeyAddBill {
    static const wchar_t* Name() { return NORQ_WSNS::kServAddWorkOrders; }
};
struct KeyAddTeam {
    static const wchar_t* Name() { return NORQ_WSNS::kServAddDispbTeam; }
};
struct KeyBillItems {
    static const wchar_t* Name() { return NORQ_WSNS::kServGetWorkOrdersItems; }
};
struct KeyTeamItems {
    static const wchar_t* Name() { return NORQ_WSNS::kServGetTeamDispItems; }
};
struct KeyProjItems {
    static const wchar_t* Name() { return NORQ_WSNS::kServGetProjDispItems; }
};
struct KeyAdjust {
    static const wchar_t* Name() { return NORQ_WSNS::kServAdjustDispBill; }
};
struct KeyDelBill {
    static const wchar_t* Name() { return NORQ_WSNS::kServDelDispBill; }
};
struct KeyDelTeam {
    static const wchar_t* Name() { return NORQ_WSNS::kServDelDispTeam; }
};
struct KeyProjRpt {
    static const wchar_t* Name() { return NORQ_WSNS::kServSetDispProjRptInfo; }
};
struct KeyTeamRpt {
    static const wchar_t* Name() { return NORQ_WSNS::kServSetDispTeamRptInfo; }
};
struct KeyBillRpt {
    static const wchar_t* Name() { return NORQ_WSNS::kServSetDispBillRptInfo; }
};
struct KeyQDInfo {
    static const wchar_t* Name() { return NORQ_WSNS::kServGetDispatchedQDInfo; }
};

// ---- GetDispatchTreeInfo ----
class CIn_GetDispatchTreeInfo
    : public CProxyIdIn<KeyTree, NORQ_WSNS::IWSIn_GetDispatchTreeInfo, ns::ns1__getDispatchTreeInfo> {};
class COut_GetDispatchTreeInfo
    : public COutT<KeyTree, NORQ_WSNS::IWSOut_GetDispatchTreeInfo, ns::ns1__getDispatchTreeInfoResponse> {
public:
    int GetProjectInfo(StDispNode& node) override;
    int GetTeamList(std::vector<StDispNode>& teams) override;
    int GetDispBillList(std::vector<StDispBillNode>& bills) override;
};
class CServ_GetDispatchTreeInfo
    : public CDispServT<KeyTree, CIn_GetDispatchTreeInfo, COut_GetDispatchTreeInfo, ns::ns1__getDispatchTreeInfo,
                        ns::ns1__getDispatchTreeInfoResponse> {
public:
    CServ_GetDispatchTreeInfo() : CDispServT(L"getDispatchTreeInfo", &DispProxy::getDispatchTreeInfo) {}
};

// ---- LockDispatch ----
class CIn_LockDispatch : public CProxyIdIn<KeyLock, NORQ_WSNS::IWSIn_LockDispatch, ns::ns1__lockDispatch> {};
class COut_LockDispatch : public COutT<KeyLock, NORQ_WSNS::IWSOut_LockDispatch, ns::ns1__lockDispatchResponse> {
public:
    int GetResult(bool& success, CString& userName, CString& lockTime) override;
};
class CServ_LockDispatch : public CDispServT<KeyLock, CIn_LockDispatch, COut_LockDispatch, ns::ns1__lockDispatch,
                                             ns::ns1__lockDispatchResponse> {
public:
    CServ_LockDispatch() : CDispServT(L"lockDispatch", &DispProxy::lockDispatch) {}
};

// ---- UnlockDispatch ----
class CIn_UnlockDispatch : public CInT<KeyUnlock, NORQ_WSNS::IWSIn_UnlockDispatch, ns::ns1__unlockDispatch> {};
class COut_UnlockDispatch
    : public CYesNoOut<KeyUnlock, NORQ_WSNS::IWSOut_UnlockDispatch, ns::ns1__unlockDispatchResponse> {};
class CServ_UnlockDispatch : public CDispServT<KeyUnlock, CIn_UnlockDispatch, COut_UnlockDispatch,
                                               ns::ns1__unlockDispatch, ns::ns1__unlockDispatchResponse> {
public:
    CServ_UnlockDispatch() : CDispServT(L"unlockDispatch", &DispProxy::unlockDispatch) {}
};

// ---- SendLiveMsg ----
class CIn_SendLiveMsg : public CInT<KeyLive, NORQ_WSNS::IWSIn_SendLiveMsg, ns::ns1__sendLiveMsg> {};
class COut_SendLiveMsg : public CYesNoOut<KeyLive, NORQ_WSNS::IWSOut_SendLiveMsg, ns::ns1__sendLiveMsgResponse> {};
class CServ_SendLiveMsg : public CDispServT<KeyLive, CIn_SendLiveMsg, COut_SendLiveMsg, ns::ns1__sendLiveMsg,
                                            ns::ns1__sendLiveMsgResponse> {
public:
    CServ_SendLiveMsg() : CDispServT(L"sendLiveMsg", &DispProxy::sendLiveMsg) {}
};

// ---- AddWorkOrders ----
class CIn_AddWorkOrders : public CInT<KeyAddBill, NORQ_WSNS::IWSIn_AddWorkOrders, ns::ns1__addWorkOrders> {
public:
    CIn_AddWorkOrders() { dispBillInfo = &m_bill; }
    CIn_AddWorkOrders(const CIn_AddWorkOrders&) = delete;
    CIn_AddWorkOrders& operator=(const CIn_AddWorkOrders&) = delete;
    void SetDispBillInfo(int teamId, int proxyId, const CString& desc) override;
    void SetDispItemInfoList(const std::vector<StDispItem>& items) override;

private:
    ns::ns1__workOrdersInfo m_bill;
    int m_teamId = 0, m_proxyId = 0;
    std::string m_desc;
    CItemRecords m_items;
};
class COut_AddWorkOrders : public COutT<KeyAddBill, NORQ_WSNS::IWSOut_AddWorkOrders, ns::ns1__addWorkOrdersResponse> {
public:
    int GetResult(bool& success, int& nodeId, CString& nodeName) override;
};
class CServ_AddWorkOrders : public CDispServT<KeyAddBill, CIn_AddWorkOrders, COut_AddWorkOrders, ns::ns1__addWorkOrders,
                                              ns::ns1__addWorkOrdersResponse> {
public:
    CServ_AddWorkOrders() : CDispServT(L"addWorkOrders", &DispProxy::addWorkOrders) {}
};

// ---- AddDispbTeam ----
class CIn_AddTeam : public CInT<KeyAddTeam, NORQ_WSNS::IWSIn_AddTeam, ns::ns1__addTeams> {
public:
    CIn_AddTeam()
    {
        name = &m_name;
        proxyId = &m_proxyId;
    }
    CIn_AddTeam(const CIn_AddTeam&) = delete;
    CIn_AddTeam& operator=(const CIn_AddTeam&) = delete;
    void SetTeamInfo(const CString& teamName, int proxy) override;

private:
    std::string m_name;
    int m_proxyId = 0;
};
class COut_AddTeam : public COutT<KeyAddTeam, NORQ_WSNS::IWSOut_AddTeam, ns::ns1__addTeamsResponse> {
public:
    int GetResult(bool& success, int& nodeId) override;
};
class CServ_AddTeam
    : public CDispServT<KeyAddTeam, CIn_AddTeam, COut_AddTeam, ns::ns1__addTeams, ns::ns1__addTeamsResponse> {
public:
    CServ_AddTeam() : CDispServT(L"addTeams", &DispProxy::addTeams) {}
};

// ---- GetWorkOrdersItems ----
class CIn_GetWorkOrdersItems : public CIdIn<KeyBillItems, NORQ_WSNS::IWSIn_GetWorkOrdersItems,
                                            ns::ns1__getWorkOrdersItems, &ns::ns1__getWorkOrdersItems::dispBillId> {
public:
    void SetDispBillId(int id) override { SetId(id); }
};
class COut_GetWorkOrdersItems
    : public CItemsOut<KeyBillItems, NORQ_WSNS::IWSOut_GetWorkOrdersItems, ns::ns1__getWorkOrdersItemsResponse> {};
class CServ_GetWorkOrdersItems : public CDispServT<KeyBillItems, CIn_GetWorkOrdersItems, COut_GetWorkOrdersItems,
                                                   ns::ns1__getWorkOrdersItems, ns::ns1__getWorkOrdersItemsResponse> {
public:
    CServ_GetWorkOrdersItems() : CDispServT(L"getWorkOrdersItems", &DispProxy::getWorkOrdersItems) {}
};

// ---- GetTeamDispItems ----
class CIn_GetTeamDispItems : public CIdIn<KeyTeamItems, NORQ_WSNS::IWSIn_GetTeamDispItems,
                                          ns::ns1__getTeamDispatchItems, &ns::ns1__getTeamDispatchItems::dispTeamId> {
public:
    void SetDispTeamId(int id) override { SetId(id); }
};
class COut_GetTeamDispItems
    : public CItemsOut<KeyTeamItems, NORQ_WSNS::IWSOut_GetTeamDispItems, ns::ns1__getTeamDispatchItemsResponse> {};
class CServ_GetTeamDispItems : public CDispServT<KeyTeamItems, CIn_GetTeamDispItems, COut_GetTeamDispItems,
                                                 ns::ns1__getTeamDispatchItems, ns::ns1__getTeamDispatchItemsResponse> {
public:
    CServ_GetTeamDispItems() : CDispServT(L"getTeamDispatchItems", &DispProxy::getTeamDispatchItems) {}
};

// ---- GetProjDispItems ----
class CIn_GetProjDispItems : public CIdIn<KeyProjItems, NORQ_WSNS::IWSIn_GetProjDispItems,
                                          ns::ns1__getProjDispatchItems, &ns::ns1__getProjDispatchItems::proxyId> {
public:
    void SetProxyId(int id) override { SetId(id); }
};
class COut_GetProjDispItems
    : public CItemsOut<KeyProjItems, NORQ_WSNS::IWSOut_GetProjDispItems, ns::ns1__getProjDispatchItemsResponse> {};
class CServ_GetProjDispItems : public CDispServT<KeyProjItems, CIn_GetProjDispItems, COut_GetProjDispItems,
                                                 ns::ns1__getProjDispatchItems, ns::ns1__getProjDispatchItemsResponse> {
public:
    CServ_GetProjDispItems() : CDispServT(L"getProjDispatchItems", &DispProxy::getProjDispatchItems) {}
};

// ---- AdjustDispBill ----
class CIn_AdjustDispBill : public CIdIn<KeyAdjust, NORQ_WSNS::IWSIn_AdjustDispBill, ns::ns1__adjustWorkOrders,
                                        &ns::ns1__adjustWorkOrders::dispBillId> {
public:
    void SetDispBillId(int id) override { SetId(id); }
    void SetDispItemInfoList(const std::vector<StDispAdjustItem>& items) override;

private:
    CItemRecords m_items;
};
class COut_AdjustDispBill
    : public CYesNoOut<KeyAdjust, NORQ_WSNS::IWSOut_AdjustDispBill, ns::ns1__adjustWorkOrdersResponse> {};
// Its faults are logged as "updateWorkOrders", the name the rest of the system knows the call by.
class CServ_AdjustDispBill : public CDispServT<KeyAdjust, CIn_AdjustDispBill, COut_AdjustDispBill,
                                               ns::ns1__adjustWorkOrders, ns::ns1__adjustWorkOrdersResponse> {
public:
    CServ_AdjustDispBill() : CDispServT(L"updateWorkOrders", &DispProxy::adjustWorkOrders) {}
};

// ---- DelDispBill ----
class CIn_DelDispBill : public CIdIn<KeyDelBill, NORQ_WSNS::IWSIn_DelDispBill, ns::ns1__delWorkOrders,
                                     &ns::ns1__delWorkOrders::dispBillId> {
public:
    void SetDispBillId(int id) override { SetId(id); }
};
class COut_DelDispBill : public CYesNoOut<KeyDelBill, NORQ_WSNS::IWSOut_DelDispBill, ns::ns1__delWorkOrdersResponse> {};
class CServ_DelDispBill : public CDispServT<KeyDelBill, CIn_DelDispBill, COut_DelDispBill, ns::ns1__delWorkOrders,
                                            ns::ns1__delWorkOrdersResponse> {
public:
    CServ_DelDispBill() : CDispServT(L"delWorkOrders", &DispProxy::delWorkOrders) {}
};

// ---- DelDispTeam ----
class CIn_DelTeam
    : public CIdIn<KeyDelTeam, NORQ_WSNS::IWSIn_DelTeam, ns::ns1__delTeam, &ns::ns1__delTeam::dispTeamId> {
public:
    void SetDispTeamId(int id) override { SetId(id); }
};
class COut_DelTeam : public CYesNoOut<KeyDelTeam, NORQ_WSNS::IWSOut_DelTeam, ns::ns1__delTeamResponse> {};
class CServ_DelTeam
    : public CDispServT<KeyDelTeam, CIn_DelTeam, COut_DelTeam, ns::ns1__delTeam, ns::ns1__delTeamResponse> {
public:
    CServ_DelTeam() : CDispServT(L"delTeam", &DispProxy::delTeam) {}
};

// ---- SetDispProjRptInfo ----
class CIn_SetProjRptInfo : public CReportIn<KeyProjRpt, NORQ_WSNS::IWSIn_SetProjRptInfo, ns::ns1__setProjReportInfo,
                                            &ns::ns1__setProjReportInfo::dispProjId> {
public:
    void SetDispProjId(int id) override { SetId(id); }
};
class COut_SetProjRptInfo
    : public CYesNoOut<KeyProjRpt, NORQ_WSNS::IWSOut_SetProjRptInfo, ns::ns1__setProjReportInfoResponse> {};
class CServ_SetProjRptInfo : public CDispServT<KeyProjRpt, CIn_SetProjRptInfo, COut_SetProjRptInfo,
                                               ns::ns1__setProjReportInfo, ns::ns1__setProjReportInfoResponse> {
public:
    CServ_SetProjRptInfo() : CDispServT(L"setProjReportInfo", &DispProxy::setProjReportInfo) {}
};

// ---- SetDispTeamRptInfo ----
class CIn_SetTeamRptInfo : public CReportIn<KeyTeamRpt, NORQ_WSNS::IWSIn_SetTeamRptInfo, ns::ns1__setTeamReportInfo,
                                            &ns::ns1__setTeamReportInfo::dispTeamId> {
public:
    void SetDispTeamId(int id) override { SetId(id); }
};
class COut_SetTeamRptInfo
    : public CYesNoOut<KeyTeamRpt, NORQ_WSNS::IWSOut_SetTeamRptInfo, ns::ns1__setTeamReportInfoResponse> {};
class CServ_SetTeamRptInfo : public CDispServT<KeyTeamRpt, CIn_SetTeamRptInfo, COut_SetTeamRptInfo,
                                               ns::ns1__setTeamReportInfo, ns::ns1__setTeamReportInfoResponse> {
public:
    CServ_SetTeamRptInfo() : CDispServT(L"setTeamReportInfo", &DispProxy::setTeamReportInfo) {}
};

// ---- SetDispBillRptInfo ----
class CIn_SetBillRptInfo
    : public CReportIn<KeyBillRpt, NORQ_WSNS::IWSIn_SetBillRptInfo, ns::ns1__setWorkOrdersReportInfo,
                       &ns::ns1__setWorkOrdersReportInfo::dispBillId> {
public:
    void SetDispBillId(int id) override { SetId(id); }
};
class COut_SetBillRptInfo
    : public CYesNoOut<KeyBillRpt, NORQ_WSNS::IWSOut_SetBillRptInfo, ns::ns1__setWorkOrdersReportInfoResponse> {};
class CServ_SetBillRptInfo
    : public CDispServT<KeyBillRpt, CIn_SetBillRptInfo, COut_SetBillRptInfo, ns::ns1__setWorkOrdersReportInfo,
                        ns::ns1__setWorkOrdersReportInfoResponse> {
public:
    CServ_SetBillRptInfo() : CDispServT(L"setWorkOrdersReportInfo", &DispProxy::setWorkOrdersReportInfo) {}
};

// ---- GetDispatchedQDInfo ----
class CIn_GetDispatchedQDInfo
    : public CInT<KeyQDInfo, NORQ_WSNS::IWSIn_GetDispatchedQDInfo, ns::ns1__getDispatchedQDInfo> {
public:
    CIn_GetDispatchedQDInfo() { projqddimkey = &m_key; }
    CIn_GetDispatchedQDInfo(const CIn_GetDispatchedQDInfo&) = delete;
    CIn_GetDispatchedQDInfo& operator=(const CIn_GetDispatchedQDInfo&) = delete;
    void SetProjqddimkey(const CString& key) override;

private:
    std::string m_key;
};
class COut_GetDispatchedQDInfo
    : public COutT<KeyQDInfo, NORQ_WSNS::IWSOut_GetDispatchedQDInfo, ns::ns1__getDispatchedQDInfoResponse> {
public:
    int GetResult(std::vector<StDispQDInfo>& infos) override;
};
class CServ_GetDispatchedQDInfo
    : public CDispServT<KeyQDInfo, CIn_GetDispatchedQDInfo, COut_GetDispatchedQDInfo, ns::ns1__getDispatchedQDInfo,
                        ns::ns1__getDispatchedQDInfoResponse> {
public:
    CServ_GetDispatchedQDInfo() : CDispServT(L"getDispatchedQDInfo", &DispProxy::getDispatchedQDInfo) {}
};

}  // namespace svcdispatch

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AddinKit/AddinMng.h"
#include "AddinKit/EndPointRules.h"
#include "AddinKit/ServT.h"
#include "PlanSoapScheduledPlanWebServiceServiceSoapBindingProxy.h"
#include "SvcPlan/PlanServices.h"

// The twelve service objects of the plan add-in. An input derives from its operation's request and
// keeps what the setters store; Build turns that into the request just before the call. An output
// derives from the response and keeps what the last successful call gave; Take converts the reply.
namespace svcplan {

namespace ns = PlanSoap;
using PlanProxy = ns::ScheduledPlanWebServiceServiceSoapBindingProxy;
namespace pts = PLAN_TASK_SERV;

// The add-in's manager: its twelve service objects in the fixed order, no group.
class CSvcPlanMng : public AddinKit::CAddinMngT<CSvcPlanMng> {
public:
    CSvcPlanMng();
};

// Every plan service: the setters' values become the request only in Run, and a request that
// cannot be built (a date the wire cannot carry) is refused as a client fault with nothing sent.
// Take answers Run's result: 1, or 0 for a reply that lacks what the service needs.
template <class In, class Out, class Req, class Resp>
class CPlanServT : public AddinKit::CServT<PlanProxy, AddinKit::CachedEndPoint<CSvcPlanMng>, In, Out, Req, Resp> {
    using Base = AddinKit::CServT<PlanProxy, AddinKit::CachedEndPoint<CSvcPlanMng>, In, Out, Req, Resp>;

public:
    CPlanServT(const wchar_t* key, const wchar_t* faultLabel, typename Base::Operation operation)
        : Base(key, faultLabel, AddinKit::SoapPacking::Mtom, operation)
    {}

    int Run() override
    {
        In& in = *this->m_pInput;
        Out& out = *this->m_pOutput;
        out.Start();
        if (!in.Build()) {
            TKVX_TOOLBOX::RefuseSoapCall(this->m_pProxy->soap, "date out of range");
            this->Report(true);
            return 0;
        }
        if (this->Call() != SOAP_OK) {
            this->Report(true);
            return 0;
        }
        return out.Take(in);
    }
};

// An output whose values only a successful call replaces.
struct NoStart {
    void Start() {}
};

#define SVCPLAN_NAME(key) \
    CString GetName() override { return key; }

// ---- addPlan ----

class CWSInAddPlan : public NORQ_WSNS::IInput, public pts::IWSInAddPlan, public ns::ns1__addPlan {
public:
    SVCPLAN_NAME(pts::kServAddPlan)
    void SetPlanName(const CString& strName) override { m_strName = strName; }
    void SetProxyProjIds(const std::vector<int>& ids) override { m_ids = ids; }
    void SetDeptId(int nDeptId) override { m_nDeptId = nDeptId; }
    bool Build();

private:
    CString m_strName;
    std::vector<int> m_ids;
    int m_nDeptId = 0;
    ns::ns1__addPlanParam m_param;
    std::string m_strNameUtf8;
};
class CWSOutAddPlan : public NORQ_WSNS::IOutput, public pts::IWSOutAddPlan, public ns::ns1__addPlanResponse {
public:
    SVCPLAN_NAME(pts::kServAddPlan)
    bool GetResult(int* planId, CString* createTime, int* status, std::vector<int>* failProxyProjIds) override;
    void Start();
    int Take(const CWSInAddPlan&);

private:
    int m_nPlanId = 0;
    CString m_strCreateTime;
    int m_nStatus = 0;
    std::vector<int> m_failIds;
};

// ---- delPlan ----

class CWSInDelPlan : public NORQ_WSNS::IInput, public pts::IWSInDelPlan, public ns::ns1__delPlan {
public:
    SVCPLAN_NAME(pts::kServDelPlan)
    void SetPlanIds(std::vector<int> ids) override { m_ids = std::move(ids); }
    bool Build()
    {
        planIds = m_ids;
        return true;
    }

private:
    std::vector<int> m_ids;
};
class CWSOutDelPlan : public NORQ_WSNS::IOutput,
                      public pts::IWSOutDelPlan,
                      public ns::ns1__delPlanResponse,
                      public NoStart {
public:
    SVCPLAN_NAME(pts::kServDelPlan)
    bool GetResult() override { return m_bResult; }
    int Take(const CWSInDelPlan&)
    {
        m_bResult = return_;
        return 1;
    }

private:
    bool m_bResult = false;
};

// ---- updatePlan ----

class CWSInUpdatePlan : public NORQ_WSNS::IInput, public pts::IWSInUpdatePlan, public ns::ns1__updatePlan {
public:
    SVCPLAN_NAME(pts::kServUpdatePlan)
    void SetPlanId(int nPlanId) override { m_nPlanId = nPlanId; }
    void SetAddProxyProjIds(const std::vector<int>& ids) override { m_addIds = ids; }
    void SetDelModelIds(const std::vector<int>& ids) override { m_delIds = ids; }
    void SetPlanName(const CString& strName) override { m_strName = strName; }
    bool Build();

private:
    int m_nPlanId = 0;
    std::vector<int> m_addIds, m_delIds;
    CString m_strName;
    ns::ns1__updatePlanParam m_param;
    std::string m_strNameUtf8;
};
class CWSOutUpdatePlan : public NORQ_WSNS::IOutput,
                         public pts::IWSOutUpdatePlan,
                         public ns::ns1__updatePlanResponse,
                         public NoStart {
public:
    SVCPLAN_NAME(pts::kServUpdatePlan)
    bool GetResult(int* status, std::vector<int>* failProxyProjIds) override;
    int Take(const CWSInUpdatePlan&);

private:
    int m_nStatus = 0;
    std::vector<int> m_failIds;
};

// ---- checkOutDeptPlan ----

class CWSInCheckOutDeptPlan : public NORQ_WSNS::IInput,
                              public pts::IWSInCheckOutDeptPlan,
                              public ns::ns1__checkOutDeptPlan {
public:
    SVCPLAN_NAME(pts::kServCheckOutDeptPlan)
    void SetPlanId(int nPlanId) override { m_nPlanId = nPlanId; }
    bool Build()
    {
        planId = &m_nPlanId;
        return true;
    }

private:
    int m_nPlanId = 0;
};
class CWSOutCheckOutDeptPlan : public NORQ_WSNS::IOutput,
                               public pts::IWSOutCheckOutDeptPlan,
                               public ns::ns1__checkOutDeptPlanResponse,
                               public NoStart {
public:
    SVCPLAN_NAME(pts::kServCheckOutDeptPlan)
    bool GetResult(pts::StCheckOutResult* out) override;
    int Take(const CWSInCheckOutDeptPlan&);

private:
    pts::StCheckOutResult m_result;
};

// ---- getPlanInfoByProxyId ----

class CWSInGetPlanIDByModel : public NORQ_WSNS::IInput,
                              public pts::IWSInGetPlanIDByModel,
                              public ns::ns1__getPlanInfoByProxyId {
public:
    SVCPLAN_NAME(pts::kServGetPlanIDByModel)
    void SetProxyIds(const std::vector<int>& ids) override { m_ids = ids; }
    bool Build()
    {
        proxyIds = m_ids;  // the session travels in the cookie, never as userSessionInfo
        return true;
    }

private:
    std::vector<int> m_ids;
};
class CWSOutGetPlanIDByModel : public NORQ_WSNS::IOutput,
                               public pts::IWSOutGetPlanIDByModel,
                               public ns::ns1__getPlanInfoByProxyIdResponse,
                               public NoStart {
public:
    SVCPLAN_NAME(pts::kServGetPlanIDByModel)
    bool GetResult(std::vector<pts::StIdPair>* out) override;
    int Take(const CWSInGetPlanIDByModel&);

private:
    std::vector<pts::StIdPair> m_pairs;
};

// ---- the department-id queries: getPlanModelsByDeptId, getDeptAllProxyProj, getDeptPlans ----

template <class Req>
class CDeptIdInT : public Req {
public:
    void SetDeptId(int nDeptId) { m_nDeptId = nDeptId; }
    bool Build()
    {
        this->deptId = &m_nDeptId;
        return true;
    }

private:
    int m_nDeptId = 0;
};

class CWSInGetPlanModelsByDeptId : public NORQ_WSNS::IInput,
                                   public pts::IWSInGetPlanModelsByDeptId,
                                   public CDeptIdInT<ns::ns1__getPlanModelsByDeptId> {
public:
    SVCPLAN_NAME(pts::kServGetPlanModelsByDeptId)
    void SetDeptId(int nDeptId) override { CDeptIdInT::SetDeptId(nDeptId); }
};
class CWSOutGetPlanModelsByDeptId : public NORQ_WSNS::IOutput,
                                    public pts::IWSOutGetPlanModelsByDeptId,
                                    public ns::ns1__getPlanModelsByDeptIdResponse,
                                    public NoStart {
public:
    SVCPLAN_NAME(pts::kServGetPlanModelsByDeptId)
    bool GetResult(std::vector<pts::StIdPair>* out) override;
    int Take(const CWSInGetPlanModelsByDeptId&);

private:
    std::vector<pts::StIdPair> m_pairs;
};

class CWSInGetDeptAllProxyProj : public NORQ_WSNS::IInput,
                                 public pts::IWSInGetDeptAllProxyProj,
                                 public CDeptIdInT<ns::ns1__getDeptAllProxyProj> {
public:
    SVCPLAN_NAME(pts::kServGetDeptAllProxyProj)
    void SetDeptId(int nDeptId) override { CDeptIdInT::SetDeptId(nDeptId); }
};
class CWSOutGetDeptAllProxyProj : public NORQ_WSNS::IOutput,
                                  public pts::IWSOutGetDeptAllProxyProj,
                                  public ns::ns1__getDeptAllProxyProjResponse,
                                  public NoStart {
public:
    SVCPLAN_NAME(pts::kServGetDeptAllProxyProj)
    bool GetResult(std::vector<pts::StProxyProjInfo>* out) override;
    int Take(const CWSInGetDeptAllProxyProj&);

private:
    std::vector<pts::StProxyProjInfo> m_projs;
};

class CWSInGetDeptPlans : public NORQ_WSNS::IInput,
                          public pts::IWSInGetDeptPlans,
                          public CDeptIdInT<ns::ns1__getDeptPlans> {
public:
    SVCPLAN_NAME(pts::kServGetDeptPlans)
    void SetDeptId(int nDeptId) override { CDeptIdInT::SetDeptId(nDeptId); }
};
class CWSOutGetDeptPlans : public NORQ_WSNS::IOutput,
                           public pts::IWSOutGetDeptPlans,
                           public ns::ns1__getDeptPlansResponse,
                           public NoStart {
public:
    SVCPLAN_NAME(pts::kServGetDeptPlans)
    bool GetResult(std::vector<pts::StPlanInfo>* out) override;
    int Take(const CWSInGetDeptPlans&);

private:
    std::vector<pts::StPlanInfo> m_plans;
};

// ---- getProxyProjTimeDim ----

class CWSInGetProxyProjTimeDim : public NORQ_WSNS::IInput,
                                 public pts::IWSInGetProxyProjTimeDim,
                                 public ns::ns1__getProxyProjTimeDim {
public:
    SVCPLAN_NAME(pts::kServGetProxyProjTimeDim)
    void SetProxyProjId(int nId) override { m_nId = nId; }
    void SetProjType(const CString& strType) override { m_strType = strType; }
    bool Build();

private:
    int m_nId = 0;
    CString m_strType;
    ns::ns1__proxyProjInfo m_info;
    std::string m_strTypeUtf8;
};
class CWSOutGetProxyProjTimeDim : public NORQ_WSNS::IOutput,
                                  public pts::IWSOutGetProxyProjTimeDim,
                                  public ns::ns1__getProxyProjTimeDimResponse,
                                  public NoStart {
public:
    SVCPLAN_NAME(pts::kServGetProxyProjTimeDim)
    bool GetResult(std::vector<pts::StTimeDimInfo>* out) override;
    int Take(const CWSInGetProxyProjTimeDim&);

private:
    std::vector<pts::StTimeDimInfo> m_dims;
};

// ---- the plan-id queries: getDeptPlanTasksDetail, getTaskRelationInfo ----

template <class Req>
class CPlanIdInT : public Req {
public:
    void SetPlanId(int nPlanId) { m_nPlanId = nPlanId; }
    int PlanId() const { return m_nPlanId; }
    bool Build()
    {
        this->planId = &m_nPlanId;
        return true;
    }

private:
    int m_nPlanId = 0;
};

class CWSInGetDeptPlanTaskDetail : public NORQ_WSNS::IInput,
                                   public pts::IWSInGetDeptPlanTaskDetail,
                                   public CPlanIdInT<ns::ns1__getDeptPlanTasksDetail> {
public:
    SVCPLAN_NAME(pts::kServGetDeptPlanTaskDetail)
    void SetPlanId(int nPlanId) override { CPlanIdInT::SetPlanId(nPlanId); }
};
class CWSOutGetDeptPlanTaskDetail : public NORQ_WSNS::IOutput,
                                    public pts::IWSOutGetDeptPlanTaskDetail,
                                    public ns::ns1__getDeptPlanTasksDetailResponse,
                                    public NoStart {
public:
    SVCPLAN_NAME(pts::kServGetDeptPlanTaskDetail)
    bool GetResult(std::vector<pts::StTaskDetail>* out) override;
    int Take(const CWSInGetDeptPlanTaskDetail& in);

private:
    std::vector<pts::StTaskDetail> m_tasks;
};

class CWSInGetTaskRelationInfo : public NORQ_WSNS::IInput,
                                 public pts::IWSInGetTaskRelationInfo,
                                 public CPlanIdInT<ns::ns1__getTaskRelationInfo> {
public:
    SVCPLAN_NAME(pts::kServGetTaskRelationInfo)
    void SetPlanId(int nPlanId) override { CPlanIdInT::SetPlanId(nPlanId); }
};
class CWSOutGetTaskRelationInfo : public NORQ_WSNS::IOutput,
                                  public pts::IWSOutGetTaskRelationInfo,
                                  public ns::ns1__getTaskRelationInfoResponse,
                                  public NoStart {
public:
    SVCPLAN_NAME(pts::kServGetTaskRelationInfo)
    bool GetResult(std::vector<pts::StTaskRelation>* out) override;
    int Take(const CWSInGetTaskRelationInfo&);

private:
    std::vector<pts::StTaskRelation> m_links;
};

// ---- savePlanTasks ----

class CWSInSavePlanTasks : public NORQ_WSNS::IInput, public pts::IWSInSavePlanTasks, public ns::ns1__savePlanTasks {
public:
    SVCPLAN_NAME(pts::kServSavePlanTasks)
    void SetPlanModifyInfo(const pts::StPlanModifyInfo& info) override { m_info = info; }
    bool Build();

private:
    // A task as the request carries it, with the values its members point at.
    struct Task : ns::ns1__taskDetailInfo {
        int order = 0, type = 0;
        time_t planBegin = 0, planEnd = 0, factBegin = 0, factEnd = 0;
        std::string id, name, parent;
    };
    struct Link : ns::ns1__taskDetailRelaInfo {
        std::string detail, dim, linkId;
    };
    bool AddTask(const pts::StTaskDetail& task, std::vector<ns::ns1__taskDetailInfo*>& list);

    pts::StPlanModifyInfo m_info;
    ns::ns1__planModifyInfo m_record;
    std::vector<std::unique_ptr<Task>> m_tasks;
    std::vector<std::unique_ptr<Link>> m_links;
};
class CWSOutSavePlanTasks : public NORQ_WSNS::IOutput,
                            public pts::IWSOutSavePlanTasks,
                            public ns::ns1__savePlanTasksResponse,
                            public NoStart {
public:
    SVCPLAN_NAME(pts::kServSavePlanTasks)
    bool GetResult() override { return m_bResult; }
    int Take(const CWSInSavePlanTasks&)
    {
        m_bResult = return_;
        return 1;
    }

private:
    bool m_bResult = false;
};

#undef SVCPLAN_NAME

// The service classes: key, fault label and operation of each.

class CAddPlanServ : public CPlanServT<CWSInAddPlan, CWSOutAddPlan, ns::ns1__addPlan, ns::ns1__addPlanResponse> {
public:
    CAddPlanServ() : CPlanServT(pts::kServAddPlan, L"addPlan", &PlanProxy::addPlan) {}
};
class CCheckOutDeptPlanServ : public CPlanServT<CWSInCheckOutDeptPlan, CWSOutCheckOutDeptPlan,
                                                ns::ns1__checkOutDeptPlan, ns::ns1__checkOutDeptPlanResponse> {
public:
    CCheckOutDeptPlanServ() : CPlanServT(pts::kServCheckOutDeptPlan, L"checkOutDeptPlan", &PlanProxy::checkOutDeptPlan)
    {}
};
class CDelPlanServ : public CPlanServT<CWSInDelPlan, CWSOutDelPlan, ns::ns1__delPlan, ns::ns1__delPlanResponse> {
public:
    CDelPlanServ() : CPlanServT(pts::kServDelPlan, L"delPlan", &PlanProxy::delPlan) {}
};
class CGetDeptAllProxyProjServ : public CPlanServT<CWSInGetDeptAllProxyProj, CWSOutGetDeptAllProxyProj,
                                                   ns::ns1__getDeptAllProxyProj, ns::ns1__getDeptAllProxyProjResponse> {
public:
    CGetDeptAllProxyProjServ()
        : CPlanServT(pts::kServGetDeptAllProxyProj, L"getDeptAllProxyProj", &PlanProxy::getDeptAllProxyProj)
    {}
};
class CGetDeptPlansServ
    : public CPlanServT<CWSInGetDeptPlans, CWSOutGetDeptPlans, ns::ns1__getDeptPlans, ns::ns1__getDeptPlansResponse> {
public:
    CGetDeptPlansServ() : CPlanServT(pts::kServGetDeptPlans, L"getDeptPlans", &PlanProxy::getDeptPlans) {}
};
class CGetDeptPlanTaskDetailServ
    : public CPlanServT<CWSInGetDeptPlanTaskDetail, CWSOutGetDeptPlanTaskDetail, ns::ns1__getDeptPlanTasksDetail,
                        ns::ns1__getDeptPlanTasksDetailResponse> {
public:
    CGetDeptPlanTaskDetailServ()
        : CPlanServT(pts::kServGetDeptPlanTaskDetail, L"getDeptPlanTasksDetail", &PlanProxy::getDeptPlanTasksDetail)
    {}
};
class CGetPlanModelsByDeptIdServ
    : public CPlanServT<CWSInGetPlanModelsByDeptId, CWSOutGetPlanModelsByDeptId, ns::ns1__getPlanModelsByDeptId,
                        ns::ns1__getPlanModelsByDeptIdResponse> {
public:
    CGetPlanModelsByDeptIdServ()
        : CPlanServT(pts::kServGetPlanModelsByDeptId, L"getPlanModelsByDeptId", &PlanProxy::getPlanModelsByDeptId)
    {}
};
class CGetTaskRelationInfoServ : public CPlanServT<CWSInGetTaskRelationInfo, CWSOutGetTaskRelationInfo,
                                                   ns::ns1__getTaskRelationInfo, ns::ns1__getTaskRelationInfoResponse> {
public:
    CGetTaskRelationInfoServ()
        : CPlanServT(pts::kServGetTaskRelationInfo, L"getTaskRelationInfo", &PlanProxy::getTaskRelationInfo)
    {}
};
class CGetProxyProjTimeDimServ : public CPlanServT<CWSInGetProxyProjTimeDim, CWSOutGetProxyProjTimeDim,
                                                   ns::ns1__getProxyProjTimeDim, ns::ns1__getProxyProjTimeDimResponse> {
public:
    CGetProxyProjTimeDimServ()
        : CPlanServT(pts::kServGetProxyProjTimeDim, L"getTjProxyProjTimeDim", &PlanProxy::getProxyProjTimeDim)
    {}
};
class CSavePlanTasksServ : public CPlanServT<CWSInSavePlanTasks, CWSOutSavePlanTasks, ns::ns1__savePlanTasks,
                                             ns::ns1__savePlanTasksResponse> {
public:
    CSavePlanTasksServ() : CPlanServT(pts::kServSavePlanTasks, L"savePlanTasks", &PlanProxy::savePlanTasks) {}
};
class CUpdatePlanServ
    : public CPlanServT<CWSInUpdatePlan, CWSOutUpdatePlan, ns::ns1__updatePlan, ns::ns1__updatePlanResponse> {
public:
    CUpdatePlanServ() : CPlanServT(pts::kServUpdatePlan, L"updatePlan", &PlanProxy::updatePlan) {}
};
class CGetPlanIDByModelServ : public CPlanServT<CWSInGetPlanIDByModel, CWSOutGetPlanIDByModel,
                                                ns::ns1__getPlanInfoByProxyId, ns::ns1__getPlanInfoByProxyIdResponse> {
public:
    CGetPlanIDByModelServ()
        : CPlanServT(pts::kServGetPlanIDByModel, L"getPlanInfoByProxyId", &PlanProxy::getPlanInfoByProxyId)
    {}
};

}  // namespace svcplan

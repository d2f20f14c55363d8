#pragma once

#include <string>
#include <vector>

#include "OrganServBase.h"
#include "SvcOrgan/OrganServices.h"

// The thirteen service objects of the organisation add-in, with their inputs and outputs.
namespace svcorgan {

namespace org = OrgSoap;
using namespace NORQ_WSNS;

inline const wchar_t* const kNoName = L"";
inline const wchar_t* const kNameGetDept = kServGetDept;
inline const wchar_t* const kNameGetOrgByUsrID = kServGetOrgByUsrID;
inline const wchar_t* const kNameGetOrg = kServGetOrg;

template <const wchar_t* const* Name>
using CInput = CNamedT<IInput, Name>;
template <const wchar_t* const* Name>
using COutput = CNamedT<IOutput, Name>;

// ---- organisations and departments ----

class CWSInBatchGetDeptMsg : public CInput<&kNameGetDept>, public IWSInBatchGetDeptMsg, public org::ns1__getDeptInfo {};
class CWSOutBatchGetDeptMsg : public COutput<&kNameGetDept>,
                              public IWSOutBatchGetDeptMsg,
                              public org::ns1__getDeptInfoResponse {
public:
    int GetResult(std::vector<DeptRecord*>& list) override;
};

class CWSInGetOrgByUsrID : public CInput<&kNameGetOrgByUsrID>,
                           public IWSInGetOrgByUsrID,
                           public org::ns1__getOrganizationByUserid {
public:
    CWSInGetOrgByUsrID() { userId = &m_strUserId; }
    void SetUserId(const std::wstring& strUserId) override;

private:
    std::string m_strUserId;
};
class CWSOutGetOrgByUsrID : public COutput<&kNameGetOrgByUsrID>,
                            public IWSOutGetOrgByUsrID,
                            public org::ns1__getOrganizationByUseridResponse {
public:
    int GetCount() override { return static_cast<int>(return_.size()); }
    void GetItem(UserDeptRecord* record, unsigned index) override;
};

class CWSInBatchGetOrgMsg : public CInput<&kNameGetOrg>, public IWSInBatchGetOrgMsg, public org::ns1__getOrganInfo {};
class CWSOutBatchGetOrgMsg : public COutput<&kNameGetOrg>,
                             public IWSOutBatchGetOrgMsg,
                             public org::ns1__getOrganInfoResponse {
public:
    int GetResult(std::vector<OrgRecord*>& list) override;
};

// ---- project-structure items ----

// The department list of the two item readers.
template <class Iface, class Req>
class CDeptListInT : public CInput<&kNoName>, public Iface, public Req {
public:
    void SetDeptIdList(const std::vector<int>& ids) override { this->deptIdList = ids; }
};
using CWSInGetSLBDDX = CDeptListInT<IWSInGetSLBDDX, org::ns1__getSLBDDXInfo>;
using CWSInGetSLUnitModel = CDeptListInT<IWSInGetSLUnitModel, org::ns1__getSLUnitModelList>;

// The single-number requests: the id is the request's only element.
template <class Iface, class Req, int Req::*Member>
class CIdInT : public CInput<&kNoName>, public Iface, public Req {
public:
    void SetId(int id) { this->*Member = id; }
};
class CWSInDeleteSLItem : public CIdInT<IWSInDeleteSLItem, org::ns1__deleteSLItem, &org::ns1__deleteSLItem::nodeId> {
public:
    void SetNodeId(int id) override { SetId(id); }
};
class CWSInIsSLNodeHasUnitProj
    : public CIdInT<IWSInIsSLNodeHasUnitProj, org::ns1__isSLNodeHasUnitProj, &org::ns1__isSLNodeHasUnitProj::nodeId> {
public:
    void SetNodeId(int id) override { SetId(id); }
};
class CWSInIsSLItemLock : public CIdInT<IWSInIsSLItemLock, org::ns1__isSLItemLock, &org::ns1__isSLItemLock::deptId> {
public:
    void SetDeptId(int id) override { SetId(id); }
};
class CWSInLockSLItem : public CIdInT<IWSInLockSLItem, org::ns1__lockSLItem, &org::ns1__lockSLItem::deptId> {
public:
    void SetDeptId(int id) override { SetId(id); }
};
class CWSInUnLockSLItem : public CIdInT<IWSInUnLockSLItem, org::ns1__unLockSLItem, &org::ns1__unLockSLItem::deptId> {
public:
    void SetDeptId(int id) override { SetId(id); }
};

// The boolean answers: the reply's "return" as it came.
template <class Iface, class Resp>
class CBoolOutT : public COutput<&kNoName>, public Iface, public Resp {
public:
    bool GetResult() override { return this->return_; }
};
using CWSOutIsSLNodeHasUnitProj = CBoolOutT<IWSOutIsSLNodeHasUnitProj, org::ns1__isSLNodeHasUnitProjResponse>;
using CWSOutUpdateSLItemSort = CBoolOutT<IWSOutUpdateSLItemSort, org::ns1__updateSLItemSortResponse>;
using CWSOutLockSLItem = CBoolOutT<IWSOutLockSLItem, org::ns1__lockSLItemResponse>;
using CWSOutUnLockSLItem = CBoolOutT<IWSOutUnLockSLItem, org::ns1__unLockSLItemResponse>;

class CWSOutGetSLBDDX : public COutput<&kNoName>, public IWSOutGetSLBDDX, public org::ns1__getSLBDDXInfoResponse {
public:
    void GetResult(std::vector<SLBDDXNode>& items) override;
};

class CWSOutGetSLUnitModel : public COutput<&kNoName>,
                             public IWSOutGetSLUnitModel,
                             public org::ns1__getSLUnitModelListResponse {
public:
    void GetResult(std::vector<SLUnitModel>& models) override;
};

class CWSInAddSLItemNode : public CInput<&kNoName>, public IWSInAddSLItemNode, public org::ns1__addSLItemNode {
public:
    CWSInAddSLItemNode();
    void SetParams(const SLItemNodeParam* param) override;

private:
    std::string m_strCode, m_strName, m_strProjType;
};
class CWSOutAddSLItemNode : public COutput<&kNoName>,
                            public IWSOutAddSLItemNode,
                            public org::ns1__addSLItemNodeResponse {
public:
    bool GetResult(SLItemNodeResult* result) override;
    CString GetMessage() override { return m_strMessage; }
    CString m_strMessage;  // the last failed Run's fault text
};

class CWSInUpdateSLItemInfo : public CInput<&kNoName>, public IWSInUpdateSLItemInfo, public org::ns1__updateSLItemInfo {
public:
    CWSInUpdateSLItemInfo();
    void SetParams(int nNodeId, const CString& strCode, const CString& strName) override;

private:
    std::string m_strCode, m_strName;
};
class CWSOutUpdateSLItemInfo : public COutput<&kNoName>,
                               public IWSOutUpdateSLItemInfo,
                               public org::ns1__updateSLItemInfoResponse {
public:
    bool GetResult() override;
};

class CWSInUpdateSLItemSort : public CInput<&kNoName>, public IWSInUpdateSLItemSort, public org::ns1__updateSLItemSort {
public:
    CWSInUpdateSLItemSort() = default;
    CWSInUpdateSLItemSort(const CWSInUpdateSLItemSort&) = delete;
    CWSInUpdateSLItemSort& operator=(const CWSInUpdateSLItemSort&) = delete;
    ~CWSInUpdateSLItemSort() override { Clear(); }
    void SetNodeSortList(const std::vector<SLNodeSort>& list) override;

private:
    void Clear();
};

class CWSOutDeleteSLItem : public COutput<&kNoName>, public IWSOutDeleteSLItem, public org::ns1__deleteSLItemResponse {
public:
    void GetResult(CString& strResult) override;
};

class CWSOutIsSLItemLock : public COutput<&kNoName>, public IWSOutIsSLItemLock, public org::ns1__isSLItemLockResponse {
public:
    void GetResult(bool* pLocked, CString* pHolder) override;
};

// ---- the service objects ----

#define SVCORGAN_SERV(Class, Key, Op, In, Out)                                            \
    class Class : public COrganServT<In, Out, org::ns1__##Op, org::ns1__##Op##Response> { \
    public:                                                                               \
        Class() : COrganServT(Key, L## #Op, &OrgProxy::Op) {}                             \
    };

SVCORGAN_SERV(CBatchGetDeptMsgServ, kServGetDept, getDeptInfo, CWSInBatchGetDeptMsg, CWSOutBatchGetDeptMsg)
SVCORGAN_SERV(CServGetOrgByUsrID, kServGetOrgByUsrID, getOrganizationByUserid, CWSInGetOrgByUsrID, CWSOutGetOrgByUsrID)
SVCORGAN_SERV(CBatchGetOrgMsgServ, kServGetOrg, getOrganInfo, CWSInBatchGetOrgMsg, CWSOutBatchGetOrgMsg)
SVCORGAN_SERV(CGetSLBDDXInfoServ, kServGetSLBDDX, getSLBDDXInfo, CWSInGetSLBDDX, CWSOutGetSLBDDX)
SVCORGAN_SERV(CGetSLUnitModelServ, kServGetSLUnitModel, getSLUnitModelList, CWSInGetSLUnitModel, CWSOutGetSLUnitModel)
SVCORGAN_SERV(CIsSLItemLockServ, kServIsSLItemLock, isSLItemLock, CWSInIsSLItemLock, CWSOutIsSLItemLock)
SVCORGAN_SERV(CLockSLItemServ, kServLockSLItem, lockSLItem, CWSInLockSLItem, CWSOutLockSLItem)
SVCORGAN_SERV(CUnLockSLItemServ, kServUnLockSLItem, unLockSLItem, CWSInUnLockSLItem, CWSOutUnLockSLItem)
SVCORGAN_SERV(CUpdateSLItemInfoServ, kServUpdateSLItemInfo, updateSLItemInfo, CWSInUpdateSLItemInfo,
              CWSOutUpdateSLItemInfo)
SVCORGAN_SERV(CUpdateSLItemSortServ, kServUpdateSLItemSort, updateSLItemSort, CWSInUpdateSLItemSort,
              CWSOutUpdateSLItemSort)
SVCORGAN_SERV(CDeleteSLItemServ, kServDeleteSLItem, deleteSLItem, CWSInDeleteSLItem, CWSOutDeleteSLItem)
SVCORGAN_SERV(CIsSLNodeHasUnitProjServ, kServIsSLNodeHasUnitProj, isSLNodeHasUnitProj, CWSInIsSLNodeHasUnitProj,
              CWSOutIsSLNodeHasUnitProj)
#undef SVCORGAN_SERV

// Adding keeps the failed call's fault text for GetMessage before the fault is reported.
class CAddSLItemNodeServ : public COrganServT<CWSInAddSLItemNode, CWSOutAddSLItemNode, org::ns1__addSLItemNode,
                                              org::ns1__addSLItemNodeResponse> {
public:
    CAddSLItemNodeServ() : COrganServT(kServAddSLItemNode, L"addSLItemNode", &OrgProxy::addSLItemNode) {}
    int Run() override;
};

}  // namespace svcorgan

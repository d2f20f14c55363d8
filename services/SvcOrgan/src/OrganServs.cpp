#include "OrganServs.h"

#include <memory>

#include "AddinKit/ReplyLists.h"
#include "CommonKit/SoapText.h"
#include "os/TextCodec.h"

namespace svcorgan {

using TKVX_TOOLBOX::FromReplyAnsi;
using TKVX_TOOLBOX::FromReplyUtf8;

namespace {

int IntOr0(const int* value) { return value ? *value : 0; }
bool BoolOrFalse(const bool* value) { return value && *value; }

// Empties a caller's list of records it owns (null entries allowed).
template <class T>
void DeleteAll(std::vector<T*>& list)
{
    for (T*& entry : list) {
        delete entry;
        entry = nullptr;
    }
    list.clear();
}

}  // namespace

// ---- organisations and departments ----

int CWSOutBatchGetDeptMsg::GetResult(std::vector<DeptRecord*>& list)
{
    DeleteAll(list);
    AddinKit::ForEachEntry(return_, [&](const org::ns1__deptInfo& d) {
        auto record = std::make_unique<DeptRecord>();
        record->nDeptID = IntOr0(d.deptId);
        record->strDeptName = FromReplyUtf8(d.deptname);
        record->nParentID = IntOr0(d.deptparId);
        record->nLocal = IntOr0(d.local);
        record->strManager = FromReplyUtf8(d.manager);
        record->strStartDate = FromReplyAnsi(d.startdateStr);
        record->strEndDate = FromReplyAnsi(d.enddateStr);
        record->strRemarks = FromReplyUtf8(d.remarks);
        list.push_back(record.release());
    });
    return 1;
}

void CWSInGetOrgByUsrID::SetUserId(const std::wstring& s) { TKVX_TOOLBOX::KeepAnsi(s, m_strUserId, userId); }

void CWSOutGetOrgByUsrID::GetItem(UserDeptRecord* record, unsigned index)
{
    const org::ns1__deptInfo* entry = NORQ_WSNS::ItemAt(return_, index);
    // A nil entry still gives a record: its numbers 0, the caller's name and flag kept.
    static const org::ns1__deptInfo kNone;
    const org::ns1__deptInfo& d = entry ? *entry : kNone;
    record->nDeptID = IntOr0(d.deptId);
    if (d.deptname) {
        record->strDeptName = os::text::FromWireUtf8(*d.deptname);
        record->bHasPlan = BoolOrFalse(d.hasPlan);
    }
    record->nParentID = IntOr0(d.deptparId);
}

int CWSOutBatchGetOrgMsg::GetResult(std::vector<OrgRecord*>& list)
{
    DeleteAll(list);
    AddinKit::ForEachEntry(return_, [&](const org::ns1__organInfo& o) {
        auto record = std::make_unique<OrgRecord>();
        record->nOrgID = IntOr0(o.orgid);
        record->strOrgName = FromReplyUtf8(o.orgname);
        record->nParentID = IntOr0(o.parentid);
        list.push_back(record.release());
    });
    return 1;
}

// ---- project-structure items ----

void CWSOutGetSLBDDX::GetResult(std::vector<SLBDDXNode>& items)
{
    items.clear();
    AddinKit::ForEachEntry(return_, [&](const org::ns1__bddxNode& n) {
        SLBDDXNode node;
        node.nNodeID = n.NNodeID;
        node.nNodeType = n.NNodeType;
        node.nParID = n.NParID;
        node.nDeptID = n.NDeptID;
        node.nNodeSort = n.NNodeSort;
        node.strNodeCode = FromReplyUtf8(n.SNodeCode);
        node.strNodeName = FromReplyUtf8(n.SNodeName);
        node.strProjType = FromReplyUtf8(n.SProjType);
        items.push_back(node);
    });
}

void CWSOutGetSLUnitModel::GetResult(std::vector<SLUnitModel>& models)
{
    models.clear();
    AddinKit::ForEachEntry(return_, [&](const org::ns1__unitNode& u) {
        SLUnitModel model;
        model.nDeptID = u.NDeptID;
        model.nUnitID = u.NUnitID;
        model.nProxyID = u.NProxyID;
        model.strModelCode = FromReplyUtf8(u.SModelCode);
        model.bHasPlan = BoolOrFalse(u.hasPlan);
        model.bHasVedivov = BoolOrFalse(u.hasVedivov);
        models.push_back(model);
    });
}

CWSInAddSLItemNode::CWSInAddSLItemNode()
{
    addNodeCode = &m_strCode;
    addNodeName = &m_strName;
    sProjType = &m_strProjType;
}

void CWSInAddSLItemNode::SetParams(const SLItemNodeParam* param)
{
    parId = param->nParID;
    deptId = param->nDeptID;
    addNodeType = param->nNodeType;
    TKVX_TOOLBOX::KeepUtf8(param->strNodeCode.GetString(), m_strCode, addNodeCode);
    TKVX_TOOLBOX::KeepUtf8(param->strNodeName.GetString(), m_strName, addNodeName);
    TKVX_TOOLBOX::KeepUtf8(param->strProjType.GetString(), m_strProjType, sProjType);
}

bool CWSOutAddSLItemNode::GetResult(SLItemNodeResult* result)
{
    if (!return_) return false;
    result->nNodeID = return_->NNodeID;
    result->strTipInfo = FromReplyUtf8(return_->STipInfo);
    return true;
}

int CAddSLItemNodeServ::Run()
{
    if (Call() == SOAP_OK) return 1;
    CString strCode;
    TKVX_TOOLBOX::ReadSoapFault(m_pProxy->soap, strCode, m_pOutput->m_strMessage);
    Report(true);
    return 0;
}

CWSInUpdateSLItemInfo::CWSInUpdateSLItemInfo()
{
    nodeCode = &m_strCode;
    nodeName = &m_strName;
}

void CWSInUpdateSLItemInfo::SetParams(int nNodeId, const CString& strCode, const CString& strName)
{
    nodeId = nNodeId;
    TKVX_TOOLBOX::KeepUtf8(strCode.GetString(), m_strCode, nodeCode);
    TKVX_TOOLBOX::KeepUtf8(strName.GetString(), m_strName, nodeName);
}

bool CWSOutUpdateSLItemInfo::GetResult()
{
    CString answer = FromReplyUtf8(return_);
    answer.MakeLower();
    return answer == L"true";
}

void CWSInUpdateSLItemSort::Clear()
{
    for (org::ns1__nodeSort* entry : nodeSortList) delete entry;
    nodeSortList.clear();
}

void CWSInUpdateSLItemSort::SetNodeSortList(const std::vector<SLNodeSort>& list)
{
    Clear();
    for (const SLNodeSort& s : list) {
        auto entry = std::make_unique<org::ns1__nodeSort>();
        entry->NNodeID = s.nNodeID;
        entry->NNodeSort = s.nNodeSort;
        nodeSortList.push_back(entry.release());
    }
}

void CWSOutDeleteSLItem::GetResult(CString& strResult) { strResult = FromReplyUtf8(return_); }

// ---- item locks ----

void CWSOutIsSLItemLock::GetResult(bool* pLocked, CString* pHolder)
{
    *pLocked = false;
    pHolder->Empty();
    if (!return_) return;
    *pLocked = return_->BLock;
    if (*pLocked) *pHolder = FromReplyUtf8(return_->SLockUser);
}

}  // namespace svcorgan

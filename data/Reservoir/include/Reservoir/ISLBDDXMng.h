#pragma once

#include <vector>

#include "SvcOrgan/OrganServices.h"
#include "os/CString.h"
#include "os/Export.h"

// One row of the model type table: whether quantity uploads offer the kind, its code and its name.
struct SLModelKind {
    bool bEnabled = false;
    CString strCode;
    CString strName;
};

// The project-structure items below the departments (bid sections, single items and units) and
// their locks, for the organisation editor. Records are the organisation add-in's own. Every
// operation is false when the service is missing, its input or output is of another kind or Run
// failed; out arguments then keep what they held.
class KVX_API ISLBDDXMng {
public:
    virtual ~ISLBDDXMng() = default;
    // The department's name in the signed-in user's organisation data; empty for an unknown id.
    virtual CString GetItemName(int nDeptId) = 0;
    // The department's items from the server, in item order; the data layer's cache is not touched.
    virtual bool GetSLBDDX(int nDeptId, std::vector<NORQ_WSNS::SLBDDXNode>& items) = 0;
    // Whether another user holds the department's lock; a lock of the signed-in user reads as not
    // locked, the holder's name still given.
    virtual bool IsSLItemLock(int nDeptId, bool& bLocked, CString& strHolder) = 0;
    // True only when the server granted the lock (another user's lock is a refusal).
    virtual bool LockSLItem(int nDeptId) = 0;
    // True only when the server released the lock.
    virtual bool UnLockSLItem(int nDeptId) = 0;
    // True with the new id when the server added the item; it then joins the cached items of its
    // department. strMessage is the server's fault text when the call failed, empty otherwise.
    virtual bool AddSLItemNode(const NORQ_WSNS::SLItemNodeParam& item, int& nNewId, CString& strMessage) = 0;
    virtual bool UpdateSLItemInfo(int nNodeId, const CString& strCode, const CString& strName) = 0;
    virtual bool UpdateSLItemSort(const std::vector<NORQ_WSNS::SLNodeSort>& sorts) = 0;
    // The server's answer ("success", or why the item stays) in strResponse.
    virtual bool DeleteSLItem(int nNodeId, CString& strResponse) = 0;
    virtual bool IsSLNodeHasUnitProj(int nNodeId, bool& bHasUnitProj) = 0;
};

KVX_API ISLBDDXMng* GetSLBDDXInterface();

namespace TavrelQX_RESERVOIR {

// Item order of every item list: smaller parent id first; under one parent bid sections and single
// items (types 1, 2) by sort number before units (type 3), units by project type ("土建预算",
// "钢筋预算", "安装预算", any other first) and then by id.
KVX_API bool SLItemBefore(const NORQ_WSNS::SLBDDXNode& a, const NORQ_WSNS::SLBDDXNode& b);
// Model order of a unit's models: model type codes other than "SLYS" and "SLSG" first, then "SLYS",
// then "SLSG".
KVX_API bool SLModelBefore(const CString& strCodeA, const CString& strCodeB);

}  // namespace TavrelQX_RESERVOIR

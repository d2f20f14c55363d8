#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Reservoir/IProjTreeData.h"
#include "Reservoir/ISLBDDXMng.h"
#include "Reservoir/ProjectRecords.h"
#include "SvcOrgan/OrganServices.h"
#include "SvcProject/ProjectRecords.h"
#include "SvcRights/RightsServices.h"
#include "TransferRecords/UploadTask.h"
#include "os/CString.h"
#include "os/Export.h"

// What registers a new series key for an upload. DeptId is not sent: a unit model (ParType 2) is
// filed under it in the project-structure items' cache.
struct ProxyKeyRequest {
    int32_t DeptId = 0;
    int32_t ParId = 0;    // the parent item
    int32_t ParType = 0;  // 2: a unit item
    CString ProjGuid;
    CString ProjName;
    CString ModelCode;  // "SLYS", "SLSG", "ZJMX"
    CString ProjAttr;
};

// An upload as the upload front end hands it to the transfer manager: UploadRequest
// (TransferRecords/UploadTask.h).

// The server checks and registrations before and after an upload, and the look-ups an upload front
// end needs. No state; a failed service call answers its failure value and shows nothing.
class KVX_API IUploadOperator {
public:
    virtual ~IUploadOperator() = default;
    // 1 when the enterprise holds no version of the GUID with that creation date, 0 when it holds
    // one, -1 when the call failed.
    virtual int JudgeGuidExist(const CString& strGuid, const CString& strCreateDate) = 0;
    virtual void GetUserName(CString& strName) = 0;
    // The number of versions of that kind in the department with the GUID and digest; 0 on failure.
    virtual int JudgeZjProjExist(int nDeptId, const CString& strProjType, const CString& strGuid,
                                 const CString& strMd5) = 0;
    // 1 when the project may be uploaded, else 0 with the server's words; a Run of 0 or -1 is
    // answered as it came, the words untouched.
    virtual int JudgeSLProjExist(int nDeptId, int nSerialId, const CString& strProjAttr, const CString& strMd5,
                                 CString& strWords) = 0;
    // 1 with the series' updated version; 0 on failure.
    virtual int UpdateProjStatus(int nSerialId, const CString& strProjAttr, const CString& strMd5,
                                 StProjInfo& info) = 0;
    // Copies of the signed-in user's departments.
    virtual void GetDeptList(std::vector<NORQ_WSNS::UserDeptRecord>& depts) = 0;
    // A new series for the same file under a new file name (a new GUID); false on failure.
    virtual bool CopyProjInfo(const CString& strMd5, const CString& strProjAttr, const CString& strMemo,
                              StProjInfo& info) = 0;
    // Copies of the model type table; always true.
    virtual bool GetModelKinds(std::vector<SLModelKind>& kinds) = 0;
    virtual bool GetSLUpdateModel(const CString& strGuid, const CString& strName, const CString& strProjType,
                                  NORQ_WSNS::SLUpdateModelRecord& record) = 0;
    virtual bool GetZJUpdateInfo(const CString& strGuid, const CString& strName, const CString& strProjAttr,
                                 NORQ_WSNS::ZJUpdateInfoRecord& record) = 0;
    // ISLBDDXMng::AddSLItemNode.
    virtual bool AddSLItemNode(const NORQ_WSNS::SLItemNodeParam& item, int& nNewId, CString& strMessage) = 0;
    // True with the new key; false with the server's text in strMessage when the call ran and failed.
    virtual bool AddProjProxyKey(const ProxyKeyRequest& request, int& nKey, CString& strMessage) = 0;
    // True once the server answered; bExists false until then.
    virtual bool IsULProjectExist(int nProxyId, const CString& strMd5, bool& bExists) = 0;
    virtual bool RefreshULProject(int nProxyId, const CString& strMd5) = 0;
    // Empty for a department the signed-in user's list does not hold.
    virtual void GetDeptName(CString& strName, int nDeptId) = 0;
    virtual bool IsDeptKnown(int nDeptId) = 0;
    virtual void Reset(int nUnused) = 0;
    virtual bool CanUpload(int nUnusedA, int nUnusedB) = 0;
};

// The upload front end's view of the data layer: the operator's checks, the organisation tree, the
// signed-in user, the operation log and the hand-off of an upload to the transfer manager. Callers
// never delete it, so it has no destructor slot.
class KVX_API IUploaderSupport {
public:
    // The organisation tree with the project-structure items (mode 2, limit 6); without bSkipCost the
    // cost tree (mode 1, limit 3) is built first and dropped.
    virtual TavrelQX_Tree::NodeTree RefreshTree(bool bSkipCost) = 0;
    virtual bool IsULProjectExist(int nProxyId, const CString& strMd5, bool& bExists) = 0;
    virtual bool RefreshULProject(int nProxyId, const CString& strMd5) = 0;
    virtual CString& GetDeptName(CString& strName, int nDeptId) = 0;
    // 1 when handed to the transfer manager; 0 for null, a record that cannot be written, no link to
    // the transfer manager (SetUploadHandOff), no transfer manager or a user who stopped waiting for it.
    virtual int StartUpload(const UploadRequest* pRequest) = 0;
    virtual int JudgeGuidExist(const CString& strGuid, const CString& strCreateDate) = 0;
    virtual bool IsDeptKnown(int nDeptId) = 0;
    virtual bool GetModelKinds(std::vector<SLModelKind>& kinds) = 0;
    virtual bool GetSLUpdateModel(const CString& strGuid, const CString& strName, const CString& strProjType,
                                  NORQ_WSNS::SLUpdateModelRecord& record) = 0;
    virtual bool GetZJUpdateInfo(const CString& strGuid, const CString& strName, const CString& strProjAttr,
                                 NORQ_WSNS::ZJUpdateInfoRecord& record) = 0;
    virtual bool AddSLItemNode(const NORQ_WSNS::SLItemNodeParam& item, int& nNewId, CString& strMessage) = 0;
    virtual bool AddProjProxyKey(const ProxyKeyRequest& request, int& nKey, CString& strMessage) = 0;
    virtual int GetUserId() = 0;
    virtual void GetUserName(CString& strName) = 0;
    virtual int GetUsableSpace(int64_t nFileSize, int64_t& nSpace, CString& strText) = 0;
    // The operation-log entry "上传工程" for {department, series}; true.
    virtual bool LogUpload(const std::pair<int, int>& deptAndProxy, const CString& strKind,
                           const CString& strDetail) = 0;
    // Appends copies of the attribute nick names in list order; false when they cannot be fetched.
    virtual bool GetAttrNickNames(std::vector<AttrNickNameRecord>&) { return false; }

protected:
    ~IUploaderSupport() = default;
};

KVX_API IUploadOperator* GetUploadOperObj();
// Built on its first call and kept until the library is unloaded.
KVX_API IUploaderSupport* GetIUploaderSupport();

namespace TavrelQX_RESERVOIR {
// How IUploaderSupport::StartUpload reaches the transfer manager: the message code (7001), its
// payload (the archive text; it holds the password digest, so it is never logged) and the question
// to ask when the transfer manager is slow to get ready (true: go on waiting). Answers 1 when the
// transfer manager was handed the message, 0 otherwise. The transfer-manager link sets it; until
// then StartUpload answers 0.
using UploadHandOff =
    std::function<int(int nCode, const std::string& payload, const std::function<bool()>& keepWaiting)>;
// Installs the hand-off (an empty one removes it) and returns the previous one.
KVX_API UploadHandOff SetUploadHandOff(UploadHandOff handOff);
}  // namespace TavrelQX_RESERVOIR

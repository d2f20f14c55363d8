#pragma once

#include "Reservoir/IUploadOperator.h"

// The upload operator: service checks along the service road and look-ups in the organisation data
// and the project-structure items. No state.
class CProjUpload : public IUploadOperator {
public:
    int JudgeGuidExist(const CString& strGuid, const CString& strCreateDate) override;
    void GetUserName(CString& strName) override;
    int JudgeZjProjExist(int nDeptId, const CString& strProjType, const CString& strGuid,
                         const CString& strMd5) override;
    int JudgeSLProjExist(int nDeptId, int nSerialId, const CString& strProjAttr, const CString& strMd5,
                         CString& strWords) override;
    int UpdateProjStatus(int nSerialId, const CString& strProjAttr, const CString& strMd5, StProjInfo& info) override;
    void GetDeptList(std::vector<NORQ_WSNS::UserDeptRecord>& depts) override;
    bool CopyProjInfo(const CString& strMd5, const CString& strProjAttr, const CString& strMemo,
                      StProjInfo& info) override;
    bool GetModelKinds(std::vector<SLModelKind>& kinds) override;
    bool GetSLUpdateModel(const CString& strGuid, const CString& strName, const CString& strProjType,
                          NORQ_WSNS::SLUpdateModelRecord& record) override;
    bool GetZJUpdateInfo(const CString& strGuid, const CString& strName, const CString& strProjAttr,
                         NORQ_WSNS::ZJUpdateInfoRecord& record) override;
    bool AddSLItemNode(const NORQ_WSNS::SLItemNodeParam& item, int& nNewId, CString& strMessage) override;
    bool AddProjProxyKey(const ProxyKeyRequest& request, int& nKey, CString& strMessage) override;
    bool IsULProjectExist(int nProxyId, const CString& strMd5, bool& bExists) override;
    bool RefreshULProject(int nProxyId, const CString& strMd5) override;
    void GetDeptName(CString& strName, int nDeptId) override;
    bool IsDeptKnown(int nDeptId) override;
    void Reset(int) override {}
    bool CanUpload(int, int) override { return true; }
};

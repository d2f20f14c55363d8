#pragma once

#include "Reservoir/IUploadOperator.h"
#include "TransferRecords/TransferRecords.h"

// The question asked while the transfer manager is slow to get ready.
inline constexpr const wchar_t* kFerryWaitQuestion = L"启动下载器超时,是否继续等待?";

// The upload front end's view of the data layer: the upload operator's slots passed through, the
// signed-in user, the organisation tree, the operation log, and the hand-off of an upload to the
// transfer manager. Holds no data.
class CUploaderSupport : public IUploaderSupport {
public:
    virtual ~CUploaderSupport() = default;

    TavrelQX_Tree::NodeTree RefreshTree(bool bSkipCost) override;
    bool IsULProjectExist(int nProxyId, const CString& strMd5, bool& bExists) override;
    bool RefreshULProject(int nProxyId, const CString& strMd5) override;
    CString& GetDeptName(CString& strName, int nDeptId) override;
    int StartUpload(const UploadRequest* pRequest) override;
    int JudgeGuidExist(const CString& strGuid, const CString& strCreateDate) override;
    bool IsDeptKnown(int nDeptId) override;
    bool GetModelKinds(std::vector<SLModelKind>& kinds) override;
    bool GetSLUpdateModel(const CString& strGuid, const CString& strName, const CString& strProjType,
                          NORQ_WSNS::SLUpdateModelRecord& record) override;
    bool GetZJUpdateInfo(const CString& strGuid, const CString& strName, const CString& strProjAttr,
                         NORQ_WSNS::ZJUpdateInfoRecord& record) override;
    bool AddSLItemNode(const NORQ_WSNS::SLItemNodeParam& item, int& nNewId, CString& strMessage) override;
    bool AddProjProxyKey(const ProxyKeyRequest& request, int& nKey, CString& strMessage) override;
    int GetUserId() override;
    void GetUserName(CString& strName) override;
    int GetUsableSpace(int64_t nFileSize, int64_t& nSpace, CString& strText) override;
    bool LogUpload(const std::pair<int, int>& deptAndProxy, const CString& strKind, const CString& strDetail) override;
    bool GetAttrNickNames(std::vector<AttrNickNameRecord>& names) override;

    // The task record of the request as the transfer manager reads it; the user values are read now.
    static StULInParam MakeUploadTask(const UploadRequest& request);
};

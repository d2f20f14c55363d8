#pragma once

#include "ProjServBase.h"
#include "SvcProject/ProjectServices.h"

namespace svcproject {

class CWSInJudgeSLProjExist : public NORQ_WSNS::IInput,
                              public NORQ_WSNS::IWSInJudgeSLProjExist,
                              public ProjectSoap::ns1__isProUpload {
public:
    CWSInJudgeSLProjExist();
    CString GetName() override { return NORQ_WSNS::kServJudgeSLProjExist; }
    void SetDeptId(int n) override { deptId = n; }
    void SetMd5(const std::wstring& strMd5) override;
    void SetProjAttr(const std::wstring& strProjAttr) override;
    void SetProjSerialId(int n) override { m_nSerialId = n; }

private:
    int m_nSerialId = 0;
    std::string m_strMd5;
    std::string m_strProjAttr;
};

class CWSOutJudgeSLProjExist : public NORQ_WSNS::IOutput,
                               public NORQ_WSNS::IWSOutJudgeSLProjExist,
                               public ProjectSoap::ns1__isProUploadResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServJudgeSLProjExist; }
    int GetResult(CString& strWords) override;
};

class CJudgeSLProjExistServ : public CProjServT<CWSInJudgeSLProjExist, CWSOutJudgeSLProjExist,
                                                ProjectSoap::ns1__isProUpload, ProjectSoap::ns1__isProUploadResponse> {
public:
    CJudgeSLProjExistServ()
        : CProjServT(NORQ_WSNS::kServJudgeSLProjExist, L"isProUpload", SoapPacking::Mtom, &ProjectProxy::isProUpload)
    {}
};

}  // namespace svcproject

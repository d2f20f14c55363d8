#pragma once

#include "CommonKit/SoapText.h"
#include "ProjServBase.h"
#include "ProjText.h"
#include "SvcProject/ProjectServices.h"

namespace svcproject {

class CWSInJudgeZjProjExist : public NORQ_WSNS::IInput,
                              public NORQ_WSNS::IWSInJudgeZjProjExist,
                              public ProjectSoap::ns1__isZjOfDept {
public:
    CWSInJudgeZjProjExist();
    CString GetName() override { return NORQ_WSNS::kServJudgeZjProjExist; }
    void SetDeptid(const std::wstring& s) override { TKVX_TOOLBOX::KeepAnsi(s, m_strDeptId, deptid); }
    void SetProjtype(const std::wstring& s) override { TKVX_TOOLBOX::KeepUtf8(s, m_strProjType, projtype); }
    void SetGuid(const std::wstring& s) override { TKVX_TOOLBOX::KeepAnsi(s, m_strGuid, guid); }
    void SetMd5(const std::wstring& s) override { TKVX_TOOLBOX::KeepAnsi(s, m_strMd5, md5); }

private:
    std::string m_strDeptId;
    std::string m_strProjType;
    std::string m_strMd5;
    std::string m_strGuid;
};

class CWSOutJudgeZjProjExist : public NORQ_WSNS::IOutput,
                               public NORQ_WSNS::IWSOutJudgeZjProjExist,
                               public ProjectSoap::ns1__isZjOfDeptResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServJudgeZjProjExist; }
    int GetResult() override { return TKVX_TOOLBOX::ReplyInt(return_); }
};

class CJudgeZjProjExistServ : public CProjServT<CWSInJudgeZjProjExist, CWSOutJudgeZjProjExist,
                                                ProjectSoap::ns1__isZjOfDept, ProjectSoap::ns1__isZjOfDeptResponse> {
public:
    CJudgeZjProjExistServ()
        : CProjServT(NORQ_WSNS::kServJudgeZjProjExist, L"isZjOfDept", SoapPacking::Plain, &ProjectProxy::isZjOfDept)
    {}
};

}  // namespace svcproject

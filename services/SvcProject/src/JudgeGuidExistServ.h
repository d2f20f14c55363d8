#pragma once

#include "ProjServBase.h"
#include "SvcProject/ProjectServices.h"

namespace svcproject {

class CWSInJudgeGuidExist : public NORQ_WSNS::IInput,
                            public NORQ_WSNS::IWSInJudgeGuidExist,
                            public ProjectSoap::ns1__isGuidExist {
public:
    CWSInJudgeGuidExist();
    CString GetName() override { return NORQ_WSNS::kServJudgeGuidExist; }
    void SetGuid(const std::wstring& strGuid) override;
    void SetCreatedate(const std::wstring& strCreateDate) override;

private:
    std::string m_strGuid;
    std::string m_strCreateDate;
};

class CWSOutJudgeGuidExist : public NORQ_WSNS::IOutput,
                             public NORQ_WSNS::IWSOutJudgeGuidExist,
                             public ProjectSoap::ns1__isGuidExistResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServJudgeGuidExist; }
    int GetResult() override { return return_ && *return_ == "true" ? 1 : 0; }
};

class JudgeGuidExistServ : public CProjServT<CWSInJudgeGuidExist, CWSOutJudgeGuidExist, ProjectSoap::ns1__isGuidExist,
                                             ProjectSoap::ns1__isGuidExistResponse> {
public:
    JudgeGuidExistServ()
        : CProjServT(NORQ_WSNS::kServJudgeGuidExist, L"isGuidExist", SoapPacking::Plain, &ProjectProxy::isGuidExist)
    {}
};

}  // namespace svcproject

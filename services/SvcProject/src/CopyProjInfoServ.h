#pragma once

#include "CommonKit/SoapText.h"
#include "ProjServBase.h"
#include "ProjText.h"
#include "SvcProject/ProjectServices.h"

namespace svcproject {

class CWSInCopyProjInfo : public NORQ_WSNS::IInput,
                          public NORQ_WSNS::IWSInCopyProjInfo,
                          public ProjectSoap::ns1__copyProjInfo {
public:
    CWSInCopyProjInfo();
    CString GetName() override { return NORQ_WSNS::kServCopyProjInfo; }
    void SetMd5(const std::wstring& s) override { TKVX_TOOLBOX::KeepUtf8(s, m_strMd5, md5); }
    void SetFileName(const std::wstring& s) override { TKVX_TOOLBOX::KeepUtf8(s, m_strFileName, fileName); }
    void SetProjAttr(const std::wstring& s) override { TKVX_TOOLBOX::KeepUtf8(s, m_strProjAttr, projAttr); }
    void SetProjMemo(const std::wstring& s) override { TKVX_TOOLBOX::KeepUtf8(s, m_strProjMemo, projMemo); }

private:
    std::string m_strMd5;
    std::string m_strFileName;
    std::string m_strProjAttr;
    std::string m_strProjMemo;
};

class CWSOutCopyProjInfo : public NORQ_WSNS::IOutput,
                           public NORQ_WSNS::IWSOutCopyProjInfo,
                           public ProjectSoap::ns1__copyProjInfoResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServCopyProjInfo; }
    bool GetResult(StProjInfo& info) override;
};

class CCopyProjInfoServ : public CProjServT<CWSInCopyProjInfo, CWSOutCopyProjInfo, ProjectSoap::ns1__copyProjInfo,
                                            ProjectSoap::ns1__copyProjInfoResponse> {
public:
    CCopyProjInfoServ()
        : CProjServT(NORQ_WSNS::kServCopyProjInfo, L"copyProjInfo", SoapPacking::Mtom, &ProjectProxy::copyProjInfo)
    {}
};

}  // namespace svcproject

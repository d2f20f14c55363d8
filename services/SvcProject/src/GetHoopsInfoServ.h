#pragma once

#include "CommonKit/SoapText.h"
#include "ProjServBase.h"
#include "ProjText.h"
#include "SvcProject/ProjectServices.h"

namespace svcproject {

class CWSInGetHoopsInfo : public NORQ_WSNS::IInput,
                          public NORQ_WSNS::IWSInGetHoopsInfo,
                          public ProjectSoap::ns1__getFilename {
public:
    CWSInGetHoopsInfo() { unitprojkey = &m_strKey; }
    CString GetName() override { return NORQ_WSNS::kServGet3DFileName; }
    void SetUnitprojkey(const std::wstring& s) override { TKVX_TOOLBOX::KeepAnsi(s, m_strKey, unitprojkey); }

private:
    std::string m_strKey;
};

class CWSOutGetHoopsInfo : public NORQ_WSNS::IOutput,
                           public NORQ_WSNS::IWSOutGetHoopsInfo,
                           public ProjectSoap::ns1__getFilenameResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServGet3DFileName; }
    int GetResult(std::wstring& strFileName) override
    {
        if (!return_) return 0;
        strFileName = TKVX_TOOLBOX::ReplyAnsiToWide(*return_);
        return 1;
    }
};

class CGetHoopsInfoServ : public CProjServT<CWSInGetHoopsInfo, CWSOutGetHoopsInfo, ProjectSoap::ns1__getFilename,
                                            ProjectSoap::ns1__getFilenameResponse> {
public:
    CGetHoopsInfoServ()
        : CProjServT(NORQ_WSNS::kServGet3DFileName, L"getFilename", SoapPacking::Mtom, &ProjectProxy::getFilename)
    {}
};

}  // namespace svcproject

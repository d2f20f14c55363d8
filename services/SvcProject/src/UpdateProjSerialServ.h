#pragma once

#include "CommonKit/SoapText.h"
#include "ProjServBase.h"
#include "ProjText.h"
#include "SvcProject/ProjectServices.h"

namespace svcproject {

class CWSInUpdateProjSerial : public NORQ_WSNS::IInput,
                              public ProjectSoap::ns1__updateProjectSerialName,
                              public NORQ_WSNS::IWSInUpdateProjSerial {
public:
    CWSInUpdateProjSerial()
    {
        projSerialId = &m_nSerialId;
        name = &m_strName;
    }
    CString GetName() override { return NORQ_WSNS::kServUpdateProjSerial; }
    void SetProjSerialId(const int& n) override { m_nSerialId = n; }
    void SetName(const std::wstring& s) override { TKVX_TOOLBOX::KeepUtf8(s, m_strName, name); }

private:
    int m_nSerialId = 0;
    std::string m_strName;
};

class CWSOutUpdateProjSerial : public NORQ_WSNS::IOutput,
                               public ProjectSoap::ns1__updateProjectSerialNameResponse,
                               public NORQ_WSNS::IWSOutUpdateProjSerial {
public:
    CString GetName() override { return NORQ_WSNS::kServUpdateProjSerial; }
    bool GetResult() override { return return_ && *return_; }
};

class CUpdateProjSerialServ
    : public CProjServT<CWSInUpdateProjSerial, CWSOutUpdateProjSerial, ProjectSoap::ns1__updateProjectSerialName,
                        ProjectSoap::ns1__updateProjectSerialNameResponse> {
public:
    CUpdateProjSerialServ()
        : CProjServT(NORQ_WSNS::kServUpdateProjSerial, L"updateProjectSerialName", SoapPacking::Mtom,
                     &ProjectProxy::updateProjectSerialName)
    {}
};

}  // namespace svcproject

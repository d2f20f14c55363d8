#pragma once

#include "ProjServBase.h"
#include "SvcProject/ProjectServices.h"

namespace svcproject {

class CWSInEditProj : public NORQ_WSNS::IInput, public NORQ_WSNS::IWSInEditProj, public ProjectSoap::ns1__editProject {
public:
    CString GetName() override { return NORQ_WSNS::kServEditProj; }
    void SetProjId(int n) override { projId = n; }
    void SetDeptId(int n) override { deptId = n; }
    void SetStatus(int n) override { status = n; }
};

class CWSOutEditProj : public NORQ_WSNS::IOutput,
                       public NORQ_WSNS::IWSOutEditProj,
                       public ProjectSoap::ns1__editProjectResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServEditProj; }
    int GetResult() override { return return_ ? 1 : 0; }
};

class CEditProjServ : public CProjServT<CWSInEditProj, CWSOutEditProj, ProjectSoap::ns1__editProject,
                                        ProjectSoap::ns1__editProjectResponse> {
public:
    CEditProjServ()
        : CProjServT(NORQ_WSNS::kServEditProj, L"editProject", SoapPacking::Mtom, &ProjectProxy::editProject)
    {}
};

}  // namespace svcproject

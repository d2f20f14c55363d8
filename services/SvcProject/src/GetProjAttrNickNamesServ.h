#pragma once

#include "ProjServBase.h"
#include "SvcProject/ProjectServices.h"

namespace svcproject {

// The request has nothing to set, so the input has no typed interface.
class CWSInGetProjAttrNickNames : public NORQ_WSNS::IInput, public ProjectSoap::ns1__getProjAttrNickNames {
public:
    CString GetName() override { return NORQ_WSNS::kServGetProjAttrNickNames; }
};

class CWSOutGetProjAttrNickNames : public NORQ_WSNS::IOutput,
                                   public NORQ_WSNS::IWS_OutGetProjAttrNickNames,
                                   public ProjectSoap::ns1__getProjAttrNickNamesResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServGetProjAttrNickNames; }
    bool GetResult(std::vector<StProjAttrNickName*>& names) override;
};

class CGetProjAttrNickNamesServ
    : public CProjServT<CWSInGetProjAttrNickNames, CWSOutGetProjAttrNickNames, ProjectSoap::ns1__getProjAttrNickNames,
                        ProjectSoap::ns1__getProjAttrNickNamesResponse> {
public:
    CGetProjAttrNickNamesServ()
        : CProjServT(NORQ_WSNS::kServGetProjAttrNickNames, L"getProjAttrNickNames", SoapPacking::Plain,
                     &ProjectProxy::getProjAttrNickNames)
    {}
};

}  // namespace svcproject

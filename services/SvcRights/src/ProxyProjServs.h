#pragma once

#include <memory>
#include <set>

#include "RightsServBase.h"

// The proxy-project services: proxy-project numbers, their uploaders and authorised users, all
// project users, and a new proxy key. Texts are UTF-8 both ways.
namespace svcrights {

using namespace NORQ_WSNS;
namespace rs = RightsSoap;

class CWSInGetVProjInfo : public IWSInGetVProjInfo, public rs::ns1__getVProjInfo, public IInput {
public:
    CString GetName() override { return kServGetVProjInfo; }
};

class CWSOutGetVProjInfo : public IWSOutGetVProjInfo, public rs::ns1__getVProjInfoResponse, public IOutput {
public:
    CString GetName() override { return kServGetVProjInfo; }
    bool GetResult(std::vector<int>& ids) override
    {
        ids = return_;
        return true;
    }
};

class CGetVProjInfoServ
    : public CRightsServT<CWSInGetVProjInfo, CWSOutGetVProjInfo, rs::ns1__getVProjInfo, rs::ns1__getVProjInfoResponse> {
public:
    CGetVProjInfoServ()
        : CRightsServT(kServGetVProjInfo, L"getVProjInfo", SoapPacking::Plain, &RightsProxy::getVProjInfo)
    {}
};

class CWSInGetVProjUploader : public IWSInGetVProjUploader, public rs::ns1__getVProjUploader, public IInput {
public:
    CString GetName() override { return kServGetVProjUploader; }
    void SetNProxyId(int n) override { nProxyId = n; }
};

class CWSOutGetVProjUploader : public IWSOutGetVProjUploader, public rs::ns1__getVProjUploaderResponse, public IOutput {
public:
    CString GetName() override { return kServGetVProjUploader; }
    bool GetResult(std::vector<IdNameItem>& users) override
    {
        AppendUsers(return_, users);
        return true;
    }
};

class CGetVProjUploaderServ : public CRightsServT<CWSInGetVProjUploader, CWSOutGetVProjUploader,
                                                  rs::ns1__getVProjUploader, rs::ns1__getVProjUploaderResponse> {
public:
    CGetVProjUploaderServ()
        : CRightsServT(kServGetVProjUploader, L"getVProjUploader", SoapPacking::Plain, &RightsProxy::getVProjUploader)
    {}
};

class CIn_getVProjAuthUsr : public rs::ns1__getVProjAuthUsr, public IWSIn_getVProjAuthUsr, public IInput {
public:
    CString GetName() override { return kServGetVProjAuthUsr; }
    void SetNProxyId(int n) override { nProxyId = n; }
};

class COut_getVProjAuthUsr : public rs::ns1__getVProjAuthUsrResponse, public IWSOut_getVProjAuthUsr, public IOutput {
public:
    CString GetName() override { return kServGetVProjAuthUsr; }
    int GetResult(std::vector<IdNameItem>& users) override
    {
        AppendUsers(return_, users);
        return 1;
    }
};

class CServ_getVProjAuthUsr : public CRightsServT<CIn_getVProjAuthUsr, COut_getVProjAuthUsr, rs::ns1__getVProjAuthUsr,
                                                  rs::ns1__getVProjAuthUsrResponse> {
public:
    CServ_getVProjAuthUsr()
        : CRightsServT(kServGetVProjAuthUsr, L"getVProjAuthUsr", SoapPacking::Plain, &RightsProxy::getVProjAuthUsr)
    {}
};

// The request holds its "vprojAuth" record from the start, so it always goes out.
class CIn_setVProjAuthUsr : public rs::ns1__setVProjAuthUsr, public IWSIn_setVProjAuthUsr, public IInput {
public:
    CIn_setVProjAuthUsr() { vprojAuth = &m_auth; }
    CString GetName() override { return kServSetVProjAuthUsr; }
    void SetProxyId(int n) override { m_auth.proxyId = n; }
    void SetUserIdList(const std::vector<int>& ids) override { m_auth.userIdList = ids; }

private:
    rs::ns1__vProjAuthInfo m_auth;
};

class COut_setVProjAuthUsr : public rs::ns1__setVProjAuthUsrResponse, public IWSOut_setVProjAuthUsr, public IOutput {
public:
    CString GetName() override { return kServSetVProjAuthUsr; }
    bool GetResult() override { return return_; }
};

class CServ_setVProjAuthUsr : public CRightsServT<CIn_setVProjAuthUsr, COut_setVProjAuthUsr, rs::ns1__setVProjAuthUsr,
                                                  rs::ns1__setVProjAuthUsrResponse> {
public:
    CServ_setVProjAuthUsr()
        : CRightsServT(kServSetVProjAuthUsr, L"setVProjAuthUsr", SoapPacking::Plain, &RightsProxy::setVProjAuthUsr)
    {}
};

// Its own input and output. Each Run makes its request, reply and context afresh and drops them
// before it returns; between calls only the ids of the last successful call stay.
class CGetAllProjUsrsServ : public IWebServ, public IInput, public IOutput, public IWSOutGetAllProjUsrs {
public:
    CString GetName() override { return kServGetAllProjUsrs; }
    IInput* GetInput() override { return this; }
    int Run() override;
    IOutput* GetOutput() override { return this; }
    bool GetResult(std::set<int>& ids) override
    {
        if (&ids != &m_ids) ids = m_ids;
        return true;
    }

private:
    std::set<int> m_ids;
};

// The four texts go out from the start, empty until set.
class CWSInAddProjProxyKey : public rs::ns1__addProjProxyKey, public IInput, public IWSInAddProjProxyKey {
public:
    CWSInAddProjProxyKey()
    {
        sProjGuid = &m_strGuid;
        sProjName = &m_strName;
        sModelCode = &m_strModelCode;
        projattr = &m_strAttr;
    }
    CString GetName() override { return kServAddProjProxyKey; }
    void SetParams(const ProjProxyKeyParam& param) override;

private:
    std::string m_strGuid, m_strName, m_strModelCode, m_strAttr;
};

class CWSOutAddProjProxyKey : public rs::ns1__addProjProxyKeyResponse, public IOutput, public IWSOutAddProjProxyKey {
public:
    CString GetName() override { return kServAddProjProxyKey; }
    int GetResultPtr() override { return return_; }
    CString GetResult() override { return m_strMessage; }

    // The message of the last failed call; a success leaves it.
    CString m_strMessage;
};

class CAddProjProxyKeyServ : public CRightsServT<CWSInAddProjProxyKey, CWSOutAddProjProxyKey, rs::ns1__addProjProxyKey,
                                                 rs::ns1__addProjProxyKeyResponse> {
public:
    CAddProjProxyKeyServ()
        : CRightsServT(kServAddProjProxyKey, L"addProjProxyKey", SoapPacking::Plain, &RightsProxy::addProjProxyKey)
    {}
    int Run() override;
};

}  // namespace svcrights

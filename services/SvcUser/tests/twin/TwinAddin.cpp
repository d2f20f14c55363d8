// The twin add-in: one service "TwinLogin" over the twin service's generated proxy.
#include <memory>
#include <vector>

#include "CommonKit/EndPoint.h"
#include "CommonKit/SoapCall.h"
#include "ServiceCore/WSAddin.h"
#include "TwinSoapTwinServiceSoapBindingProxy.h"
#include "os/TextCodec.h"

namespace {

// Written by SetURLSuffix and read at every Run, so it has to be set before the first call.
CString g_suffix;

// The object is itself the generated request, with loginParm pointing at its own member. A copy
// would still point into the original.
class CTwinIn : public NORQ_WSNS::IInput, public TwinSoap::ns1__login {
public:
    CTwinIn() { loginParm = &m_param; }
    CString GetName() override { return L"TwinLogin"; }
    void SetUserName(const std::wstring& s)
    {
        // The generated field is only a pointer, so the UTF-8 text is kept in a member that lives
        // through the call.
        m_user = os::text::ToUtf8(s);
        m_param.username = &m_user;
    }

private:
    TwinSoap::ns1__loginParam m_param;
    std::string m_user;
};

class CTwinOut : public NORQ_WSNS::IOutput, public TwinSoap::ns1__loginResponse {
public:
    CString GetName() override { return L"TwinLogin"; }
    // Empty when the reply has no return element or no user id.
    CString UserId() { return return_ && return_->userId ? CString(*return_->userId) : CString(); }
};

class CTwinServ : public NORQ_WSNS::IWebServ {
public:
    CTwinServ() : m_proxy(std::make_unique<TwinSoap::TwinServiceSoapBindingProxy>())
    {
        TKVX_TOOLBOX::InitSoapContext(m_proxy->soap);
    }
    CString GetName() override { return L"TwinLogin"; }
    NORQ_WSNS::IInput* GetInput() override { return &m_in; }
    NORQ_WSNS::IOutput* GetOutput() override { return &m_out; }
    int Run() override
    {
        m_in.SetUserName(L"孪生");
        // Clears the previous reply, so a failed call leaves no old user id behind.
        m_out.soap_default(m_proxy->soap);
        const std::string endpoint = TKVX_TOOLBOX::GetEndPoint(g_suffix);
        if (m_proxy->login(endpoint.c_str(), nullptr, &m_in, m_out) != SOAP_OK) return 0;
        return m_out.UserId() == L"2" ? 1 : 0;
    }

private:
    CTwinIn m_in;
    CTwinOut m_out;
    std::unique_ptr<TwinSoap::TwinServiceSoapBindingProxy> m_proxy;
};

class CTwinMng : public NORQ_WSNS::IWSAddin {
public:
    int GetServCount() override { return 1; }
    // Any index but 0 throws std::out_of_range; the vector is temporary, but the pointer it yields
    // refers to the member.
    NORQ_WSNS::IWebServ* GetServ(unsigned int i) override { return std::vector<NORQ_WSNS::IWebServ*>{&m_serv}.at(i); }
    int GetServGrpCount() override { return 0; }
    NORQ_WSNS::IWebServGrp* GetServGrp(unsigned int i) override { return std::vector<NORQ_WSNS::IWebServGrp*>().at(i); }
    void SetURLSuffix(const CString& s) override { g_suffix = s; }

private:
    CTwinServ m_serv;
};

}  // namespace

KVX_EXTERN_C NORQ_WSNS::IWSAddin* GetWSAddin()
{
    // Created on the first call and shared by all later ones, so callers must not delete it.
    static CTwinMng s_mng;
    return &s_mng;
}

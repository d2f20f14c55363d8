#pragma once

// The SOAP runner: one kind of call on its own generated client. A run builds the URL, sends the
// session cookie of its server's store, calls, keeps the answer's cookie and records the outcome.

#include <string>

#include "Nexus/BaseTools.h"
#include "Nexus/Web.h"
#include "SoapEnv/ClientContext.h"
#include "TlsClient/TlsClient.h"
#include "stdsoap2.h"

namespace BASECORE {
namespace WEB {

// gSOAP matches a cookie's domain against the endpoint's host without its port; the store keeps
// "host:port".
inline std::string CookieDomain(const std::string& domain) { return domain.substr(0, domain.find(':')); }

void PrepareSoapContext(struct soap* soap);
void RecordFault(struct soap* soap, int status, StServError& error);
// Sends the store's cookie with the next call (after dropping every other one).
void SetSessionCookie(struct soap* soap, ICookie& store);
// After the call, when the guard held the store's mutex: the first cookie of the context.
void KeepSessionCookie(struct soap* soap, ICookie& store);

template <class In, class Out, class Proxy, class Serv>
class CServRunBase : public IWebRunner, public IWebRedirect {
public:
    CServRunBase() : m_client(new Proxy), m_in(new In), m_out(new Out) { PrepareSoapContext(m_client->soap); }
    ~CServRunBase() override
    {
        delete m_in;
        delete m_out;
        delete m_client;
    }
    CServRunBase(const CServRunBase&) = delete;
    CServRunBase& operator=(const CServRunBase&) = delete;

    void SetServName(const std::wstring& name) override { m_servName = name; }
    std::wstring GetServName() override { return m_servName; }
    void SetServHost(const std::wstring& host) override { m_host = host; }
    std::wstring GetServHost() override { return m_host; }
    void SetEndPort(const std::wstring& endPort) override { m_endPort = endPort; }
    IInput* GetInput() override { return m_in; }
    IOutput* GetOutput() override { return m_out; }
    void GetErrorInfo(StServError& error) override { error = m_error; }
    bool IsAsync() override { return true; }
    IWebRunner* Clone() override
    {
        if (!IsAsync()) return nullptr;
        IWebRunner* copy = NewInstance();
        copy->SetEndPort(m_endPort);
        copy->SetNetWorker(m_worker);
        copy->SetServHost(m_host);
        copy->SetServName(m_servName);
        return copy;
    }
    void SetConnectTimeout(int seconds) override { m_client->soap->connect_timeout = seconds; }
    void SetSendTimeout(int seconds) override { m_client->soap->send_timeout = seconds; }
    void SetRecvTimeout(int seconds) override { m_client->soap->recv_timeout = seconds; }
    void SetNetWorker(INetWorker* worker) override { m_worker = worker; }
    INetWorker* GetNetWorker() override { return m_worker; }
    void SetRedirectUrl(const std::string& url) override { m_redirect = url; }

    virtual IWebRunner* NewInstance() { return new Serv; }
    virtual int Call() { return -1; }

    bool Run() override
    {
        if (m_hasRun) {
            delete m_out;
            m_out = new Out;
        } else {
            m_hasRun = true;
        }
        std::wstring host = m_host;
        if (host.empty() && m_worker) host = m_worker->GetServHost();
        CCookie spare(host);
        ICookie& store = m_worker ? *m_worker->GetCookie(host) : spare;
        std::shared_ptr<ICookieMutex> guard = store.Lock();
        guard->Lock();
        SetSessionCookie(m_client->soap, store);
        if (!m_redirect.empty()) {
            m_url = m_redirect;
            m_redirect.clear();
        } else {
            m_url = BASETOOLS::UnicodeToAnsi(tls_client::WithScheme(host) + L"/" + m_endPort);
        }
        const int status = Call();
        m_error.code = status;
        if (status != 0) RecordFault(m_client->soap, status, m_error);
        if (guard->HasMutex()) KeepSessionCookie(m_client->soap, store);
        else if (store.IsValid()) store.Touch();
        guard->Unlock();
        return status == 0;
    }

protected:
    const char* Url() const { return m_url.c_str(); }
    Proxy* Client() { return m_client; }
    In* Input() { return m_in; }
    Out* Output() { return m_out; }

private:
    bool m_hasRun = false;
    INetWorker* m_worker = nullptr;
    Proxy* m_client;
    In* m_in;
    Out* m_out;
    std::wstring m_endPort;
    std::string m_redirect;
    std::wstring m_host;
    std::wstring m_servName;
    StServError m_error;
    std::string m_url;
};

}  // namespace WEB
}  // namespace BASECORE

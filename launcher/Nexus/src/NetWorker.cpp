#include "Nexus/BaseTools.h"
#include "Nexus/Web.h"
#include "TlsClient/TlsClient.h"

namespace BASECORE {
namespace WEB {

namespace {

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::recursive_mutex& StoresMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

}  // namespace

void CCookieMutex::Lock()
{
    if (m_mutex) m_mutex->lock();
}

void CCookieMutex::Unlock()
{
    if (m_mutex) m_mutex->unlock();
}

CCookie::CCookie(const std::wstring& key) : m_key(key), m_lastUse(Now()) {}

void CCookie::SetProp(const std::string& key, const std::string& value) { m_props[key] = value; }

std::string CCookie::GetProp(const std::string& key)
{
    const auto it = m_props.find(key);
    return it == m_props.end() ? std::string() : it->second;
}

void CCookie::Touch() { m_lastUse = Now(); }

std::shared_ptr<ICookieMutex> CCookie::Lock()
{
    if (m_valid) {
        const auto elapsed = static_cast<std::int64_t>(
            std::difftime(static_cast<std::time_t>(Now()), static_cast<std::time_t>(m_lastUse)));
        if (elapsed <= m_lifetime - 30) return std::make_shared<CCookieMutex>(nullptr, m_key);
        m_valid = false;
    }
    return std::make_shared<CCookieMutex>(&m_mutex, m_key);
}

CNetWorker::~CNetWorker()
{
    for (auto& entry : m_cookies) delete entry.second;
}

void CNetWorker::SetServHost(const std::wstring& host)
{
    m_host = host;
    // Plain HTTP needs no scheme; "https://" stays, so every address made from the host keeps TLS.
    BASETOOLS::StringReplace(m_host, L"http://", L"");
}

std::wstring CNetWorker::GetServHost() { return m_host; }

std::wstring CNetWorker::GetUrl(const std::wstring& path) { return tls_client::WithScheme(m_host) + L"/" + path; }

ICookie* CNetWorker::GetCookie(const std::wstring& key)
{
    std::lock_guard<std::recursive_mutex> lock(StoresMutex());
    ICookie*& store = m_cookies[key];
    if (!store) store = new CCookie(key);
    return store;
}

}  // namespace WEB
}  // namespace BASECORE

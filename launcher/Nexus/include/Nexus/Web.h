#pragma once

// The interfaces of a service call: runners, their network worker with the per-server cookie
// stores, and the service objects (proxies) callers hold.

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "os/Export.h"

namespace BASECORE {
namespace WEB {

class KVX_API IInput {
public:
    virtual ~IInput() = default;
};

class KVX_API IOutput {
public:
    virtual ~IOutput() = default;
};

// The error record of a run.
struct StServError {
    int kind = 0;   // 0 a server fault, 1 a client fault
    int code = -1;  // 0 success, 302 a redirect, else the toolkit's code or the HTTP status
    std::wstring faultCode;
    std::wstring faultText;
    std::string location;  // the target of the last redirect
};

class KVX_API ICookieMutex {
public:
    virtual ~ICookieMutex() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual bool HasMutex() = 0;
};

class KVX_API ICookie {
public:
    virtual ~ICookie() = default;
    virtual void SetProp(const std::string& key, const std::string& value) = 0;
    virtual std::string GetProp(const std::string& key) = 0;
    virtual bool IsValid() = 0;
    virtual void SetValid() = 0;
    virtual void Touch() = 0;
    virtual void SetLifetime(int seconds) = 0;
    virtual std::shared_ptr<ICookieMutex> Lock() = 0;
};

class KVX_API INetWorker {
public:
    virtual ~INetWorker() = default;
    virtual void SetServHost(const std::wstring& host) = 0;
    virtual std::wstring GetServHost() = 0;
    virtual std::wstring GetUrl(const std::wstring& path) = 0;
    virtual ICookie* GetCookie(const std::wstring& key) = 0;
};

class KVX_API CCookieMutex : public ICookieMutex {
public:
    CCookieMutex(std::recursive_mutex* mutex, const std::wstring& key) : m_mutex(mutex), m_key(key) {}
    void Lock() override;
    void Unlock() override;
    bool HasMutex() override { return m_mutex != nullptr; }

private:
    std::recursive_mutex* m_mutex;
    std::wstring m_key;
};

class KVX_API CCookie : public ICookie {
public:
    explicit CCookie(const std::wstring& key);
    void SetProp(const std::string& key, const std::string& value) override;
    std::string GetProp(const std::string& key) override;
    bool IsValid() override { return m_valid; }
    void SetValid() override { m_valid = true; }
    void Touch() override;
    void SetLifetime(int seconds) override { m_lifetime = seconds; }
    std::shared_ptr<ICookieMutex> Lock() override;

    // For tests: the last-use time, seconds since the epoch.
    void SetLastUse(std::int64_t seconds) { m_lastUse = seconds; }

private:
    std::wstring m_key;
    std::recursive_mutex m_mutex;
    bool m_valid = false;
    int m_lifetime = 1800;
    std::int64_t m_lastUse;
    std::map<std::string, std::string> m_props;
};

class KVX_API CNetWorker : public INetWorker {
public:
    CNetWorker() = default;
    ~CNetWorker() override;
    CNetWorker(const CNetWorker&) = delete;
    CNetWorker& operator=(const CNetWorker&) = delete;
    void SetServHost(const std::wstring& host) override;
    std::wstring GetServHost() override;
    std::wstring GetUrl(const std::wstring& path) override;
    ICookie* GetCookie(const std::wstring& key) override;

private:
    std::wstring m_host;
    std::map<std::wstring, ICookie*> m_cookies;
};

class KVX_API IWebRunner {
public:
    virtual ~IWebRunner() = default;
    virtual void SetServName(const std::wstring& name) = 0;
    virtual std::wstring GetServName() = 0;
    virtual std::wstring GetName() = 0;
    virtual void SetServHost(const std::wstring& host) = 0;
    virtual std::wstring GetServHost() = 0;
    virtual void SetEndPort(const std::wstring& endPort) = 0;
    virtual IInput* GetInput() = 0;
    virtual IOutput* GetOutput() = 0;
    virtual bool Run() = 0;
    virtual void GetErrorInfo(StServError& error) = 0;
    virtual bool IsAsync() = 0;
    virtual IWebRunner* Clone() = 0;
    virtual void SetConnectTimeout(int seconds) = 0;
    virtual void SetSendTimeout(int seconds) = 0;
    virtual void SetRecvTimeout(int seconds) = 0;
    virtual void SetNetWorker(INetWorker* worker) = 0;
    virtual INetWorker* GetNetWorker() = 0;
};

class KVX_API IWebRedirect {
public:
    virtual void SetRedirectUrl(const std::string& url) = 0;
    virtual ~IWebRedirect() = default;
};

class IWebServ;

class KVX_API IWSObserver {
public:
    virtual void NotifyWSEvent(IWebServ* service) = 0;
    virtual ~IWSObserver() = default;
};

}  // namespace WEB

namespace UTILITY {

// Observers by kind; notification works on copies so that observers may detach meanwhile.
template <class Observer>
class ISubject {
public:
    virtual void Attach(Observer* observer, int kind) { m_observers[kind].insert(observer); }
    virtual void Detach(Observer* observer)
    {
        for (auto& entry : m_observers) entry.second.erase(observer);
    }
    virtual ~ISubject() = default;

protected:
    template <class Fn>
    void Notify(Fn fn)
    {
        const auto kinds = m_observers;
        for (const auto& entry : kinds)
            for (Observer* observer : entry.second) fn(observer);
    }
    void DetachAll() { m_observers.clear(); }

private:
    std::map<int, std::set<Observer*>> m_observers;
};

}  // namespace UTILITY

namespace WEB {

struct StServParam {
    int flags = 0;
    int connectTimeout = 0;
    int sendTimeout = 0;
    int recvTimeout = 0;
    int redirectLimit = 0;
};

class KVX_API IWebServ : public UTILITY::ISubject<IWSObserver> {
public:
    virtual std::wstring GetName() = 0;
    virtual IInput* GetInput() = 0;
    virtual IOutput* GetOutput() = 0;
    virtual bool Run() = 0;
    virtual void Wait() = 0;
    virtual bool IsAsync() = 0;
    virtual void GetErrorInfo(StServError& error) = 0;
    virtual void SetParam(StServParam& param) = 0;
    virtual void SetServHost(const std::wstring& host) = 0;
};

}  // namespace WEB
}  // namespace BASECORE

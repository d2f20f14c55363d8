#pragma once

// The sign-on's HTTP: the primary client (Boost.Beast, a process-wide cookie jar standing for the
// platform's cookie store) and the raw HTTP/1.1 exchange over one TCP connection that repeats a
// request when the primary client fails. Both are bounded by time-outs; the raw exchange refuses a
// head over 64 KiB, a body over 16 MiB and a chunked answer.

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "os/Export.h"

namespace BASECORE {

struct StHttpResponseHead {
    int status = -1;
    std::string version;
    std::string reason;
    std::vector<std::pair<std::string, std::string>> headers;
};

class KVX_API IHttpStrategy {
public:
    virtual ~IHttpStrategy() = default;
    virtual std::string GetMethod() = 0;
    virtual std::string GetDefaultPath() = 0;
    virtual std::string GetConnection() = 0;
    virtual std::string GetCookieText() = 0;
    virtual std::string GetRequestUrl() = 0;
    virtual std::string GetContentType() = 0;
    virtual int GetContentLength() = 0;
    virtual std::string GetBody() = 0;
    virtual void GetResponseHead(StHttpResponseHead& head) = 0;
    virtual std::string GetExtra() { return {}; }
    virtual void ParseResponseHead(const std::string& head) = 0;
    virtual std::string GetResponseBody() = 0;
    virtual void SetResponseBody(const std::string& body) = 0;
    virtual std::string MakePath(const std::string& path) = 0;
    virtual void SetAppendLogin(bool append) = 0;
};

class KVX_API CGetLoginStrategy : public IHttpStrategy {
public:
    std::string GetMethod() override { return "GET"; }
    std::string GetDefaultPath() override { return m_defaultPath; }
    std::string GetConnection() override { return "keep-alive"; }
    std::string GetCookieText() override;
    std::string GetRequestUrl() override { return m_url; }
    std::string GetContentType() override { return {}; }
    int GetContentLength() override { return 0; }
    std::string GetBody() override { return {}; }
    void GetResponseHead(StHttpResponseHead& head) override { head = m_head; }
    void ParseResponseHead(const std::string& head) override;
    std::string GetResponseBody() override { return m_body; }
    void SetResponseBody(const std::string& body) override;
    std::string MakePath(const std::string& path) override;
    void SetAppendLogin(bool append) override { m_appendLogin = append; }
    virtual void SetDefaultPath(const std::string& path) { m_defaultPath = path; }
    virtual void SetRequestUrl(const std::string& url) { m_url = url; }
    void SetCookieText(const std::string& text) { m_cookie = text; }

private:
    bool m_appendLogin = true;
    std::string m_url;
    std::string m_defaultPath = "/login";
    std::string m_body;
    std::string m_cookie;
    std::string m_lt;
    std::string m_execution;
    StHttpResponseHead m_head;
};

class KVX_API CPostLoginStrategy : public IHttpStrategy {
public:
    std::string GetMethod() override { return "POST"; }
    std::string GetDefaultPath() override { return m_defaultPath; }
    std::string GetConnection() override { return "keep-alive"; }
    std::string GetCookieText() override { return m_cookie; }
    std::string GetRequestUrl() override { return m_url; }
    std::string GetContentType() override { return "application/x-www-form-urlencoded"; }
    int GetContentLength() override { return static_cast<int>(m_body.size()); }
    std::string GetBody() override { return m_body; }
    void GetResponseHead(StHttpResponseHead& head) override { head = m_head; }
    void ParseResponseHead(const std::string& head) override;
    std::string GetResponseBody() override { return m_body; }
    void SetResponseBody(const std::string& body) override { m_body = body; }
    std::string MakePath(const std::string& path) override;
    void SetAppendLogin(bool append) override { m_appendLogin = append; }
    virtual void SetDefaultPath(const std::string& path) { m_defaultPath = path; }
    virtual void SetRequestUrl(const std::string& url) { m_url = url; }
    void SetCookieText(const std::string& text) { m_cookie = text; }
    void SetBody(const std::string& body) { m_body = body; }

private:
    bool m_appendLogin = true;
    std::string m_cookie;
    std::string m_url;
    std::string m_defaultPath = "/login";
    std::string m_body;
    StHttpResponseHead m_head;
};

// One raw exchange; false on any failure, or when the server closed the connection early.
KVX_API bool RunHttpStrategy(IHttpStrategy& strategy);

// The hidden value of the field marked `marker` (`name="lt"`) in a login page.
KVX_API std::string HiddenValue(const std::string& body, const std::string& marker);

namespace WEB {

struct HttpAnswer {
    int status = -1;
    std::vector<std::string> setCookies;
    std::string location;
    long long contentLength = 0;
    std::string body;
};

class KVX_API HttpClientError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The primary client; throws HttpClientError on failure. Cookies of the jar for the URL's
// "http://host[:port]" are sent, Set-Cookie values of answers kept.
KVX_API HttpAnswer HttpGet(const std::string& url);
KVX_API HttpAnswer HttpPost(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields);
// The urlencoded form of a value (letters, digits, "-_.*" kept, blank as "+", else "%XX").
KVX_API std::string FormEncode(const std::string& text);
// Writes a cookie text ("NAME=VALUE; attributes") into the jar for `root`.
KVX_API void SetJarCookie(const std::string& root, const std::string& cookieText);
KVX_API void ClearJar();
// For tests: makes the primary client fail, so that the raw exchange runs.
KVX_API void FailPrimaryHttpClient(bool fail);

}  // namespace WEB
}  // namespace BASECORE

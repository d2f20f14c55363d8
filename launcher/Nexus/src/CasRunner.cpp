#include <algorithm>
#include <cctype>
#include <mutex>

#include "Nexus/BaseTools.h"
#include "Nexus/Cas.h"
#include "Nexus/HttpLogin.h"
#include "TlsClient/TlsClient.h"

namespace BASECORE {
namespace WEB {

namespace {

const wchar_t* const kConnectFailure = L"服务器连接失败，请检查网络是否可用或者服务器地址拼写正确！";

struct StCasResponse {
    bool loggedIn = false;
    int status = -1;
    std::wstring cookies;
    std::wstring location;
    int contentLength = 0;
    std::wstring lt;
    std::wstring execution;
    std::wstring message;
};

struct StCasLoginForm {
    std::wstring userName, password, productId, lt, execution;
};

// Shared by every run: a follow-up on a worker thread can meet a sign-on, so runs are serialised
// and the tables guarded.
std::mutex& RunMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::mutex& TableMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::map<std::string, std::string>& CookieTable()
{
    static std::map<std::string, std::string> table;
    return table;
}
std::vector<std::wstring>& ReplayList()
{
    static std::vector<std::wstring> list;
    return list;
}

std::string TableValue(const std::string& name)
{
    std::lock_guard<std::mutex> lock(TableMutex());
    const auto it = CookieTable().find(name);
    return it == CookieTable().end() ? std::string() : it->second;
}

bool TableHas(const std::string& name)
{
    std::lock_guard<std::mutex> lock(TableMutex());
    return CookieTable().count(name) != 0;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string HeaderValue(const StHttpResponseHead& head, const std::string& name)
{
    for (const auto& header : head.headers)
        if (header.first == name) return header.second;
    return {};
}

void PageValues(const std::string& body, StCasResponse& response)
{
    response.lt = BASETOOLS::UTF8ToUnicode(HiddenValue(body, "name=\"lt\""));
    response.execution = BASETOOLS::UTF8ToUnicode(HiddenValue(body, "name=\"execution\""));
    response.loggedIn = body.find("Log In Successful") != std::string::npos;
    if (Lower(body).find("\"message\"") == std::string::npos) return;
    std::string::size_type start = 0;
    for (;;) {
        const auto comma = body.find(',', start);
        const std::string piece = body.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        std::vector<std::string> parts;
        std::string::size_type from = 0;
        for (;;) {
            const auto colon = piece.find(':', from);
            parts.push_back(piece.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
            if (colon == std::string::npos) break;
            from = colon + 1;
        }
        if (parts.size() == 2 && parts[0] == "\"message\"") {
            response.message = BASETOOLS::UTF8ToUnicode(parts[1]);
            return;
        }
        if (comma == std::string::npos) return;
        start = comma + 1;
    }
}

std::string FallbackCookieText()
{
    std::string text = "JSESSIONID=";
    if (TableHas("JSESSIONID")) text += TableValue("JSESSIONID");
    text += ";CASTGC=";
    if (TableHas("CASTGC")) text += TableValue("CASTGC");
    return text;
}

class CWS_CAS : public IWebRunner, public IWebCAS, public IICAS, public IInput, public IOCAS, public IOutput {
public:
    void SetServName(const std::wstring&) override {}
    std::wstring GetServName() override { return L"CAS"; }
    std::wstring GetName() override { return L"WS_CAS"; }
    void SetServHost(const std::wstring&) override {}
    std::wstring GetServHost() override { return m_worker ? m_worker->GetServHost() : std::wstring(); }
    void SetEndPort(const std::wstring&) override {}
    IInput* GetInput() override { return static_cast<IInput*>(this); }
    IOutput* GetOutput() override { return static_cast<IOutput*>(this); }
    void GetErrorInfo(StServError& error) override
    {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        error = m_error;
    }
    bool IsAsync() override { return false; }
    IWebRunner* Clone() override { return nullptr; }
    void SetConnectTimeout(int) override {}
    void SetSendTimeout(int) override {}
    void SetRecvTimeout(int) override {}
    void SetNetWorker(INetWorker* worker) override { m_worker = worker; }
    INetWorker* GetNetWorker() override { return m_worker; }
    void SetFollowUpKind(int kind) { m_kind = kind; }

    void SetCASInput(const StCASInput& input) override
    {
        std::lock_guard<std::mutex> lock(RunMutex());
        m_kind = input.kind;
        if (input.kind == 0) {
            m_user = input.userName;
            m_password = input.password;
        } else if (input.kind == 1) {
            m_followUp = BASETOOLS::UTF8ToUnicode(input.followUpUrl);
        }
    }
    void SetUserName(const std::wstring& name) override { m_user = BASETOOLS::UnicodeToUTF8(name); }
    void SetPassword(const std::wstring& password) override { m_password = BASETOOLS::UnicodeToUTF8(password); }
    void SetProductId(const std::wstring& productId) override { m_productId = productId; }
    bool GetResult() override { return m_result; }

    bool Run() override
    {
        std::lock_guard<std::mutex> lock(RunMutex());
        if (m_kind != 0) {
            const bool answer = FollowUp();
            m_kind = 0;
            m_followUp.clear();
            return answer;
        }
        {
            std::lock_guard<std::mutex> tableLock(TableMutex());
            CookieTable().clear();
        }
        m_result = SignOn();
        return m_result;
    }

private:
    void SetCode(int code)
    {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        m_error.code = code;
    }
    // The record's two texts: a failed sign-on or follow-up puts the same text in both.
    void SetTexts(const std::wstring& text)
    {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        m_error.faultCode = text;
        m_error.faultText = text;
    }
    void Fail(int status, const std::wstring& location)
    {
        SetTexts(kConnectFailure);
        std::lock_guard<std::mutex> lock(m_recordMutex);
        if (status == 302) m_error.location = BASETOOLS::UnicodeToUTF8(location);
    }

    bool SignOn()
    {
        const std::wstring server = GetServHost();
        const std::wstring url = tls_client::WithScheme(server);
        const std::wstring root = url.substr(0, url.find(L'/', url.find(L"//") + 2));
        std::vector<std::wstring> replay;
        {
            std::lock_guard<std::mutex> lock(TableMutex());
            replay = ReplayList();
        }
        for (const std::wstring& cookie : replay)
            SetJarCookie(BASETOOLS::UnicodeToAnsi(root), BASETOOLS::UnicodeToAnsi(cookie));

        const StCasResponse r1 = Fetch(url + L"/login", true);
        SetCode(r1.status);
        if (r1.status != 200 && r1.status != 100) {
            Fail(r1.status, r1.location);
            return false;
        }
        KeepCookies(server, r1.cookies);
        if (r1.status == 200 && r1.loggedIn) return true;
        StCasLoginForm form{BASETOOLS::UTF8ToUnicode(m_user), BASETOOLS::UTF8ToUnicode(m_password), m_productId, r1.lt,
                            r1.execution};
        const StCasResponse r2 = Post(server, form);
        SetCode(r2.status);
        if (r2.status != 200 && r2.status != 100) {
            Fail(r2.status, r2.location);
            return false;
        }
        KeepCookies(server, r2.cookies);
        const std::wstring hostPort = root.substr(root.find(L"//") + 2);
        if (m_worker) m_worker->GetCookie(server)->SetProp("DOMAIN", BASETOOLS::UnicodeToAnsi(hostPort));
        return true;
    }

    bool FollowUp()
    {
        const std::string server = Lower(BASETOOLS::UnicodeToAnsi(GetServHost() + L"/"));
        std::wstring url = m_followUp;
        for (;;) {
            if (Lower(BASETOOLS::UnicodeToAnsi(url)).find(server) == std::string::npos) return false;
            const StCasResponse r = Fetch(url, false);
            SetCode(r.status);
            if (r.status == 200) return true;
            if (r.status == 302) {
                {
                    std::lock_guard<std::mutex> lock(m_recordMutex);
                    m_error.location = BASETOOLS::UnicodeToUTF8(r.location);
                }
                url = r.location;
                continue;
            }
            SetTexts(r.message);
            return false;
        }
    }

    StCasResponse Fetch(const std::wstring& url, bool loginPage)
    {
        StCasResponse response;
        try {
            const HttpAnswer answer = HttpGet(BASETOOLS::UnicodeToUTF8(url));
            Read(answer, response);
            PageValues(answer.body, response);
            return response;
        } catch (const HttpClientError& e) {
            response.message = BASETOOLS::AnsiToUnicode(e.what());
        }
        CGetLoginStrategy get;
        get.SetAppendLogin(loginPage);
        get.SetCookieText(FallbackCookieText());
        get.SetRequestUrl(BASETOOLS::UnicodeToAnsi(url));
        RunHttpStrategy(get);
        StHttpResponseHead head;
        get.GetResponseHead(head);
        response.status = head.status;
        if (head.status == 200 || head.status == 100) response.cookies = BASETOOLS::AnsiToUnicode(get.GetCookieText());
        if (head.status == 302) response.location = BASETOOLS::UTF8ToUnicode(HeaderValue(head, "Location"));
        PageValues(get.GetResponseBody(), response);
        return response;
    }

    StCasResponse Post(const std::wstring& server, const StCasLoginForm& form)
    {
        StCasResponse response;
        const std::wstring url = tls_client::WithScheme(server) + L"/login";
        const auto u8 = [](const std::wstring& s) { return BASETOOLS::UnicodeToUTF8(s); };
        try {
            const HttpAnswer answer = HttpPost(u8(url), {{"username", u8(form.userName)},
                                                         {"password", u8(form.password)},
                                                         {"lt", u8(form.lt)},
                                                         {"execution", u8(form.execution)},
                                                         {"submit", "%E7%99%BB%E5%BD%95"},
                                                         {"_eventId", "submit"},
                                                         {"productId", u8(form.productId)}});
            Read(answer, response);
            return response;
        } catch (const HttpClientError& e) {
            response.message = BASETOOLS::AnsiToUnicode(e.what());
        }
        CPostLoginStrategy post;
        post.SetAppendLogin(true);
        std::string cookie = FallbackCookieText();
        if (TableHas("PATH")) cookie += ";Path=" + TableValue("PATH");
        post.SetCookieText(cookie);
        post.SetRequestUrl(BASETOOLS::UnicodeToAnsi(url));
        post.SetBody("username=" + FormEncode(u8(form.userName)) + "&password=" + FormEncode(u8(form.password)) +
                     "&productId=" + FormEncode(u8(form.productId)) + "&lt=" + FormEncode(u8(form.lt)) +
                     "&execution=" + FormEncode(u8(form.execution)) + "&submit=%E7%99%BB%E5%BD%95&_eventId=submit");
        RunHttpStrategy(post);
        StHttpResponseHead head;
        post.GetResponseHead(head);
        response.status = head.status;
        if (head.status == 200 || head.status == 100) {
            for (const auto& header : head.headers) {
                if (header.first == "Set-Cookie" && Lower(header.second).find("castgc") != std::string::npos) {
                    response.cookies = BASETOOLS::AnsiToUnicode(header.second);
                    break;
                }
            }
        }
        if (head.status == 302) response.location = BASETOOLS::UTF8ToUnicode(HeaderValue(head, "Location"));
        return response;
    }

    static void Read(const HttpAnswer& answer, StCasResponse& response)
    {
        response.status = answer.status;
        if (answer.status == 200 || answer.status == 100) {
            for (const std::string& value : answer.setCookies)
                if (value.find("JSESSIONID") != std::string::npos || value.find("CASTGC") != std::string::npos)
                    response.cookies += BASETOOLS::UTF8ToUnicode(value) + L";";
        }
        if (answer.status == 302) response.location = BASETOOLS::UTF8ToUnicode(answer.location);
        response.contentLength = static_cast<int>(answer.contentLength);
    }

    void KeepCookies(const std::wstring& server, const std::wstring& cookies)
    {
        const std::string text = BASETOOLS::UnicodeToAnsi(cookies);
        std::vector<std::string> pieces;
        std::string::size_type start = 0;
        for (;;) {
            const auto semi = text.find(';', start);
            pieces.push_back(text.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
            if (semi == std::string::npos) break;
            start = semi + 1;
        }
        if (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
        ICookie* store = m_worker ? m_worker->GetCookie(server) : nullptr;
        for (std::string piece : pieces) {
            piece.erase(std::remove(piece.begin(), piece.end(), ' '), piece.end());
            const auto eq = piece.find('=');
            if (eq == std::string::npos) continue;
            std::string name = piece.substr(0, eq);
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            const std::string value = piece.substr(eq + 1);
            if (store) {
                if (name == "JSESSIONID") {
                    store->SetProp("JSESSIONID", "JSESSIONID");
                    store->SetProp("VALUE", value);
                } else {
                    store->SetProp(name, value);
                }
            }
            std::lock_guard<std::mutex> lock(TableMutex());
            CookieTable()[name] = value;
        }
        std::wstring replay = cookies;
        BASETOOLS::StringReplace(replay, L"JSESSIONID=", L"JSESSIONID=x");
        BASETOOLS::StringReplace(replay, L"CASTGC=", L"CASTGC=x");
        std::lock_guard<std::mutex> lock(TableMutex());
        ReplayList().push_back(replay);
    }

    INetWorker* m_worker = nullptr;
    std::mutex m_recordMutex;
    StServError m_error;
    bool m_result = true;
    int m_kind = 0;
    std::string m_user;
    std::string m_password;
    std::wstring m_productId;
    std::wstring m_followUp;
};

}  // namespace

std::map<std::string, std::string> CasCookieTable()
{
    std::lock_guard<std::mutex> lock(TableMutex());
    return CookieTable();
}

std::vector<std::wstring> CasReplayList()
{
    std::lock_guard<std::mutex> lock(TableMutex());
    return ReplayList();
}

void ClearCasCookies()
{
    std::lock_guard<std::mutex> lock(TableMutex());
    CookieTable().clear();
    ReplayList().clear();
}

IWebRunner* NewCasRunner() { return new CWS_CAS; }

}  // namespace WEB
}  // namespace BASECORE

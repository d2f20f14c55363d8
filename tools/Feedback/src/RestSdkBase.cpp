#include "RestSdkBase.h"

#include <cpprest/http_client.h>

#include <cctype>
#include <chrono>
#include <cstdlib>

#include "TlsClient/TlsClient.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace feedback {

namespace {

constexpr auto kTimeout = std::chrono::seconds(30);

web::http::client::http_client_config Config()
{
    web::http::client::http_client_config config;
    config.set_timeout(kTimeout);
    // An https server is checked by the system's one rule; the client checks the name itself (it is on by default).
    config.set_ssl_context_callback(
        [](boost::asio::ssl::context& context) { tls_client::ApplyClientRule(context.native_handle()); });
    if (const char* proxy = std::getenv("http_proxy"); proxy && *proxy)
        config.set_proxy(web::web_proxy(web::uri(proxy)));
    return config;
}

// The character set a Content-Type value declares, in lower case; empty when it declares none.
std::string CharsetOf(const std::string& contentType)
{
    std::string lower = contentType;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t key = lower.find("charset=");
    if (key == std::string::npos) return std::string();
    std::string charset = lower.substr(key + 8, lower.find(';', key) - (key + 8));
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; };
    while (!charset.empty() && blank(charset.back())) charset.pop_back();
    std::size_t start = 0;
    while (start < charset.size() && blank(charset[start])) ++start;
    return charset.substr(start);
}

// The body's bytes as UTF-8, read in the character set of the Content-Type (UTF-8 when it declares
// none); empty for a set iconv cannot read.
std::string BodyText(const std::string& bytes, const std::string& contentType)
{
    const std::string charset = CharsetOf(contentType);
    if (charset.empty() || charset == "utf-8" || charset == "utf8" || charset == "us-ascii") return bytes;
    std::wstring wide;
    return os::text::Decode(bytes, charset.c_str(), wide) ? os::text::ToUtf8(wide) : std::string();
}

RestResult Send(const std::string& url, web::http::http_request& request)
{
    RestResult result;
    try {
        web::http::client::http_client client(web::uri(url), Config());
        web::http::http_response response = client.request(request).get();
        result.status = response.status_code();
        const std::vector<unsigned char> bytes = response.extract_vector().get();
        result.body = BodyText(std::string(bytes.begin(), bytes.end()), response.headers().content_type());
    } catch (...) {
        // No connection, time-out, a bad address or an unreadable body: the result as far as filled.
    }
    return result;
}

}  // namespace

RestResult RestSdkBase::Request(int kind, const std::string& path, const std::string& url)
{
    web::http::http_request request(kind == kRestPost ? web::http::methods::POST : web::http::methods::GET);
    if (!path.empty()) request.set_request_uri(path);
    return Send(url, request);
}

CString ListPathForm(const CString& path)
{
    CString form = path;
    form.MakeLower();
    form.Replace(L'\\', L'/');
    return form;
}

std::string MultipartBody(const CString& filePath, const std::string& fileBytes, const std::string& contentType)
{
    const std::string boundary = kFormBoundary;
    const std::string head = "--" + boundary + "\r\n" + "Content-Disposition: form-data; name=\"file\"; filename=\"" +
                             os::text::ToGbk(ListPathForm(filePath)) + "\"\r\n" + "Content-Type: " + contentType +
                             "\r\n\r\n";
    return head + fileBytes + "\r\n--" + boundary + "--\r\n";
}

RestResult RestSdkBase::PostFile(int, const CString& filePath, const std::string& contentType, const std::string&,
                                 const std::string& url)
{
    std::string bytes;
    // The path as the user chose it: the list's lower-case form names another file here.
    if (!os::ReadFile(filePath, bytes)) return {};
    const std::string body = MultipartBody(filePath, bytes, contentType);
    web::http::http_request request(web::http::methods::POST);
    request.set_body(std::vector<unsigned char>(body.begin(), body.end()));
    request.headers()["Content-type"] = std::string("multipart/form-data; boundary=") + kFormBoundary;
    request.headers()["Connection"] = "close";
    return Send(url, request);
}

RestResult RestSdkBase::PostJson(int kind, const std::string& body, const std::string& url)
{
    web::http::http_request request(kind == kRestPost ? web::http::methods::POST : web::http::methods::GET);
    request.set_body(body, "application/json; charset=utf-8");
    return Send(url, request);
}

}  // namespace feedback

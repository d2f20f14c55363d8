#include "RestSdkBase.h"

#include <cpprest/http_client.h>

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

RestResult Send(const std::string& url, web::http::http_request& request)
{
    RestResult result;
    try {
        web::http::client::http_client client(web::uri(url), Config());
        web::http::http_response response = client.request(request).get();
        result.status = response.status_code();
        result.body = response.extract_utf8string(true).get();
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

#include "PlatformServer/Forwarded.h"

#include <algorithm>

#include <boost/asio/ip/address.hpp>

#include "PlatformServer/HttpText.h"

namespace platform_server {

namespace {

// The last item of the last X-Forwarded-For header: a balancer that finds the header adds its own line (or
// item) after what the client sent.
std::string_view LastForwardedFor(const HttpRequest& request)
{
    std::string_view last;
    for (const auto& [name, value] : request.headers) {
        if (!EqualNoCase(name, "X-Forwarded-For")) continue;
        const std::string_view all(value);
        const auto comma = all.rfind(',');
        last = TrimBlanks(comma == std::string_view::npos ? all : all.substr(comma + 1));
    }
    return last;
}

}  // namespace

std::string CanonicalAddress(std::string_view text)
{
    boost::system::error_code ec;
    const auto address = boost::asio::ip::make_address(std::string(text), ec);
    return ec ? std::string() : address.to_string();
}

bool IsLoopbackAddress(std::string_view text)
{
    boost::system::error_code ec;
    const auto address = boost::asio::ip::make_address(std::string(text), ec);
    if (ec) return false;
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6()).is_loopback();
    return address.is_loopback();
}

void ApplyForwarded(const std::vector<std::string>& trusted, const std::string& connectionPeer, HttpRequest& request)
{
    request.peer = connectionPeer;
    request.secure = false;
    request.fromBalancer = std::find(trusted.begin(), trusted.end(), connectionPeer) != trusted.end();
    if (!request.fromBalancer) return;
    const std::string_view client = LastForwardedFor(request);
    if (std::string address = CanonicalAddress(client); !address.empty()) request.peer = std::move(address);
    request.secure = EqualNoCase(TrimBlanks(request.Header("X-Forwarded-Proto")), "https");
}

std::string PublicRoot(const HttpRequest& request)
{
    return (request.secure ? "https://" : "http://") + request.Header("Host");
}

}  // namespace platform_server

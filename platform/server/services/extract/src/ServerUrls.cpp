/*
 * Pairs each known service name with an address built on the request's Host header, in the order
 * asked: "extract" leads to the path "data", two others to their own names, and unknown names are
 * left out.
 */
#include "PlatformServer/ServerUrls.h"

namespace platform_server {

std::vector<std::pair<std::string, std::string>> ServerUrls(const HttpRequest& request,
                                                            const std::vector<std::string>& names)
{
    const std::string base = "http://" + request.Header("Host") + "/";
    std::vector<std::pair<std::string, std::string>> urls;
    for (const auto& name : names) {
        if (name == "extract") urls.emplace_back(name, base + "data");
        else if (name == "mongodb" || name == "management") urls.emplace_back(name, base + name);
    }
    return urls;
}

}  // namespace platform_server

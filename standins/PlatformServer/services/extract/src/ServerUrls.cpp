#include "PlatformServer/ServerUrls.h"

#include "PlatformServer/Forwarded.h"
#include "PlatformServer/PublishedPaths.h"

namespace platform_server {

std::vector<std::pair<std::string, std::string>> ServerUrls(const HttpRequest& request,
                                                            const std::vector<std::string>& names)
{
    const std::string base = PublicRoot(request) + "/";
    std::vector<std::pair<std::string, std::string>> urls;
    for (const auto& name : names)
        for (const AnnouncedServer& server : kAnnouncedServers)
            if (name == server.name) urls.emplace_back(name, base + server.folder);
    return urls;
}

}  // namespace platform_server

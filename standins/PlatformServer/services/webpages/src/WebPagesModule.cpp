/*
 * Routes one fixed page per entry of kWebPages and then the member centre, whose key it opens
 * first. The key's lifetime is tied to the pointer Start returns, because the member-centre
 * handlers refer to it.
 */
#include "PlatformServer/WebPagesModule.h"

#include <cstdio>
#include <memory>
#include <string>

#include "MemberCentre.h"

namespace platform_server {

namespace {

HttpReply Page(const WebPage& page)
{
    const std::string body = std::string("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + page.title +
                             "</title></head><body>\n<h1>" + page.title + "</h1>\n<p>这是演示服务器为“" + page.title +
                             "”提供的页面。</p>\n</body></html>\n";
    return HttpReply::Text(200, body, "text/html; charset=utf-8");
}

std::shared_ptr<void> Start(const ServiceContext& context)
{
    // HEAD is answered as GET, without the body.
    for (const WebPage& page : kWebPages)
        context.http.Route("GET", page.path, [&page](const HttpRequest&) { return Page(page); });
    auto key = std::make_shared<MemberCentreKey>();
    // A key that cannot be opened is only reported: the fixed pages do not need it, so the module
    // starts all the same.
    if (std::string error; !key->Open(context.store, context.files.storeDir, error))
        std::fprintf(stderr, "%s\n", error.c_str());
    RouteMemberCentre(context, *key);
    return key;
}

}  // namespace

const ServiceModule& WebPagesModule()
{
    static const ServiceModule module{"webpages", {}, nullptr, Start};
    return module;
}

}  // namespace platform_server

#pragma once

#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// A plain page (GET, HTML) for each web command of the client, at the paths below; the management
// system's is the address getServUrl hands out for "management". No sign-in is needed: the desktop's
// browser opens them.
const ServiceModule& WebPagesModule();

struct WebPage {
    const char* path;
    const char* title;  // the command's name, as the client's ribbon shows it
};
inline constexpr WebPage kWebPages[] = {
    {"/web/home", "我的Tavrel"},  // "HomePage" of the client's MemberCentre.ini
    {"/web/site", "Tavrel官网"},  // "OfficialSite"
    {"/web/sign-in", "WEB-QX"},   // "SignInPage"
    {"/management", "管理系统"},  // getServUrl's "management"
};

}  // namespace platform_server

#include "CommonKit/WebCookies.h"

#include <mutex>

namespace TKVX_TOOLBOX {
namespace {

std::mutex g_cookieMutex;
std::vector<StWebCookie> g_webCookies;
std::string g_routeCookie;

}  // namespace

void SetWebCookies(const std::vector<StWebCookie>& cookies)
{
    std::lock_guard<std::mutex> lock(g_cookieMutex);
    g_webCookies = cookies;
}

std::vector<StWebCookie> GetWebCookies()
{
    std::lock_guard<std::mutex> lock(g_cookieMutex);
    return g_webCookies;
}

void SetRouteCookies(const std::string& strCookie)
{
    std::lock_guard<std::mutex> lock(g_cookieMutex);
    g_routeCookie = strCookie;
}

std::string GetRouteCookies()
{
    std::lock_guard<std::mutex> lock(g_cookieMutex);
    return g_routeCookie;
}

}  // namespace TKVX_TOOLBOX

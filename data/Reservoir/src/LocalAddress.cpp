#include "LocalAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

CString ChooseInnerNetIp(const std::vector<StInterfaceAddress>& lstAddresses)
{
    const StInterfaceAddress* loopback = nullptr;
    for (const StInterfaceAddress& a : lstAddresses) {
        in_addr addr{};
        if (!(a.nFlags & IFF_UP) || inet_pton(AF_INET, a.strAddress.c_str(), &addr) != 1) continue;
        const bool isLoopback = (a.nFlags & IFF_LOOPBACK) != 0 || (ntohl(addr.s_addr) >> 24) == 127;
        if (!isLoopback) return CString(a.strAddress);
        if (!loopback) loopback = &a;
    }
    return loopback ? CString(loopback->strAddress) : CString();
}

CString FindInnerNetIp()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return CString();
    std::vector<StInterfaceAddress> lstAddresses;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* addr = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        if (!inet_ntop(AF_INET, &addr->sin_addr, text, sizeof text)) continue;
        lstAddresses.push_back({i->ifa_name ? i->ifa_name : "", i->ifa_flags, text});
    }
    freeifaddrs(list);
    return ChooseInnerNetIp(lstAddresses);
}

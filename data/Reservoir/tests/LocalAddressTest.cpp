/*
 * Hands ChooseInnerNetIp made-up interface lists, then asks FindInnerNetIp about the computer the
 * test runs on. The table fixes the order of choice: the first usable address outside loopback on
 * an interface that is up, else the first loopback address that is up, else an empty string.
 */
#include <gtest/gtest.h>

#include <net/if.h>

#include "LocalAddress.h"

namespace {

constexpr unsigned kUp = IFF_UP | IFF_RUNNING;
constexpr unsigned kLoop = IFF_UP | IFF_RUNNING | IFF_LOOPBACK;

struct InnerAddressCase {
    const char* what;
    std::vector<StInterfaceAddress> interfaces;
    const char* expected;
};

const InnerAddressCase kInnerAddressCases[] = {
    {"stock host: loopback first", {{"lo", kLoop, "127.0.0.1"}, {"eth0", kUp, "192.168.1.20"}}, "192.168.1.20"},
    {"first of several",
     {{"lo", kLoop, "127.0.0.1"}, {"eth0", kUp, "10.0.0.5"}, {"wlan0", kUp, "192.168.1.7"}},
     "10.0.0.5"},
    {"an interface that is down is passed over",
     {{"eth0", IFF_BROADCAST, "10.0.0.5"}, {"wlan0", kUp, "192.168.1.7"}},
     "192.168.1.7"},
    {"127/8 on another interface is loopback",
     {{"dummy0", kUp, "127.0.1.1"}, {"eth0", kUp, "172.16.0.3"}},
     "172.16.0.3"},
    {"only loopback", {{"lo", kLoop, "127.0.0.1"}}, "127.0.0.1"},
    {"first loopback when nothing else is up",
     {{"eth0", 0, "10.0.0.5"}, {"lo", kLoop, "127.0.0.1"}, {"lo", kLoop, "127.0.0.2"}},
     "127.0.0.1"},
    {"nothing up", {{"lo", IFF_LOOPBACK, "127.0.0.1"}, {"eth0", 0, "10.0.0.5"}}, ""},
    {"no interfaces", {}, ""},
    {"text that is no address is passed over",
     {{"eth0", kUp, "not an address"}, {"eth1", kUp, "10.1.2.3"}},
     "10.1.2.3"},
};

}  // namespace

TEST(LocalAddressTest, InnerAddressIsTheFirstNonLoopbackAddressOfAnInterfaceThatIsUp)
{
    for (const InnerAddressCase& c : kInnerAddressCases)
        EXPECT_EQ(ChooseInnerNetIp(c.interfaces), CString(c.expected)) << c.what;
}

// This computer always has an interface that is up (at least loopback), and the address found is
// never the host name's 127.0.1.1.
TEST(LocalAddressTest, ThisComputerGivesAnAddress)
{
    const CString ip = FindInnerNetIp();
    EXPECT_FALSE(ip.IsEmpty());
    EXPECT_NE(ip, L"127.0.1.1");
}

#pragma once

#include <string>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// One IPv4 address of a network interface, as the interface list gives it.
struct StInterfaceAddress {
    std::string strName;     // interface name
    unsigned nFlags = 0;     // IFF_* flags of the interface
    std::string strAddress;  // dotted IPv4 address
};

// The client's address in the local network: the first IPv4 address, in list order, of an
// interface that is up and is not a loopback one; a loopback address only when there is no other;
// empty when no interface that is up has an IPv4 address.
KVX_API CString ChooseInnerNetIp(const std::vector<StInterfaceAddress>& lstAddresses);

// ChooseInnerNetIp over this computer's interfaces. Host name resolution is of no use here: a stock
// installation maps the host name to 127.0.1.1.
KVX_API CString FindInnerNetIp();

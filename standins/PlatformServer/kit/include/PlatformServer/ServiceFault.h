#pragma once

#include <string>

namespace platform_server {

// A refusal that goes back to the caller as a SOAP fault (SOAP-ENV:Server unless `client`).
struct ServiceFault {
    std::string text;
    bool client = false;
};

}  // namespace platform_server

#pragma once

// Ports of the kit's servers that start after their port is chosen (PostgreSQL, the TLS fronts): below the range
// the system hands out to a bind of port 0 and to a connection's own end, so no other server of the suite and no
// connection is given one between its choice and the server's bind, and claimed among the test programs by an
// abstract socket of the port's name (per network namespace, as the ports are; gone with the process however it
// ends). The README, "Its port". Private to the test kit.

#include <string>
#include <vector>

namespace ServerTestKit {

class OwnPort {
public:
    OwnPort() = default;
    ~OwnPort() { Release(); }
    OwnPort(const OwnPort&) = delete;
    OwnPort& operator=(const OwnPort&) = delete;

    // Claims a port not tried yet that nothing is bound to on `address` now (`first`, when given and not tried,
    // is claimed without that look: a test's), adds it to the tried ones and gives it; 0 when none is left.
    int Claim(const std::string& address, int first = 0);
    // Lets the claim go (the port's server no longer runs); the tried ports stay tried.
    void Release();

private:
    int claim_ = -1;
    std::vector<int> tried_;
};

}  // namespace ServerTestKit

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "PlatformServer/ServerOptions.h"

namespace platform_server {

// The whole stand-in server: the store, the services and the file mirrors on one HTTP server.
class ServerApp {
public:
    explicit ServerApp(ServerOptions options);
    ~ServerApp();

    // Opens the store, seeds it when asked, registers every route and starts listening.
    bool Start(std::string& error);
    void Stop();
    // What a start with these settings would find wrong, one line each, without starting or changing anything
    // (--check): the store that cannot be reached or read or whose schema is newer, a folder that is missing or
    // cannot be written, the feedback folder inside the store folder, a port taken. Empty when all is well.
    std::vector<std::string> Check() const;

    std::string Address() const;
    int Port() const;
    // "address:port" of the peer exchange, empty when it does not run.
    std::string PeerExchangeAddress() const;
    // "PlatformServer listening on ADDR:PORT", and ", peer exchange on udp ADDR:PORT" when it runs
    std::string ReadyLine() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform_server

#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "PlatformServer/ServiceModule.h"
#include "PlatformServer/Store.h"

namespace platform_server {

// The peer exchange of the download engines, over UDP on the server's listen address. It hands out
// peer ids (LOGIN), keeps peers alive by their heart beats, records what each peer shares, answers
// who holds a block, and relays hole-punching requests (MAKE_HOLE) and their answers (FIN_HOLE)
// between peers. The registry (peers, what they share, the holes asked for) is in the store, so the
// peer exchanges of several server processes on one store are one: a peer logged in at one is found,
// kept alive and relayed to by every other, and a restart forgets no peer that goes on beating.
class PeerExchange {
public:
    // The registry's tables, a step of the server's state in the store.
    static constexpr int kSchemaVersion = 204;
    static const char* const kSchemaStep;

    struct Options {
        std::string address = "127.0.0.1";
        int port = 0;                                  // 0: a free port
        std::chrono::milliseconds forgetAfter{10000};  // without a heart beat
        std::chrono::milliseconds holeWindow{10000};   // a FIN_HOLE follows its MAKE_HOLE within this
    };

    PeerExchange(Store& store, Options options);
    ~PeerExchange();
    PeerExchange(const PeerExchange&) = delete;
    PeerExchange& operator=(const PeerExchange&) = delete;

    bool Start(std::string& error);
    void Stop();
    // "address:port" of the UDP socket, empty when not running: what download infos name as the
    // peer-exchange server.
    std::string Address() const;
    int Port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The half's module: the registry's schema step; the exchange itself is started by the server before the
// halves (their context names its address), so the module's start starts nothing.
const ServiceModule& PeersModule();

}  // namespace platform_server

#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace platform_server {

// The peer exchange of the download engines, over UDP on the server's listen address. It hands out
// peer ids (LOGIN), keeps peers alive by their heart beats, records what each peer shares, answers
// who holds a block, and relays hole-punching requests (MAKE_HOLE) and their answers (FIN_HOLE)
// between peers. Everything is in memory; a restart forgets every peer.
class PeerExchange {
public:
    struct Options {
        std::string address = "127.0.0.1";
        int port = 0;                                  // 0: a free port
        std::chrono::milliseconds forgetAfter{10000};  // without a heart beat
        std::chrono::milliseconds holeWindow{10000};   // a FIN_HOLE follows its MAKE_HOLE within this
    };

    explicit PeerExchange(Options options);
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

}  // namespace platform_server

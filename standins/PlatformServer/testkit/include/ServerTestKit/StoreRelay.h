#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ServerTestKit {

// A TCP relay on 127.0.0.2 in front of this program's PostgreSQL server (TestStore.h), for a test that cuts a
// store's path to its database: a store opened on Address() reaches the database through it. While cut, every
// connection through it is closed and each new one closed as it comes, as a firewall that refuses them (the
// connections it closed counted); once lifted, new connections go through again.
class StoreRelay {
public:
    StoreRelay();
    ~StoreRelay();
    StoreRelay(const StoreRelay&) = delete;
    StoreRelay& operator=(const StoreRelay&) = delete;

    bool Ok() const { return listener_ >= 0; }
    int Port() const { return port_; }
    // The PostgreSQL server's address of `database`, through the relay.
    std::string Address(const std::string& database) const;

    void Cut();
    void Lift();
    // The connections made to the relay while it was cut (each closed at once).
    int RefusedConnections() const { return refused_; }

private:
    void Accept();
    void Pump(int client);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> cut_{false};
    std::atomic<bool> stop_{false};
    std::atomic<int> refused_{0};
    std::mutex mutex_;
    std::vector<std::thread> pumps_;
    std::thread acceptor_;
};

}  // namespace ServerTestKit

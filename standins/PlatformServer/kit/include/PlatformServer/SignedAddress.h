#pragma once

#include <chrono>
#include <ctime>
#include <string>
#include <utility>

namespace platform_server {

// The download addresses of stored files (packages, models, libraries) carry the time they expire and a signature
// of the store path and that time, made with a secret the server draws at start: the mirrors serve a stored file
// only under such an address, so an address can be neither guessed, nor changed to name another file, nor kept
// for good. The query of a signed address: "expires=<seconds since 1970>&signature=<64 hex digits>".
class AddressSigner {
public:
    // A secret of its own, drawn from the system.
    explicit AddressSigner(std::chrono::seconds lifetime);
    AddressSigner(std::string secret, std::chrono::seconds lifetime) : secret_(std::move(secret)), lifetime_(lifetime)
    {}

    // The query that signs `storePath` (as the mirrors decode it, without a leading '/') until now + lifetime.
    std::string Query(const std::string& storePath, std::time_t now) const;
    // True when `query` holds an expiry not yet passed and the signature of `storePath` with it; other
    // parameters of the query are ignored.
    bool Valid(const std::string& storePath, const std::string& query, std::time_t now) const;

private:
    std::string Signature(const std::string& storePath, const std::string& expires) const;

    std::string secret_;
    std::chrono::seconds lifetime_;
};

// The value of one parameter of a URL query ("a=1&b=2"), not decoded; empty when it is missing.
std::string QueryValue(const std::string& query, const std::string& name);

}  // namespace platform_server

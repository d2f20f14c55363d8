#pragma once

#include <string>

namespace platform_server {

// What the server keeps of a password. The wire carries the client's digest of the password; the
// server stores only a salted, iterated hash of that digest, so its database never holds a value
// that could be replayed on the wire. Form: "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
namespace PasswordHash {

std::string Make(const std::string& wirePassword);
bool Verify(const std::string& wirePassword, const std::string& stored);

// Verify for the callers that carry the account in every call: a success is remembered for the
// process, so the same wire password against the same stored hash answers without the derivation.
// What is kept is a digest of the pair keyed with random bytes drawn once a process, never the wire
// password. A changed password has a new salt and so a new stored hash, which is looked at afresh;
// a failure is never kept, so every wrong guess still pays the whole derivation.
bool VerifyKept(const std::string& wirePassword, const std::string& stored);

// The client's digest of a typed password: MD5 of its bytes, 32 lower-case hex digits (used to
// seed demo users and by tests).
std::string WireDigest(const std::string& password);

// Random bytes from the system, as lower-case hex (session ids, salts).
std::string RandomHex(std::size_t bytes);

// Bytes as lower-case hex, two digits a byte (digests, salts).
std::string Hex(const unsigned char* data, std::size_t n);

}  // namespace PasswordHash

}  // namespace platform_server

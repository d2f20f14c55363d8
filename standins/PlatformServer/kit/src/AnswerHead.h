#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform_server::transport {

// The `Server` field of every answer.
constexpr const char* kServerName = "PlatformServer";

// The head of an answer byte for byte as Beast's serializer writes it for what the session sets: the
// status line, Server, the reply's fields in their order (values without surrounding blanks),
// Content-Length and the Connection field the version and keep-alive want. False, writing nothing,
// for a reply with a field Beast would merge, move or act on (Connection, Content-Length,
// Transfer-Encoding, Server, a name repeated apart from its first) or a status Beast refuses: those
// go through Beast. Written here, an answer costs no response object, no allocation per field and
// no walk of the serializer's buffers.
bool WriteHead(std::string& head, unsigned version, unsigned status,
               const std::vector<std::pair<std::string, std::string>>& fields, std::uint64_t length, bool keepAlive);

}  // namespace platform_server::transport

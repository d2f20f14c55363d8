#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "PlatformServer/HttpServer.h"

namespace platform_server {

// The envelope of a SOAP request: the body as it came, or inflated when Content-Encoding names
// gzip or deflate. Inflating streams against the same cap as the body on the wire, so a small
// body that would inflate to gigabytes costs at most the cap; and only a few requests inflate at
// once, since each may hold up to the cap in memory until its call ends (one more is Busy).
class RequestBody {
public:
    enum class Result { Ok, TooLarge, BadEncoding, Busy, OutOfMemory };

    static constexpr std::size_t kMaxInflated = 64u * 1024 * 1024;  // as HttpServer's body limit
    static constexpr int kInflatingAtOnce = 2;

    // Points `envelope` at the request's body or at the inflated text this object keeps; keep the
    // object (it also holds the inflating slot) until the call is answered.
    Result Read(const HttpRequest& request, std::string_view& envelope);

    RequestBody() = default;
    ~RequestBody();
    RequestBody(const RequestBody&) = delete;
    RequestBody& operator=(const RequestBody&) = delete;

private:
    std::string inflated_;
    bool holdsSlot_ = false;
};

}  // namespace platform_server

#include "PlatformServer/RequestBody.h"

#include <zlib.h>

#include <new>
#include <vector>

#include "PlatformServer/HttpText.h"
#include "PlatformServer/SlotCount.h"

namespace platform_server {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr int kGzipOnlyWindow = 15 + 16;  // zlib window bits: the gzip format only
constexpr int kZlibWindow = 15;
constexpr int kRawWindow = -15;
SlotCount inflating(RequestBody::kInflatingAtOnce);

enum class Coding { Identity, Gzip, Deflate, Unknown };

Coding CodingOf(std::string_view header)
{
    header = TrimBlanks(header);
    if (header.empty() || EqualNoCase(header, "identity")) return Coding::Identity;
    if (EqualNoCase(header, "gzip") || EqualNoCase(header, "x-gzip")) return Coding::Gzip;
    if (EqualNoCase(header, "deflate")) return Coding::Deflate;
    return Coding::Unknown;
}

// "deflate" is the zlib format; some clients send the bare deflate stream, told by its header.
int DeflateWindow(const std::string& body)
{
    if (body.size() < 2) return kZlibWindow;
    const auto b0 = static_cast<unsigned char>(body[0]), b1 = static_cast<unsigned char>(body[1]);
    return (b0 & 0x0F) == 8 && (b0 * 256 + b1) % 31 == 0 ? kZlibWindow : kRawWindow;
}

RequestBody::Result Inflate(const std::string& in, int windowBits, std::string& out)
{
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK) return RequestBody::Result::OutOfMemory;
    RequestBody::Result result = RequestBody::Result::BadEncoding;
    try {
        std::vector<char> buffer(kChunk);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = static_cast<uInt>(in.size());
        for (;;) {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = static_cast<uInt>(buffer.size());
            const int rc = inflate(&z, Z_NO_FLUSH);
            const std::size_t produced = buffer.size() - z.avail_out;
            if (out.size() + produced > RequestBody::kMaxInflated) {
                result = RequestBody::Result::TooLarge;
                break;
            }
            out.append(buffer.data(), produced);
            if (rc == Z_STREAM_END) {
                result = RequestBody::Result::Ok;
                break;
            }
            if (rc != Z_OK) break;  // corrupt, or cut short (Z_BUF_ERROR with no input left)
        }
    } catch (const std::bad_alloc&) {
        result = RequestBody::Result::OutOfMemory;
    }
    inflateEnd(&z);
    if (result != RequestBody::Result::Ok) std::string().swap(out);
    return result;
}

}  // namespace

RequestBody::~RequestBody()
{
    if (holdsSlot_) inflating.Release();
}

RequestBody::Result RequestBody::Read(const HttpRequest& request, std::string_view& envelope)
{
    envelope = std::string_view();
    const Coding coding = CodingOf(request.Header("Content-Encoding"));
    if (coding == Coding::Unknown) return Result::BadEncoding;
    if (coding == Coding::Identity) {
        envelope = request.body;
        return Result::Ok;
    }
    if (!holdsSlot_) {
        if (!inflating.TryTake()) return Result::Busy;
        holdsSlot_ = true;
    }
    const Result result =
        Inflate(request.body, coding == Coding::Gzip ? kGzipOnlyWindow : DeflateWindow(request.body), inflated_);
    if (result == Result::Ok) envelope = inflated_;
    return result;
}

}  // namespace platform_server

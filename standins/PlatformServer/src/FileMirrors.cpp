#include "PlatformServer/FileMirrors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

#include "OpenBeneath.h"
#include "PlatformServer/ByteRange.h"

namespace platform_server {

namespace fs = std::filesystem;

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A byte range of an open file, read with pread so replies of one file never share a position.
class FileStream : public ReplyStream {
public:
    FileStream(int fd, std::uint64_t offset, std::uint64_t length) : fd_(fd), offset_(offset), length_(length) {}
    ~FileStream() override { ::close(fd_); }

    std::uint64_t Length() const override { return length_; }

    std::ptrdiff_t Read(char* buffer, std::size_t capacity) override
    {
        if (sent_ >= length_) return 0;
        std::uint64_t limit = length_ - sent_;
        if (stallAt_ && sent_ >= *stallAt_) return kStall;
        if (stallAt_) limit = std::min<std::uint64_t>(limit, *stallAt_ - sent_);
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, limit));
        ssize_t n = ::pread(fd_, buffer, want, static_cast<off_t>(offset_ + sent_));
        if (n <= 0) return kFailed;  // the file shrank under us: never pad a short body
        if (corruptAt_ && *corruptAt_ >= sent_ && *corruptAt_ < sent_ + static_cast<std::uint64_t>(n))
            buffer[*corruptAt_ - sent_] = static_cast<char>(buffer[*corruptAt_ - sent_] ^ 0xFF);
        sent_ += static_cast<std::uint64_t>(n);
        return n;
    }

    std::chrono::milliseconds StallTime() const override { return stallTime_; }

    void CorruptAt(std::uint64_t bodyOffset) { corruptAt_ = bodyOffset; }
    void StallAt(std::uint64_t bodyOffset, std::chrono::milliseconds time)
    {
        stallAt_ = bodyOffset;
        stallTime_ = time;
    }

private:
    int fd_;
    std::uint64_t offset_;
    std::uint64_t length_;
    std::uint64_t sent_ = 0;
    std::optional<std::uint64_t> corruptAt_;
    std::optional<std::uint64_t> stallAt_;
    std::chrono::milliseconds stallTime_{0};
};

// The file's validator: changes whenever the file is replaced or written.
std::string EntityTag(const struct stat& st)
{
    char tag[64];
    std::snprintf(tag, sizeof tag, "\"%llx-%llx-%llx\"", static_cast<unsigned long long>(st.st_ino),
                  static_cast<unsigned long long>(st.st_size),
                  static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1000000000ull +
                      static_cast<unsigned long long>(st.st_mtim.tv_nsec));
    return tag;
}

// An HTTP date (IMF-fixdate), written without the locale.
std::string HttpDate(std::time_t time)
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm t{};
    gmtime_r(&time, &t);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[t.tm_wday], t.tm_mday,
                  kMonths[t.tm_mon], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

}  // namespace

bool DecodeUrlPath(const std::string& in, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out.push_back(in[i]);
            continue;
        }
        if (i + 2 >= in.size()) return false;
        int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

FileMirrors::FileMirrors(Options options) : options_(std::move(options)), corruptLeft_(options_.corruptCount)
{
    std::error_code ec;
    fs::create_directories(options_.storeRoot, ec);
    rootFd_ = ::open(options_.storeRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

FileMirrors::~FileMirrors()
{
    if (rootFd_ >= 0) ::close(rootFd_);
}

int FileMirrors::Open(const std::string& storePath, bool* refused) const
{
    if (refused) *refused = false;
    if (storePath.find('\0') != std::string::npos || storePath.find('\\') != std::string::npos) {
        if (refused) *refused = true;
        return -1;
    }
    std::string relative = storePath;
    relative.erase(0, relative.find_first_not_of('/'));
    int fd = -1;
    switch (rootFd_ < 0 ? BeneathResult::Missing : OpenBeneath(rootFd_, relative, fd, options_.withoutOpenAt2)) {
    case BeneathResult::Opened: return fd;
    case BeneathResult::Refused:
        if (refused) *refused = true;
        return -1;
    case BeneathResult::Missing: break;
    }
    return -1;
}

void FileMirrors::Register(HttpServer& server)
{
    for (const auto& prefix : options_.prefixes) {
        std::string p = prefix;
        while (!p.empty() && p.back() == '/') p.pop_back();
        server.RoutePrefix("GET", p + "/", [this, p](const HttpRequest& r) { return Serve(r, p, Mode::Normal); });
    }
    if (!options_.testSwitches) return;
    server.RoutePrefix("GET", std::string(kCorruptPrefix) + "/",
                       [this](const HttpRequest& r) { return Serve(r, kCorruptPrefix, Mode::Corrupt); });
    server.RoutePrefix("GET", std::string(kMissingPrefix) + "/",
                       [this](const HttpRequest& r) { return Serve(r, kMissingPrefix, Mode::Missing); });
    server.RoutePrefix("GET", std::string(kStallPrefix) + "/",
                       [this](const HttpRequest& r) { return Serve(r, kStallPrefix, Mode::Stall); });
}

namespace {

// A path component that starts with a dot but is not "." or ".." (which Open refuses).
bool HasHiddenPart(const std::string& path)
{
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (!part.empty() && part[0] == '.' && part != "." && part != "..") return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

// The path as the signer signed it (no empty or "." parts: "demo/./x" names what "demo/x" names) decides whether
// it lies in a signed folder and what the signature must cover.
bool FileMirrors::SignatureMissing(const std::string& decodedPath, const std::string& query) const
{
    if (options_.signedFolders.empty()) return false;
    std::string canonical, first;
    std::size_t start = 0;
    while (start <= decodedPath.size()) {
        std::size_t end = decodedPath.find('/', start);
        if (end == std::string::npos) end = decodedPath.size();
        const std::string part = decodedPath.substr(start, end - start);
        if (!part.empty() && part != ".") {
            if (canonical.empty()) first = part;
            canonical += (canonical.empty() ? "" : "/") + part;
        }
        start = end + 1;
    }
    if (std::find(options_.signedFolders.begin(), options_.signedFolders.end(), first) == options_.signedFolders.end())
        return false;
    // The precise clock: time() reads the kernel's coarse seconds, which lag the second's start by up to a tick,
    // and would still take an address a client has just seen expire.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    return !options_.signer || !options_.signer->Valid(canonical, query, now);
}

HttpReply FileMirrors::Serve(const HttpRequest& request, const std::string& prefix, Mode mode)
{
    std::string decoded;
    if (!DecodeUrlPath(request.path.substr(prefix.size() + 1), decoded)) return HttpReply::Text(400, "Bad path\n");
    // A folder or file whose name starts with a dot is the server's own (partial uploads).
    if (HasHiddenPart(decoded)) return HttpReply::Text(404, "Not found\n");
    if (SignatureMissing(decoded, request.query)) return HttpReply::Text(403, "Forbidden\n");
    bool refused = false;
    int fd = Open(decoded, &refused);
    if (refused) return HttpReply::Text(403, "Forbidden\n");
    if (fd >= 0 && mode == Mode::Missing) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) return HttpReply::Text(404, "Not found\n");
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return HttpReply::Text(404, "Not found\n");
    }
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);

    const std::string tag = EntityTag(st);
    const std::string modified = HttpDate(st.st_mtim.tv_sec);
    ByteRange range = ByteRange::Parse(request.Header("Range"), size);
    // A range of another version of the file would be spliced into the wrong bytes: one asked
    // for only while the file is as the client last saw it gets the whole file when it is not.
    // A date is a validator only for a file not written within its second.
    const std::string ifRange = request.Header("If-Range");
    const bool sameFile = !request.HasHeader("If-Range") || ifRange == tag ||
                          (ifRange == modified && std::time(nullptr) > st.st_mtim.tv_sec);
    if (!request.HasHeader("Range") || !sameFile) range.kind = ByteRange::Kind::Whole;
    HttpReply reply;
    reply.SetHeader("Accept-Ranges", "bytes");
    reply.SetHeader("ETag", tag);
    reply.SetHeader("Last-Modified", modified);
    if (range.kind == ByteRange::Kind::Unsatisfiable) {
        ::close(fd);
        reply.status = 416;
        reply.SetHeader("Content-Range", "bytes */" + std::to_string(size));
        return reply;
    }
    std::uint64_t first = 0, length = size;
    if (range.kind == ByteRange::Kind::Part) {
        first = range.first;
        length = range.Length();
        reply.status = 206;
        reply.SetHeader("Content-Range", "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) +
                                             "/" + std::to_string(size));
    }
    reply.SetHeader("Content-Type", "application/octet-stream");
    auto body = std::make_shared<FileStream>(fd, first, length);
    if (mode == Mode::Corrupt && length > 0 && request.method == "GET") {
        bool corrupt = options_.corruptCount < 0;
        if (!corrupt) {
            int left = corruptLeft_.load();
            while (left > 0 && !corruptLeft_.compare_exchange_weak(left, left - 1)) {}
            corrupt = left > 0;
        }
        if (corrupt) body->CorruptAt(length / 2);
    }
    if (mode == Mode::Stall) body->StallAt(length / 2, options_.stallTime);
    reply.stream = body;
    return reply;
}

}  // namespace platform_server

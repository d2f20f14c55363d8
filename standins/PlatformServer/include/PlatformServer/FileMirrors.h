#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PlatformServer/HttpServer.h"
#include "PlatformServer/SignedAddress.h"

namespace platform_server {

// Serves the files of the store folder over HTTP GET (and HEAD) with single byte ranges, under
// several mirror prefixes: "<prefix>/<path in the store>" names the same file under every prefix.
// Paths are percent-decoded and must stay inside the store folder (no "..", no symbolic link
// leading out).
//
// Test switches, only when `testSwitches` is on, add three misbehaving mirrors of the same files:
//   /test/corrupt/...  flips one byte in the middle of the body of its first `corruptCount`
//                      answers (-1: of every answer), then answers correctly;
//   /test/missing/...  answers 404 for every file;
//   /test/stall/...    sends the head and the first half of the body, then nothing until
//                      `stallTime` has passed, then closes the connection.
class FileMirrors {
public:
    struct Options {
        std::filesystem::path storeRoot;
        std::vector<std::string> prefixes{"/files", "/mirror1", "/mirror2"};
        bool testSwitches = false;
        int corruptCount = 1;
        std::chrono::milliseconds stallTime{30000};
        // Tests only: open files as on a kernel without openat2.
        bool withoutOpenAt2 = false;
        // The files of these top folders of the store (the stored files the address calls hand out) are served
        // only under an address `signer` signed and that has not expired, else 403.
        std::shared_ptr<const AddressSigner> signer;
        std::vector<std::string> signedFolders;
    };

    static constexpr const char* kCorruptPrefix = "/test/corrupt";
    static constexpr const char* kMissingPrefix = "/test/missing";
    static constexpr const char* kStallPrefix = "/test/stall";

    explicit FileMirrors(Options options);
    ~FileMirrors();
    FileMirrors(const FileMirrors&) = delete;
    FileMirrors& operator=(const FileMirrors&) = delete;
    void Register(HttpServer& server);

    // A descriptor of the regular file a decoded store path names, or -1. Opened beneath the
    // store's own descriptor without following any symbolic link, so what is served is the file
    // that was checked. `refused` tells a path that tries to leave the store (or goes through a
    // link) from one that is only missing.
    int Open(const std::string& storePath, bool* refused = nullptr) const;

private:
    enum class Mode { Normal, Corrupt, Missing, Stall };
    HttpReply Serve(const HttpRequest& request, const std::string& prefix, Mode mode);
    bool SignatureMissing(const std::string& decodedPath, const std::string& query) const;

    Options options_;
    int rootFd_ = -1;  // the store folder
    std::atomic<int> corruptLeft_;
};

// Percent-decodes a URL path; false for a malformed escape or an encoded NUL.
bool DecodeUrlPath(const std::string& in, std::string& out);

}  // namespace platform_server

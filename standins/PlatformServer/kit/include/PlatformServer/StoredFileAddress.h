#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PlatformServer/ServiceModule.h"
#include "PlatformServer/Store.h"

namespace platform_server {

// Where a stored file (a row of stored_file) can be fetched: its block table, made once and kept
// with the row, and one URL per mirror prefix under the root the caller reached (PublicRoot).
struct StoredFileAddress {
    std::string blockInfo;
    std::vector<std::string> urls;
    std::string peerServer;  // the peer exchange's "address:port", empty when it does not run
};

// Seeded files lie here, under the store. One the store folder lacks is written from its name
// when its address is first asked for, so seeding costs no file writes.
constexpr const char* kDemoFileFolder = "demo";
// The bytes of a seeded file: the maker's when it knows the name, else `size` bytes made from it.
std::string DemoFileBytes(const std::string& name, std::int64_t size);
// Makes the bytes of the seeded files that have real contents (the 3-D models); empty for a name
// it does not make. Set by the half that seeds such files, before it seeds or serves them.
using DemoFileMaker = std::string (*)(const std::string& name);
void SetDemoFileMaker(DemoFileMaker maker);

// False when the file is unknown (in `enterprise`, when that is not 0) or cannot be read.
bool FindStoredFileAddress(Store& store, const FileSettings& files, const std::string& peerExchange,
                           const std::string& root, const std::string& uuid, std::int64_t enterprise,
                           StoredFileAddress& address);

// Every byte but the unreserved ones (and '/' in a path) percent-encoded.
std::string UrlEncoded(const std::string& text, bool path);

}  // namespace platform_server

#pragma once

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

// What a recording relay (TestKit::LoopbackHttpServer) saw of the transfers through it, from request
// `from` on: the tests that stop a transfer half-way check what was sent again after the restart.
namespace TestKit {

// The offsets of the upload blocks ("uploadFile" requests), in order; with `only`, of the blocks whose request
// holds that text (a file's digest, which every block names), so that other uploads through the relay (the
// local processing's files) do not count.
inline std::vector<long> UploadBlockOffsets(const std::vector<std::string>& requests, size_t from,
                                            const std::string& only = std::string())
{
    static const std::regex offset("offset>([0-9]+)<");
    std::vector<long> offsets;
    for (size_t i = from; i < requests.size(); ++i) {
        std::smatch m;
        if (requests[i].find("uploadFile") != std::string::npos &&
            (only.empty() || requests[i].find(only) != std::string::npos) && std::regex_search(requests[i], m, offset))
            offsets.push_back(std::stol(m[1]));
    }
    return offsets;
}

// How many of `offsets` fall in the first `storedBytes` of the file: blocks the server already held,
// sent again. (A block that reached the server well ahead of its predecessor is sent once more, which a
// loaded machine makes happen: such a block is one the server lacked, and counts as nothing here.)
inline long BlocksSentAgain(const std::vector<long>& offsets, long storedBytes)
{
    return static_cast<long>(
        std::count_if(offsets.begin(), offsets.end(), [storedBytes](long at) { return at < storedBytes; }));
}

// The bytes of the ranges asked of the download mirrors (GET with a Range).
inline long MirrorRangeBytes(const std::vector<std::string>& requests, size_t from)
{
    static const std::regex range("Range: bytes=([0-9]+)-([0-9]+)", std::regex::icase);
    long bytes = 0;
    for (size_t i = from; i < requests.size(); ++i) {
        std::smatch m;
        if (requests[i].rfind("GET ", 0) == 0 && std::regex_search(requests[i], m, range))
            bytes += std::stol(m[2]) - std::stol(m[1]) + 1;
    }
    return bytes;
}

}  // namespace TestKit

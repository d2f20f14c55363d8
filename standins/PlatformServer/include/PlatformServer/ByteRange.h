#pragma once

#include <cstdint>
#include <string_view>

namespace platform_server {

// The answer to a "Range" request header for a body of a given size.
struct ByteRange {
    enum class Kind {
        Whole,          // no usable range: send everything with 200
        Part,           // send first..last (inclusive) with 206
        Unsatisfiable,  // 416 with "Content-Range: bytes */size"
    };
    Kind kind = Kind::Whole;
    std::uint64_t first = 0;
    std::uint64_t last = 0;

    std::uint64_t Length() const { return last - first + 1; }

    // One "bytes=" range: "a-b", "a-" or "-n". A header that is not of that form, or that asks
    // for several ranges, is ignored (Whole), as HTTP allows. A last position past the end is
    // cut to the end.
    static ByteRange Parse(std::string_view header, std::uint64_t size);
};

}  // namespace platform_server

#include "PlatformServer/ByteRange.h"

#include <cctype>
#include <limits>
#include <optional>

namespace platform_server {

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::optional<std::uint64_t> Number(std::string_view s)
{
    if (s.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        unsigned d = static_cast<unsigned>(c - '0');
        if (v > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

ByteRange ByteRange::Parse(std::string_view header, std::uint64_t size)
{
    ByteRange whole;
    std::string_view spec = Trim(header);
    if (!StartsWithNoCase(spec, "bytes=")) return whole;
    spec = Trim(spec.substr(6));
    if (spec.find(',') != std::string_view::npos) return whole;
    auto dash = spec.find('-');
    if (dash == std::string_view::npos) return whole;
    std::string_view a = Trim(spec.substr(0, dash));
    std::string_view b = Trim(spec.substr(dash + 1));

    ByteRange r;
    r.kind = Kind::Part;
    if (a.empty()) {
        // Suffix range: the last n bytes.
        auto n = Number(b);
        if (!n) return whole;
        if (*n == 0 || size == 0) {
            r.kind = Kind::Unsatisfiable;
            return r;
        }
        r.first = *n >= size ? 0 : size - *n;
        r.last = size - 1;
        return r;
    }
    auto first = Number(a);
    if (!first) return whole;
    std::optional<std::uint64_t> last;
    if (!b.empty()) {
        last = Number(b);
        if (!last || *last < *first) return whole;
    }
    if (*first >= size) {
        r.kind = Kind::Unsatisfiable;
        return r;
    }
    r.first = *first;
    r.last = last && *last < size ? *last : size - 1;
    return r;
}

}  // namespace platform_server

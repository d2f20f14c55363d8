#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "os/CString.h"

namespace os::text {

// The entries of a map keyed by wide texts (std::map's code-point order) in the order of UTF-16 code
// units, the order in which the design's maps of wide texts hand out their entries. The two orders
// differ only where a character above U+FFFF meets one from U+E000 to U+FFFF, so the map's own order
// is taken unless a key holds a character above U+FFFF. For walks whose order reaches files: the
// model's maps of names (templates, components, axis grids and labels) are such maps.
template <class Map>
std::vector<decltype(std::declval<Map&>().begin())> InUtf16Order(Map& map)
{
    std::vector<decltype(map.begin())> order;
    order.reserve(map.size());
    bool beyond = false;
    for (auto it = map.begin(); it != map.end(); ++it) {
        order.push_back(it);
        if (!beyond)
            beyond = std::any_of(it->first.begin(), it->first.end(),
                                 [](wchar_t c) { return static_cast<uint32_t>(c) > 0xFFFF; });
    }
    if (beyond)
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return os::text::CompareUtf16(a->first, b->first) < 0; });
    return order;
}

}  // namespace os::text

#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "os/CString.h"

namespace AttrCatalog {

// The entries of a map of the model (templates, components, children by their wide names) in the
// order of UTF-16 code units, the order in which the design's maps hand them out. The model's maps
// order their names by code point; the two orders differ only where a character above U+FFFF meets
// one from U+E000 to U+FFFF, so the map's own order is taken unless a name holds such a character.
// The order decides which of two components that give one key writes its text last, and the order
// of the Revit records.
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

}  // namespace AttrCatalog

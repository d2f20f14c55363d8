#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PlatformServer/ItemFigures.h"
#include "PlatformServer/Store.h"

namespace platform_server {

// The bill and norm items with rows of an installation series, bills first, each kind by its dimension key, with
// their figures as the bill and norm analyses give them (sums to 4 decimals); the demo seeds of other halves tell
// their figures from them (the audit's items, the cockpit's tasks), so the windows that show one item show one
// quantity.
std::vector<ItemFigures> InstallFiguresOf(Store& store, std::int64_t series, const std::vector<std::string>& attrs);

}  // namespace platform_server

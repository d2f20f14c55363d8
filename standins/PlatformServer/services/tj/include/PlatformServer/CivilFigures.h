#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PlatformServer/ItemFigures.h"
#include "PlatformServer/Store.h"

namespace platform_server {

// The items with rows of the series' newest processed version, bills first, each kind in item order; the
// demo seeds of other halves tell their figures from them (the audit's items, the cockpit's tasks), so the
// windows that show one item show one quantity.
std::vector<ItemFigures> CivilFiguresOf(Store& store, std::int64_t series, const std::vector<std::string>& attrs);

// The consumption materials (XH rows) of the series' newest processed version, in row order, as the consumption
// analysis sums them (the planned quantity): texts category (混凝土, 模板, ...), name, unit and specification; the
// audit's civil summaries are them.
std::vector<MaterialFigures> CivilMaterialsOf(Store& store, std::int64_t series, const std::vector<std::string>& attrs);

}  // namespace platform_server

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PlatformServer/ItemFigures.h"
#include "PlatformServer/Store.h"

namespace platform_server {

// The bill and norm items with rows of a rebar series, bills first, each kind in item order, coded by their
// project codes (the bills share one standard code), with their figures as the bill and norm analysis gives them
// (sums to 4 decimals); the cockpit's demo seed tells its rebar tasks from them, so the cockpit shows an item's
// quantity as the analysis does.
std::vector<ItemFigures> RebarFiguresOf(Store& store, std::int64_t series, const std::vector<std::string>& attrs);

// The rebar weights of a series, in tonnes, as the collection analysis sums them (the planned weight): one a grade,
// diameter, floor, component type and component name (the catalogue's, "框架柱") of its collection rows, by grade,
// diameter and floor order; the audit's rebar weights are them.
std::vector<MaterialFigures> RebarWeightsOf(Store& store, std::int64_t series, const std::vector<std::string>& attrs);

}  // namespace platform_server

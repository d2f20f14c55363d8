#pragma once

#include <cstdint>
#include <map>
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

// One material of an installation series, over all its rows of one set (CONSUM consumption, SHIGH over-height,
// ATTACH accessories) that carry the same texts (az_row's: profession, component class and type, accessory type
// and name, calculation item, number, characteristics, unit). `base` is the rows' planned sum (an accessory's:
// the actual sum, as the accessories analysis answers it), `quantity` the base with the rows' differences under
// each asked attribute (the base where no row carries it), to 4 decimals as the analyses give them.
struct InstallMaterial {
    std::string set, profession, componentClass, componentType, type, name, calItem, number, characteristic, unit;
    double base = 0;
    std::map<std::string, double> quantity;  // by attribute
};

// The materials of a series, consumption first, then over-height, then accessories, each set in the order of its
// rows; the audit's material and fittings reports list them, so the audit and the installation data show one
// quantity of a material.
std::vector<InstallMaterial> InstallMaterialsOf(Store& store, std::int64_t series,
                                                const std::vector<std::string>& attrs);

}  // namespace platform_server

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "PlatformServer/Store.h"

namespace platform_server {

// One bill (QD) or norm (DE) item of a civil series with its figures as the analyses give them: its
// texts, its planned quantity and unit price, its quantity under each asked attribute (the plan, with the
// attribute's quantity on the rows that carry one) and its price under it (the unit price where it has
// none), and the first and last month of its rows ("YYYY-MM").
struct CivilItemFigures {
    std::string set, key, chapterCode, chapterName, name, characteristic, unit;
    double plan = 0, unitPrice = 0;
    std::map<std::string, double> quantity, price;  // by attribute
    std::string firstMonth, lastMonth;
};

// The items with rows of the series' newest processed version, bills first, each kind in item order; the
// demo seeds of other halves tell their figures from them (the audit's items, the cockpit's tasks), so the
// windows that show one item show one quantity.
std::vector<CivilItemFigures> CivilFiguresOf(Store& store, std::int64_t series, const std::vector<std::string>& attrs);

}  // namespace platform_server

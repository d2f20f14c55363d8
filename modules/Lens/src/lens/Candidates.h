#pragma once

#include <vector>

#include "ItemCache.h"

namespace lens {

// The candidate lists of the analysis-object dialog, one per kind of data: what a library's load
// fills and the grid's fill reads (the records belong to the item cache).
struct CandidateLists {
    std::vector<UnitProjStdEntry> zjQD, zjDE;
    std::vector<ItemRecordT*> tjItems, gjItems, azItems;
    std::vector<StTJGCLItem*> physItems;
    std::vector<XHLEntry*> consumItems;
    std::vector<XKBSpecItem*> specItems;
    std::vector<XKBTieItem*> tieItems;
    std::vector<ConsumItemRecord*> azConsumItems;
    std::vector<AttachItemRecord*> attachItems;
    // The item list of a data kind (15, 16, 6, 7, 10, 11).
    std::vector<ItemRecordT*>& ItemList(int kind)
    {
        if (kind == 15 || kind == 16) return tjItems;
        if (kind == 6 || kind == 7) return gjItems;
        return azItems;
    }
};

}  // namespace lens
